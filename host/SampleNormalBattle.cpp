/*
 * Runs one scripted battle from a seed and records a summary with a hash per battle step, so that
 * runs can be compared. Begin loads two Lua scripts, seeds the sources of chance and starts the
 * battle. The caller then calls Frame until it returns false; each new logic step goes to OnStep,
 * which follows the fields, hashes the state and finishes at the end state or the step limit. End
 * undoes what Begin hooked up, and Begin and the destructor call it too. Results are copied into
 * statics that outlive the object.
 */
#include "host/SampleNormalBattle.h"

#include "app/GameMgr.h"
#include "app/LuaBindings.h"
#include "app/LuaMgr.h"
#include "battle/BattleMgr.h"
#include "battle/BattleRandom.h"
#include "battle/BattleStatistics.h"
#include "battle/BattleStepHash.h"
#include "battle/FighterStatistics.h"
#include "battle/LogicBattle.h"
#include "battle/LogicBattleField.h"
#include "battle/LogicBattleScene.h"
#include "fighter/Fighter.h"
#include "fighter/FighterStateTypes.h"
#include "fighter/FighterManager.h"
#include "foundation/ECoreEventType.h"
#include "resources/AssetsMgr.h"

#include "platform/engine/Asset.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/lua/State.h"

#include <array>
#include <cinttypes>
#include <cstdio>
#include <random>
#include <sstream>

namespace host {
namespace {

// Sets the rhythm of the printed progress: one block for every 30 logic steps.
constexpr int kStepsPerSecond = 30;
constexpr const char* kScriptFolder = "Assets/Content/Lua";
constexpr const char* kTeamScript = "SampleTeam.lua";
constexpr const char* kBattleScript = "SampleNormalBattle.lua";

using BattleState = rpg::LogicBattleStateType;
using FieldState = rpg::LogicBattleFieldStateType;

// The names are indexed by the state's number, so their order must follow the enum: 3 gives
// "Battle", and 7 or a negative number gives "?".
const char* BattleStateName(int state) {
    static constexpr std::array<const char*, 7> kNames = {"None",      "Start",        "Preloading", "Battle",
                                                          "BattleWin", "BattleFailed", "End"};
    return state >= 0 && static_cast<std::size_t>(state) < kNames.size() ? kNames[static_cast<std::size_t>(state)]
                                                                         : "?";
}

// Indexed like the battle states: 8 gives "Fighting", and 13 is out of range and gives "?".
const char* FieldStateName(int state) {
    static constexpr std::array<const char*, 13> kNames = {
        "None",          "DialogBeforeSearch", "Search", "Start",  "Prepare", "BossIntro",     "BossIntroPrepare",
        "StartingFight", "Fighting",           "Win",    "Failed", "End",     "EditorFighting"};
    return state >= 0 && static_cast<std::size_t>(state) < kNames.size() ? kNames[static_cast<std::size_t>(state)]
                                                                         : "?";
}

const char* ResultName(int result) {
    static constexpr std::array<const char*, 4> kNames = {"none", "win", "failed", "peace"};
    return result >= 0 && static_cast<std::size_t>(result) < kNames.size() ? kNames[static_cast<std::size_t>(result)]
                                                                           : "?";
}

// The first test that holds decides, so a boss that also counts as an NPC is printed as "boss".
const char* KindName(const rpg::Fighter& fighter) {
    if (fighter.IsBoss()) return "boss";
    if (fighter.IsPet()) return "pet";
    if (fighter.IsFellow()) return "fellow";
    if (fighter.IsNpc()) return "NPC";
    return "hero";
}

// A script that cannot be loaded comes back as empty text, which Begin treats the same as an empty
// script.
std::string ScriptText(const char* name) {
    const auto script = rpg::AssetsMgr::Instance()->LoadAssetSync<engine::TextAsset>(kScriptFolder, name);
    return script ? script->text() : std::string();
}

// A static inside the function is built on first use and stays until the program ends, so the
// results can be read after the battle object is gone.
SampleNormalBattle::Summary& LastSummary() {
    static SampleNormalBattle::Summary summary;
    return summary;
}

std::vector<std::uint64_t>& LastSteps() {
    static std::vector<std::uint64_t> steps;
    return steps;
}

} // namespace

SampleNormalBattle::SampleNormalBattle(bool print) : m_print(print) {}

SampleNormalBattle::~SampleNormalBattle() {
    End();
}

const SampleNormalBattle::Summary& SampleNormalBattle::LastRun() {
    return LastSummary();
}

const std::vector<std::uint64_t>& SampleNormalBattle::LastStepHashes() {
    return LastSteps();
}

// Summary and step hashes are copied together, so readers of the last run never see them from two
// different runs.
void SampleNormalBattle::KeepAsLastRun() const {
    LastSummary() = m_summary;
    LastSteps() = m_stepHashes;
}

bool SampleNormalBattle::Begin(int seed) {
    End();
    m_summary = Summary{};
    m_hash = rpg::StateHash();
    m_stepHashes.clear();
    m_lastFrame = -1;
    m_firstBattleFrame = 0;
    m_field.reset();
    m_over = false;
    // Storing the blank state now means that a Begin that fails early does not leave the previous
    // run's results in place.
    KeepAsLastRun();

    rpg::GameMgr* root = rpg::GameMgr::instance().get();
    if (root == nullptr || !root->mCharacterInfo) {
        engine::Debug::LogError("normal battle: no root object with the player's record");
        return false;
    }
    const std::string team = ScriptText(kTeamScript);
    const std::string battle = ScriptText(kBattleScript);
    if (team.empty() || battle.empty()) {
        engine::Debug::LogError(std::string("normal battle: the scripts ") + kTeamScript + " and " + kBattleScript +
                                " are needed in " + kScriptFolder);
        return false;
    }
    // The state is created and its bindings registered before the scripts are run, since the
    // scripts may use them as they load.
    m_lua = std::make_unique<luabind::State>();
    rpg::RegisterAllLuaBindings(*m_lua);
    // The battle manager calls the battle tables only while a Lua manager exists.
    rpg::LuaMgr::Instance()->luaState = m_lua.get();
    const auto teamTable = m_lua->DoString<luabind::LuaTable>(team, kTeamScript);
    const auto script = m_lua->DoString<luabind::LuaTable>(battle, kBattleScript);
    // m_begun is still false here. End gets past its early return because m_lua is set, unhooks
    // the state and destroys it without storing a run.
    if (!teamTable.ok() || !script.ok()) {
        End();
        return false; // logged with its traceback
    }
    m_script = script.value();

    // Both sources of chance start from the seed: the engine's (join and drop offsets, agent
    // speeds) and the one each field's fresh seed is drawn from.
    m_seed = seed;
    m_restartedChance = false;
    engine::Random::InitState(seed);
    // The generator is held by shared pointer, so copies of the lambda draw from one sequence and
    // do not each repeat it. A negative seed wraps in the cast: -1 becomes 4294967295.
    auto seeds = std::make_shared<std::mt19937>(static_cast<std::uint32_t>(seed));
    rpg::BattleRandom::SetSeedSource([seeds] { return static_cast<std::int64_t>((*seeds)()); });
    rpg::Fighter::ResetInstanceID();

    rpg::EventMgr::AddEventListener(
        rpg::ECoreEventType::EID_DROP_ITEMS,
        rpg::EventDelegate<rpg::CoreEvent<std::vector<engine::Vector3>>>::Bind<&SampleNormalBattle::OnDrops>(this));
    m_listening = true;
    // Set before the script's Start is called, so that if the start fails, End does its full work
    // and keeps the run as unfinished.
    m_begun = true;

    const auto start = m_script.GetFunction("Start");
    const bool started = start.ok() && start.value().Call(teamTable.value(), kMapId, kLevelId).ok();
    const std::shared_ptr<rpg::BaseBattle> current =
        rpg::BattleMgr::HasInstance() ? rpg::BattleMgr::Instance()->mBattle : nullptr;
    // A battle of another kind casts to null and is refused like a script that failed.
    const auto logic = std::dynamic_pointer_cast<rpg::LogicBattle>(current);
    if (!started || logic == nullptr) {
        engine::Debug::LogError("normal battle: the sample script did not start a normal battle");
        End();
        return false;
    }
    m_battle = logic;
    // Frame compares against this count, so only steps run after Begin are passed to OnStep.
    m_lastFrame = logic->FrameCount();
    if (m_print) {
        std::printf("rpg-host: normal battle on map %d level %d, seed %d\n", kMapId, kLevelId, seed);
        std::fflush(stdout);
    }
    return true;
}

// Ticks the script first, then sees from the battle's frame count whether a logic step ran; a
// frame without a step changes no counters. Returns true while further frames are wanted.
bool SampleNormalBattle::Frame(float seconds) {
    if (!m_begun || m_over) return false;
    // The script may do without a Tick function, and the result of the call is ignored; the
    // battle's own state decides whether the run goes on.
    if (const auto tick = m_script.GetFunction("Tick"); tick.ok()) (void)tick.value().Call(seconds);
    const std::shared_ptr<rpg::LogicBattle> battle = m_battle.lock();
    // The battle is held only weakly here, so it can vanish during the tick. The hash of the steps
    // so far is still kept.
    if (battle == nullptr || battle->IsShutDown()) {
        engine::Debug::LogError("normal battle: the battle went before its end");
        m_over = true;
        m_summary.hash = m_hash.Value();
        ReadLuaCalls();
        KeepAsLastRun();
        return false;
    }
    // The manager runs at most one logic step per frame.
    if (battle->FrameCount() != m_lastFrame) {
        m_lastFrame = battle->FrameCount();
        OnStep(*battle);
    }
    return !m_over;
}

void SampleNormalBattle::OnStep(rpg::LogicBattle& battle) {
    ++m_summary.steps;
    // Fields are followed before the checks below, so a field that ends in the battle's last step
    // is recorded before Finish stores the summary.
    TrackField(battle);
    const std::shared_ptr<rpg::LogicBattleField> field = battle.CurrentBattleField();
    if (m_print && m_summary.steps % kStepsPerSecond == 0) PrintSecond(battle);
    // Loading takes as many frames as the assets need, drawing on the engine's source; the
    // battle itself is what repeats. The source starts again where the first dialogue begins,
    // before the team sets off.
    if (!m_restartedChance && field != nullptr && field->CurrentState() == FieldState::DialogBeforeSearch) {
        // The flag limits the restart to the first dialogue; later fields that pass through the
        // same state go on with the running sequence.
        m_restartedChance = true;
        engine::Random::InitState(m_seed);
    }
    // The comparison relies on the order of the states: None, Start and Preloading lie below
    // Battle and are not hashed, while the win, failure and end states lie above it and are.
    if (static_cast<int>(battle.CurrentState()) < static_cast<int>(BattleState::Battle)) return;
    ++m_summary.battleSteps;
    if (m_summary.battleSteps == 1) {
        // The hashed frames count from here, whatever the loading took.
        m_firstBattleFrame = battle.FrameCount() - 1;
    }
    // Entry i of the list belongs to battle step i + 1, so two lists show at which step runs part;
    // m_hash folds the same values into one number.
    const std::uint64_t step = rpg::HashBattleStep(battle, m_firstBattleFrame);
    m_stepHashes.push_back(step);
    m_hash.Add(step);

    // The step limit counts loading steps as well, but it is tested only once the battle state has
    // been reached, because of the return above.
    if (battle.CurrentState() == BattleState::End) {
        Finish(battle);
    } else if (m_summary.steps >= kStepLimit) {
        if (m_print) {
            std::printf("rpg-host: normal battle gives up after %d steps in %s\n", m_summary.steps,
                        BattleStateName(static_cast<int>(battle.CurrentState())));
        }
        Finish(battle);
    }
}

// A field ends when it is idle again after its start, or when the battle has moved on to another.
void SampleNormalBattle::TrackField(rpg::LogicBattle& battle) {
    const std::shared_ptr<rpg::LogicBattleField> field = battle.CurrentBattleField();
    const std::shared_ptr<rpg::BattleField> followed = m_field;
    // On a change of field, the old one is reported only if it had started and was not reported
    // yet. This must come before the members are overwritten, since m_fieldBoss still describes
    // the old field.
    if (followed != field) {
        if (followed != nullptr && m_fieldStarted && !m_fieldReported) ReportField(*followed, m_fieldBoss);
        m_field = field;
        m_fieldStarted = false;
        m_fieldReported = false;
        m_fieldSeed = battle.RandSeed;
        // -1 stands for no drop event so far, which keeps it apart from an event with 0 positions.
        m_fieldDrops = -1;
    }
    if (field == nullptr) return;
    m_fieldBoss = field->killBoss();
    // A fresh field is idle too, so idle counts as the end only after a busy step: idle, busy,
    // idle is reported at the third.
    if (!field->IsIdleState()) {
        m_fieldStarted = true;
    } else if (m_fieldStarted && !m_fieldReported) {
        ReportField(*field, m_fieldBoss);
    }
}

void SampleNormalBattle::ReportField(const rpg::BattleField& field, bool boss) {
    // Set first, as TrackField and Finish both test it; a field is counted once.
    m_fieldReported = true;
    FieldEnd end;
    end.step = m_summary.steps;
    end.boss = boss;
    end.result = static_cast<int>(field.Result);
    end.time = field.FightingTime;
    end.seed = m_fieldSeed;
    end.drops = m_fieldDrops;
    m_summary.fields.push_back(end);
    // A result of None raises no counter, so won, failed and peace together can be fewer than the
    // fields listed.
    switch (field.Result) {
    case rpg::FightingResult::Win: ++m_summary.won; break;
    case rpg::FightingResult::Failed: ++m_summary.failed; break;
    case rpg::FightingResult::Peace: ++m_summary.peace; break;
    case rpg::FightingResult::None: break;
    }
    if (m_print) {
        std::printf(
            "rpg-host: normal battle field %zu (%s) ended at step %d: %s after %.2f s of fighting, seed %d, %s\n",
            m_summary.fields.size(), boss ? "boss" : "wave", end.step, ResultName(end.result),
            static_cast<double>(end.time), end.seed,
            end.drops < 0 ? "no drops" : (std::to_string(end.drops) + " drops").c_str());
        std::fflush(stdout);
    }
}

void SampleNormalBattle::OnDrops(const rpg::CoreEvent<std::vector<engine::Vector3>>& e) {
    // A later event for the same field replaces the number and does not add to it.
    m_fieldDrops = static_cast<int>(e.Data().size());
}

// Closes the run in the object and stores it. With m_over set, Frame returns false from now on and
// End does not store the run a second time.
void SampleNormalBattle::Finish(rpg::LogicBattle& battle) {
    m_over = true;
    // The last field may still be busy when the battle ends or the limit is reached, so it is
    // reported here with the result it has.
    if (const std::shared_ptr<rpg::BattleField> followed = m_field;
        followed != nullptr && m_fieldStarted && !m_fieldReported) {
        ReportField(*followed, m_fieldBoss);
    }
    m_summary.finalState = static_cast<int>(battle.CurrentState());
    // Reaching the step limit leaves this false, and the summary text then says "unfinished".
    m_summary.finished = battle.CurrentState() == BattleState::End;
    m_summary.hash = m_hash.Value();
    ReadLuaCalls();
    // The boss fight's statistics stay with the battle until another fight starts them again.
    if (battle.BattleStatistics != nullptr && battle.BattleStatistics->mFriendStatistics) {
        for (const auto& stat : *battle.BattleStatistics->mFriendStatistics) {
            if (stat == nullptr) continue;
            // A fighter without a name is listed under its id.
            m_summary.bossShares.push_back(
                Share{stat->actorName.empty() ? std::to_string(stat->fighterId) : stat->actorName, stat->damagePercent,
                      stat->hurtPercent, stat->healPercent});
        }
    }
    KeepAsLastRun();
    if (m_print) {
        std::printf("rpg-host: %s\n", SummaryText().c_str());
        std::fflush(stdout);
    }
}

// Asks the script for its counts as text: "A=2,B=5" becomes the pairs A with 2 and B with 5, and
// an entry without "=" is skipped. It needs the Lua state alive, so End calls it before tearing
// the state down.
void SampleNormalBattle::ReadLuaCalls() {
    m_summary.luaCalls.clear();
    const auto counts = m_script.GetFunction("CallCounts");
    if (!counts.ok()) return;
    const auto text = counts.value().Invoke<std::string>();
    if (!text.ok()) return;
    std::stringstream in(text.value());
    for (std::string entry; std::getline(in, entry, ',');) {
        const auto equals = entry.find('=');
        if (equals == std::string::npos) continue;
        m_summary.luaCalls.emplace_back(entry.substr(0, equals), std::atoi(entry.c_str() + equals + 1));
    }
}

void SampleNormalBattle::PrintSecond(rpg::LogicBattle& battle) const {
    const std::shared_ptr<rpg::LogicBattleField> field = battle.CurrentBattleField();
    // OnStep calls this only at multiples of 30, so the division is exact: step 90 prints as 3 s.
    const int second = m_summary.steps / kStepsPerSecond;
    if (field != nullptr) {
        std::printf("rpg-host: normal battle %d s: battle %s, field %s (%s, group %d), fighting %.2f s\n", second,
                    BattleStateName(static_cast<int>(battle.CurrentState())),
                    FieldStateName(static_cast<int>(field->CurrentState())), field->killBoss() ? "boss" : "wave",
                    rpg::SpawnGroupNumber(battle, *field), static_cast<double>(field->FightingTime));
    } else {
        std::printf("rpg-host: normal battle %d s: battle %s, no field\n", second,
                    BattleStateName(static_cast<int>(battle.CurrentState())));
    }
    if (battle.FighterMgr != nullptr) {
        for (const auto& fighter : battle.FighterMgr->mAllFighters) {
            // Fighters not yet spawned or already disposed of are passed over, as the list can
            // still hold them.
            if (fighter == nullptr || !fighter->IsSpawned || fighter->IsDisposed) continue;
            const engine::Vector3 pos = fighter->Position();
            std::printf("rpg-host: normal battle %d s: %s %d (%s) %s at (%.2f, %.2f, %.2f), life %" PRId64 "/%" PRId64
                        ", SP %.0f/%d\n",
                        second, KindName(*fighter), fighter->BaseId(), fighter->TeamSide() == 0 ? "team" : "enemy",
                        rpg::FighterStateTypeName(fighter->CurrentStateId()), static_cast<double>(pos.x),
                        static_cast<double>(pos.y), static_cast<double>(pos.z), fighter->Life(), fighter->MaxLife,
                        static_cast<double>(fighter->Sp()), fighter->MaxSp);
        }
    }
    std::fflush(stdout);
}

std::string SampleNormalBattle::SummaryText() const {
    const Summary& s = m_summary;
    char hash[32];
    // Zero-padded to 16 digits so that hashes line up and compare as text: 255 prints as
    // 00000000000000ff.
    std::snprintf(hash, sizeof(hash), "%016" PRIx64, s.hash);
    std::string text = std::string("normal battle ") + (s.finished ? "" : "unfinished: ") + std::to_string(s.steps) +
                       " steps (" + std::to_string(s.battleSteps) + " in battle), " + std::to_string(s.fields.size()) +
                       " fields (" + std::to_string(s.won) + " won, " + std::to_string(s.failed) + " lost, " +
                       std::to_string(s.peace) + " ended in peace), final state " + BattleStateName(s.finalState) +
                       "; Lua calls";
    if (s.luaCalls.empty()) text += " none";
    for (std::size_t i = 0; i < s.luaCalls.size(); ++i) {
        text += (i == 0 ? " " : ", ") + s.luaCalls[i].first + " x" + std::to_string(s.luaCalls[i].second);
    }
    text += "; boss fight shares";
    if (s.bossShares.empty()) text += " none";
    for (std::size_t i = 0; i < s.bossShares.size(); ++i) {
        // snprintf cuts a share that does not fit, so a very long name shortens the line and does
        // not overrun the buffer.
        char share[160];
        std::snprintf(share, sizeof(share), "%s%s damage %.2f hurt %.2f heal %.2f", i == 0 ? " " : ", ",
                      s.bossShares[i].name.c_str(), static_cast<double>(s.bossShares[i].damage),
                      static_cast<double>(s.bossShares[i].hurt), static_cast<double>(s.bossShares[i].heal));
        text += share;
    }
    return text + "; hash " + hash;
}

// Null once the battle has gone, so callers must check the result.
std::shared_ptr<rpg::BaseBattleScene> SampleNormalBattle::Scene() const {
    const std::shared_ptr<rpg::LogicBattle> battle = m_battle.lock();
    return battle != nullptr ? battle->BattleScene : nullptr;
}

void SampleNormalBattle::End() {
    // The listener is bound to this object, so it is removed before the early return below;
    // otherwise an event could reach an object that no longer exists.
    if (m_listening) {
        rpg::EventMgr::RemoveEventListener(
            rpg::ECoreEventType::EID_DROP_ITEMS,
            rpg::EventDelegate<rpg::CoreEvent<std::vector<engine::Vector3>>>::Bind<&SampleNormalBattle::OnDrops>(this));
        m_listening = false;
    }
    // Either flag is enough to go on: m_lua alone is set when a script failed to load. After a
    // full End neither is, so calling it again does nothing.
    if (!m_begun && !m_lua) return;
    // A run cut short (a limit, a signal) is kept unfinished.
    if (m_begun && !m_over) {
        m_summary.hash = m_hash.Value();
        ReadLuaCalls();
        KeepAsLastRun();
    }
    m_begun = false;
    // The manager may have moved on to another battle, which is left running; only the one this
    // object started is shut down.
    if (const std::shared_ptr<rpg::LogicBattle> battle = m_battle.lock();
        battle != nullptr && rpg::BattleMgr::HasInstance() && rpg::BattleMgr::Instance()->mBattle == battle) {
        rpg::BattleMgr::Instance()->ShutDownCurrentBattle(true);
    }
    m_battle.reset();
    m_field.reset();
    // The root object may still hold a function from this Lua state, so an empty one takes its
    // place before the state goes.
    if (rpg::GameMgr* root = rpg::GameMgr::instance().get()) root->SetLuaPlayStoryFunc(luabind::LuaFunction());
    rpg::BattleRandom::SetSeedSource({});
    // The shared pointer is cleared only if it still points at this state, so one installed by
    // someone else stays.
    if (rpg::LuaMgr::HasInstance() && rpg::LuaMgr::Instance()->luaState == m_lua.get()) {
        rpg::LuaMgr::Instance()->luaState = nullptr;
    }
    // The table refers into the Lua state, so it is released first; the state itself goes last,
    // after the battle that may call into it.
    m_script = luabind::LuaTable();
    m_lua.reset();
}

} // namespace host
