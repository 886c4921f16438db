/*
 * Runs a small fight of two heroes against three NPCs on the game's own battle classes and gathers
 * a summary with a hash for each step. Begin builds the battle, starts it through the battle
 * manager and sends the fighters to their ready points. Each battle update then runs through
 * SampleBattle and SampleField into OnStep, which moves the phase from the walk to the fight to
 * Over. Frame waits for Over, then reports the result to the manager, prints and calls End. Event
 * listeners count into a shared tally, which FinishFight copies into the summary.
 */
#include "host/SampleSkirmish.h"

#include "actors/ActorData.h"
#include "actors/HeroActorData.h"
#include "actors/NpcActorData.h"
#include "app/LuaBindings.h"
#include "app/LuaMgr.h"
#include "battle/BaseBattle.h"
#include "battle/BattleField.h"
#include "battle/BattleMgr.h"
#include "battle/BattlePrepareManager.h"
#include "battle/BattleStatistics.h"
#include "battle/BattleStepHash.h"
#include "battle/FighterStatistics.h"
#include "fighter/Fighter.h"
#include "fighter/FighterEvents.h"
#include "fighter/FighterManager.h"
#include "fighter/FighterStateData.h"
#include "fighter/FighterStateTypes.h"
#include "foundation/BattleFormulaParamMgr.h"
#include "foundation/ConfigMgr.h"
#include "foundation/Constants.h"
#include "foundation/ECoreEventType.h"
#include "foundation/EventMgr.h"
#include "skills/BaseSkill.h"
#include "skills/BattleBuff.h"
#include "skills/Bullet.h"
#include "skills/BulletManager.h"
#include "skills/FighterBuffFunctionMgr.h"
#include "skills/FighterBuffManager.h"
#include "skills/FighterSkillStateData.h"
#include "skills/FunctionEvent.h"
#include "skills/Mark.h"
#include "skills/MarkMgr.h"

#include "platform/engine/Log.h"
#include "platform/engine/Quaternion.h"
#include "platform/engine/Random.h"
#include "platform/lua/LuaFunction.h"
#include "platform/lua/State.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cinttypes>
#include <cstdio>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <utility>

namespace host {

namespace {

// The limits given in seconds are turned into step counts with this rate, so they hold for logic
// steps of a thirtieth of a second.
constexpr int kStepsPerSecond = 30;
// Normal battles file their statistics under mode x 100 + sub-mode.
constexpr int kNormalMode = static_cast<int>(rpg::BattleMode::Normal);

// The field: 10 wide, 4 high, 20 deep, floor 0, the left side at -z facing +z.
const engine::Vector3 kFieldSize(10.0f, 4.0f, 20.0f);

// Distances from z = 0, used with a minus sign for the left side: it runs from -8 to -2.5, the
// right side from 8 to 2.5, which leaves 5 between the two lines.
constexpr float kSpawnZ = 8.0f;
constexpr float kReadyZ = 2.5f;

// Side 0 is the team's, as in SideDown; any other value reads as right.
const char* SideName(int side) {
    return side == 0 ? "left" : "right";
}

// Takes a fraction, not a percentage: 0.256 gives "25.6 %".
std::string Percent(float share) {
    char text[32];
    std::snprintf(text, sizeof(text), "%.1f %%", static_cast<double>(share) * 100.0);
    return text;
}

// The Lua calls the sample table counted, "name=count" joined by ",", sorted by name.
constexpr const char* kCallsQuery = R"(
local names = {}
for name, count in pairs(SampleBattleMgr.calls) do names[#names + 1] = name .. "=" .. count end
table.sort(names)
return table.concat(names, ",")
)";

// Reads the text that kCallsQuery returns: "A=1,B=2" gives A 1 and B 2. An entry without "=" is
// skipped, a count that is no number becomes 0, and empty text gives an empty map.
std::map<std::string, int> ParseCalls(const std::string& text) {
    std::map<std::string, int> calls;
    std::istringstream in(text);
    std::string entry;
    while (std::getline(in, entry, ',')) {
        const std::size_t at = entry.find('=');
        if (at == std::string::npos) {
            continue;
        }
        calls[entry.substr(0, at)] = std::atoi(entry.c_str() + at + 1);
    }
    return calls;
}

// Adds a listener and files a closure that removes it, so that StopListening needs to know neither
// ids nor event types. The closure keeps a copy of the delegate that was added, because the
// callable in it could not be built a second time for the removal. A listener that is refused
// leaves no entry.
template <class Event, class F> void Listen(std::vector<std::function<void()>>& entries, int id, F f) {
    const rpg::EventDelegate<Event> listener(std::move(f));
    if (rpg::EventMgr::AddEventListener(id, listener)) {
        entries.push_back([id, listener] { rpg::EventMgr::RemoveEventListener(id, listener); });
    }
}

} // namespace

// A field that fights when told and steps the roster once per logic step, then tells the
// skirmish.
class SampleField final : public rpg::BattleField {
public:
    using BattleField::BattleField;

    [[nodiscard]] bool IsFightingState() const override { return fighting; }
    [[nodiscard]] std::string Name() const override { return "SampleField"; }

    // The order matters: the base field, then the roster, then the callback. Battle and roster are
    // held by shared pointers meanwhile, so that neither goes away while it is being stepped.
    void Update(float deltaTime) override {
        BattleField::Update(deltaTime);
        const std::shared_ptr<rpg::BaseBattle> battle = inBattle();
        if (battle == nullptr) {
            return;
        }
        if (const std::shared_ptr<rpg::FighterManager> roster = battle->FighterMgr) {
            roster->FixedUpdate(deltaTime);
        }
        // Last, so that the counts and the hash see the fighters as this step left them. The
        // callback is empty before Begin hooks it and after End clears it.
        if (onStep) {
            onStep();
        }
    }
    // The roster's field list follows the field's.
    void AddFighter(const std::shared_ptr<rpg::Fighter>& fighter) override {
        BattleField::AddFighter(fighter);
        if (const std::shared_ptr<rpg::BaseBattle> battle = inBattle(); battle != nullptr && battle->FighterMgr) {
            battle->FighterMgr->AddFighterToBattleField(fighter);
        }
    }
    void RemoveFighter(const std::shared_ptr<rpg::Fighter>& fighter) override {
        BattleField::RemoveFighter(fighter);
        if (const std::shared_ptr<rpg::BaseBattle> battle = inBattle(); battle != nullptr && battle->FighterMgr) {
            battle->FighterMgr->RemoveFighterFromBattleField(fighter);
        }
    }

    // Raised by StartFight; until then IsFightingState answers false and the fighters only walk to
    // their places.
    bool fighting = false;
    // Set to a closure over a bare pointer to the skirmish, so it must be cleared before the
    // skirmish goes.
    std::function<void()> onStep;
};

// The sample battle kind: a normal battle of the two sides as team and enemy actors on one field,
// seeded by the skirmish (as a replay would be by its record), not by the manager's fresh draw.
class SampleBattle final : public rpg::BaseBattle {
public:
    explicit SampleBattle(int seed) : BaseBattle(rpg::BattleMode::Normal, std::nullopt), m_seed(seed) {}

    [[nodiscard]] const ActorList* TeamActors() const override { return &team; }
    [[nodiscard]] const ActorList* EnemyActors() const override { return &enemies; }

    void Start(int /*seed*/, FactorList factors) override { BaseBattle::Start(m_seed, std::move(factors)); }

    void Update(float deltaTime) override {
        BaseBattle::Update(deltaTime);
        // Held: the step may end the battle and drop its field.
        if (const std::shared_ptr<rpg::BattleField> field = CurBattleField()) {
            field->Update(deltaTime);
        }
    }

    // Null when the battle has no current field, which End has to reckon with.
    [[nodiscard]] std::shared_ptr<SampleField> Field() const {
        return std::dynamic_pointer_cast<SampleField>(CurBattleField());
    }

    // Filled by Begin before the roster is made. TeamActors and EnemyActors hand out pointers to
    // these members, which hold only as long as the battle lives.
    ActorList team;
    ActorList enemies;

private:
    int m_seed;
};

SampleSkirmish::SampleSkirmish(Options options) : m_options(std::move(options)) {}

// A run broken off midway is torn down here, because the field's callback points at this object
// and the manager may still hold the battle.
SampleSkirmish::~SampleSkirmish() {
    End();
}

// Without a path the skirmish runs without Lua, and that counts as success. On success the state,
// the table and the Lua manager's pointer are all in place, and End takes them back.
bool SampleSkirmish::LoadScript() {
    if (m_options.luaScript.empty()) {
        return true;
    }
    std::ifstream in(m_options.luaScript, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // Catches a file that could not be opened. An empty file passes here but yields no table, so
    // it is refused further down.
    if (!in) {
        engine::Debug::LogError("skirmish: the battle script " + m_options.luaScript + " cannot be read");
        return false;
    }
    m_lua = std::make_unique<luabind::State>();
    rpg::RegisterAllLuaBindings(*m_lua);
    // The script hands its table to the manager and returns it.
    auto made = m_lua->DoString<luabind::LuaTable>(
        "SampleBattleMgr = (function() " + text.str() + "\nend)()\nreturn SampleBattleMgr", "SampleBattleMgr.lua");
    // The text ran as the body of a function, so what the script returns becomes the global
    // SampleBattleMgr, which the query for the call counts reads later. The line break before
    // "end" keeps a comment on the script's last line from swallowing it.
    if (!made.ok() || !made.value().IsValid()) {
        engine::Debug::LogError("skirmish: the battle script did not run: " +
                                (made.ok() ? std::string("it gave no table") : made.error()));
        // A table the script handed over before it failed lives in the state that goes now.
        rpg::BattleMgr::Instance()->mLuaBattleMgr = {};
        m_lua.reset();
        return false;
    }
    // Kept so that End can tell whether the manager still holds this very table.
    m_table = std::make_unique<luabind::LuaTable>(made.value());
    // As the launcher of the main script does: the manager's calls into Lua go through it.
    rpg::LuaMgr::Instance()->luaState = m_lua.get();
    return true;
}

// Starts by removing earlier listeners, so that a second call does not count an event twice. The
// closures share the tally and not this object; Begin makes a new tally for each run, so the
// counts of two runs do not mix.
void SampleSkirmish::Listen() {
    StopListening();
    const std::shared_ptr<Tally> tally = m_tally;
    using E = rpg::ECoreEventType;
    host::Listen<rpg::FighterEvent>(m_listeners, E::EID_Fighter_BeHit,
                                    [tally](const rpg::FighterEvent&) { ++tally->hits; });
    host::Listen<rpg::FighterSkillEvent>(m_listeners, E::EID_Fighter_Damage_WithCrit,
                                         [tally](const rpg::FighterSkillEvent&) { ++tally->crits; });
    host::Listen<rpg::FighterEvent>(m_listeners, E::EID_FIGHTER_DODGE,
                                    [tally](const rpg::FighterEvent&) { ++tally->dodges; });
    host::Listen<rpg::FighterSkillEvent>(m_listeners, E::EID_Fighter_Kill,
                                         [tally](const rpg::FighterSkillEvent&) { ++tally->kills; });
    // The value is subtracted, so an event that carries -30 raises the absorbed total by 30.
    host::Listen<rpg::FighterValueEvent>(
        m_listeners, E::EID_SHIELD_ABSORT_HURT,
        [tally](const rpg::FighterValueEvent& e) { tally->shieldAbsorbed -= e.Data1(); });
}

// The entries are moved out before they run, so a call made meanwhile, or a second one later,
// finds an empty list and removes nothing twice.
void SampleSkirmish::StopListening() {
    std::vector<std::function<void()>> entries = std::move(m_listeners);
    m_listeners.clear();
    for (const std::function<void()>& remove : entries) {
        remove();
    }
}

// Ends any earlier run, then builds and starts a new battle and sets its fighters walking. False
// means that an actor lacks its data, the script failed or the manager did not start the battle;
// m_battle is still empty on each of these paths.
bool SampleSkirmish::Begin(int seed) {
    End();
    auto battle = std::make_shared<SampleBattle>(seed);
    // The sample heroes at level 5 in the sword and magic jobs that carry the crier's and the
    // healer's skills, and at level 6 the wolf that stuns, the goblin that breaks sung casts and
    // the shaman of the spirit totem, who calls another wolf.
    for (const auto& [uid, baseId, jobId] : {std::array{1001, 1, 102}, std::array{1002, 2, 402}}) {
        const std::shared_ptr<rpg::HeroActorData> hero =
            rpg::ActorData::CreatePlayerActor(uid, baseId, 5, std::nullopt);
        hero->SetProfessionId(jobId, false);
        battle->team.push_back(hero);
    }
    battle->enemies = {rpg::ActorData::CreateNpcPlayerActor(9101, 9011, 6),
                       rpg::ActorData::CreateNpcPlayerActor(9102, 9012, 6),
                       rpg::ActorData::CreateNpcPlayerActor(9103, 9014, 6)};
    // Checked before the manager's running battle is shut down, so a missing row does not cost
    // another battle.
    for (const auto* side : {&battle->team, &battle->enemies}) {
        for (const auto& actor : *side) {
            if (actor == nullptr || actor->AvatarData() == nullptr) {
                engine::Debug::LogError("skirmish: a sample actor has no row or avatar");
                return false;
            }
        }
    }
    battle->FighterMgr = std::make_shared<rpg::FighterManager>(battle);
    auto field = std::make_shared<SampleField>(battle, engine::Vector3::zero(), kFieldSize, engine::Vector3::forward());
    battle->SetBattleField(field);
    // The engine's random source (the agents' speeds) starts from the seed too, so that the
    // skirmish depends on the seed alone, not on what drew before it.
    engine::Random::InitState(seed);
    rpg::BattleMgr& mgr = *rpg::BattleMgr::Instance();
    // Whatever the manager still runs goes first, because LoadScript then changes the battle table
    // and the Lua state that the manager works with.
    mgr.ShutDownCurrentBattle(true);
    // As the game's Lua does: the kind's table is in place before the battle starts.
    if (!LoadScript()) {
        // Neither the manager nor m_battle has the battle yet, so End would not reach it and it is
        // closed by hand.
        battle->ShutDown();
        battle->Dispose();
        return false;
    }
    if (!mgr.StartWith(battle, std::nullopt)) {
        engine::Debug::LogError("skirmish: the battle manager did not start the battle");
        // m_battle is not set yet, so this call lets go of the script's table and state only.
        End();
        return false;
    }
    // From here on End is answerable for shutting the battle down.
    m_battle = battle;
    m_tally = std::make_shared<Tally>();
    Listen();

    // The common buffs, as a battle kind precaches them: every buff with a function-point entry
    // (those that exist), in the order of their ids.
    std::vector<int> common;
    for (const auto& [buffId, points] : rpg::BattleFormulaParamMgr::Instance().FunPointBuffs()) {
        if (rpg::ConfigMgr::Instance().getLine(buffId, rpg::Config::BuffCfgName)) {
            common.push_back(buffId);
        }
    }
    // The sort makes the order of precaching independent of the order in which the table is
    // walked, so that each run does the same.
    std::sort(common.begin(), common.end());
    for (const int buffId : common) {
        (void)rpg::BattlePrepareManager::Instance().PrecacheBuff(buffId, 2, 0, 0, 0);
    }

    rpg::FighterManager& roster = *battle->FighterMgr;
    // The roster has to be filled before the sides are placed, since the placing walks its two
    // lists.
    roster.InitFighters();
    roster.ParseLoad();
    // OnStep may be hooked this early because it passes over steps while the phase is Idle or
    // Over, and the phase is set only after the spawns.
    field->onStep = [this] { OnStep(); };

    // Lines a side up around x = 0: three fighters with spacing 3 stand at -3, 0 and 3, two at
    // -1.5 and 1.5. The sign of spawnZ picks the facing, so that each side looks at the other.
    // With an empty side size() - 1 wraps to a huge number, but the loop that would use it does
    // not run.
    const auto place = [this](const rpg::FighterManager::FighterList& side, float spawnZ, float readyZ, float spacing) {
        const engine::Vector3 forward = spawnZ < 0.0f ? engine::Vector3::forward() : engine::Vector3::back();
        const float first = -spacing * static_cast<float>(side.size() - 1) / 2.0f;
        for (std::size_t i = 0; i < side.size(); ++i) {
            const float x = first + spacing * static_cast<float>(i);
            rpg::Fighter& fighter = *side[i];
            fighter.bAIEnabled = m_options.ai;
            const engine::Vector3 ready(x, 0.0f, readyZ);
            fighter.Spawn(engine::Vector3(x, 0.0f, spawnZ), forward, engine::Quaternion::LookRotation(forward), true);
            // The spawn's full life is a change the idle state hears, not the run after it.
            fighter.StateData().ValidateDirtyState();
            // Players run there on their navigation agents, monsters, which have none, straight.
            if (fighter.IsPlayer()) {
                fighter.AutoMoveTo(ready, true);
            } else {
                fighter.StateData().ProcessTrigger(rpg::FighterStateTriggerType::Run,
                                                   rpg::FighterStateRunParam{{}, ready, 0.0f}, 0);
            }
        }
    };
    // Copies: a spawn may change the lists.
    place(rpg::FighterManager::FighterList(roster.mTeamFigters), -kSpawnZ, -kReadyZ, 3.0f);
    place(rpg::FighterManager::FighterList(roster.mEnemyFighters), kSpawnZ, kReadyZ, 3.0f);
    m_phase = Phase::ToReadyPoints;
    // The results are reset here and not in End, so that those of the last run can still be read
    // after it was torn down.
    m_summary = Summary{};
    m_dead.clear();
    m_hash = rpg::StateHash();
    m_stepHashes.clear();
    m_readySteps = 0;
    return true;
}

// Called by OnStep within a field step, once, when the walk is over.
void SampleSkirmish::StartFight() {
    const std::shared_ptr<SampleBattle> battle = m_battle;
    m_phase = Phase::Fighting;
    const std::shared_ptr<SampleField> field = battle->Field();
    // Raised before OnFightingStart, so that whatever asks IsFightingState during that call
    // already gets true.
    field->fighting = true;
    // Started before the fighters' fighting start, which asks for their entries.
    battle->StartStatistics();
    battle->StartOutput();
    field->OnFightingStart();
}

// Handles one step in a fixed order: phase, per-fighter counts, hash, print, end of the fight. The
// step that starts the fight is not added to fightingSteps, yet its end is already checked for.
// Steps that come after the phase is Over change neither the summary nor the hash.
void SampleSkirmish::OnStep() {
    const std::shared_ptr<SampleBattle> battle = m_battle;
    if (battle == nullptr || battle->FighterMgr == nullptr || m_phase == Phase::Over || m_phase == Phase::Idle) {
        return;
    }
    ++m_summary.steps;
    if (m_phase == Phase::ToReadyPoints) {
        ++m_readySteps;
        // The walk has a time limit, so a fighter who never comes to rest cannot hold the fight up
        // for good.
        if (AllReady() || m_readySteps >= kReadySeconds * kStepsPerSecond) {
            StartFight();
        }
    } else if (m_phase == Phase::Fighting) {
        ++m_summary.fightingSteps;
    }
    for (const auto& fighter : battle->FighterMgr->mAllFighters) {
        if (fighter == nullptr) {
            continue;
        }
        // Counted as they fall: the dead leave the roster before the fight ends.
        if (fighter->CurrentStateId() == static_cast<int>(rpg::FighterStateType::Die) || !fighter->IsAlive()) {
            // A set, so a fighter who stays dead in the roster for many steps is counted once, and
            // the count is simply its size.
            m_dead.insert(fighter);
            m_summary.deaths = static_cast<int>(m_dead.size());
        }
        // A cast begun in this step.
        const std::shared_ptr<rpg::FighterSkillStateData>& cast = fighter->StateData().SkillStateData();
        // Frame 0 of the attack state marks the step in which the cast began; a cast that lasts 40
        // steps is therefore counted once.
        if (fighter->CurrentStateId() == static_cast<int>(rpg::FighterStateType::Attack) &&
            fighter->StateData().StateFrame() == 0 && cast != nullptr && cast->Skill() != nullptr) {
            const int type = cast->Skill()->SkillTypeID();
            // The type is used as an index, so one outside the array is passed over.
            if (type >= 0 && static_cast<std::size_t>(type) < m_summary.casts.size()) {
                ++m_summary.casts[static_cast<std::size_t>(type)];
            }
        }
        // Gathers the ids seen at the end of each step, each once. A buff that comes and goes
        // within a single step does not show up here.
        if (const std::shared_ptr<rpg::FighterBuffManager>& buffs = fighter->BuffMgr()) {
            for (const auto& buff : buffs->GetBuffList()) {
                if (buff != nullptr) {
                    m_summary.buffsRun.insert(buff->BuffId());
                }
            }
        }
        if (const std::shared_ptr<rpg::FighterBuffFunctionMgr> functions = fighter->FuncMgr()) {
            for (const auto& function : functions->FunEventList()) {
                if (function != nullptr) {
                    m_summary.heldTypes.insert(function->Type());
                }
            }
        }
    }
    // Walking steps are hashed as well as fighting ones. The single hashes are kept beside the
    // total, so that two runs can be compared to find the first step in which they part.
    const std::uint64_t step = rpg::HashBattleStep(*battle);
    m_stepHashes.push_back(step);
    m_hash.Add(step);
    // Prints at steps 30, 60 and so on, which PrintFighters shows as 1 s, 2 s.
    if (m_options.print && m_summary.steps % kStepsPerSecond == 0) {
        PrintFighters();
    }
    if (m_phase != Phase::Fighting) {
        return;
    }
    // Both sides are looked at before either counts as beaten, so that two sides falling in the
    // same step give no winner.
    const bool leftDown = SideDown(0);
    const bool rightDown = SideDown(1);
    if (leftDown || rightDown || m_summary.fightingSteps >= kFightSeconds * kStepsPerSecond) {
        m_phase = Phase::Over;
        // Only the left down gives 1, only the right down gives 0. Both down, or neither when the
        // time runs out, gives -1.
        m_summary.winner = leftDown == rightDown ? -1 : (leftDown ? 1 : 0);
        // Runs while the battle is still whole. The manager is not told yet, since this is the
        // middle of the battle's own update; Frame does that afterwards.
        FinishFight();
    }
}

// Fills the summary from the battle, its roster and the tally. It runs once per fight, because the
// phase is already Over and OnStep returns early from then on.
void SampleSkirmish::FinishFight() {
    const std::shared_ptr<SampleBattle> battle = m_battle;
    // Statistics and log are both closed before their entries and lines are read below.
    battle->EndStatistics();
    battle->EndOutput();
    const rpg::FighterManager& roster = *battle->FighterMgr;
    for (const auto& fighter : roster.mAllFighters) {
        if (fighter == nullptr) {
            continue;
        }
        if (const std::shared_ptr<rpg::FighterBuffFunctionMgr>& functions = fighter->FuncMgr()) {
            // Adds up over the fighters still in the roster at the end.
            m_summary.functions += functions->mAdmittedCnt;
        }
    }
    // The fighters with statistics (players, bosses and pets), in roster order.
    if (const std::shared_ptr<rpg::BattleStatistics> statistics = battle->BattleStatistics) {
        for (const auto& fighter : roster.mAllFighters) {
            if (fighter == nullptr) {
                continue;
            }
            // Either list may be absent. The outer loop goes by fighter, and entries are matched
            // by instance id, which sets the order of the results.
            for (const auto* list : {&statistics->mFriendStatistics, &statistics->mEnemyStatistics}) {
                if (!list->has_value()) {
                    continue;
                }
                for (const auto& entry : **list) {
                    if (entry == nullptr || entry->fighterInstId != fighter->InstanceId) {
                        continue;
                    }
                    m_summary.fighters.push_back(FighterResult{
                        std::string(fighter->IsNpc() ? "NPC " : "hero ") + std::to_string(fighter->BaseId()),
                        fighter->TeamSide(), entry->damage, entry->hurt, entry->heal, entry->addSp,
                        entry->damagePercent, entry->hurtPercent, entry->healPercent});
                }
            }
        }
    }
    m_summary.hits = m_tally->hits;
    m_summary.crits = m_tally->crits;
    m_summary.dodges = m_tally->dodges;
    m_summary.kills = m_tally->kills;
    m_summary.shieldAbsorbed = m_tally->shieldAbsorbed;
    m_summary.logLines = battle->BattleOut != nullptr ? static_cast<int>(battle->BattleOut->OutputList().size()) : 0;
    m_summary.draws = battle->_rand ? battle->_rand->OutputsTaken() : 0;
    // Compares the objects themselves, so statistics that an earlier battle left under the same
    // mode do not pass for this one's.
    m_summary.statisticsFiled = rpg::BattleMgr::HasInstance() && rpg::BattleMgr::Instance()->GetBattleStatistics(
                                                                     kNormalMode, 0) == battle->BattleStatistics;
    m_summary.hash = m_hash.Value();
    m_summary.finished = true;
}

// Tells the manager how the fight ended, but only while it still holds this battle; one that has
// taken its place is left alone.
void SampleSkirmish::ReportEnd() {
    if (!rpg::BattleMgr::HasInstance() || m_battle == nullptr) {
        return;
    }
    rpg::BattleMgr& mgr = *rpg::BattleMgr::Instance();
    if (mgr.mBattle != m_battle) {
        return;
    }
    // No winner is reported as a failure, just like a win of the right side.
    if (m_summary.winner == 0) {
        mgr.OnBattleWin(false);
    } else {
        mgr.OnBattleFailed(false, 0, 0, true);
    }
    // The call above may already have taken the battle out of the manager, and its end must not be
    // reported for another one.
    if (mgr.mBattle == m_battle) {
        mgr.OnBattleEnd(0, std::nullopt);
    }
    // Asked after the end was reported, so that the calls made by it are counted too, and before
    // End closes the state. If the query fails, the list stays empty.
    if (m_lua != nullptr) {
        const auto calls = m_lua->DoString<std::string>(kCallsQuery, "calls");
        if (calls.ok()) {
            m_summary.luaCalls = ParseCalls(calls.value());
        }
    }
}

// True when nobody in the side's list is alive, so a side whose dead have all left the roster
// counts as down as well.
bool SampleSkirmish::SideDown(int side) const {
    const rpg::FighterManager& roster = *m_battle->FighterMgr;
    for (const auto& fighter : side == 0 ? roster.mTeamFigters : roster.mEnemyFighters) {
        if (fighter != nullptr && fighter->IsAlive()) {
            return false;
        }
    }
    return true;
}

// Fighters that have not spawned do not hold the start up. Begin spawns both sides before the
// first step that asks this, so standing idle means having arrived, or not having set off.
bool SampleSkirmish::AllReady() const {
    for (const auto& fighter : m_battle->FighterMgr->mAllFighters) {
        if (fighter != nullptr && fighter->IsSpawned && !fighter->IsIdle()) {
            return false;
        }
    }
    return true;
}

// One line per spawned fighter, read from the state the step left behind. It changes nothing, so
// printing does not alter the run's hash.
void SampleSkirmish::PrintFighters() const {
    for (const auto& fighter : m_battle->FighterMgr->mAllFighters) {
        if (fighter == nullptr || !fighter->IsSpawned) {
            continue;
        }
        const engine::Vector3 pos = fighter->Position();
        const std::shared_ptr<rpg::FighterBuffFunctionMgr>& functions = fighter->FuncMgr();
        std::string buffs;
        if (const std::shared_ptr<rpg::FighterBuffManager>& running = fighter->BuffMgr()) {
            for (const auto& buff : running->GetBuffList()) {
                if (buff != nullptr) {
                    buffs += (buffs.empty() ? "" : ", ") + std::to_string(buff->BuffId());
                }
            }
        }
        std::string held;
        if (functions != nullptr) {
            for (const auto& function : functions->FunEventList()) {
                if (function != nullptr) {
                    held += (held.empty() ? "" : ", ") + std::to_string(function->Type());
                }
            }
        }
        std::string marks;
        if (const std::shared_ptr<rpg::MarkMgr>& markMgr = fighter->StateData().MMarkMgr()) {
            for (const auto& mark : markMgr->GetMarkList()) {
                // Stopped marks are left out although they are still in the list. The others print
                // as id and layers: mark 7 with 2 layers gives "7x2".
                if (mark != nullptr && !mark->Stopped()) {
                    marks +=
                        (marks.empty() ? "" : ", ") + std::to_string(mark->Id()) + "x" + std::to_string(mark->Layer());
                }
            }
        }
        const std::shared_ptr<rpg::FighterSkillStateData>& cast = fighter->StateData().SkillStateData();
        // Counts the bullets of the fighter's current skill data only, and 0 when there is none.
        const int bullets = cast != nullptr && cast->BulletMgr() != nullptr ? cast->BulletMgr()->BulletCnt() : 0;
        std::printf("rpg-host: skirmish %d s: %s %d (%s) %s at (%.2f, %.2f, %.2f), life %" PRId64 "/%" PRId64
                    ", SP %.0f/%d, shield %d, buffs [%s], functions [%s], marks [%s], bullets %d\n",
                    m_summary.steps / kStepsPerSecond, fighter->IsNpc() ? "NPC" : "hero", fighter->BaseId(),
                    SideName(fighter->TeamSide()), rpg::FighterStateTypeName(fighter->CurrentStateId()),
                    static_cast<double>(pos.x), static_cast<double>(pos.y), static_cast<double>(pos.z), fighter->Life(),
                    fighter->MaxLife, static_cast<double>(fighter->Sp()), fighter->MaxSp,
                    functions != nullptr ? functions->CurrentShieldValue() : 0, buffs.c_str(), held.c_str(),
                    marks.c_str(), bullets);
    }
    std::fflush(stdout);
}

std::string SampleSkirmish::SummaryLine() const {
    char hash[32];
    // Padded to 16 hexadecimal digits, so that the hashes of two runs line up. Before the fight
    // has finished, the summary holds no total yet and the running one is shown.
    std::snprintf(hash, sizeof(hash), "%016" PRIx64, m_summary.finished ? m_summary.hash : m_hash.Value());
    const std::string winner = m_summary.winner < 0 ? std::string("no winner")
                                                    : std::string("the ") + SideName(m_summary.winner) + " side won";
    return std::string("skirmish ") + (m_summary.finished ? "" : "unfinished: ") + std::to_string(m_summary.steps) +
           " steps (" + std::to_string(m_summary.fightingSteps) + " fighting), " + std::to_string(m_summary.deaths) +
           (m_summary.deaths == 1 ? " death, " : " deaths, ") + winner + ", hash " + hash;
}

std::vector<std::string> SampleSkirmish::SummaryLines() const {
    std::vector<std::string> lines{SummaryLine()};
    // An unfinished run gets the first line only, since the values for the others are filled in by
    // FinishFight and ReportEnd.
    if (!m_summary.finished) {
        return lines;
    }
    const Summary& s = m_summary;
    std::string casts;
    for (std::size_t type = 0; type < s.casts.size(); ++type) {
        // Joined in the order of the type, as in "3/0/1/0/2". The line below spells the types out
        // as 0 to 4, so it has to follow any change in the size of the array.
        casts += (type == 0 ? "" : "/") + std::to_string(s.casts[type]);
    }
    lines.push_back("skirmish casts by skill type 0/1/2/3/4: " + casts + "; " + std::to_string(s.hits) + " hits, " +
                    std::to_string(s.crits) + " crits, " + std::to_string(s.dodges) + " dodges, " +
                    std::to_string(s.kills) + " kills; " + std::to_string(s.functions) + " functions admitted, " +
                    std::to_string(s.shieldAbsorbed) + " shield points absorbed; " + std::to_string(s.draws) +
                    " generator outputs");
    for (const FighterResult& f : s.fighters) {
        lines.push_back("skirmish " + f.name + " (" + SideName(f.side) + "): damage " + std::to_string(f.damage) +
                        " (" + Percent(f.damageShare) + "), hurt " + std::to_string(f.hurt) + " (" +
                        Percent(f.hurtShare) + "), heal " + std::to_string(f.heal) + ", SP given " +
                        std::to_string(f.sp) + ", support " + Percent(f.supportShare));
    }
    std::string calls;
    for (const auto& [name, count] : s.luaCalls) {
        calls += (calls.empty() ? "" : ", ") + name + " " + std::to_string(count);
    }
    // The 100 is the key of normal battles written out, mode 1 x 100 + sub-mode 0.
    lines.push_back("skirmish log " + std::to_string(s.logLines) + " lines; statistics " +
                    (s.statisticsFiled ? "filed under 100" : "not filed") +
                    "; Lua calls: " + (calls.empty() ? std::string("none") : calls));
    return lines;
}

// True while the fighters walk or fight. The first call after the fight does the closing work and
// returns false, as does each call while idle.
bool SampleSkirmish::Frame() {
    if (m_phase != Phase::Over) {
        return m_phase != Phase::Idle;
    }
    // The order is needed: the report brings in the Lua call counts that the printed lines show,
    // and End then closes the state they came from.
    ReportEnd();
    if (m_options.print) {
        for (const std::string& line : SummaryLines()) {
            std::printf("rpg-host: %s\n", line.c_str());
        }
        std::fflush(stdout);
    }
    End();
    // End leaves the phase Over as it is, so it is set to Idle here; otherwise the next frame
    // would report the same fight again.
    m_phase = Phase::Idle;
    return false;
}

// May be called at any time, also twice or before any Begin, as each part is tested before it is
// let go. The summary and the step hashes stay.
void SampleSkirmish::End() {
    StopListening();
    // Moved out first, so that a step arriving during the shutdown finds no battle in OnStep and
    // returns.
    const std::shared_ptr<SampleBattle> battle = std::move(m_battle);
    m_battle.reset();
    if (m_phase != Phase::Over) {
        m_phase = Phase::Idle;
    }
    if (battle != nullptr) {
        if (const std::shared_ptr<SampleField> field = battle->Field()) {
            // Cut before the shutdown, because the field may outlive this call in other hands
            // while the callback points at this object.
            field->onStep = nullptr;
        }
        // The manager closes the battle it holds. One it has already let go is shut down and
        // disposed directly.
        if (rpg::BattleMgr::HasInstance() && rpg::BattleMgr::Instance()->mBattle == battle) {
            rpg::BattleMgr::Instance()->ShutDownCurrentBattle(true);
        } else {
            battle->ShutDown();
            battle->Dispose();
        }
    }
    // The manager lets the table go before the state that holds it closes.
    if (m_table != nullptr && rpg::BattleMgr::HasInstance() && rpg::BattleMgr::Instance()->mLuaBattleMgr == *m_table) {
        rpg::BattleMgr::Instance()->mLuaBattleMgr = {};
    }
    // The table refers into the state, so the manager's hold, this one and the Lua manager's
    // pointer all go before the state is closed.
    m_table.reset();
    // The pointer is cleared only while it still names this state; one set by somebody else since
    // then stays.
    if (m_lua != nullptr && rpg::LuaMgr::HasInstance() && rpg::LuaMgr::Instance()->luaState == m_lua.get()) {
        rpg::LuaMgr::Instance()->luaState = nullptr;
    }
    m_lua.reset();
}

} // namespace host
