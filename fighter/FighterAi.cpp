/*
 * Makes at most one decision per update for its fighter. While a battle is replayed the recorder
 * drives the fighter; otherwise the skill slot whose turn it is gets the first try once enough
 * normal attacks are counted, and slot 0, the normal attack, is the fallback. A cast leaves the
 * count alone, so past the threshold a skill is tried first on each update until Reset.
 */
#include "fighter/FighterAi.h"

#include "actors/ActorData.h"
#include "battle/BaseBattle.h"
#include "battle/BattleRecorder.h"
#include "fighter/Fighter.h"
#include "foundation/ConfigMgr.h"
#include "foundation/GlobalConfig.h"
#include "skills/BaseSkill.h"
#include "skills/FighterBuffFunctionMgr.h"
#include "skills/SkillManager.h"

namespace rpg {

namespace {

constexpr int kMaxNormalAttacksId = 124;

} // namespace

FighterAi::FighterAi(Fighter& fighter) : mFighter(&fighter) {
    if (GlobalConfig::Ready()) {
        // Without the configuration maxCnt stays 0, so the very first update may already try a
        // skill.
        maxCnt = GlobalConfig::Instance().GetConfigIntValue(kMaxNormalAttacksId);
    }
}

void FighterAi::Update(float) {
    if (!mEnabled) {
        return;
    }
    // A cast's listeners may tear the fighter down, which drops this AI: both are held.
    const std::shared_ptr<FighterAi> self = weak_from_this().lock();
    const std::shared_ptr<Fighter> fighter = mFighter->weak_from_this().lock();
    Fighter& owner = *mFighter;
    const std::shared_ptr<BaseBattle> battle = owner.Battle();
    if (battle != nullptr && battle->IsPlayRecord) {
        // The recorder applies the fighter's recorded moves and skills of this frame.
        if (const std::shared_ptr<BattleRecorder> recorder = battle->Recorder) {
            recorder->ProcessFrameRecord(BattleRecorder::RecordType::FighterMove, &owner);
            recorder->ProcessFrameRecord(BattleRecorder::RecordType::FighterSkill, &owner);
        }
        return;
    }
    std::shared_ptr<BaseSkill> skill;
    const std::shared_ptr<FighterBuffFunctionMgr> functions = owner.FuncMgr();
    // With maxCnt 3, three normal attacks bring the count to 3 and the next update tries slot 1. A
    // slot that cannot start is not skipped: it stays next while normal attacks go on.
    if (mNormalAttackCnt >= maxCnt && !(functions != nullptr && functions->HaveForbidSkillFunc()) &&
        owner.CheckDoSkill(mNextSelectAttack, skill)) {
        owner.set_Sp(owner.Sp() - static_cast<float>(skill->SpCost()));
        owner.CheckSkillEnhance(skill, false);
        ++mNextSelectAttack;
        const std::shared_ptr<ActorData>& actor = owner.Actor();
        const std::shared_ptr<SkillManager> skills = actor != nullptr ? actor->mSkillMgr : nullptr;
        // Slots run from 1 to the skill count: with 3 skills, slot 3 advances to 4 and wraps to 1.
        if (mNextSelectAttack > (skills != nullptr ? skills->SkillCnt() : 0)) {
            mNextSelectAttack = 1;
        }
        owner.RefreshSp();
        if (skills != nullptr) {
            skills->ResetRandomSkill();
        }
        return;
    }
    const std::shared_ptr<FighterBuffFunctionMgr> afterSkill = owner.FuncMgr();
    if ((afterSkill != nullptr && afterSkill->HaveForbidNormalAttackFunc()) || !owner.CheckDoSkill(0, skill)) {
        return;
    }
    ++mNormalAttackCnt;
    owner.ResetNormalSkillCd();
    if (const std::shared_ptr<ActorData>& actor = owner.Actor(); actor != nullptr && actor->mSkillMgr != nullptr) {
        actor->mSkillMgr->AddNormalAttackIndex();
    }
}

void FighterAi::Reset() noexcept {
    mNextSelectAttack = 1;
    mNormalAttackCnt = 0;
}

} // namespace rpg
