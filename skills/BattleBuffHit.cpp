// The attacks a running buff performs on its targets.
#include "skills/BattleBuff.h"

#include "fighter/Fighter.h"
#include "fighter/FighterEvents.h"
#include "foundation/ECoreEventType.h"
#include "foundation/EventMgr.h"
#include "foundation/NumericUtil.h"
#include "resources/MusicMgr.h"
#include "skills/BuffData.h"
#include "skills/SkillActionAttackInfo.h"
#include "skills/SkillHitFighterInfo.h"

namespace rpg {

void BattleBuff::PerformBullteAttackInfo(const std::shared_ptr<SkillActionAttackInfo>& attackInfo,
                                         const std::shared_ptr<Fighter>& bulletTarget) {
    if (attackInfo == nullptr || mFighter == nullptr) {
        return;
    }
    // The event's listeners may end the owner: held for the attack.
    const std::shared_ptr<Fighter> owner = mFighter->weak_from_this().lock();
    attackInfo->skill = mSkill;
    mHitFighterInfoList.clear();
    EventMgr::DispatchEvent(FighterEvent(ECoreEventType::EID_Fighter_Attack, owner));
    hurtTimes = WrapAdd(hurtTimes, 1);
    if (bulletTarget != nullptr) {
        mHitFighterInfoList.push_back(std::make_shared<SkillHitFighterInfo>(owner, bulletTarget, BuffId(), attackInfo));
    }
    // The records' marks, functions and damage join here with the hit step; a buff stopped
    // before its first record ends the walk without the sound.
    const bool walkEnded = !mHitFighterInfoList.empty() && mHasBeenStop;
    if (!walkEnded && !attackInfo->sound.empty() && MusicMgr::HasInstance()) {
        MusicMgr::Instance()->PlayFightSound(attackInfo->sound, false);
    }
}

} // namespace rpg
