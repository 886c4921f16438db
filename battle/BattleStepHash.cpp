/*
 * Feeds a battle's state, value by value, into one running hash. HashBattleStep starts a new hash
 * and calls AddBattleStep, which adds the battle-wide values and the field, then passes the sorted
 * fighters one by one to AddFighterStep, and that calls the small helpers for moves, cast, buffs,
 * functions, marks and triggers. The hash depends on order, so adding, dropping or moving an Add
 * call changes the results, and hashes taken before and after such a change can't be compared. The
 * helpers take the battle's objects as const and keep nothing between calls.
 */
#include "battle/BattleStepHash.h"

#include "battle/BaseBattle.h"
#include "battle/BattleField.h"
#include "battle/LogicBattle.h"
#include "battle/LogicBattleField.h"
#include "battle/LogicBattleScene.h"
#include "fighter/Fighter.h"
#include "fighter/FighterAi.h"
#include "fighter/FighterManager.h"
#include "fighter/FighterStateData.h"
#include "fighter/PassiveMove.h"
#include "fighter/SkillMoveProcessor.h"
#include "foundation/FixVector3.h"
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
#include "skills/TriggerBuffData.h"

#include <algorithm>

namespace rpg {
namespace {

// Stands for an absent part, so that "none" and "empty" hash apart from any value.
constexpr std::int32_t kAbsent = -1;

// A list's length goes in before its elements. Without it, an element moved from the end of one
// list to the start of the next could leave the stream of values unchanged.
void AddCount(StateHash& hash, std::size_t count) {
    // Widened to 64 bits so that a count is fed the same way where size_t is narrower.
    hash.Add(static_cast<std::uint64_t>(count));
}

// A fighter another one refers to (a buff's target): by its actor, never by its address.
void AddReference(StateHash& hash, const std::shared_ptr<Fighter>& fighter) {
    // Callers pass the result of lock() on weak pointers, so a target that has been destroyed
    // arrives here as null and hashes as absent.
    if (fighter == nullptr) {
        hash.Add(kAbsent);
        return;
    }
    // The same three values, in the same order, open a fighter's own part in AddFighterStep.
    hash.Add(fighter->TeamSide()).Add(fighter->Id()).Add(fighter->BaseId());
}

void AddPosition(StateHash& hash, const engine::Vector3& position) {
    // Both forms go in. Should two positions round to the same fixed-point values, the floats can
    // still tell them apart.
    const FixVector3 fixed(position);
    hash.Add(fixed.x.RawValue()).Add(fixed.y.RawValue()).Add(fixed.z.RawValue());
    hash.Add(position.x).Add(position.y).Add(position.z);
}

// The passive move belongs to the fighter and the skill move to its cast, so each is tested alone
// and leaves its own absent mark. The cast may be null.
void AddMoves(StateHash& hash, const Fighter& fighter, const FighterSkillStateData* cast) {
    if (const PassiveMove* mover = fighter.GetPassiveMove()) {
        hash.Add(mover->IsMoving()).Add(mover->mMoveType).Add(mover->mFrame).Add(mover->mTotalFrame);
        hash.Add(mover->mMoveTime.RawValue()).Add(mover->mCurrentTime.RawValue());
    } else {
        hash.Add(kAbsent);
    }
    // No cast and a cast without a move processor both end in the same single mark.
    const SkillMoveProcessor* skillMove = cast != nullptr ? cast->MoveProcessor() : nullptr;
    if (skillMove != nullptr) {
        hash.Add(skillMove->IsMoving()).Add(skillMove->mFrame).Add(skillMove->mTotalFrame);
    } else {
        hash.Add(kAbsent);
    }
}

// Adds one mark for a missing cast and stops; otherwise the skill and the bullet manager are
// tested separately, as a cast can lack either.
void AddCast(StateHash& hash, const FighterSkillStateData* cast) {
    if (cast == nullptr) {
        hash.Add(kAbsent);
        return;
    }
    hash.Add(cast->IsPlaying()).Add(cast->SkillTotalFrame()).Add(cast->IsNormalEnd());
    hash.Add(cast->mNormalAttackCd).Add(cast->mSkillCd);
    if (const std::shared_ptr<BaseSkill>& skill = cast->Skill()) {
        hash.Add(skill->Id()).Add(skill->SingTotalTime);
    } else {
        hash.Add(kAbsent);
    }
    AddReference(hash, cast->TargetFighter());
    if (const std::shared_ptr<BulletManager>& bullets = cast->BulletMgr()) {
        AddCount(hash, bullets->AllBullets().size());
        // A bullet counts only by its hurt frame, in list order. A null entry still adds a value,
        // so the number of values matches the count added before.
        for (const auto& bullet : bullets->AllBullets()) {
            hash.Add(bullet != nullptr ? bullet->HurtFrame() : kAbsent);
        }
    } else {
        // No manager gives the absent mark, while a manager without bullets gives a count of 0.
        hash.Add(kAbsent);
    }
}

void AddBuffs(StateHash& hash, const Fighter& fighter) {
    const std::shared_ptr<FighterBuffManager>& buffs = fighter.BuffMgr();
    if (buffs == nullptr) {
        hash.Add(kAbsent);
        return;
    }
    AddCount(hash, buffs->GetBuffList().size());
    for (const std::shared_ptr<BattleBuff>& buff : buffs->GetBuffList()) {
        if (buff == nullptr) {
            hash.Add(kAbsent);
            continue;
        }
        hash.Add(buff->BuffId()).Add(buff->Frame()).Add(buff->TotalFrame()).Add(buff->HasBeenStop());
        hash.Add(buff->mEventIdx).Add(buff->hurtTimes).Add(buff->totalHurtCnt);
        // Waiting end events enter by number only, so a change in their content alone does not
        // show in the hash.
        AddCount(hash, buff->mWaitEndEventList.size());
        AddReference(hash, buff->mTarget.lock());
        AddCount(hash, buff->mTempHitFighters.size());
        // Expired targets are part of the size added above and add the absent mark here, so a
        // fighter that goes away changes the hash but not the number of entries.
        for (const std::weak_ptr<Fighter>& target : buff->mTempHitFighters) {
            AddReference(hash, target.lock());
        }
    }
}

void AddFunctions(StateHash& hash, const Fighter& fighter) {
    const std::shared_ptr<FighterBuffFunctionMgr>& functions = fighter.FuncMgr();
    if (functions == nullptr) {
        hash.Add(kAbsent);
        return;
    }
    hash.Add(functions->CurrentShieldValue()).Add(functions->mAdmittedCnt);
    AddCount(hash, functions->FunEventList().size());
    // Function events are taken in list order by type and frame; two events that swap places
    // change the hash unless they agree in both.
    for (const auto& function : functions->FunEventList()) {
        if (function != nullptr) {
            hash.Add(function->Type()).Add(function->mFrame);
        } else {
            hash.Add(kAbsent);
        }
    }
}

// Takes the state data instead of the fighter, so it can be called only after AddFighterStep has
// found that data present.
void AddMarks(StateHash& hash, const FighterStateData& data) {
    const std::shared_ptr<MarkMgr>& marks = data.MMarkMgr();
    if (marks == nullptr) {
        hash.Add(kAbsent);
        return;
    }
    AddCount(hash, marks->GetMarkList().size());
    for (const auto& mark : marks->GetMarkList()) {
        if (mark != nullptr) {
            hash.Add(mark->Id()).Add(mark->Layer()).Add(mark->mLeftFrame);
        } else {
            hash.Add(kAbsent);
        }
    }
}

void AddTriggerBuffs(StateHash& hash, const Fighter& fighter) {
    // The list itself can be unset, which hashes as absent; a list that is set but empty hashes as
    // a count of 0.
    const auto& triggers = fighter.TriggerBuffs();
    if (!triggers) {
        hash.Add(kAbsent);
        return;
    }
    AddCount(hash, triggers->size());
    for (const auto& trigger : *triggers) {
        if (trigger != nullptr) {
            hash.Add(trigger->mCurFrame.RawValue()).Add(trigger->mTriggeredNum).Add(trigger->mLastTriggerFrame);
        } else {
            hash.Add(kAbsent);
        }
    }
}

void AddField(StateHash& hash, const BaseBattle& battle) {
    const std::shared_ptr<BattleField>& field = battle.CurBattleField();
    if (field == nullptr) {
        hash.Add(kAbsent);
        return;
    }
    // The state and the spawn group exist only on the logic classes, so both casts may give null.
    // A field of another kind then adds -1 for the state and 0 for the group, and the values read
    // through the base class are added all the same.
    const auto* logicField = dynamic_cast<const LogicBattleField*>(field.get());
    const auto* logicBattle = dynamic_cast<const LogicBattle*>(&battle);
    hash.Add(logicField != nullptr ? static_cast<std::int32_t>(logicField->CurrentState()) : kAbsent);
    hash.Add(field->CurrentStateFrame()).Add(field->BattleFrame()).Add(field->FightingTime);
    hash.Add(static_cast<std::int32_t>(field->Result)).Add(field->IsFightingState());
    hash.Add(logicField != nullptr && logicBattle != nullptr ? SpawnGroupNumber(*logicBattle, *logicField) : 0);
}

} // namespace

void AddFighterStep(StateHash& hash, const Fighter& fighter) {
    hash.Add(fighter.TeamSide()).Add(fighter.Id()).Add(fighter.BaseId());
    hash.Add(fighter.IsSpawned).Add(fighter.IsDisposed).Add(fighter.IsFighting);
    // Must stay ahead of StateData() and the values below. A fighter without state data
    // contributes its identity, the three flags and one mark, and nothing more.
    if (fighter.mStateData == nullptr) {
        hash.Add(kAbsent);
        return;
    }
    const FighterStateData& data = fighter.StateData();
    AddPosition(hash, fighter.Position());
    hash.Add(fighter.Life()).Add(fighter.MaxLife).Add(fighter.Sp()).Add(fighter.IsAlive());
    hash.Add(fighter.CurrentStateId()).Add(data.StateFrame()).Add(data.StarkTime().RawValue()).Add(data.IsGround());
    hash.Add(fighter.mTotalTakeDamage);
    // Borrowed for this call only and possibly null, which AddMoves and AddCast both accept.
    const FighterSkillStateData* cast = data.SkillStateData().get();
    AddMoves(hash, fighter, cast);
    AddCast(hash, cast);
    if (const FighterAi* ai = fighter.AI()) {
        hash.Add(ai->mNormalAttackCnt).Add(ai->NextSelectAttack());
    } else {
        hash.Add(kAbsent);
    }
    AddBuffs(hash, fighter);
    AddFunctions(hash, fighter);
    AddMarks(hash, data);
    AddTriggerBuffs(hash, fighter);
}

std::vector<std::shared_ptr<Fighter>> FightersInHashOrder(const FighterManager& roster) {
    std::vector<std::shared_ptr<Fighter>> fighters;
    fighters.reserve(roster.mAllFighters.size());
    for (const std::shared_ptr<Fighter>& fighter : roster.mAllFighters) {
        // Nulls are dropped here so that the comparison below and AddBattleStep can dereference
        // each element without a test.
        if (fighter != nullptr) {
            fighters.push_back(fighter);
        }
    }
    const auto left = static_cast<int>(eTeamType::Friend);
    // Sorts a copy, so the roster keeps its order. With Friend as 0, fighters given as side and id
    // (1,5), (0,9), (0,2) come out as (0,2), (0,9), (1,5). The sort is stable, so fighters equal
    // in all keys stay in roster order.
    std::stable_sort(fighters.begin(), fighters.end(), [left](const auto& a, const auto& b) {
        const bool aLeft = a->TeamSide() == left;
        const bool bLeft = b->TeamSide() == left;
        if (aLeft != bLeft) {
            return aLeft;
        }
        // Reached with differing sides only when neither fighter is on the left side; those sides
        // then follow by number.
        if (a->TeamSide() != b->TeamSide()) {
            return a->TeamSide() < b->TeamSide();
        }
        if (a->Id() != b->Id()) {
            return a->Id() < b->Id();
        }
        return a->BaseId() < b->BaseId();
    });
    return fighters;
}

int SpawnGroupNumber(const LogicBattle& battle, const LogicBattleField& field) {
    const std::shared_ptr<SpawnPointCfg>& group = field.CurrentWavePoint();
    if (group == nullptr || battle.BattleScene == nullptr) {
        return 0;
    }
    const auto& waves = battle.BattleScene->SpawnPointList();
    for (std::size_t i = 0; i < waves.size(); ++i) {
        // Groups are matched by pointer, not by content. Waves are searched first: the third wave,
        // index 2, gives 3, and the second boss group, index 1, gives 102. The two ranges stay
        // apart up to 100 waves.
        if (waves[i] == group) {
            return static_cast<int>(i) + 1;
        }
    }
    const auto& bosses = battle.BattleScene->BossSpawnPointList();
    for (std::size_t i = 0; i < bosses.size(); ++i) {
        if (bosses[i] == group) {
            return static_cast<int>(i) + 101;
        }
    }
    return -1;
}

void AddBattleStep(StateHash& hash, const BaseBattle& battle, int firstFrame) {
    // Subtracts as unsigned because signed overflow would be undefined. Frame 130 counted from 100
    // gives 30, the same as frame 250 counted from 220, so runs with different loading lengths can
    // agree.
    hash.Add(static_cast<std::int32_t>(static_cast<std::uint32_t>(battle.FrameCount()) -
                                       static_cast<std::uint32_t>(firstFrame)));
    const auto* logic = dynamic_cast<const LogicBattle*>(&battle);
    hash.Add(logic != nullptr ? static_cast<std::int32_t>(logic->CurrentState()) : kAbsent);
    hash.Add(static_cast<std::int32_t>(battle.RandSeed));
    // Tells how far the generator has moved on. Two runs with the same seed differ here as soon as
    // one draws an extra number, even if nothing else has changed yet.
    hash.Add(battle._rand ? battle._rand->OutputsTaken() : std::uint64_t{0});
    AddField(hash, battle);
    if (battle.FighterMgr == nullptr) {
        hash.Add(kAbsent);
        return;
    }
    const std::vector<std::shared_ptr<Fighter>> fighters = FightersInHashOrder(*battle.FighterMgr);
    AddCount(hash, fighters.size());
    for (const std::shared_ptr<Fighter>& fighter : fighters) {
        AddFighterStep(hash, *fighter);
    }
}

// Starts from a new hash on each call, so the value describes this step alone and does not build
// on earlier steps.
std::uint64_t HashBattleStep(const BaseBattle& battle, int firstFrame) {
    StateHash hash;
    AddBattleStep(hash, battle, firstFrame);
    return hash.Value();
}

} // namespace rpg
