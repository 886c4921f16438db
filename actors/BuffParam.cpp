/*
 * Builds buff parameters from separate numbers or from a JSON array, and writes them back as such
 * an array. The shorter constructors delegate to the longest, so the combined type is split in one
 * place.
 */
#include "actors/BuffParam.h"

#include "actors/JsonRead.h"

#include <nlohmann/json.hpp>

#include <utility>

namespace rpg {

BuffParam::BuffParam(std::int32_t id, std::int32_t ratio_, std::int32_t cd_, std::int32_t combinedType)
    : BuffParam(id, ratio_, cd_, combinedType, 0, std::string()) {}

BuffParam::BuffParam(std::int32_t id, std::int32_t ratio_, std::int32_t cd_, std::int32_t combinedType,
                     std::string funStr_)
    : BuffParam(id, ratio_, cd_, combinedType, 0, std::move(funStr_)) {}

// A combined type of 205 gives type 205 % 100 = 5 and casterType 205 / 100 = 2.
BuffParam::BuffParam(std::int32_t id, std::int32_t ratio_, std::int32_t cd_, std::int32_t combinedType,
                     std::int32_t extendPara_, std::string funStr_)
    : buffId(id),
      ratio(ratio_),
      cd(cd_),
      type(combinedType % 100),
      casterType(combinedType / 100),
      extendPara(extendPara_),
      funStr(std::move(funStr_)) {}

bool BuffParam::FromJson(const nlohmann::json& json, BuffParam& out) {
    BuffParam read;
    // The length test comes first and short-circuits, so no index is read from a wrong form.
    if (!internal::JsonArrayOf(json, 7) || !internal::JsonInt32(json[0], read.buffId) ||
        !internal::JsonInt32(json[1], read.ratio) || !internal::JsonInt32(json[2], read.cd) ||
        !internal::JsonInt32(json[3], read.type) || !internal::JsonInt32(json[4], read.casterType) ||
        !internal::JsonText(json[5], read.funStr) || !internal::JsonInt32(json[6], read.extendPara)) {
        return false;
    }
    out = std::move(read);
    return true;
}

nlohmann::json BuffParam::ToJson() const {
    // The order must match FromJson: funStr precedes extendPara here, unlike in the constructor.
    return nlohmann::json::array({buffId, ratio, cd, type, casterType, funStr, extendPara});
}

} // namespace rpg
