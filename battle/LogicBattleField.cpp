/*
 * Runs one field of the normal battle, an ordinary wave or the level's boss fight, as a state
 * machine held in mState. Init takes the level item and any pending boss challenge, Start or
 * BeginReplay enters the first working state, Update steps the base field and then the state, and
 * PeaceEnd winds the field down. Spawning replaces mCurrentSpawnCfg, the group from which floor
 * height, summon points, drop scatter and fallback focus are read. Fighters added or removed are
 * mirrored in the battle's FighterMgr. Spawns, events and state changes can end the field midway,
 * hence the IsLive() tests after them.
 */
#include "battle/LogicBattleField.h"

#include "actors/ActorData.h"
#include "battle/BattleMgr.h"
#include "battle/BattleRecorder.h"
#include "battle/LevelItem.h"
#include "battle/LogicBattle.h"
#include "battle/LogicBattleFieldStates.h"
#include "battle/LogicBattleScene.h"
#include "battle/ReadyPoint.h"
#include "battle/SpawnPointCfg.h"
#include "fighter/Fighter.h"
#include "fighter/FighterManager.h"
#include "foundation/DebugHelper.h"
#include "foundation/ECoreEventType.h"
#include "foundation/EventMgr.h"
#include "foundation/GlobalConfig.h"
#include "presentation/FighterGoCtrl.h"

#include "platform/engine/Quaternion.h"
#include "platform/engine/Random.h"
#include "platform/engine/Transform.h"

#include <algorithm>
#include <string>
#include <vector>

namespace rpg {
namespace {

// Global value of the number of drops of a level with a money reward.
constexpr int kMoneyDropCountCfgId = 20;
// The most drops one won wave shows.
constexpr std::int64_t kMaxDrops = 1000;

const engine::Vector3 kForward{0.0f, 0.0f, 1.0f};
const engine::Vector3 kUp{0.0f, 1.0f, 0.0f};

// The view's facing when the fighter has one, else its logic facing.
engine::Vector3 ViewForward(const Fighter& fighter) {
    if (const FighterGoCtrl* view = fighter.Ctrl()) {
        return view->transform()->forward();
    }
    return fighter.Forward();
}

// The middle of the box around the positions, one unit up.
template <typename Take> engine::Vector3 BoxMiddle(const BattleField::FighterList& fighters, Take take, bool& any) {
    // The first accepted fighter seeds both corners, so the world origin never stretches the box.
    // Two fighters at x 2 and 6, both at y 0, give x 4 and y 1. With nobody accepted, any stays
    // false and the result is (0, 1, 0).
    engine::Vector3 lo;
    engine::Vector3 hi;
    any = false;
    for (const std::shared_ptr<Fighter>& fighter : fighters) {
        if (fighter == nullptr || !take(*fighter)) {
            continue;
        }
        const engine::Vector3 p = fighter->Position();
        if (!any) {
            lo = p;
            hi = p;
            any = true;
            continue;
        }
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
    if (!any) {
        return kUp;
    }
    return engine::Vector3((lo.x + hi.x) * 0.5f, (lo.y + hi.y) * 0.5f, (lo.z + hi.z) * 0.5f) + kUp;
}

} // namespace

// No shared pointer owns the field yet, so weak_from_this() is still empty here. Init therefore
// only fills members; entering a state has to wait until construction is over.
LogicBattleField::LogicBattleField(const std::shared_ptr<LogicBattle>& battle, const std::shared_ptr<LevelItem>& bi)
    : BattleField(battle, engine::Vector3::zero(), engine::Vector3(default_size_x, default_size_y, default_size_z),
                  kForward) {
    mFieldCenter = engine::Vector3::zero();
    Init(battle, bi);
}

LogicBattleField::~LogicBattleField() = default;

// Prepares the field for a level item. Only a boss field lists enemy actors, the boss first and
// then the level's monsters; an ordinary wave leaves the list empty, because SpawnMonster finds
// its fighters through the spawn group's points.
void LogicBattleField::Init(const std::shared_ptr<LogicBattle>& battle, const std::shared_ptr<LevelItem>& bi) {
    mBattle = battle;
    mBattleInfo = bi;
    FightingTime = 0.0f;
    mDisableWaitFighterReadyOnWin = true;
    if (battle != nullptr) {
        // A challenge that came too late for the previous field makes this one the boss fight.
        bKillBoss = battle->ChallengeBoss;
        // Cleared once taken, so one challenge turns only one field into a boss fight.
        battle->ChallengeBoss = false;
    }
    mEnemyActors.clear();
    if (bKillBoss && bi != nullptr) {
        if (bi->mBossActor != nullptr) {
            mEnemyActors.push_back(bi->mBossActor);
        }
        if (bi->mMonsters.has_value()) {
            for (const std::shared_ptr<ActorData>& actor : *bi->mMonsters) {
                mEnemyActors.push_back(actor);
            }
        }
    }
}

int LogicBattleField::CurrentFieldState() const {
    return static_cast<int>(CurrentState());
}

bool LogicBattleField::IsFightingState() const {
    const LogicBattleFieldStateType state = CurrentState();
    return mState != nullptr &&
           (state == LogicBattleFieldStateType::Fighting || state == LogicBattleFieldStateType::EditorFighting);
}

// Never below zero: a group at y -3 gives 0, one at y 2 gives 2.
float LogicBattleField::FloorY() const {
    return mCurrentSpawnCfg != nullptr ? std::max(mCurrentSpawnCfg->Pos().y, 0.0f) : 0.0f;
}

// Taken from the first enemy alone; with no enemies it falls back to +z.
engine::Vector3 LogicBattleField::FighterForward() const {
    if (mEnemyFighters.empty() || mEnemyFighters.front() == nullptr) {
        return kForward;
    }
    return ViewForward(*mEnemyFighters.front());
}

// Only front fighters shape the box. The group's position is used just while the field has no
// fighters at all; fighters without a front one among them get BoxMiddle's own fallback.
engine::Vector3 LogicBattleField::FieldFocus() const {
    if (mFighters.empty()) {
        return mCurrentSpawnCfg != nullptr ? mCurrentSpawnCfg->Pos() : engine::Vector3::zero();
    }
    bool any = false;
    return BoxMiddle(
        mFighters, [](const Fighter& f) { return f.IsFront(); }, any);
}

engine::Vector3 LogicBattleField::MosterFighterFocus() const {
    if (mEnemyFighters.empty()) {
        return mCurrentSpawnCfg != nullptr ? mCurrentSpawnCfg->Pos() : engine::Vector3::zero();
    }
    bool any = false;
    return BoxMiddle(
        mEnemyFighters, [](const Fighter&) { return true; }, any);
}

// Setting the same value again does not notify the state. The local pointer keeps the state object
// alive through OnDataChanged even if that call replaces mState.
void LogicBattleField::set_killBoss(bool value) {
    if (value == bKillBoss) {
        return;
    }
    bKillBoss = value;
    if (const std::shared_ptr<LogicBattleFieldState> state = mState) {
        state->OnDataChanged();
    }
}

// Compares the enum's numeric order, so a boss challenge is accepted only in states numbered below
// Start. Reordering LogicBattleFieldStateType would change the answer.
bool LogicBattleField::CanKillBoss() const {
    return mState == nullptr || static_cast<int>(mState->State()) < static_cast<int>(LogicBattleFieldStateType::Start);
}

bool LogicBattleField::IsIdleState() const {
    return mState == nullptr || mState->State() == LogicBattleFieldStateType::None;
}

void LogicBattleField::Update(float deltaTime) {
    // Held for the whole step, since the base update or the state may make the battle let go of
    // this field.
    const std::shared_ptr<BattleField> self = weak_from_this().lock();
    BattleField::Update(deltaTime);
    // The base update can end the field, and an ended field must not step its state.
    if (!IsLive()) {
        return;
    }
    UpdateCurrentState(mState, deltaTime);
}

// The field's own list is updated first, then the roster's list of fighters on the field. Only
// side 0 is sorted again, as enemies have no part in the team order.
void LogicBattleField::AddFighter(const std::shared_ptr<Fighter>& fighter) {
    if (fighter == nullptr) {
        return;
    }
    BattleField::AddFighter(fighter);
    if (const std::shared_ptr<LogicBattle> battle = Battle(); battle != nullptr && battle->FighterMgr != nullptr) {
        battle->FighterMgr->AddFighterToBattleField(fighter);
    }
    if (fighter->TeamSide() == 0) {
        SortTeamFighters();
    }
}

// Mirrors AddFighter: both lists drop the fighter, and the team order is rebuilt when a side 0
// member leaves.
void LogicBattleField::RemoveFighter(const std::shared_ptr<Fighter>& fighter) {
    if (fighter == nullptr) {
        return;
    }
    BattleField::RemoveFighter(fighter);
    if (const std::shared_ptr<LogicBattle> battle = Battle(); battle != nullptr && battle->FighterMgr != nullptr) {
        battle->FighterMgr->RemoveFighterFromBattleField(fighter);
    }
    if (fighter->TeamSide() == 0) {
        SortTeamFighters();
    }
}

// Both outputs are zeroed first, so a missing group or a bad number yields zero vectors and not
// the caller's old values. Point 1 reads index 0, and a group of five accepts 1 to 5. The lower
// bound needs its own test, because 0 would pass the size check and then index before the start.
void LogicBattleField::GetFieldSummonPos(int posVal, engine::Vector3& pos, engine::Vector3& rot) {
    pos = engine::Vector3::zero();
    rot = engine::Vector3::zero();
    if (mCurrentSpawnCfg == nullptr) {
        return;
    }
    const std::vector<MonsterSpawnLoc>& points = mCurrentSpawnCfg->PointList();
    // Content numbers the points from 1; one outside the group reads no point.
    if (posVal < 1 || static_cast<std::size_t>(posVal) > points.size()) {
        DebugHelper::LogError("LogicBattleField: summon point " + std::to_string(posVal) + " outside the group's " +
                              std::to_string(points.size()) + " points");
        return;
    }
    pos = points[static_cast<std::size_t>(posVal - 1)].pos;
    rot = points[static_cast<std::size_t>(posVal - 1)].rot;
}

// Ends the field with a Peace result from whatever state it is in. A field already in End reports
// a forced stop and goes to None; one that has no state and is no boss fight only records the
// result; any other passes through End to None. IsLive() is tested before each move to None
// because the step before it may have ended the field.
void LogicBattleField::PeaceEnd() {
    if (!IsLive()) {
        return;
    }
    // The end reports may drop the battle's hold on this field.
    const std::shared_ptr<BattleField> self = weak_from_this().lock();
    Result = FightingResult::Peace;
    if (mState != nullptr && mState->State() == LogicBattleFieldStateType::End) {
        BattleMgr::Instance()->OnBattleForceStop(bKillBoss);
        if (IsLive()) {
            set_CurrentState(LogicBattleFieldStateType::None);
        }
        return;
    }
    if (mState == nullptr && !bKillBoss) {
        return;
    }
    set_CurrentState(LogicBattleFieldStateType::End);
    if (IsLive()) {
        set_CurrentState(LogicBattleFieldStateType::None);
    }
}

// Lets go of the state object directly, without the transition that set_CurrentState performs.
void LogicBattleField::DropState() {
    mState.reset();
}

// Result and time are reset before the transition, so the first state never sees values from an
// earlier run.
void LogicBattleField::Start() {
    Result = FightingResult::None;
    FightingTime = 0.0f;
    set_CurrentState(LogicBattleFieldStateType::DialogBeforeSearch);
}

// Same reset as Start, but it enters at Search and so skips DialogBeforeSearch.
void LogicBattleField::BeginReplay() {
    Result = FightingResult::None;
    FightingTime = 0.0f;
    set_CurrentState(LogicBattleFieldStateType::Search);
}

bool LogicBattleField::bIsAllFighterIdle() const {
    if (Battle() == nullptr) {
        return false;
    }
    for (const std::shared_ptr<Fighter>& fighter : mFighters) {
        if (fighter == nullptr) {
            continue;
        }
        // A fighter not yet spawned still has to be idle, while one that spawned and then died or
        // was disposed no longer holds the answer back. A field without fighters counts as idle.
        const bool counts = !fighter->IsSpawned || (!fighter->IsDisposed && fighter->IsAlive());
        if (counts && !fighter->IsIdle()) {
            return false;
        }
    }
    return true;
}

// Without a scene the group recorded earlier stays in place.
void LogicBattleField::RecordSpawnCfg() {
    if (const std::shared_ptr<LogicBattleScene> scene = Scene()) {
        mCurrentSpawnCfg = scene->MapMonsterSpawnPoint();
    }
}

// Spawns an ordinary wave from the scene's current group, then sets the team's ready points in
// front of it. Points with an instance id below 1, or whose fighter the roster does not know, are
// skipped.
void LogicBattleField::SpawnMonster() {
    RecordSpawnCfg();
    const std::shared_ptr<LogicBattle> battle = Battle();
    // Held: spawning reaches code that may replace the group.
    const std::shared_ptr<SpawnPointCfg> group = mCurrentSpawnCfg;
    if (battle == nullptr || group == nullptr) {
        DebugHelper::LogError("LogicBattleField: a wave without a battle or a spawn group");
        return;
    }
    engine::Vector3 facing = kForward;
    // A copy, so the loop does not depend on the group's own list while spawning runs other code.
    const std::vector<MonsterSpawnLoc> points = group->PointList();
    for (const MonsterSpawnLoc& point : points) {
        if (point.npcInstanceId < 1 || battle->FighterMgr == nullptr) {
            continue;
        }
        const std::shared_ptr<Fighter> fighter = battle->FighterMgr->GetFighterByID(point.npcInstanceId, 1, 0);
        if (fighter == nullptr) {
            continue;
        }
        // The level is set before Spawn, so the fighter enters the field with the level's monster
        // strength.
        if (fighter->Actor() != nullptr && mBattleInfo != nullptr) {
            fighter->Actor()->SetLevel(mBattleInfo->mMonsterLv);
        }
        fighter->Spawn(point.pos, kForward, engine::Quaternion::Euler(point.rot), true);
        if (!IsLive()) {
            return;
        }
        // The last fighter spawned decides the facing used for the ready points; if none spawned
        // it stays +z.
        facing = ViewForward(*fighter);
    }
    const std::shared_ptr<LogicBattleScene> scene = Scene();
    if (ReadyPoint* born = scene != nullptr ? scene->ActorBornPoint() : nullptr) {
        // The team stands ActorReadyDist ahead of the group and is turned to look back at it. A
        // group at z 10 with yaw 180, whose fighters face -z, and a distance of 4 put the team at
        // z 6 with yaw 360, which looks along +z.
        const engine::Vector3 rot = group->Rot();
        born->CalcNextBattleFieldPoints(group->Pos() + facing * group->ActorReadyDist(),
                                        engine::Vector3(rot.x, rot.y + 180.0f, rot.z));
    }
}

void LogicBattleField::RemoveMonsters() {
    // The copy holds a reference to each enemy, so every fighter outlives its own Dispose call.
    const FighterList enemies = mEnemyFighters;
    for (const std::shared_ptr<Fighter>& fighter : enemies) {
        if (fighter == nullptr) {
            continue;
        }
        // Out of the field's list first: the disposal's RemoveFighter then only leaves the
        // roster's field list, and the enemy list stays as it is while it is walked.
        const auto it = std::find(mFighters.begin(), mFighters.end(), fighter);
        if (it != mFighters.end()) {
            mFighters.erase(it);
        }
        fighter->Dispose();
        if (!IsLive()) {
            return;
        }
    }
    mEnemyFighters.clear();
}

// Places a fighter on a boss group point numbered from 1. A number outside the group is logged and
// the fighter stays unspawned, which is why SpawnBoss checks IsSpawned before it reports the boss.
void LogicBattleField::SpawnAtPoint(const std::shared_ptr<Fighter>& fighter, int posValue, const SpawnPointCfg& group,
                                    const char* what) {
    const std::vector<MonsterSpawnLoc>& points = group.PointList();
    if (posValue < 1 || static_cast<std::size_t>(posValue) > points.size()) {
        DebugHelper::LogError(std::string("LogicBattleField: ") + what + " point " + std::to_string(posValue) +
                              " outside the boss group's " + std::to_string(points.size()) + " points; not spawned");
        return;
    }
    const MonsterSpawnLoc point = points[static_cast<std::size_t>(posValue - 1)];
    fighter->Spawn(point.pos, kForward, engine::Quaternion::Euler(point.rot), true);
}

// Switches the field to the scene's boss group and brings in the boss with the level's monsters,
// from the recorder in a replay and from the level item otherwise. The ready points then move to
// the group's transfer point.
void LogicBattleField::SpawnBoss() {
    const std::shared_ptr<LogicBattle> battle = Battle();
    const std::shared_ptr<LogicBattleScene> scene = Scene();
    if (battle == nullptr) {
        return;
    }
    if (scene != nullptr) {
        scene->SetEffectVisible(true);
    }
    battle->StartStatistics();
    if (!IsLive()) {
        return;
    }
    // Has to be read before the next line replaces the group, or the wave's position would be
    // lost.
    mPreSpawnPos = mCurrentSpawnCfg != nullptr ? mCurrentSpawnCfg->Pos() : engine::Vector3::zero();
    mCurrentSpawnCfg = scene != nullptr ? scene->BossSpawnPoint() : nullptr;
    const std::shared_ptr<SpawnPointCfg> group = mCurrentSpawnCfg;

    std::shared_ptr<Fighter> bossFighter;
    if (battle->IsPlayRecord) {
        if (battle->Recorder != nullptr) {
            battle->Recorder->ProcessFrameRecord(BattleRecorder::RecordType::FighterSpawn, nullptr);
            if (!IsLive()) {
                return;
            }
        }
        // In a replay the recorder handles the spawns, and the first enemy in the list is taken as
        // the boss.
        bossFighter = mEnemyFighters.empty() ? nullptr : mEnemyFighters.front();
    } else if (battle->FighterMgr != nullptr && mBattleInfo != nullptr) {
        if (group == nullptr) {
            DebugHelper::LogError("LogicBattleField: the scene has no boss group; the boss fight spawns nobody");
        }
        if (const std::shared_ptr<ActorData>& actor = mBattleInfo->mBossActor; actor != nullptr && group != nullptr) {
            // The boss keeps the level of its record.
            if (const std::shared_ptr<Fighter> fighter =
                    battle->FighterMgr->GetFighterByInstanceID(actor->FighterInstanceId())) {
                SpawnAtPoint(fighter, actor->PositionValue(), *group, "the boss's");
                if (!IsLive()) {
                    return;
                }
                if (fighter->IsSpawned) {
                    bossFighter = fighter;
                }
            }
        }
        if (mBattleInfo->mMonsters.has_value() && group != nullptr) {
            // Copied so that the records stay valid while spawning runs other code.
            const std::vector<std::shared_ptr<ActorData>> monsters = *mBattleInfo->mMonsters;
            for (const std::shared_ptr<ActorData>& actor : monsters) {
                if (actor == nullptr) {
                    continue;
                }
                const std::shared_ptr<Fighter> fighter =
                    battle->FighterMgr->GetFighterByInstanceID(actor->FighterInstanceId());
                if (fighter == nullptr) {
                    continue;
                }
                if (fighter->Actor() != nullptr) {
                    fighter->Actor()->SetLevel(mBattleInfo->mMonsterLv);
                }
                SpawnAtPoint(fighter, actor->PositionValue(), *group, "a level monster's");
                if (!IsLive()) {
                    return;
                }
            }
        }
    }
    if (group != nullptr && scene != nullptr) {
        if (ReadyPoint* born = scene->ActorBornPoint()) {
            born->CalcNextBattleFieldPoints(group->TransferPos(), group->TransferRot());
        }
    }
    battle->CheckTeamPlayerActors();
    // Sent last, when the ready points and the team's actor records are already up to date. The
    // fighter it carries is null when no boss spawned.
    EventMgr::DispatchEvent(CoreEvent<std::shared_ptr<Fighter>>(ECoreEventType::EID_BOSS_SPAWNED, bossFighter));
}

// Works out where a won field's drops land and announces the positions. A money reward adds a
// configured number and each drop item adds one, so 5 for money and 3 items make 8. A win with
// nothing to drop still sends the event, with an empty list.
void LogicBattleField::DropItems() {
    if (Result != FightingResult::Win) {
        return;
    }
    std::int64_t count = 0;
    if (mBattleInfo != nullptr) {
        if (mBattleInfo->mKrel > 0) {
            count += GlobalConfig::IntOrZero(kMoneyDropCountCfgId);
        }
        if (mBattleInfo->dropItems.has_value()) {
            count += static_cast<std::int64_t>(mBattleInfo->dropItems->size());
        }
    }
    // A count from content beyond any screen's worth would only exhaust memory.
    if (count > kMaxDrops) {
        DebugHelper::LogError("LogicBattleField: " + std::to_string(count) + " drops, only the first " +
                              std::to_string(kMaxDrops) + " are shown");
        count = kMaxDrops;
    }
    const float hor = mCurrentSpawnCfg != nullptr ? mCurrentSpawnCfg->HorSpace() : 0.0f;
    const float ver = mCurrentSpawnCfg != nullptr ? mCurrentSpawnCfg->VerSpace() : 0.0f;
    std::vector<engine::Vector3> positions;
    // The lower bound keeps a negative configured count from turning into a huge unsigned size.
    positions.reserve(static_cast<std::size_t>(std::max<std::int64_t>(count, 0)));
    // Centred on the enemies still in the list; once RemoveMonsters has cleared it, the group's
    // position is used instead.
    const engine::Vector3 focus = MosterFighterFocus();
    for (std::int64_t i = 0; i < count; ++i) {
        // Scatter only: the engine's source, so the battle's draws and a replay stay as they are.
        const float x = engine::Random::Range(-hor, hor);
        // The depth range is lopsided along the world's z axis: a VerSpace of 3 scatters from -6
        // to 3 around the focus.
        const float z = engine::Random::Range(-2.0f * ver, ver);
        positions.push_back(focus + engine::Vector3(x, 0.0f, z));
    }
    EventMgr::DispatchEvent(CoreEvent<std::vector<engine::Vector3>>(ECoreEventType::EID_DROP_ITEMS, positions));
}

bool LogicBattleField::HasTeamMemberDead() const {
    return std::any_of(mTeamFighters.begin(), mTeamFighters.end(),
                       [](const std::shared_ptr<Fighter>& f) { return f != nullptr && !f->IsAlive(); });
}

std::shared_ptr<LogicBattleScene> LogicBattleField::Scene() const {
    const std::shared_ptr<LogicBattle> battle = Battle();
    return battle != nullptr ? battle->BattleScene : nullptr;
}

int LogicBattleField::BattleIdx() const {
    const std::shared_ptr<LogicBattle> battle = Battle();
    return battle != nullptr ? battle->BattleIdx() : -1;
}

LogicBattleFieldStateType LogicBattleField::CurrentState() const {
    return CurrentStateOf(mState);
}

void LogicBattleField::set_CurrentState(LogicBattleFieldStateType value) {
    // lock() yields null when no shared pointer owns the field, where shared_from_this() would
    // throw.
    const auto self = std::static_pointer_cast<LogicBattleField>(weak_from_this().lock());
    SetCurrentState(mState, self, value, [this] { mCurrentStateFrame = 0; });
}

// The local pointers keep the battle and its roster alive until the step returns.
void LogicBattleField::RosterStep(float deltaTime) const {
    if (const std::shared_ptr<LogicBattle> battle = Battle()) {
        if (const std::shared_ptr<FighterManager> roster = battle->FighterMgr) {
            roster->FixedUpdate(deltaTime);
        }
    }
}

} // namespace rpg
