// The sample's skirmish: the two sample heroes against three sample monsters on a flat field, a
// normal battle started and stepped by the battle manager, one logic step per rendered frame, as
// a battle kind runs them: the roster built and pre-loaded, both sides spawned and sent to their
// ready points, statistics and log started with the fight, and the steps until a side is down or
// the time is up. The fighters' casts hit through their buffs' timelines and lay their functions,
// shields and marks. The end goes to the normal battle's Lua table as a win or a failure, then
// the end, and the statistics stay filed with the manager.
#pragma once

#include "foundation/StateHash.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace rpg {
class Fighter;
} // namespace rpg

namespace luabind {
class LuaTable;
class State;
} // namespace luabind

namespace host {

class SampleBattle;

class SampleSkirmish {
public:
    // Seconds of fighting before the skirmish ends without a winner; seconds the sides may take
    // to reach their ready points.
    static constexpr int kFightSeconds = 30;
    static constexpr int kReadySeconds = 10;

    struct Options {
        // One line per fighter each simulated second and the summary at the end go to standard
        // output.
        bool print = false;
        // Off: the fighters stand their ground and cast nothing.
        bool ai = true;
        // The script that makes the normal battle's Lua table and hands it to the manager; no
        // table when empty.
        std::string luaScript;
    };

    // What one fighter's statistics say at the end.
    struct FighterResult {
        std::string name; // "hero 1", "NPC 9001"
        int side = 0;
        int damage = 0;
        int hurt = 0;
        int heal = 0;
        int sp = 0;                // SP given
        float damageShare = 0.0f;  // of its side's damage
        float hurtShare = 0.0f;    // of its side's hurt
        float supportShare = 0.0f; // the weighted heal, function and SP shares
    };

    struct Summary {
        int steps = 0;          // logic steps from the spawn to the end
        int fightingSteps = 0;  // of which fighting
        int deaths = 0;         // fighters that died in the fight
        int winner = -1;        // the side whose opponents are all down; -1 for none
        std::uint64_t hash = 0; // over every step's state hash
        bool finished = false;
        std::array<int, 5> casts{}; // casts begun, by skill type 0 (normal attacks) to 4
        int hits = 0;               // hits taken, reflections included (event 114)
        int crits = 0;              // critical hits (event 118)
        int dodges = 0;             // dodged hits (event 102)
        int kills = 0;              // event 124
        std::int64_t functions = 0; // functions admitted by the fighters' function managers
        std::int64_t shieldAbsorbed = 0;
        std::vector<FighterResult> fighters;
        int logLines = 0;
        bool statisticsFiled = false; // under mode x 100 + sub-mode (100) with the manager
        std::uint64_t draws = 0;      // generator outputs taken
        std::map<std::string, int> luaCalls;
        std::set<int> heldTypes; // duration function types held at the end of some step
        std::set<int> buffsRun;  // buffs running at the end of some step
    };

    explicit SampleSkirmish(Options options);
    ~SampleSkirmish();
    SampleSkirmish(const SampleSkirmish&) = delete;
    SampleSkirmish& operator=(const SampleSkirmish&) = delete;

    // Needs the configuration tables and the battle manager; the battle starts through the
    // manager with the seed for its generator and for the engine's random source (0 lets the
    // battle draw one). False (logged) when a side, the script or the start fails.
    bool Begin(int seed);
    // Once per rendered frame, after the battle manager's step: the end is taken here, outside
    // the step. False once over.
    bool Frame();
    // The battle shut down and disposed, when not yet; the Lua table let go.
    void End();

    [[nodiscard]] const Summary& Result() const noexcept { return m_summary; }
    [[nodiscard]] const std::vector<std::uint64_t>& StepHashes() const noexcept { return m_stepHashes; }
    // The first line of the summary: steps, deaths, the winner and the hash.
    [[nodiscard]] std::string SummaryLine() const;
    // Every line of the summary, the first included.
    [[nodiscard]] std::vector<std::string> SummaryLines() const;

    // Counted from the event bus while the battle runs; shared with the listeners.
    struct Tally {
        int hits = 0;
        int crits = 0;
        int dodges = 0;
        int kills = 0;
        std::int64_t shieldAbsorbed = 0;
    };

private:
    enum class Phase { Idle, ToReadyPoints, Fighting, Over };

    // The field's step hook, at the end of every logic step.
    void OnStep();
    void StartFight();
    // Statistics and log closed, what they hold taken into the summary.
    void FinishFight();
    // The result calls on the normal battle's table, then the Lua calls by name.
    void ReportEnd();
    [[nodiscard]] bool LoadScript();
    [[nodiscard]] bool SideDown(int side) const;
    [[nodiscard]] bool AllReady() const;
    void PrintFighters() const;
    void Listen();
    void StopListening();

    Options m_options;
    Phase m_phase = Phase::Idle;
    std::shared_ptr<SampleBattle> m_battle;
    std::vector<std::uint64_t> m_stepHashes;
    rpg::StateHash m_hash;
    Summary m_summary;
    int m_readySteps = 0;
    std::shared_ptr<Tally> m_tally;
    std::vector<std::function<void()>> m_listeners; // each removes one listener
    // Held weakly so the count keeps them apart without keeping them alive.
    std::set<std::weak_ptr<const rpg::Fighter>, std::owner_less<>> m_dead;
    std::unique_ptr<luabind::State> m_lua;
    std::unique_ptr<luabind::LuaTable> m_table;
};

} // namespace host
