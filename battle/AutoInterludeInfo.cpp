/*
 * Reads typed values out of a JSON parameter block, by position or by key. A getter first locates
 * its element through At or Field, which give a null pointer when there is nothing to take, then
 * hands it on to be converted, where null or a wrong kind becomes a neutral value. A caller
 * therefore can't tell a missing parameter from one that really holds 0 or an empty text.
 */
#include "battle/AutoInterludeInfo.h"

#include "foundation/ConfigTable.h"

#include <cstddef>
#include <limits>
#include <optional>

namespace rpg {

namespace {

using Parameters = AutoInterludeInfo::Parameters;

// A number written as 3.0 is a floating-point kind in nlohmann's JSON and gives 0. An integer
// outside the 32-bit range also gives 0 instead of wrapping, for example 2147483648.
std::int32_t IntOf(const Parameters* value) {
    if (value == nullptr || !value->is_number_integer()) {
        return 0;
    }
    // Unsigned values pass the integer test above as well. Read as a signed 64-bit number,
    // 18446744073709551615 would become -1 and slip through the range check below.
    if (value->is_number_unsigned()) {
        const auto n = value->get<std::uint64_t>();
        return n <= static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()) ? static_cast<std::int32_t>(n)
                                                                                         : 0;
    }
    const auto n = value->get<std::int64_t>();
    return n >= std::numeric_limits<std::int32_t>::min() && n <= std::numeric_limits<std::int32_t>::max()
               ? static_cast<std::int32_t>(n)
               : 0;
}

std::string TextOf(const Parameters* value) {
    return value != nullptr && value->is_string() ? value->get<std::string>() : std::string();
}

// The first `count` items of an array of at least that many numbers; none otherwise.
std::optional<float> ItemOf(const Parameters* value, std::size_t count, std::size_t item) {
    if (value == nullptr || !value->is_array() || value->size() < count) {
        return std::nullopt;
    }
    // The first `count` items are all checked, not just the wanted one, so [1, "a", 3] yields no
    // item at all and never a half-filled vector.
    for (std::size_t i = 0; i < count; ++i) {
        if (!(*value)[i].is_number()) {
            return std::nullopt;
        }
    }
    return (*value)[item].get<float>();
}

engine::Vector3 Vector3Of(const Parameters* value) {
    if (!ItemOf(value, 3, 0)) {
        return engine::Vector3::zero();
    }
    return {*ItemOf(value, 3, 0), *ItemOf(value, 3, 1), *ItemOf(value, 3, 2)};
}

engine::Vector2 Vector2Of(const Parameters* value) {
    if (!ItemOf(value, 2, 0)) {
        return engine::Vector2::zero();
    }
    return {*ItemOf(value, 2, 0), *ItemOf(value, 2, 1)};
}

} // namespace

const Parameters* AutoInterludeInfo::At(int index) const {
    if (index < 0 || !(parameters.is_array() || parameters.is_object())) {
        return nullptr;
    }
    const auto position = static_cast<std::size_t>(index);
    if (parameters.size() <= position + 1) {
        return nullptr;
    }
    if (parameters.is_array()) {
        return &parameters[position];
    }
    // An object's iterator moves only step by step, so reaching a position costs time in
    // proportion to it.
    auto it = parameters.begin();
    std::advance(it, static_cast<std::ptrdiff_t>(position));
    return &*it;
}

const Parameters* AutoInterludeInfo::Field(std::string_view name) const {
    if (!parameters.is_object()) {
        return nullptr;
    }
    const auto found = parameters.find(std::string(name));
    return found == parameters.end() ? nullptr : &*found;
}

std::int32_t AutoInterludeInfo::GetN(int index) const {
    return IntOf(At(index));
}

std::string AutoInterludeInfo::GetStr(int index) const {
    return TextOf(At(index));
}

engine::Vector3 AutoInterludeInfo::GetVector3(int index) const {
    return Vector3Of(At(index));
}

engine::Vector2 AutoInterludeInfo::GetVector2(int index) const {
    return Vector2Of(At(index));
}

std::int32_t AutoInterludeInfo::GetN(std::string_view name) const {
    return IntOf(Field(name));
}

std::string AutoInterludeInfo::GetStr(std::string_view name) const {
    return TextOf(Field(name));
}

engine::Vector3 AutoInterludeInfo::GetVector3(std::string_view name) const {
    return Vector3Of(Field(name));
}

float AutoInterludeInfo::GetFloat(std::string_view name) const {
    const Parameters* value = Field(name);
    // A JSON number is refused here: 1.5 gives 0, while the text "1.5" is parsed.
    if (value == nullptr || !value->is_string()) {
        return 0.0f;
    }
    return ParseConfigFloat(value->get_ref<const std::string&>()).value_or(0.0f);
}

} // namespace rpg
