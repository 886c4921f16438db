// An interlude between fields with typed parameters. Nothing in the battles makes one; the
// getters give a neutral value (0, "", the zero vector) for anything missing or of another kind.
#pragma once

#include "platform/engine/Vector2.h"
#include "platform/engine/Vector3.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <string_view>

namespace rpg {

enum class AutoInterludeType : int {
    AutoInterlude_None = 0,
    AutoInterlude_SetToNextField = 1,
    AutoInterlude_RunToNextField = 2,
    AutoInterlude_MoveCameraToNextField_Normal = 3,
    AutoInterlude_MoveCameraToNextField_Jump = 4,
    AutoInterlude_CameraAnimationToNextField = 5,
};

class AutoInterludeInfo {
public:
    // Objects keep their keys in the order given, so that elements can be taken by position.
    using Parameters = nlohmann::ordered_json;

    explicit AutoInterludeInfo(AutoInterludeType type_) : type(type_) {}

    // By position, in an array or an object: an element is taken only when the parameters hold
    // more than index + 1 elements, so the last one is never taken this way; a negative index
    // takes none.
    [[nodiscard]] std::int32_t GetN(int index) const;
    [[nodiscard]] std::string GetStr(int index) const;
    // An element that is an array of at least three (two) numbers.
    [[nodiscard]] engine::Vector3 GetVector3(int index) const;
    [[nodiscard]] engine::Vector2 GetVector2(int index) const;

    // By name, only in an object that has the field.
    [[nodiscard]] std::int32_t GetN(std::string_view name) const;
    [[nodiscard]] std::string GetStr(std::string_view name) const;
    // A field that is an array of at least three numbers.
    [[nodiscard]] engine::Vector3 GetVector3(std::string_view name) const;
    // A field that holds text, read as a decimal number.
    [[nodiscard]] float GetFloat(std::string_view name) const;

    AutoInterludeType type;
    Parameters parameters;

private:
    [[nodiscard]] const Parameters* At(int index) const;
    [[nodiscard]] const Parameters* Field(std::string_view name) const;
};

} // namespace rpg
