// The attribute modifiers among the buff functions: their whole effect is the value the
// fighter's attribute readers ask for, computed afresh on every read.
#pragma once

#include "skills/FunctionEvent.h"

#include <memory>

namespace rpg {

// A percent modifier; the types scaled by a life ratio of the hit's target or caster are capped
// by the record's extra parameter.
class ChangeAttrPercentFunEvent : public DurationFunctionEvent {
public:
    using DurationFunctionEvent::DurationFunctionEvent;

    static std::shared_ptr<DurationFunctionEvent> Creator(const std::shared_ptr<BuffFunctionData>& data);

    [[nodiscard]] float GetValue() const override;
};

// A value modifier; the types read from the hit's target's or caster's attributes follow them.
// Such a value may read the attribute it feeds (the bearer's attack for an attack bonus from
// the bearer's attack): while it is being computed, a read that comes back to it gives 0.
class ChangeAttrValueFunEvent : public DurationFunctionEvent {
public:
    using DurationFunctionEvent::DurationFunctionEvent;

    static std::shared_ptr<DurationFunctionEvent> Creator(const std::shared_ptr<BuffFunctionData>& data);

    [[nodiscard]] float GetValue() const override;

private:
    mutable bool mComputing = false;
};

// The bearer's model grows by the value in percent while held: a scale pulse on its view, and
// back to the scale it had on entering when it leaves.
class ChangeModelSizeFunEvent final : public DurationFunctionEvent {
public:
    explicit ChangeModelSizeFunEvent(std::shared_ptr<BuffFunctionData> data);

    static std::shared_ptr<DurationFunctionEvent> Creator(const std::shared_ptr<BuffFunctionData>& data);

    void Enter(Fighter& fighter) override;
    void Exit(Fighter& fighter) override;

    float mSavedScale = 1.0f;
};

} // namespace rpg
