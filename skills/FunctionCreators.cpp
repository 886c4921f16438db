// The list of which class each buff function type makes. Each class's line names its Creator
// (the comment above it names the class); a type whose class is not written yet makes the base
// class of its kind, which shows the start and end effects, lives its frames and is counted as
// held, but changes nothing.
#include "skills/FunctionCreatorTable.h"

#include "skills/FunctionEvent.h"
#include "skills/FunctionPointEvents.h"

#include <memory>

namespace rpg {

namespace {

std::shared_ptr<DurationFunctionEvent> BaseDuration(const std::shared_ptr<BuffFunctionData>& data) {
    return std::make_shared<DurationFunctionEvent>(data);
}

std::shared_ptr<TickFunctionEvent> BaseTick(const std::shared_ptr<BuffFunctionData>& data) {
    return std::make_shared<TickFunctionEvent>(data);
}

} // namespace

void RegisterFunctionCreators(FunctionCreatorTable& table) {
    // --- duration functions: 129 types ---
    // Attribute modifiers.
    // ChangeAttrPercentFunEvent
    table.Duration(
        {10, 12, 14, 18, 20, 22, 32, 49, 50, 52, 54, 57, 59, 61, 70, 72, 139, 140, 141, 142, 143, 144, 145, 146},
        BaseDuration);
    // ChangeAttrValueFunEvent
    table.Duration({11,  13,  15,  19,  21,  23,  47,  48,  51,  53,  55,  60,  62,  66,  71,  73,  76,  77,  79,
                    80,  81,  82,  83,  84,  85,  113, 114, 115, 116, 117, 118, 119, 120, 121, 122, 123, 124, 125,
                    126, 127, 128, 131, 132, 133, 134, 135, 136, 137, 138, 153, 154, 155, 156, 157, 158},
                   BaseDuration);
    // ChangeModelSizeFunEvent
    table.Duration({1}, BaseDuration);
    // Control and status effects.
    // InvincibleFunEvent
    table.Duration({24}, BaseDuration);
    // ImmunityFunEvent
    table.Duration({25}, BaseDuration);
    // VertigoFunEvent
    table.Duration({26}, BaseDuration);
    // SilenceFunEvent
    table.Duration({27}, BaseDuration);
    // ForgetFunEvent
    table.Duration({28}, BaseDuration);
    // ConfusionFunEvent
    table.Duration({29}, BaseDuration);
    // FearFunEvent
    table.Duration({30}, BaseDuration);
    // FrozenFunEvent
    table.Duration({31}, BaseDuration);
    // SleepFunEvent
    table.Duration({33}, BaseDuration);
    // StiffFunEvent
    table.Duration({34}, BaseDuration);
    // CurseFunEvent
    table.Duration({35}, BaseDuration);
    // PoisonFunEvent
    table.Duration({36}, BaseDuration);
    // BreakFunEvent
    table.Duration({37}, BaseDuration);
    // ForbidNormalSkillFunEvent
    table.Duration({38}, BaseDuration);
    // SneerFunEvent
    table.Duration({41}, BaseDuration);
    // Special duration effects.
    // RageStatusFunEvent
    table.Duration({56}, BaseDuration);
    // ChangeSkillFunEvent
    table.Duration({58}, BaseDuration);
    // ChangeSkillAnimSpeed
    table.Duration({63}, BaseDuration);
    // PassiveSkillTriggerEvent
    table.Duration({112}, BaseDuration);
    // Life, damage over time and reflection.
    // ChangeMaxHpPercent
    table.Duration({16}, BaseDuration);
    // ChangeMaxHpValue
    table.Duration({17}, BaseDuration);
    // ChangeHP_FromAttrFunEvent
    table.Duration({46}, BaseDuration);
    // ChangeHP_FromCasterAttrFunEvent
    table.Duration({129}, BaseDuration);
    // HurtChangeValueFromCasterAttr
    table.Duration({78, 86, 87, 88, 89, 90, 91, 92, 93, 94, 95, 96, 97, 98, 99, 100, 101, 102, 103, 104}, BaseDuration);
    // HurtChangeValueFromTargetAttr
    table.Duration({110, 111}, BaseDuration);
    // SuckBloodFunEvent
    table.Duration({130}, BaseDuration);
    // ReflectPercentHurtFunEvent
    table.Duration({150, 151}, BaseDuration);
    // ReflectFixHurtFunEvent
    table.Duration({152}, BaseDuration);

    // --- instant functions: 9 types; 18 and 19 are in both tables ---
    // SPChangePercent
    table.Tick({18}, BaseTick);
    // SPChange
    table.Tick({19}, BaseTick);
    // HealHP
    table.Tick({43}, BaseTick);
    // HealHPFromCaster
    table.Tick({106}, BaseTick);
    // HealHPPercent
    table.Tick({107}, BaseTick);
    // SPChangeFromCaster
    table.Tick({109}, BaseTick);
    table.Tick({67}, &AddFunctionPoint::Creator);
    table.Tick({68}, &DetectFunctionPoint::Creator);
    table.Tick({69}, &TriggerBuffUsingFunctionPoint::Creator);
}

} // namespace rpg
