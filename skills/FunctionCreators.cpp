// The list of which class each buff function type makes. Each class's line names its Creator
// (the comment above it names the class).
#include "skills/FunctionCreatorTable.h"

#include "skills/AttrFunctionEvents.h"
#include "skills/ControlFunctionEvents.h"
#include "skills/FunctionEvent.h"
#include "skills/FunctionPointEvents.h"
#include "skills/LifeFunctionEvents.h"
#include "skills/ReflectFunctionEvents.h"
#include "skills/SpecialFunctionEvents.h"

namespace rpg {

void RegisterFunctionCreators(FunctionCreatorTable& table) {
    // --- duration functions: 129 types ---
    // Attribute modifiers.
    // ChangeAttrPercentFunEvent
    table.Duration(
        {10, 12, 14, 18, 20, 22, 32, 49, 50, 52, 54, 57, 59, 61, 70, 72, 139, 140, 141, 142, 143, 144, 145, 146},
        &ChangeAttrPercentFunEvent::Creator);
    // ChangeAttrValueFunEvent
    table.Duration({11,  13,  15,  19,  21,  23,  47,  48,  51,  53,  55,  60,  62,  66,  71,  73,  76,  77,  79,
                    80,  81,  82,  83,  84,  85,  113, 114, 115, 116, 117, 118, 119, 120, 121, 122, 123, 124, 125,
                    126, 127, 128, 131, 132, 133, 134, 135, 136, 137, 138, 153, 154, 155, 156, 157, 158},
                   &ChangeAttrValueFunEvent::Creator);
    // ChangeModelSizeFunEvent
    table.Duration({1}, &ChangeModelSizeFunEvent::Creator);
    // Control and status effects.
    // InvincibleFunEvent
    table.Duration({24}, &InvincibleFunEvent::Creator);
    // ImmunityFunEvent
    table.Duration({25}, &ImmunityFunEvent::Creator);
    // VertigoFunEvent
    table.Duration({26}, &VertigoFunEvent::Creator);
    // SilenceFunEvent
    table.Duration({27}, &SilenceFunEvent::Creator);
    // ForgetFunEvent
    table.Duration({28}, &ForgetFunEvent::Creator);
    // ConfusionFunEvent
    table.Duration({29}, &ConfusionFunEvent::Creator);
    // FearFunEvent
    table.Duration({30}, &FearFunEvent::Creator);
    // FrozenFunEvent
    table.Duration({31}, &FrozenFunEvent::Creator);
    // SleepFunEvent
    table.Duration({33}, &SleepFunEvent::Creator);
    // StiffFunEvent
    table.Duration({34}, &StiffFunEvent::Creator);
    // CurseFunEvent
    table.Duration({35}, &CurseFunEvent::Creator);
    // PoisonFunEvent
    table.Duration({36}, &PoisonFunEvent::Creator);
    // BreakFunEvent
    table.Duration({37}, &BreakFunEvent::Creator);
    // ForbidNormalSkillFunEvent
    table.Duration({38}, &ForbidNormalSkillFunEvent::Creator);
    // SneerFunEvent
    table.Duration({41}, &SneerFunEvent::Creator);
    // Special duration effects.
    // RageStatusFunEvent
    table.Duration({56}, &RageStatusFunEvent::Creator);
    // ChangeSkillFunEvent
    table.Duration({58}, &ChangeSkillFunEvent::Creator);
    // ChangeSkillAnimSpeed
    table.Duration({63}, &ChangeSkillAnimSpeed::Creator);
    // PassiveSkillTriggerEvent
    table.Duration({112}, &PassiveSkillTriggerEvent::Creator);
    // Life, damage over time and reflection.
    // ChangeMaxHpPercent
    table.Duration({16}, &ChangeMaxHpPercent::Creator);
    // ChangeMaxHpValue
    table.Duration({17}, &ChangeMaxHpValue::Creator);
    // ChangeHP_FromAttrFunEvent
    table.Duration({46}, &ChangeHP_FromAttrFunEvent::Creator);
    // ChangeHP_FromCasterAttrFunEvent
    table.Duration({129}, &ChangeHP_FromCasterAttrFunEvent::Creator);
    // HurtChangeValueFromCasterAttr
    table.Duration({78, 86, 87, 88, 89, 90, 91, 92, 93, 94, 95, 96, 97, 98, 99, 100, 101, 102, 103, 104},
                   &HurtChangeValueFromCasterAttr::Creator);
    // HurtChangeValueFromTargetAttr
    table.Duration({110, 111}, &HurtChangeValueFromTargetAttr::Creator);
    // SuckBloodFunEvent
    table.Duration({130}, &SuckBloodFunEvent::Creator);
    // ReflectPercentHurtFunEvent
    table.Duration({150, 151}, &ReflectPercentHurtFunEvent::Creator);
    // ReflectFixHurtFunEvent
    table.Duration({152}, &ReflectFixHurtFunEvent::Creator);

    // --- instant functions: 9 types; 18 and 19 are in both tables ---
    // SPChangePercent
    table.Tick({18}, &SPChangePercent::Creator);
    // SPChange
    table.Tick({19}, &SPChange::Creator);
    // HealHP
    table.Tick({43}, &HealHP::Creator);
    // HealHPFromCaster
    table.Tick({106}, &HealHPFromCaster::Creator);
    // HealHPPercent
    table.Tick({107}, &HealHPPercent::Creator);
    // SPChangeFromCaster
    table.Tick({109}, &SPChangeFromCaster::Creator);
    table.Tick({67}, &AddFunctionPoint::Creator);
    table.Tick({68}, &DetectFunctionPoint::Creator);
    table.Tick({69}, &TriggerBuffUsingFunctionPoint::Creator);
}

} // namespace rpg
