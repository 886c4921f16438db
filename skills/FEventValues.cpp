/*
 * Copies the values of preview-less events to and from XML. Saving lets FEvent create the node,
 * adds the event's own parameters to it and returns it. Loading runs the base first, because the
 * getters take no node and read what the base has loaded. Each key is spelled once in the save and
 * once in the load, so the two must be changed together or the value is lost on a round trip.
 */
#include "skills/FEventValues.h"

namespace rpg {

FChangeSkillEvent::FChangeSkillEvent() : FEvent(SkillActionFrameEventType::FE_SWITCH_SKILL) {}

std::string FChangeSkillEvent::Text() const {
    return "切换技能";
}

pugi::xml_node FChangeSkillEvent::SaveToXml(pugi::xml_node parent) const {
    pugi::xml_node node = FEvent::SaveToXml(parent);
    // Both skill ids are text, so they use the text helpers where the other events' ids use the
    // integer ones.
    WriteText(node, "fromskill", m_fromSkillId);
    WriteText(node, "toskill", m_toSkillId);
    return node;
}

void FChangeSkillEvent::LoadFromXml(const pugi::xml_node& eventNode) {
    FEvent::LoadFromXml(eventNode);
    m_fromSkillId = GetSParamOrEmpty("fromskill");
    m_toSkillId = GetSParamOrEmpty("toskill");
}
FCloneEvent::FCloneEvent() : FEvent(SkillActionFrameEventType::FE_Clone) {}

std::string FCloneEvent::Text() const {
    return "克隆";
}

pugi::xml_node FCloneEvent::SaveToXml(pugi::xml_node parent) const {
    pugi::xml_node node = FEvent::SaveToXml(parent);
    WriteInt(node, "npcId", m_npcId);
    WriteInt(node, "npcPos", m_npcPos);
    // The key is plain "effect" although the member is the born effect; renaming it to match would
    // stop existing files from loading the value.
    WriteInt(node, "effect", m_bornEffectId);
    WriteVector(node, "position", m_bornPos);
    WriteVector(node, "rotation", m_bornRot);
    return node;
}

void FCloneEvent::LoadFromXml(const pugi::xml_node& eventNode) {
    FEvent::LoadFromXml(eventNode);
    m_npcId = GetNParam("npcId");
    m_npcPos = GetNParam("npcPos");
    m_bornEffectId = GetNParam("effect");
    m_bornPos = GetVParam("position");
    m_bornRot = GetVParam("rotation");
}
FSelectTargetEvent::FSelectTargetEvent() : FEvent(SkillActionFrameEventType::FE_SELECT_TARGET) {}

std::string FSelectTargetEvent::Text() const {
    return "重新选择目标";
}
// Shares the "npcId" and "npcPos" keys with the clone event but writes no effect, position or
// rotation.
FSummonEvent::FSummonEvent() : FEvent(SkillActionFrameEventType::FE_Summon) {}

std::string FSummonEvent::Text() const {
    return "召唤";
}

pugi::xml_node FSummonEvent::SaveToXml(pugi::xml_node parent) const {
    pugi::xml_node node = FEvent::SaveToXml(parent);
    WriteInt(node, "npcId", m_npcId);
    WriteInt(node, "npcPos", m_npcPos);
    return node;
}

// m_startOffset has no parameter, so a load leaves it at whatever the object already held.
void FSummonEvent::LoadFromXml(const pugi::xml_node& eventNode) {
    FEvent::LoadFromXml(eventNode);
    m_npcId = GetNParam("npcId");
    m_npcPos = GetNParam("npcPos");
}
FTriggerBuffEvent::FTriggerBuffEvent() : FEvent(SkillActionFrameEventType::FE_Buff) {}

std::string FTriggerBuffEvent::Text() const {
    return "触发buff";
}

pugi::xml_node FTriggerBuffEvent::SaveToXml(pugi::xml_node parent) const {
    pugi::xml_node node = FEvent::SaveToXml(parent);
    // Same keys as the follow-up buff in FHitEvent, here written by an event of its own.
    WriteInt(node, "buffid", m_buffId);
    WriteInt(node, "rate", m_rate);
    return node;
}

void FTriggerBuffEvent::LoadFromXml(const pugi::xml_node& eventNode) {
    FEvent::LoadFromXml(eventNode);
    m_buffId = GetNParam("buffid");
    m_rate = GetNParam("rate");
}
} // namespace rpg
