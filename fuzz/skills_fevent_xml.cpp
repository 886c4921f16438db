// The skill editor's frame events read from one XML text: every event class loads every element
// of the text (up to a bound) and saves itself again.
#include "fuzz/support/FuzzSupport.h"
#include "skills/FEvent.h"

#include <pugixml.hpp>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace {

constexpr std::array<std::string_view, 16> kClasses{
    "FEvent",
    "FCameraShakeEvent",
    "FChangeSkillEvent",
    "FCloneEvent",
    "FMoveEvent",
    "FPlayAnimEvent",
    "FPlayEffectEvent",
    "FPlaySoundEvent",
    "FSelectTargetEvent",
    "FSkillCastingEvent",
    "FSkillDelayHurtEvent",
    "FSkillHitEvent",
    "FSkillSingEvent",
    "FSummonEvent",
    "FTriggerBuffEvent",
    "FTriggerBulletEvent",
};
constexpr std::size_t kMaxElements = 64;

void Collect(const pugi::xml_node& node, std::vector<pugi::xml_node>& out) {
    for (pugi::xml_node child = node.first_child(); child && out.size() < kMaxElements; child = child.next_sibling()) {
        if (child.type() != pugi::node_element) continue;
        out.push_back(child);
        Collect(child, out);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    rpgfuzz::QuietAll();
    pugi::xml_document doc;
    if (doc.load_buffer(data, size)) {
        std::vector<pugi::xml_node> elements;
        Collect(doc, elements);
        std::vector<rpg::FEvent*> events;
        for (const std::string_view name : kClasses) events.push_back(rpg::FEvent::Create(name, {0, 1}));
        pugi::xml_document out;
        for (const pugi::xml_node& element : elements) {
            for (rpg::FEvent* event : events) {
                event->LoadFromXml(element);
                (void)event->SaveToXml(out);
                (void)event->GetVParam("position");
                (void)event->GetFParam("bulletFlyDuration");
            }
            out.reset();
        }
    }
    rpgfuzz::ResetAll();
    return 0;
}
