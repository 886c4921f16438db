// How a fighter's life and SP are written, how a hit's damage passes its shield into its life and
// moves it, how reflected damage and life steal land, what it reports, and its death and return.
#include "fighter/Fighter.h"

#include "battle/BaseBattle.h"
#include "battle/BattleField.h"
#include "battle/BattleOutput.h"
#include "battle/FighterStatistics.h"
#include "fighter/FighterEvents.h"
#include "fighter/FighterManager.h"
#include "foundation/DebugHelper.h"
#include "foundation/ECoreEventType.h"
#include "foundation/Fix64.h"
#include "foundation/FixVector3.h"
#include "foundation/NumericUtil.h"
#include "presentation/FighterGoCtrl.h"
#include "presentation/FighterHPBar.h"
#include "presentation/RageEffect2D.h"
#include "presentation/SkillName2D.h"
#include "skills/BaseSkill.h"
#include "skills/FighterBuffFunctionMgr.h"
#include "skills/FighterBuffManager.h"
#include "skills/SkillActionAttackInfo.h"
#include "skills/SkillHitFighterInfo.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

namespace rpg {

// --- life and SP ---

void Fighter::set_Life(std::int64_t value) {
    const std::shared_ptr<Fighter> self = weak_from_this().lock();
    mStateData->set_Life(std::min(value, MaxLife));
    EventMgr::DispatchEvent(FighterEvent(ECoreEventType::EID_Fighter_HP_Lower, self));
}

void Fighter::RefreshLife() {
    if (mHpBarHud != nullptr) {
        mHpBarHud->OnLifeChanged(Life(), MaxLife);
    }
    EventMgr::DispatchEvent(FighterEvent(ECoreEventType::EID_FIGHTER_LIFE_CHANGED, weak_from_this().lock()));
}

void Fighter::RefreshSp() {
    EventMgr::DispatchEvent(FighterEvent(ECoreEventType::EID_FIGHTER_ENERGY_CHAGNED, weak_from_this().lock()));
}

// --- hits ---

bool Fighter::DoBeHit(int hitMoveType, Fix64 initSpeed, Fix64 acceleration, FixVector3 movePos, Fix64 stiffTime) {
    return mStateData->ProcessTrigger(FighterStateTriggerType::BeHit,
                                      FighterStateBeHitParam{hitMoveType, initSpeed, acceleration, movePos, stiffTime},
                                      hitMoveType);
}

void Fighter::ProcessSuckDamage(float damage, const std::optional<std::string>& /*skillName*/,
                                const std::shared_ptr<Fighter>& /*caster*/) {
    if (mStateData == nullptr || !IsAlive() || !(damage > 0.0f)) {
        return;
    }
    const std::shared_ptr<Fighter> self = weak_from_this().lock();
    const std::int32_t amount = TruncateToInt32(damage);
    set_Life(Life() + amount);
    RefreshLife();
    // Kept as it is: the whole amount is reported also when the maximum cut it.
    EventMgr::DispatchEvent(FighterValueEvent(ECoreEventType::EID_FIGHTER_HEAL, self, amount));
}

// --- death and return ---

void Fighter::OnDie() {
    const std::shared_ptr<Fighter> self = weak_from_this().lock();
    if (FighterGoCtrl* ctrl = Ctrl()) {
        ctrl->OnDie();
    }
    if (const std::shared_ptr<BattleField> field = CurrentBattleField()) {
        field->OnFighterDie(self);
    }
    HudsDead();
    if (const std::shared_ptr<FighterManager> roster = FighterMgr()) {
        roster->OnFighterDie(self);
    }
}

void Fighter::ProcessSelfKill() {
    const std::shared_ptr<Fighter> self = weak_from_this().lock();
    if (const std::shared_ptr<FighterBuffManager> buffs = BuffMgr()) {
        buffs->Clear();
    }
    set_IsUndead(false);
    set_Life(0);
}

} // namespace rpg
