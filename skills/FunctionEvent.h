// The active buff functions on a fighter: the base of every function, the ones with a life in
// logic frames and the instant ones.
#pragma once

#include <memory>
#include <string>

namespace rpg {

class BuffFunctionData;
class Fighter;
class SkillHitFighterInfo;

class FunctionEvent {
public:
    // The record is shared with the buff's data.
    explicit FunctionEvent(std::shared_ptr<BuffFunctionData> data);
    virtual ~FunctionEvent() = default;
    FunctionEvent(const FunctionEvent&) = delete;
    FunctionEvent& operator=(const FunctionEvent&) = delete;

    // The record's value.
    [[nodiscard]] virtual float GetValue() const;
    virtual void Enter(Fighter& /*fighter*/) {}
    virtual void Exit(Fighter& /*fighter*/) {}

    [[nodiscard]] int Type() const noexcept { return mType; }
    [[nodiscard]] int BuffId() const noexcept { return mBuffId; }
    // The record's buff type and group.
    [[nodiscard]] int BuffType() const noexcept;
    [[nodiscard]] int Group() const noexcept;
    [[nodiscard]] const std::shared_ptr<BuffFunctionData>& Data() const noexcept { return mData; }
    [[nodiscard]] std::shared_ptr<Fighter> Caster() const { return mCaster.lock(); }
    void set_Caster(const std::shared_ptr<Fighter>& value) { mCaster = value; }

    std::shared_ptr<BuffFunctionData> mData;
    int mType = 0;
    int mBuffId = 0;
    std::string mSkillName;

private:
    std::weak_ptr<Fighter> mCaster;
};

// A function with a life of whole logic frames, taken from its duration when it is made.
class DurationFunctionEvent : public FunctionEvent {
public:
    explicit DurationFunctionEvent(std::shared_ptr<BuffFunctionData> data);

    // The start effect on the bearer, when the record has one.
    void Enter(Fighter& fighter) override;
    // The start effect removed, then the end effect played, when the record has one.
    void Exit(Fighter& fighter) override;
    // One frame lived.
    virtual void Update(float deltaTime);
    [[nodiscard]] virtual bool Expired(const Fighter& fighter) const;
    // A refresh: the new life in frames replaces what remains only when it is longer.
    void ResetDuration(float duration);
    void ResetData(std::shared_ptr<BuffFunctionData> data);
    [[nodiscard]] bool IsHurtEvent() const noexcept { return BuffType() == 1; }
    [[nodiscard]] bool IsEnhanceEvent() const noexcept { return BuffType() == 2; }
    [[nodiscard]] bool IsNegativeEvent() const noexcept { return BuffType() == 3; }
    [[nodiscard]] bool IsSpecialEvent() const noexcept { return BuffType() == 4; }
    [[nodiscard]] bool IsHealEvent() const noexcept { return BuffType() == 5; }
    // The hit through which the function arrived.
    [[nodiscard]] const std::shared_ptr<SkillHitFighterInfo>& HitInfo() const noexcept { return mHitInfo; }

    int mTotalFrame = 0;
    int mFrame = 0;
    int effectInstanceId = 0;
    std::shared_ptr<SkillHitFighterInfo> mHitInfo;
};

// A function applied at once; it lives until the bearer's next update.
class TickFunctionEvent : public FunctionEvent {
public:
    using FunctionEvent::FunctionEvent;

    [[nodiscard]] virtual bool Expired() const { return true; }
};

} // namespace rpg
