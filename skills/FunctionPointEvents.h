// The function-point effects: instant functions that add points to a point buff on a fighter, or
// spend them to swap the carrying buff for a stronger one. The record's base value is the point
// buff id; its target type picks the fighter (2 the bearer, 1 the caster).
#pragma once

#include "skills/FunctionEvent.h"

#include <memory>

namespace rpg {

// Adds the record's increase (truncated) as points to the point buff of the chosen fighter.
class AddFunctionPoint : public TickFunctionEvent {
public:
    using TickFunctionEvent::TickFunctionEvent;
    static std::shared_ptr<TickFunctionEvent> Creator(const std::shared_ptr<BuffFunctionData>& data);

    void Enter(Fighter& fighter) override;
};

// With the chosen fighter's points, the last entry of the carrying buff's extend list whose
// threshold the points reach replaces the carrying buff on the caster, cast as enhanced.
class TriggerBuffUsingFunctionPoint : public TickFunctionEvent {
public:
    using TickFunctionEvent::TickFunctionEvent;
    static std::shared_ptr<TickFunctionEvent> Creator(const std::shared_ptr<BuffFunctionData>& data);

    void Enter(Fighter& fighter) override;

protected:
    // The swap; with deduct the entry's threshold is taken off the points before the carrying
    // buff stops.
    void UsePoints(Fighter& fighter, bool deduct);
};

// As the swap above, and the entry's threshold is spent.
class DetectFunctionPoint : public TriggerBuffUsingFunctionPoint {
public:
    using TriggerBuffUsingFunctionPoint::TriggerBuffUsingFunctionPoint;
    static std::shared_ptr<TickFunctionEvent> Creator(const std::shared_ptr<BuffFunctionData>& data);

    void Enter(Fighter& fighter) override;
};

} // namespace rpg
