/*
 * Builds the readable name of a requested asset type, or "none" without an element.
 */
#include "resources/AssetType.h"

#include "foundation/SingletonComponent.h"

namespace rpg {

std::string AssetType::Name() const {
    if (element == nullptr) {
        return "none";
    }
    const std::string name = internal::ShortTypeName(element->name());
    return isList ? "list of " + name : name;
}

} // namespace rpg
