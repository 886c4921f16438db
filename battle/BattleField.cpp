/*
 * Keeps the roster of one fight area, advances its frame counters and decides from the battle's
 * end conditions whether the fight is won or lost. AddFighter and RemoveFighter change the field
 * list, the side lists and the record lists together, and the other methods read them. Passes that
 * call into fighters ask IsLive after each one and stop once the battle has ended. Update derives
 * FightingTime from the state frame; CheckFightingResult compares it with the limit, among other
 * tests, and stores the outcome in Result.
 */
#include "battle/BattleField.h"

#include "actors/ActorData.h"
#include "battle/BaseBattle.h"
#include "battle/BattleMgr.h"
#include "fighter/Fighter.h"
#include "fighter/FighterManager.h"
#include "foundation/Constants.h"
#include "foundation/NumericUtil.h"
#include "presentation/FighterGoCtrl.h"
#include "skills/TriggerBuffData.h"

#include "platform/engine/Layers.h"

#include <algorithm>
#include <cstdint>

namespace rpg {
namespace {

template <typename List, typename T> bool Contains(const List& list, const T& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

template <typename List, typename T> void EraseFirst(List& list, const T& item) {
    const auto it = std::find(list.begin(), list.end(), item);
    if (it != list.end()) {
        list.erase(it);
    }
}

FightingResult WinOrFailed(const BattleEndCondition& con) {
    return con.win ? FightingResult::Win : FightingResult::Failed;
}

// A met condition's result: the end type's own under ResultType_Normal, the flag's under
// ResultType_Special, none under any other result type.
FightingResult MetResult(const BattleEndCondition& con, FightingResult normal) {
    if (con.resultType == Constants::ResultType_Normal) {
        return normal;
    }
    if (con.resultType == Constants::ResultType_Special) {
        return WinOrFailed(con);
    }
    return FightingResult::None;
}

} // namespace

BattleField::BattleField(const std::shared_ptr<BaseBattle>& battle, engine::Vector3 position, engine::Vector3 size,
                         engine::Vector3 forward)
    : LogicField(position, size, forward), mBattle(battle) {}

BattleField::~BattleField() = default;

bool BattleField::IsLive() const {
    const std::shared_ptr<BaseBattle> battle = mBattle.lock();
    return battle != nullptr && battle->IsLive();
}

void BattleField::Update(float) {
    mCurrentStateFrame = WrapAdd(mCurrentStateFrame, 1);
    mBattleFrame = WrapAdd(mBattleFrame, 1);
    if (IsFightingState()) {
        // The time comes from the frame count, not from the step's duration, so equal numbers of
        // steps give equal fighting times. If frame_to_time were 30, state frame 45 would give 1.5
        // seconds.
        FightingTime = static_cast<float>(mCurrentStateFrame) / Constants::frame_to_time;
        CheckBuffs(static_cast<int>(BuffTriggerType::Trigger_FixedTime));
    }
}

void BattleField::AddFighter(const std::shared_ptr<Fighter>& fighter) {
    if (fighter == nullptr || Contains(mFighters, fighter)) {
        return;
    }
    const bool team = fighter->IsTeamMember();
    (team ? mTeamFighters : mEnemyFighters).push_back(fighter);
    ActorList& actors = team ? mTeamActors : mEnemyActors;
    // Fighters can share one actor record, so the record is looked up separately from the fighter
    // and listed once.
    if (!Contains(actors, fighter->Actor())) {
        actors.push_back(fighter->Actor());
    }
    mFighters.push_back(fighter);
    // Told last, so a fighter that looks at the field while entering already finds itself in the
    // lists.
    fighter->OnEnterField(*this);
}

void BattleField::RemoveFighter(const std::shared_ptr<Fighter>& fighter) {
    if (fighter == nullptr || !Contains(mFighters, fighter)) {
        return;
    }
    const bool team = fighter->IsTeamMember();
    EraseFirst(team ? mTeamFighters : mEnemyFighters, fighter);
    EraseFirst(team ? mTeamActors : mEnemyActors, fighter->Actor());
    EraseFirst(mFighters, fighter);
    // Told last, so code reached from here sees the lists without the fighter.
    fighter->OnLeaveField(*this);
}

void BattleField::GetFieldSummonPos(int, engine::Vector3& pos, engine::Vector3& rot) {
    pos = engine::Vector3::zero();
    rot = engine::Vector3::zero();
}

void BattleField::Dispose() {
    // The lists are emptied directly: unlike RemoveFighter, this does not call OnLeaveField on the
    // fighters.
    ClearFighter();
}

// ==== full-screen skill effects ====
namespace {

// Copies: a view's layer change may reach code that changes the lists.
void SetFightersLayer(BattleField::FighterList team, BattleField::FighterList enemies, int layer) {
    for (const BattleField::FighterList* list : {&team, &enemies}) {
        for (const std::shared_ptr<Fighter>& fighter : *list) {
            if (FighterGoCtrl* view = fighter != nullptr ? fighter->Ctrl() : nullptr) {
                view->SetLayer(layer);
            }
        }
    }
}

} // namespace

void BattleField::HideFighters() {
    SetFightersLayer(mTeamFighters, mEnemyFighters, engine::LayerMask::NameToLayer("Hide"));
}

void BattleField::ShowFighters() {
    SetFightersLayer(mTeamFighters, mEnemyFighters, engine::LayerMask::NameToLayer("Fighter"));
}
// ==== end full-screen skill effects ====

void BattleField::CheckBuffs(int buffTriggerType) {
    // A trigger may add or remove fighters, or end this field.
    const std::shared_ptr<BattleField> self = weak_from_this().lock();
    // An index and a fresh size check are used because a trigger may grow or shrink mFighters,
    // which would invalidate iterators. The local shared pointer keeps the fighter alive even if
    // its own trigger removes it. Fighters appended during the pass get their turn too.
    for (std::size_t i = 0; i < mFighters.size(); ++i) {
        const std::shared_ptr<Fighter> fighter = mFighters[i];
        if (fighter != nullptr) {
            fighter->ProcessTriggerBuff(fighter, buffTriggerType);
            if (!IsLive()) {
                return;
            }
        }
    }
}

void BattleField::ClearFighter() {
    mFighters.clear();
    mTeamFighters.clear();
    mEnemyFighters.clear();
    mTeamActors.clear();
    mEnemyActors.clear();
}

void BattleField::FindFightersByProfessionType(int teamType, int proType, FighterList& list) const {
    // Any nonzero teamType means the enemy side. Matches are appended to list without clearing it,
    // so a caller that wants one profession alone must empty it first.
    for (const std::shared_ptr<Fighter>& fighter : teamType != 0 ? mEnemyFighters : mTeamFighters) {
        if (fighter != nullptr && fighter->Actor() != nullptr && fighter->Actor()->Profession() == proType &&
            fighter->IsPlayer()) {
            list.push_back(fighter);
        }
    }
}

void BattleField::SortTeamFighters() {
    SortFighters(0, mTeamFighters.size());
}

void BattleField::SortEnemyFighters() {
    SortFighters(1, mEnemyFighters.size());
}

void BattleField::SortFighters(int teamType, std::size_t fighterCount) {
    // The side list keeps its order; the numbering goes into mReadyPosOrder and starts again for
    // each profession. Professions 0, 0 and 2 give orders 1, 2 and 1, and the loop stops after
    // profession 2 because three of three are numbered. Pets or other non-players are not numbered
    // but do count in fighterCount, so with one of them present the loop runs through profession
    // 5.
    std::size_t numbered = 0;
    for (int proType = 0; proType <= 5; ++proType) {
        tempList.clear();
        FindFightersByProfessionType(teamType, proType, tempList);
        int order = 1;
        for (const std::shared_ptr<Fighter>& fighter : tempList) {
            fighter->mReadyPosOrder = order++;
        }
        numbered += tempList.size();
        if (numbered == fighterCount) {
            break;
        }
    }
    tempList.clear();
}

void BattleField::OnFightingStart() {
    // self and battle keep both objects alive while the steps below run, since a step may end the
    // battle and drop its last other reference. After each step that can do so, IsLive decides
    // whether the rest still happens.
    const std::shared_ptr<BattleField> self = weak_from_this().lock();
    const std::shared_ptr<BaseBattle> battle = inBattle();
    FightingTime = 0.0f;
    for (std::size_t i = 0; i < mFighters.size(); ++i) {
        const std::shared_ptr<Fighter> fighter = mFighters[i];
        // In a replay the fighters' own start is skipped, while the passive skills, the roster
        // step and the begin triggers below still run.
        if (fighter != nullptr && (battle == nullptr || !battle->IsPlayRecord)) {
            fighter->OnFightingStart();
            if (!IsLive()) {
                return;
            }
        }
    }
    CheckFightersPassiveSkill();
    if (!IsLive()) {
        return;
    }
    if (battle != nullptr) {
        if (const std::shared_ptr<FighterManager> roster = battle->FighterMgr) {
            roster->FixedUpdate(0.0f);
        }
    }
    if (!IsLive()) {
        return;
    }
    CheckBuffs(static_cast<int>(BuffTriggerType::Trigger_Begin_Fighting));
    if (!IsLive()) {
        return;
    }
    BattleMgr::Instance()->OnFightingStart();
}

void BattleField::OnFightingEnd() {
    for (std::size_t i = 0; i < mFighters.size(); ++i) {
        const std::shared_ptr<Fighter> fighter = mFighters[i];
        // Fighters that have not spawned or are already disposed get no end call.
        if (fighter != nullptr && fighter->IsSpawned && !fighter->IsDisposed) {
            fighter->OnFightingEnd();
            if (!IsLive()) {
                return;
            }
        }
    }
}

void BattleField::CheckFightersPassiveSkill() {
    for (std::size_t i = 0; i < mFighters.size(); ++i) {
        const std::shared_ptr<Fighter> fighter = mFighters[i];
        if (fighter != nullptr) {
            fighter->CheckPassiveSkill();
            if (!IsLive()) {
                return;
            }
        }
    }
}

void BattleField::CheckFightingResult(BaseBattle& battle) {
    if (!battle.EndCondList()) {
        return;
    }
    // List order is priority: if a timeout and a wipe-out are both met in the same check, the one
    // listed first decides. When no condition yields a result, Result keeps its earlier value.
    for (const BattleEndCondition& con : *battle.EndCondList()) {
        const FightingResult result = CheckEndCondition(con);
        if (result != FightingResult::None) {
            Result = result;
            return;
        }
    }
}

FightingResult BattleField::CheckEndCondition(const BattleEndCondition& con) const {
    switch (con.endType) {
    case Constants::EndBattle_By_UndeadCount: {
        int team = 0;
        int enemy = 0;
        CheckUndeadCount(team, enemy);
        if (con.resultType == Constants::ResultType_Normal) {
            // The team is tested first, so a fight in which both sides reach zero together is
            // lost, not won.
            if (team == 0) {
                return FightingResult::Failed;
            }
            return enemy == 0 ? FightingResult::Win : FightingResult::None;
        }
        // Here either side reaching zero meets the condition, and the win flag alone picks the
        // result, whichever side fell.
        if (con.resultType == Constants::ResultType_Special && (team == 0 || enemy == 0)) {
            return WinOrFailed(con);
        }
        return FightingResult::None;
    }
    case Constants::EndBattle_By_BattleTime:
        return CheckBattleTimeout() ? MetResult(con, FightingResult::Failed) : FightingResult::None;
    case Constants::EndBattle_By_TeamTotalDamage:
        return CheckTeamDamage(con.endVal) ? MetResult(con, FightingResult::Win) : FightingResult::None;
    case Constants::EndBattle_By_MainRoleDead:
        return CheckMainRoleDead() ? MetResult(con, FightingResult::Failed) : FightingResult::None;
    case Constants::EndBattle_By_BossDead:
        return CheckBossDead() ? MetResult(con, FightingResult::Win) : FightingResult::None;
    case Constants::EndBattle_By_PetDead:
        return CheckPetDead() ? MetResult(con, FightingResult::Win) : FightingResult::None;
    default: return FightingResult::None;
    }
}

void BattleField::CheckUndeadCount(int& teamAliveCount, int& enemyAliveCount) const {
    teamAliveCount = 0;
    enemyAliveCount = 0;
    for (const std::shared_ptr<Fighter>& fighter : mFighters) {
        if (fighter == nullptr || fighter->IsPet()) {
            continue;
        }
        // A disposed fighter has left for good, also one disposed before it was ever counted.
        if (!fighter->IsDisposed && (!fighter->IsSpawned || fighter->IsAlive())) {
            ++(fighter->TeamSide() != 0 ? enemyAliveCount : teamAliveCount);
        }
    }
}

bool BattleField::CheckBattleTimeout() const {
    // The limit itself is still in time: with a limit of 90, a time of 90 goes on and the next
    // frame ends it.
    return FightingTime > MaxFightingTime;
}

bool BattleField::CheckTeamDamage(int damage) const {
    // Summed unsigned, because signed overflow is undefined in C++. The comparison is strict:
    // enemies that took 60 and 40 do not meet a threshold of 100, while 60 and 41 do.
    std::uint32_t sum = 0;
    for (const std::shared_ptr<Fighter>& fighter : mEnemyFighters) {
        if (fighter != nullptr) {
            sum += static_cast<std::uint32_t>(fighter->mTotalTakeDamage);
        }
    }
    return static_cast<std::int32_t>(sum) > damage;
}

bool BattleField::CheckMainRoleDead() const {
    const auto it = std::find_if(mTeamFighters.begin(), mTeamFighters.end(),
                                 [](const std::shared_ptr<Fighter>& f) { return f != nullptr && f->IsMainRole(); });
    // The first main role in the list decides. Without one, or before it has spawned, the answer
    // is false.
    return it != mTeamFighters.end() && (*it)->IsSpawned && !(*it)->IsAlive();
}

bool BattleField::CheckBossDead() const {
    // Each boss must have spawned and died; other enemies are ignored. A boss that has not spawned
    // blocks the condition, whereas a list without any boss satisfies it.
    return std::all_of(mEnemyFighters.begin(), mEnemyFighters.end(), [](const std::shared_ptr<Fighter>& f) {
        return f == nullptr || !f->IsBoss() || (f->IsSpawned && !f->IsAlive());
    });
}

bool BattleField::CheckPetDead() const {
    const auto it = std::find_if(mTeamFighters.begin(), mTeamFighters.end(),
                                 [](const std::shared_ptr<Fighter>& f) { return f != nullptr && f->IsPet(); });
    // As with the main role, the first pet found decides, and a team without a pet does not meet
    // the condition.
    return it != mTeamFighters.end() && (*it)->IsSpawned && !(*it)->IsAlive();
}

} // namespace rpg
