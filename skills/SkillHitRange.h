// The oriented box of one attack around the caster, the target, a bullet or a point ahead of the
// caster: bullets test their arrival with it, and a range query returns the fighter nearest to
// its centre. One per fighter, owned by its casting state and shared by its bullets.
#pragma once

#include "fighter/LogicTransform.h"

#include "platform/engine/Vector3.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace rpg {

class BaseSkill;
class Bullet;
class Fighter;
class SkillActionAttackInfo;

enum class SkillRangeType : int {
    RangeType_Caster = 0,
    RangeType_Target = 1,
    RangeType_Bullet = 2,
    RangeType_Position = 3,
};

// The world position of the fighter's named model point as its view reports it; its logic
// position for an empty name or without a view.
[[nodiscard]] engine::Vector3 FighterLinkPosition(const Fighter& fighter, const std::string& linkName);

// Main thread only.
class SkillHitRange {
public:
    using FighterList = std::vector<std::shared_ptr<Fighter>>;

    // Builds the box of the attack; invalid for a range type other than 0 to 3, or 2 without a
    // bullet. Kept: the depth along the direction is the target's model size alone; recorded
    // battles hit alike only so.
    void Set(const Fighter& caster, const Fighter& target, const SkillActionAttackInfo& attackInfo,
             const Bullet* bullet);
    // The fighter's hit cylinder lies within the box (at 1/100000 unit); centred on centerPos
    // when given, probed at the named model point when linkName is not empty. Invalid: false.
    [[nodiscard]] bool CheckHitFighter(const Fighter& fighter, std::optional<engine::Vector3> centerPos = std::nullopt,
                                       const std::string& linkName = {}) const;
    // At most one fighter: the selectable ones of the list inside the box and not excepted, the
    // nearest to the centre first (equal distances keep list order). The list is this range's
    // own scratch list, valid until the next query.
    const FighterList& GetSkillHitFighters(const std::shared_ptr<Fighter>& caster,
                                           const std::shared_ptr<BaseSkill>& skill, const FighterList& checkList,
                                           bool isBulletHit, const FighterList* exceptList);
    // Ascending squared distance to the centre, stable.
    void SortFightersByCenterDistance(FighterList& fighters) const;

    [[nodiscard]] engine::Vector3 Center() const noexcept { return mCenter; }
    [[nodiscard]] engine::Vector3 Forward() const noexcept { return mForward; }
    [[nodiscard]] engine::Vector3 Size() const noexcept { return mSize; }
    [[nodiscard]] bool IsValid() const noexcept { return mIsValid; }

    LogicTransformHitType mHitType = LogicTransformHitType::Cylinder;
    engine::Vector3 mCenter = engine::Vector3::zero();
    engine::Vector3 mForward = engine::Vector3::zero();
    engine::Vector3 mSize = engine::Vector3::zero();
    FighterList mTempHitFighterList;
    bool mIsValid = false;
};

} // namespace rpg
