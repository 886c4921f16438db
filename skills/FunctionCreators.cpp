// The list of which class each buff function type makes. Each family's line names its class's
// Creator; a type whose class is not written yet makes the base class of its kind (which shows
// the start and end effects, lives its frames and is counted as held, but changes nothing).
#include "skills/FunctionCreatorTable.h"

#include "skills/AttrFunctionEvents.h"
#include "skills/ControlFunctionEvents.h"
#include "skills/FunctionEvent.h"
#include "skills/FunctionPointEvents.h"
#include "skills/LifeFunctionEvents.h"
#include "skills/ReflectFunctionEvents.h"
#include "skills/SpecialFunctionEvents.h"

#include <memory>

namespace rpg {

namespace {

std::shared_ptr<DurationFunctionEvent> BaseDuration(const std::shared_ptr<BuffFunctionData>& data) {
    return std::make_shared<DurationFunctionEvent>(data);
}

} // namespace

void RegisterFunctionCreators(FunctionCreatorTable& table) {
    // --- duration functions: 129 types ---
    // Attribute modifiers.
    table.Duration(
        {10, 12, 14, 18, 20, 22, 32, 49, 50, 52, 54, 57, 59, 61, 70, 72, 139, 140, 141, 142, 143, 144, 145, 146},
        &ChangeAttrPercentFunEvent::Creator);
    table.Duration({11,  13,  15,  19,  21,  23,  47,  48,  51,  53,  55,  60,  62,  66,  71,  73,  76,  77,  79,
                    80,  81,  82,  83,  84,  85,  113, 114, 115, 116, 117, 118, 119, 120, 121, 122, 123, 124, 125,
                    126, 127, 128, 131, 132, 133, 134, 135, 136, 137, 138, 153, 154, 155, 156, 157, 158},
                   &ChangeAttrValueFunEvent::Creator);
    table.Duration({1}, BaseDuration); // ChangeModelSizeFunEvent
    // Control and status effects.
    table.Duration({24}, &InvincibleFunEvent::Creator);
    table.Duration({25}, &ImmunityFunEvent::Creator);
    table.Duration({26}, &VertigoFunEvent::Creator);
    table.Duration({27}, &SilenceFunEvent::Creator);
    table.Duration({28}, &ForgetFunEvent::Creator);
    table.Duration({29}, &ConfusionFunEvent::Creator);
    table.Duration({30}, &FearFunEvent::Creator);
    table.Duration({31}, &FrozenFunEvent::Creator);
    table.Duration({33}, &SleepFunEvent::Creator);
    table.Duration({34}, &StiffFunEvent::Creator);
    table.Duration({35}, &CurseFunEvent::Creator);
    table.Duration({36}, &PoisonFunEvent::Creator);
    table.Duration({37}, &BreakFunEvent::Creator);
    table.Duration({38}, &ForbidNormalSkillFunEvent::Creator);
    table.Duration({41}, &SneerFunEvent::Creator);
    // Special duration effects.
    table.Duration({56}, &RageStatusFunEvent::Creator);
    table.Duration({58}, &ChangeSkillFunEvent::Creator);
    table.Duration({63}, &ChangeSkillAnimSpeed::Creator);
    table.Duration({112}, &PassiveSkillTriggerEvent::Creator);
    // Life, damage over time and reflection.
    table.Duration({16}, &ChangeMaxHpPercent::Creator);
    table.Duration({17}, &ChangeMaxHpValue::Creator);
    table.Duration({46}, &ChangeHP_FromAttrFunEvent::Creator);
    table.Duration({129}, &ChangeHP_FromCasterAttrFunEvent::Creator);
    table.Duration({78, 86, 87, 88, 89, 90, 91, 92, 93, 94, 95, 96, 97, 98, 99, 100, 101, 102, 103, 104},
                   &HurtChangeValueFromCasterAttr::Creator);
    table.Duration({110, 111}, &HurtChangeValueFromTargetAttr::Creator);
    table.Duration({130}, &SuckBloodFunEvent::Creator);
    table.Duration({150, 151}, &ReflectPercentHurtFunEvent::Creator);
    table.Duration({152}, &ReflectFixHurtFunEvent::Creator);

    // --- instant functions: 9 types; 18 and 19 are in both tables ---
    table.Tick({18}, &SPChangePercent::Creator);
    table.Tick({19}, &SPChange::Creator);
    table.Tick({43}, &HealHP::Creator);
    table.Tick({106}, &HealHPFromCaster::Creator);
    table.Tick({107}, &HealHPPercent::Creator);
    table.Tick({109}, &SPChangeFromCaster::Creator);
    table.Tick({67}, &AddFunctionPoint::Creator);
    table.Tick({68}, &DetectFunctionPoint::Creator);
    table.Tick({69}, &TriggerBuffUsingFunctionPoint::Creator);
}

} // namespace rpg
