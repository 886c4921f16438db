// The buff functions on life and SP: maximum-life changes, healing and damage at intervals, and
// the instant heals and SP changes that run once inside their own entry.
#pragma once

#include "skills/FunctionEvent.h"

#include <cstdint>
#include <memory>

namespace rpg {

// Raises the bearer's maximum life by a percent of the maximum saved on entering. Kept: leaving
// puts the saved maximum back, whatever else changed it meanwhile, so that a replay ends each
// change as the record did. Life stays as it is.
class ChangeMaxHpPercent : public DurationFunctionEvent {
public:
    explicit ChangeMaxHpPercent(std::shared_ptr<BuffFunctionData> data);
    static std::shared_ptr<DurationFunctionEvent> Creator(const std::shared_ptr<BuffFunctionData>& data);

    void Enter(Fighter& fighter) override;
    void Exit(Fighter& fighter) override;

    std::int64_t maxLife = 0;

protected:
    // The new maximum from the saved one, in single precision.
    [[nodiscard]] virtual float NewMaxLife(float saved) const;
};

// As above, by a fixed amount.
class ChangeMaxHpValue final : public ChangeMaxHpPercent {
public:
    explicit ChangeMaxHpValue(std::shared_ptr<BuffFunctionData> data);
    static std::shared_ptr<DurationFunctionEvent> Creator(const std::shared_ptr<BuffFunctionData>& data);

protected:
    [[nodiscard]] float NewMaxLife(float saved) const override;
};

// Heals the bearer from its own attributes on entering and at every interval.
class ChangeHP_FromAttrFunEvent : public DurationFunctionEvent {
public:
    explicit ChangeHP_FromAttrFunEvent(std::shared_ptr<BuffFunctionData> data);
    static std::shared_ptr<DurationFunctionEvent> Creator(const std::shared_ptr<BuffFunctionData>& data);

    void Enter(Fighter& fighter) override;
    void Exit(Fighter& fighter) override;
    void Update(float deltaTime) override;
    virtual void HealHp();

    int internalFrame = 0;
    int nextRecoverFrame = 0;
    // The bearer while active.
    std::weak_ptr<Fighter> mFighter;

protected:
    ChangeHP_FromAttrFunEvent(std::shared_ptr<BuffFunctionData> data, int type);
    // The heal report: the caster's statistics and log line, then event 101 (for nothing healed
    // only when asked).
    void Report(Fighter& bearer, int heal, bool eventForNothing) const;
};

// Heals the bearer from its caster's attributes; the heal event goes also for nothing healed.
class ChangeHP_FromCasterAttrFunEvent final : public ChangeHP_FromAttrFunEvent {
public:
    explicit ChangeHP_FromCasterAttrFunEvent(std::shared_ptr<BuffFunctionData> data);
    static std::shared_ptr<DurationFunctionEvent> Creator(const std::shared_ptr<BuffFunctionData>& data);

    void HealHp() override;
};

// Damage at intervals straight into life: a fixed amount (78) or from the caster's attributes
// (86 to 104, which need a caster). A tick that kills is not reported.
class HurtChangeValueFromCasterAttr : public DurationFunctionEvent {
public:
    explicit HurtChangeValueFromCasterAttr(std::shared_ptr<BuffFunctionData> data);
    static std::shared_ptr<DurationFunctionEvent> Creator(const std::shared_ptr<BuffFunctionData>& data);

    void Enter(Fighter& fighter) override;
    void Exit(Fighter& fighter) override;
    void Update(float deltaTime) override;
    virtual void AddHurt();

    int intervalFrame = 0;
    int nextFrame = 0;
    std::weak_ptr<Fighter> mFighter;

protected:
    // The statistics, the log line and event 100 of one tick.
    void Report(const std::shared_ptr<Fighter>& bearer, int damage) const;
};

// Damage at intervals from the bearer's own attributes; every tick is reported, a killing one too.
class HurtChangeValueFromTargetAttr final : public HurtChangeValueFromCasterAttr {
public:
    using HurtChangeValueFromCasterAttr::HurtChangeValueFromCasterAttr;
    static std::shared_ptr<DurationFunctionEvent> Creator(const std::shared_ptr<BuffFunctionData>& data);

    void AddHurt() override;
};

// --- instant heals ---

// The bearer's value of type 43 (this function's included) with the heal bonus.
class HealHP final : public TickFunctionEvent {
public:
    explicit HealHP(std::shared_ptr<BuffFunctionData> data);
    static std::shared_ptr<TickFunctionEvent> Creator(const std::shared_ptr<BuffFunctionData>& data);

    void Enter(Fighter& fighter) override;
};

// The caster's attributes times the bearer's percent of type 106; never on a pet.
class HealHPFromCaster final : public TickFunctionEvent {
public:
    explicit HealHPFromCaster(std::shared_ptr<BuffFunctionData> data);
    static std::shared_ptr<TickFunctionEvent> Creator(const std::shared_ptr<BuffFunctionData>& data);

    void Enter(Fighter& fighter) override;
};

// The bearer's attributes times its percent of type 107.
class HealHPPercent final : public TickFunctionEvent {
public:
    explicit HealHPPercent(std::shared_ptr<BuffFunctionData> data);
    static std::shared_ptr<TickFunctionEvent> Creator(const std::shared_ptr<BuffFunctionData>& data);

    void Enter(Fighter& fighter) override;
};

// --- instant SP changes ---

// The bearer's value of type 19: this function's, every held one's and the marks'.
class SPChange final : public TickFunctionEvent {
public:
    explicit SPChange(std::shared_ptr<BuffFunctionData> data);
    static std::shared_ptr<TickFunctionEvent> Creator(const std::shared_ptr<BuffFunctionData>& data);

    void Enter(Fighter& fighter) override;
};

// The caster's attributes times the bearer's percent of type 109.
class SPChangeFromCaster final : public TickFunctionEvent {
public:
    explicit SPChangeFromCaster(std::shared_ptr<BuffFunctionData> data);
    static std::shared_ptr<TickFunctionEvent> Creator(const std::shared_ptr<BuffFunctionData>& data);

    void Enter(Fighter& fighter) override;
};

// The bearer's attributes times its percent of type 18.
class SPChangePercent final : public TickFunctionEvent {
public:
    explicit SPChangePercent(std::shared_ptr<BuffFunctionData> data);
    static std::shared_ptr<TickFunctionEvent> Creator(const std::shared_ptr<BuffFunctionData>& data);

    void Enter(Fighter& fighter) override;
};

} // namespace rpg
