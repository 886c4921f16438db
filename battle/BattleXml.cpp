/*
 * Wraps pugixml for the battle's XML texts: ParseXmlRoot checks a text and hands out its root, the
 * attribute readers turn values into numbers or vectors with a fallback, and the WriteAttribute
 * overloads turn them back into text.
 */
#include "battle/BattleXml.h"

#include "foundation/ConfigTable.h"
#include "foundation/DebugHelper.h"
#include "foundation/StringFormat.h"
#include "foundation/StringUtil.h"

#include <string>

namespace rpg::internal {

pugi::xml_node ParseXmlRoot(pugi::xml_document& document, std::string_view text, std::string_view rootTag,
                            std::string_view textName) {
    // load_buffer works on its own copy, so the text may go away afterwards. The returned node is
    // only a handle into the document, which must outlive it.
    const pugi::xml_parse_result parsed = document.load_buffer(text.data(), text.size());
    if (!parsed) {
        const std::string message = std::string(parsed.description()) + " at offset " + std::to_string(parsed.offset);
        DebugHelper::LogError("{0}: {1}; nothing is read", textName, message);
        DebugHelper::Assert(false, "exception = {0}", message);
        return {};
    }
    const pugi::xml_node root = document.document_element();
    if (std::string_view(root.name()) != rootTag) {
        DebugHelper::LogError("{0}: the root element is {1}, not {2}; nothing is read", textName, root.name(), rootTag);
        DebugHelper::Assert(false, "invalid call function SelectSingleNode in SecurityParser.");
        return {};
    }
    return root;
}

bool HasElementChild(const pugi::xml_node& node) {
    for (const pugi::xml_node child : node.children()) {
        // pugixml also lists text and comments as children, hence the type test.
        if (child.type() == pugi::node_element) {
            return true;
        }
    }
    return false;
}

float FloatAttribute(const pugi::xml_node& node, const char* name) {
    // A missing attribute gives an empty handle whose value() is still a valid string, so no null
    // test is needed.
    return ParseConfigFloat(node.attribute(name).value()).value_or(0.0f);
}

std::int32_t IntAttribute(const pugi::xml_node& node, const char* name) {
    return ParseConfigInt(node.attribute(name).value()).value_or(0);
}

engine::Vector3 VectorAttribute(const pugi::xml_node& node, const char* name) {
    return StringUtil::convertVector3(node.attribute(name).value());
}

void WriteAttribute(pugi::xml_node& node, const char* name, float value) {
    // append_attribute does not look for an existing name; writing the same name twice leaves two
    // attributes on the node.
    node.append_attribute(name).set_value(StringFormat::DefaultText(value).c_str());
}

void WriteAttribute(pugi::xml_node& node, const char* name, std::int32_t value) {
    node.append_attribute(name).set_value(std::to_string(value).c_str());
}

void WriteAttribute(pugi::xml_node& node, const char* name, engine::Vector3 value) {
    node.append_attribute(name).set_value(StringUtil::ConvertVector2Str(value).c_str());
}

} // namespace rpg::internal
