// The sample's skirmish: the two sample heroes against three sample monsters on a flat field,
// run by the battle manager one logic step per rendered frame, as a battle kind runs them: the
// roster built and pre-loaded, both sides spawned and sent to their ready points, the field set
// fighting, and the steps until a side is down or the time is up. The fighters' casts hit
// through their buffs' timelines.
#pragma once

#include "foundation/StateHash.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace rpg {
class Fighter;
}

namespace host {

class SampleBattle;

class SampleSkirmish {
public:
    // Seconds of fighting before the skirmish ends without a winner; seconds the sides may take
    // to reach their ready points.
    static constexpr int kFightSeconds = 20;
    static constexpr int kReadySeconds = 10;

    struct Summary {
        int steps = 0;          // logic steps from the spawn to the end
        int fightingSteps = 0;  // of which fighting
        int deaths = 0;         // fighters dead at the end
        int winner = -1;        // the side whose opponents are all down; -1 for none
        std::uint64_t hash = 0; // over every step's fixed-point positions and lives
        bool finished = false;
    };

    // With printing, one line per fighter each simulated second and the summary at the end go
    // to standard output.
    explicit SampleSkirmish(bool print);
    ~SampleSkirmish();
    SampleSkirmish(const SampleSkirmish&) = delete;
    SampleSkirmish& operator=(const SampleSkirmish&) = delete;

    // Needs the configuration tables and the battle manager; becomes the manager's battle, with
    // the seed for its generator and for the engine's random source. False (logged) when a side
    // cannot be made.
    bool Begin(int seed);
    // Once per rendered frame, after the battle manager's step: the end is taken here, outside
    // the step. False once over.
    bool Frame();
    // The battle shut down and disposed, when not yet.
    void End();

    [[nodiscard]] const Summary& Result() const noexcept { return m_summary; }
    [[nodiscard]] const std::vector<std::uint64_t>& StepHashes() const noexcept { return m_stepHashes; }
    [[nodiscard]] std::string SummaryLine() const;

private:
    enum class Phase { Idle, ToReadyPoints, Fighting, Over };

    // The field's step hook, at the end of every logic step.
    void OnStep();
    [[nodiscard]] bool SideDown(int side) const;
    [[nodiscard]] bool AllReady() const;
    void PrintFighters() const;

    bool m_print;
    Phase m_phase = Phase::Idle;
    std::shared_ptr<SampleBattle> m_battle;
    std::vector<std::uint64_t> m_stepHashes;
    rpg::StateHash m_hash;
    Summary m_summary;
    int m_readySteps = 0;
};

} // namespace host
