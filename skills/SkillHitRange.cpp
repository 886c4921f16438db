/*
 * Places one attack's box in the world and asks which fighters it reaches. Set writes the centre,
 * direction and size that the later checks read, so it has to run for the current attack before
 * any check or query. GetSkillHitFighters filters a candidate list through CheckHitFighter, then
 * sorts and cuts it to the nearest hit. A new Set replaces the box for everyone who shares this
 * object.
 */
#include "skills/SkillHitRange.h"

#include "battle/BattleField.h"
#include "fighter/Fighter.h"
#include "foundation/CommonUtil.h"
#include "presentation/FighterGoCtrl.h"
#include "skills/BaseSkill.h"
#include "skills/Bullet.h"
#include "skills/SkillActionAttackInfo.h"
#include "skills/SkillSelectHelper.h"

#include <algorithm>

namespace rpg {

engine::Vector3 FighterLinkPosition(const Fighter& fighter, const std::string& linkName) {
    if (linkName.empty()) {
        return fighter.Position();
    }
    const FighterGoCtrl* ctrl = fighter.Ctrl();
    return ctrl != nullptr ? ctrl->GetPosByLink(linkName) : fighter.Position();
}

void SkillHitRange::Set(const Fighter& caster, const Fighter& target, const SkillActionAttackInfo& attackInfo,
                        const Bullet* bullet) {
    // Cleared first, so that an early return below leaves the range invalid even though the
    // members still hold the previous box.
    mIsValid = false;
    // The offset is in local axes: rangeOffsetX goes to z, the axis along which the position case
    // adds its reach, and local x stays 0.
    const engine::Vector3 offset(0.0f, attackInfo.rangeOffsetY, attackInfo.rangeOffsetX);
    // Taken from the target even when the box sits on the caster. With rangeX 3, rangeY 2 and a
    // model size of 1 the box becomes (4, 3, 1).
    const float modelSize = target.ModelSize();
    switch (static_cast<SkillRangeType>(attackInfo.rangeType)) {
    case SkillRangeType::RangeType_Caster:
        mCenter = caster.TransformPoint(offset);
        mForward = caster.Forward();
        break;
    case SkillRangeType::RangeType_Target:
        mCenter = target.TransformPoint(offset);
        mForward = target.Forward();
        break;
    case SkillRangeType::RangeType_Bullet:
        if (bullet == nullptr) {
            return;
        }
        mCenter = bullet->TransformPoint(offset);
        mForward = bullet->Forward();
        break;
    case SkillRangeType::RangeType_Position: {
        // The attack holds its skill weakly. Once the skill is gone the reach is 0 and the box
        // falls back to the same place as in the caster case.
        const std::shared_ptr<BaseSkill> skill = attackInfo.skill.lock();
        const float reach = skill != nullptr ? skill->GetSkillDist(caster.ProfType()) : 0.0f;
        mCenter =
            caster.TransformPoint(engine::Vector3(0.0f, attackInfo.rangeOffsetY, attackInfo.rangeOffsetX + reach));
        mForward = caster.Forward();
        break;
    }
    default: return;
    }
    if (attackInfo.normalizeRangeDir) {
        // Snaps the direction to the field's axis, whichever way is closer; a right angle counts
        // as forward. With field forward (0, 0, 1), a direction of (0.6, 0, -0.8) has dot -0.8 and
        // becomes (0, 0, -1). The centre was computed before and does not move.
        if (const std::shared_ptr<BattleField> field = caster.CurrentBattleField()) {
            const engine::Vector3 fieldForward = field->Forward();
            mForward = engine::Vector3::Dot(fieldForward, mForward) >= 0.0f ? fieldForward : -fieldForward;
        }
    }
    // The attack's depth (rangeZ) does not enter the box.
    mSize = engine::Vector3(attackInfo.rangeX + modelSize, attackInfo.rangeY + modelSize, modelSize);
    mHitType = LogicTransformHitType::Box;
    mIsValid = true;
}

bool SkillHitRange::CheckHitFighter(const Fighter& fighter, std::optional<engine::Vector3> centerPos,
                                    const std::string& linkName) const {
    if (!mIsValid) {
        return false;
    }
    // An override moves the box for this call alone; its direction and size still come from Set.
    const engine::Vector3 center = centerPos.value_or(mCenter);
    if (linkName.empty()) {
        return fighter.CheckHitBoxUnscrict(center, mForward, mSize);
    }
    return fighter.CheckHitBoxUnscrict(FighterLinkPosition(fighter, linkName), center, mForward, mSize);
}

const SkillHitRange::FighterList& SkillHitRange::GetSkillHitFighters(const std::shared_ptr<Fighter>& caster,
                                                                     const std::shared_ptr<BaseSkill>& skill,
                                                                     const FighterList& checkList, bool isBulletHit,
                                                                     const FighterList* exceptList) {
    // Emptied before the early return, so a query that ends there does not hand back the hits of
    // the last one.
    mTempHitFighterList.clear();
    std::size_t most = 1;
    if (exceptList != nullptr) {
        if (!exceptList->empty()) {
            return mTempHitFighterList;
        }
    }
    for (std::size_t i = 0; i < checkList.size(); ++i) {
        const std::shared_ptr<Fighter>& fighter = checkList[i];
        // The selectable test has to come first: it rejects null entries, which the box test would
        // dereference.
        if (!SkillSelectHelper::CheckTargetSelectable(skill, caster, fighter) || !CheckHitFighter(*fighter)) {
            continue;
        }
        if (exceptList != nullptr && std::find(exceptList->begin(), exceptList->end(), fighter) != exceptList->end()) {
            continue;
        }
        mTempHitFighterList.push_back(fighter);
    }
    // Sorting must precede the cut below, or the list's first hit would survive instead of the
    // nearest.
    if (isBulletHit || mTempHitFighterList.size() > most) {
        SortFightersByCenterDistance(mTempHitFighterList);
    }
    if (mTempHitFighterList.size() > most) {
        mTempHitFighterList.resize(most);
    }
    return mTempHitFighterList;
}

void SkillHitRange::SortFightersByCenterDistance(FighterList& fighters) const {
    const engine::Vector3 center = mCenter;
    CommonUtil::SortList(fighters, [center](const std::shared_ptr<Fighter>& a, const std::shared_ptr<Fighter>& b) {
        // Squared distances order the same way as real ones, 9 before 16 for 3 before 4, and spare
        // the square root.
        const float da = (a->Position() - center).sqrMagnitude();
        const float db = (b->Position() - center).sqrMagnitude();
        if (da > db) {
            return 1;
        }
        return da < db ? -1 : 0;
    });
}

} // namespace rpg
