// What the readers and writers of the battle's XML texts share: the parse with its logged
// failures, attribute numbers through the whole-text parse, vector texts "x;y;z", and numbers
// written in the shortest text that reads back exactly.
#pragma once

#include "platform/engine/Vector3.h"

#include <pugixml.hpp>

#include <cstdint>
#include <string_view>

namespace rpg::internal {

// The root element when the text parses and its root is rootTag. A parse failure logs the
// assertion "exception = {0}" with the parser's description and a root of another tag the root
// selection's assertion, each with an error line that names the text; both give a null node.
[[nodiscard]] pugi::xml_node ParseXmlRoot(pugi::xml_document& document, std::string_view text, std::string_view rootTag,
                                          std::string_view textName);

// Whether the element has a child element (text, comments and the like do not count).
[[nodiscard]] bool HasElementChild(const pugi::xml_node& node);

// An absent or unparsable attribute reads 0.
[[nodiscard]] float FloatAttribute(const pugi::xml_node& node, const char* name);
[[nodiscard]] std::int32_t IntAttribute(const pugi::xml_node& node, const char* name);
// "x;y;z"; anything else, absent included, reads as the zero vector.
[[nodiscard]] engine::Vector3 VectorAttribute(const pugi::xml_node& node, const char* name);

void WriteAttribute(pugi::xml_node& node, const char* name, float value);
void WriteAttribute(pugi::xml_node& node, const char* name, std::int32_t value);
void WriteAttribute(pugi::xml_node& node, const char* name, engine::Vector3 value);

} // namespace rpg::internal
