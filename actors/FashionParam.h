// A hero's fashion as Lua and battle records give it: the hair colour and the body parts, each a
// model template placed at an attachment point.
#pragma once

#include "platform/engine/Color.h"
#include "platform/engine/Vector2.h"
#include "platform/engine/Vector3.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace rpg {

enum class BodyPart : int {
    HeadTop = 1,
    HeadMiddle = 2,
    HeadBottom = 3,
    Cloth = 4,
    LeftWeapon = 5,
    RightWeapon = 6,
    Back = 7,
    HairStyle = 8,
    Pupil = 9,
    Hair = 100,
    HairColor = 101,
    Eye = 102,
    Face = 1000,
    Skeleton = 10000,
};

// Value records, zero when made without arguments. In JSON, colours are whole 255ths and
// vectors whole thousandths (truncated toward zero), so vectors keep three decimals.
struct HairColorParam {
    engine::Color clr;        // r, g, b, a in 0 to 1
    engine::Vector2 uvOffset; // texture offset

    HairColorParam() = default;
    HairColorParam(engine::Color clr_, engine::Vector2 uvOffset_) : clr(clr_), uvOffset(uvOffset_) {}

    // From [[r, g, b, a], [x, y]]; another form gives false and leaves `out` alone.
    [[nodiscard]] static bool FromJson(const nlohmann::json& json, HairColorParam& out);
    [[nodiscard]] nlohmann::json ToJson() const;
};

struct BodyPartParam {
    std::int32_t part = 0; // a BodyPart value
    std::string modelPrefab;
    std::string linkPoint;
    engine::Vector3 pos;
    engine::Vector3 rot;
    engine::Vector3 scale;

    BodyPartParam() = default;
    BodyPartParam(std::int32_t part_, std::string modelPrefab_, std::string linkPoint_, engine::Vector3 pos_,
                  engine::Vector3 rot_, engine::Vector3 scale_);

    // From [part, modelPrefab, linkPoint, pos, rot, scale].
    [[nodiscard]] static bool FromJson(const nlohmann::json& json, BodyPartParam& out);
    [[nodiscard]] nlohmann::json ToJson() const;
};

struct FashionParam {
    HairColorParam hairClrParam;
    std::optional<std::vector<BodyPartParam>> parts; // none: the hero has no part list

    FashionParam() = default;
    FashionParam(std::optional<std::vector<BodyPartParam>> parts_, HairColorParam hairClrParam_)
        : hairClrParam(hairClrParam_), parts(std::move(parts_)) {}

    // From {"Parts": [...], "hairColor": [...]}: each key may be missing (no parts, a zero
    // colour), but one that is there must hold its form.
    [[nodiscard]] static bool FromJson(const nlohmann::json& json, FashionParam& out);
    // "Parts" only when there is a part list.
    [[nodiscard]] nlohmann::json ToJson() const;
};

} // namespace rpg
