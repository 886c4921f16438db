// The battle recorder. So far only its conversions of vectors and colours to and from the integer
// arrays that battle records store.
#pragma once

#include "platform/engine/Color.h"
#include "platform/engine/Vector2.h"
#include "platform/engine/Vector3.h"

#include <nlohmann/json_fwd.hpp>

#include <optional>

namespace rpg {

class BattleRecorder {
public:
    // Products are taken in double precision and narrowed once.
    // [x, y, z]: each component times `multiply`, truncated toward zero (saturating).
    [[nodiscard]] static nlohmann::json Vector3ToJson(const engine::Vector3& v, int multiply);
    // The vector of an array's first three integers, each times `multiply`; nothing when the
    // value is not such an array.
    [[nodiscard]] static std::optional<engine::Vector3> Vector3FromJson(const nlohmann::json& json, double multiply);
    [[nodiscard]] static nlohmann::json Vector2ToJson(const engine::Vector2& v, int multiply);
    [[nodiscard]] static std::optional<engine::Vector2> Vector2FromJson(const nlohmann::json& json, double multiply);
    // [r, g, b, a]: each component times 255, truncated toward zero.
    [[nodiscard]] static nlohmann::json ColorToJson(const engine::Color& clr);
    // The colour of an array's first four integers, each times 1/255.
    [[nodiscard]] static std::optional<engine::Color> ColorFromJson(const nlohmann::json& json);
};

} // namespace rpg
