// The sample's normal battle, as the game runs it: the sample Lua script puts the player on map 1,
// level 1, hands the sample team to the root object's PreloadBattle and answers the level's story
// a second later; the battle manager steps the battle one logic step per rendered frame through
// preloading, the dialogue, the waves, the boss fight the script calls out after the second won
// wave, and on to BattleWin and End. Each simulated second the battle and field states and one
// line per fighter, a line per field end and the summary at the end go to standard output.
#pragma once

#include "foundation/EventMgr.h"
#include "foundation/StateHash.h"

#include "platform/engine/Vector3.h"

#include "platform/lua/LuaFunction.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace luabind {
class State;
}

namespace rpg {
class BaseBattleScene;
class BattleField;
class LogicBattle;
} // namespace rpg

namespace host {

class SampleNormalBattle {
public:
    static constexpr int kMapId = 1;
    static constexpr int kLevelId = 1;
    // The run gives up, unfinished, after this many logic steps.
    static constexpr int kStepLimit = 300 * 30;

    struct FieldEnd {
        int step = 0;      // the logic step the end was seen in
        bool boss = false; // the level's boss fight
        int result = 0;    // FightingResult
        float time = 0.0f; // fighting time, seconds
        int seed = 0;      // the battle's seed while the field ran
        int drops = -1;    // drop positions of event 315; -1 when none was sent
    };
    // One friend fighter's part of the boss fight, from the battle's statistics.
    struct Share {
        std::string name;
        float damage = 0.0f;
        float hurt = 0.0f;
        float heal = 0.0f;
    };
    struct Summary {
        int steps = 0;       // logic steps from the start
        int battleSteps = 0; // of which from the Battle state on (each hashed)
        int won = 0;
        int failed = 0;
        int peace = 0;
        int finalState = 0; // LogicBattleStateType
        std::vector<FieldEnd> fields;
        std::vector<std::pair<std::string, int>> luaCalls; // by name
        std::vector<Share> bossShares;
        std::uint64_t hash = 0; // over the hash of every step from the Battle state on
        bool finished = false;  // the battle reached End
    };

    // With printing, the per-second lines, the field ends and the summary go to standard output.
    explicit SampleNormalBattle(bool print);
    ~SampleNormalBattle();
    SampleNormalBattle(const SampleNormalBattle&) = delete;
    SampleNormalBattle& operator=(const SampleNormalBattle&) = delete;

    // Needs the configuration tables, the sample scripts, the root object with the player's
    // record and the battle manager. The seed goes to the engine's random source and to the
    // source of the battle's fresh seeds. False (logged) when the script or the battle fails.
    bool Begin(int seed);
    // Once per rendered frame, with its seconds: the script's clock, and each new logic step of
    // the battle. False once over (finished, given up or never begun).
    bool Frame(float seconds);
    // The battle shut down and disposed, the script's table and story function dropped.
    void End();

    [[nodiscard]] const Summary& Result() const noexcept { return m_summary; }
    [[nodiscard]] const std::vector<std::uint64_t>& StepHashes() const noexcept { return m_stepHashes; }
    [[nodiscard]] std::string SummaryText() const;
    // The running battle's scene, or none.
    [[nodiscard]] std::shared_ptr<rpg::BaseBattleScene> Scene() const;
    [[nodiscard]] bool Over() const noexcept { return m_over; }

    // The summary of the last run that ended in this process, for tests of the host.
    [[nodiscard]] static const Summary& LastRun();
    [[nodiscard]] static const std::vector<std::uint64_t>& LastStepHashes();

private:
    void OnStep(rpg::LogicBattle& battle);
    void TrackField(rpg::LogicBattle& battle);
    void ReportField(const rpg::BattleField& field, bool boss);
    void Finish(rpg::LogicBattle& battle);
    void PrintSecond(rpg::LogicBattle& battle) const;
    void ReadLuaCalls();
    // The summary and the step hashes kept as the process's last run.
    void KeepAsLastRun() const;
    void OnDrops(const rpg::CoreEvent<std::vector<engine::Vector3>>& e);

    bool m_print;
    bool m_begun = false;
    bool m_over = false;
    std::unique_ptr<luabind::State> m_lua;
    luabind::LuaTable m_script;
    std::weak_ptr<rpg::LogicBattle> m_battle;
    int m_lastFrame = -1;
    int m_firstBattleFrame = 0; // the frame before the first step in the Battle state
    int m_seed = 0;
    bool m_restartedChance = false;
    // The field being followed, its seed, whether it has left its idle start, and the drops
    // its end sent.
    std::shared_ptr<rpg::BattleField> m_field; // held: the scene lets an ended field go
    bool m_fieldBoss = false;
    bool m_fieldStarted = false;
    bool m_fieldReported = false;
    int m_fieldSeed = 0;
    int m_fieldDrops = -1;
    bool m_listening = false;
    std::vector<std::uint64_t> m_stepHashes;
    rpg::StateHash m_hash;
    Summary m_summary;
};

} // namespace host
