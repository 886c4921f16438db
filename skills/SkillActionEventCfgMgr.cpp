/*
 * Reads skill action timelines from the loaded XML texts and hands them out by id, gender and job.
 * ReadEventCfg picks the texts by asset name, and each is parsed into timelines holding events,
 * which in turn hold typed parameters. All timelines land in one list, whose order decides which
 * wins when several match. The lookup starts the reading itself if the texts weren't ready at
 * Init, and falls back to looser matches when no exact one exists.
 */
#include "skills/SkillActionEventCfgMgr.h"

#include "foundation/ConfigMgr.h"
#include "foundation/ConfigTable.h"
#include "foundation/DebugHelper.h"

#include <pugixml.hpp>

#include <cstring>
#include <optional>
#include <string>

namespace rpg {

namespace {

// Looked for anywhere in the asset name, not just at its start.
constexpr std::string_view kTimelineTextMark = "buff_";

std::optional<std::int32_t> IntAttribute(const pugi::xml_node& node, const char* name) {
    // For a missing attribute pugixml gives empty text, not a null pointer, so the parser can be
    // called without a check.
    return ParseConfigInt(node.attribute(name).value());
}

std::int32_t IntAttributeOr(const pugi::xml_node& node, const char* name, std::int32_t fallback) {
    return IntAttribute(node, name).value_or(fallback);
}

// The word true in any letter case; anything else is false.
bool IsTrueWord(std::string_view text) {
    constexpr std::string_view word = "true";
    if (text.size() != word.size()) {
        return false;
    }
    for (std::size_t i = 0; i < word.size(); ++i) {
        const char c = text[i] >= 'A' && text[i] <= 'Z' ? static_cast<char>(text[i] - 'A' + 'a') : text[i];
        if (c != word[i]) {
            return false;
        }
    }
    return true;
}

// Only elements are counted, since text inside a node is a child as well; the count serves to
// reserve space.
std::size_t ElementChildCount(const pugi::xml_node& node) {
    std::size_t count = 0;
    for (const pugi::xml_node child : node.children()) {
        if (child.type() == pugi::node_element) {
            ++count;
        }
    }
    return count;
}

bool HasElementChild(const pugi::xml_node& node) {
    for (const pugi::xml_node child : node.children()) {
        if (child.type() == pugi::node_element) {
            return true;
        }
    }
    return false;
}

// Events and parameters are many: their attributes are walked once each.
FrameEventParam ReadParam(const pugi::xml_node& node) {
    FrameEventParam param;
    // Value and type are collected first and converted after the loop, because the attributes may
    // come in either order.
    std::string_view value;
    std::string_view valueType;
    for (pugi::xml_attribute attribute = node.first_attribute(); attribute; attribute = attribute.next_attribute()) {
        const char* name = attribute.name();
        if (std::strcmp(name, "name") == 0) {
            param.name = attribute.value();
        } else if (std::strcmp(name, "value") == 0) {
            value = attribute.value();
        } else if (std::strcmp(name, "valueType") == 0) {
            valueType = attribute.value();
        }
    }
    // Just one of the three value fields is filled. A missing or unknown valueType is treated as
    // text, and an unreadable number becomes 0.
    if (valueType == "int") {
        param.nValue = ParseConfigInt(value).value_or(0);
    } else if (valueType == "float") {
        param.fValue = ParseConfigFloat(value).value_or(0.0f);
    } else {
        param.sValue = value;
    }
    return param;
}

ActionEventParam ReadEvent(const pugi::xml_node& node) {
    ActionEventParam event;
    for (pugi::xml_attribute attribute = node.first_attribute(); attribute; attribute = attribute.next_attribute()) {
        const char* name = attribute.name();
        if (std::strcmp(name, "startFrame") == 0) {
            event.startFrame = ParseConfigInt(attribute.value()).value_or(0);
        } else if (std::strcmp(name, "endFrame") == 0) {
            event.endFrame = ParseConfigInt(attribute.value()).value_or(0);
        } else if (std::strcmp(name, "type") == 0) {
            event.eventType = ParseConfigInt(attribute.value()).value_or(0);
        } else if (std::strcmp(name, "affectBySing") == 0) {
            event.bAffectBySing = IsTrueWord(attribute.value());
        }
    }
    event.frameParams.reserve(ElementChildCount(node));
    for (const pugi::xml_node child : node.children()) {
        if (child.type() == pugi::node_element) {
            event.frameParams.push_back(ReadParam(child));
        }
    }
    return event;
}

} // namespace

void SkillActionEventCfgMgr::Init() {
    Singleton::Init();
    ReadEventCfg();
}

void SkillActionEventCfgMgr::UnInit() {
    Clear();
    Singleton::UnInit();
}

void SkillActionEventCfgMgr::ReadEventCfg() {
    mBuffEvents.clear();
    // Stays false if the texts aren't ready, which lets GetActionEventData try again later.
    m_read = false;
    if (!ConfigMgr::HasInstance() || !ConfigMgr::m_bInitXMLFinished()) {
        DebugHelper::LogError("SkillActionEventCfgMgr: the XML texts are not loaded yet, the timelines stay unread");
        return;
    }
    // The dictionary is ordered by asset name, so timelines that share an id, gender and job
    // keep one order on every run.
    for (const auto& [name, text] : ConfigMgr::Instance().XmlConfigDict()) {
        if (name.find(kTimelineTextMark) == std::string::npos) {
            continue;
        }
        // A bad text is logged and skipped; the others are still read.
        if (!ReadBuffEventFile(text)) {
            DebugHelper::LogError(name + " 加载有问题");
        }
    }
    // Set even when some texts failed, so lookups don't parse and log the same errors again.
    m_read = true;
}

bool SkillActionEventCfgMgr::ReadBuffEventFile(std::string_view text) {
    if (text.empty()) {
        return false;
    }
    pugi::xml_document doc;
    // load_buffer parses a private copy, so the text held by ConfigMgr is left unchanged.
    if (!doc.load_buffer(text.data(), text.size())) {
        return false;
    }
    const pugi::xml_node root = doc.document_element();
    // The root must be named FrameEvent and hold at least one element; otherwise the text counts
    // as failed.
    if (std::strcmp(root.name(), "FrameEvent") != 0 || !HasElementChild(root)) {
        return false;
    }
    // A text is taken whole or not at all.
    std::vector<Timeline> read;
    for (const pugi::xml_node timeline : root.children()) {
        if (timeline.type() != pugi::node_element) {
            continue;
        }
        const std::optional<std::int32_t> id = IntAttribute(timeline, "id");
        const std::optional<std::int32_t> totalFrame = IntAttribute(timeline, "endFrame");
        // One timeline without a readable id or endFrame rejects the whole text, including the
        // timelines already read from it. This check comes before the one for emptiness, so even
        // an empty timeline needs both numbers.
        if (!id || !totalFrame) {
            return false;
        }
        // A timeline without events is left out but does not fail the text.
        if (!HasElementChild(timeline)) {
            continue;
        }
        auto data = std::make_shared<ActionEventData>(
            *id, *totalFrame, IntAttributeOr(timeline, "gender", 3), IntAttributeOr(timeline, "jobType", 0),
            IntAttributeOr(timeline, "jobStage", 0), IntAttributeOr(timeline, "jobBranch", 0));
        data->ActionEventList.reserve(ElementChildCount(timeline));
        for (const pugi::xml_node event : timeline.children()) {
            if (event.type() == pugi::node_element) {
                data->AddEvent(ReadEvent(event));
            }
        }
        read.push_back(std::move(data));
    }
    // Reached only once the whole text has been read, so a failed one adds nothing to the shared
    // list.
    mBuffEvents.insert(mBuffEvents.end(), std::make_move_iterator(read.begin()), std::make_move_iterator(read.end()));
    return true;
}

SkillActionEventCfgMgr::Timeline SkillActionEventCfgMgr::GetActionEventData(std::int32_t id, std::int32_t gender,
                                                                            std::int32_t jobType, std::int32_t jobStage,
                                                                            std::int32_t jobBranch) {
    // A reader first used before the XML texts were in reads them once they are.
    if (!m_read && ConfigMgr::HasInstance() && ConfigMgr::m_bInitXMLFinished()) {
        ReadEventCfg();
    }
    const auto genderMatches = [gender](const ActionEventData& data) {
        // Only 1 asks for female; every other number, 0 included, asks for male.
        return gender == 1 ? data.IsFemale() : data.IsMale();
    };
    // The first pass wants everything to match. Asked for id 7, gender 1 and jobType 2, a list
    // whose only timeline 7 is female with jobType 0 fails here and is found by the second pass.
    for (const Timeline& data : mBuffEvents) {
        if (data->Id() == id && genderMatches(*data) && data->JobType() == jobType && data->JobStage() == jobStage &&
            data->JobBranch() == jobBranch) {
            return data;
        }
    }
    // Without an exact job match, the first timeline of that id and gender in list order is taken,
    // whatever its job.
    for (const Timeline& data : mBuffEvents) {
        if (data->Id() == id && genderMatches(*data)) {
            return data;
        }
    }
    // As a last resort the id alone decides, so the result may be for the other gender; null is
    // returned only if no timeline has the id.
    for (const Timeline& data : mBuffEvents) {
        if (data->Id() == id) {
            return data;
        }
    }
    return nullptr;
}

void SkillActionEventCfgMgr::Clear() {
    // m_read is left as it is, so after a completed read a lookup on the cleared list finds
    // nothing until ReadEventCfg runs again.
    mBuffEvents.clear();
}

} // namespace rpg
