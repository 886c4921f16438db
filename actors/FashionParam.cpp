/*
 * Converts the fashion records to and from JSON, with FashionParam handing its nested values to
 * BodyPartParam and HairColorParam. Each reader builds its result apart and assigns `out` only
 * once everything has been read, so a failure at any depth leaves the caller's record as it was.
 * Readers and writers must agree on element order and on the vector scale.
 */
#include "actors/FashionParam.h"

#include "actors/JsonRead.h"
#include "battle/BattleRecorder.h"

#include <nlohmann/json.hpp>

#include <utility>

namespace rpg {

namespace {

// The two factors must stay inverse to each other: 1.25 is written as 1250 and read back as 1.25,
// while 1.2345 becomes 1234 and returns as 1.234.
constexpr int kVectorScale = 1000;
constexpr double kVectorUnscale = 0.001;

bool ReadVector3(const nlohmann::json& json, engine::Vector3& out) {
    const std::optional<engine::Vector3> v = BattleRecorder::Vector3FromJson(json, kVectorUnscale);
    if (!v) {
        return false;
    }
    out = *v;
    return true;
}

} // namespace

bool HairColorParam::FromJson(const nlohmann::json& json, HairColorParam& out) {
    // Checked before indexing, because operator[] on a const nlohmann array does not check its
    // bounds.
    if (!internal::JsonArrayOf(json, 2)) {
        return false;
    }
    const std::optional<engine::Color> clr = BattleRecorder::ColorFromJson(json[0]);
    const std::optional<engine::Vector2> offset = BattleRecorder::Vector2FromJson(json[1], kVectorUnscale);
    if (!clr || !offset) {
        return false;
    }
    out = HairColorParam(*clr, *offset);
    return true;
}

nlohmann::json HairColorParam::ToJson() const {
    return nlohmann::json::array(
        {BattleRecorder::ColorToJson(clr), BattleRecorder::Vector2ToJson(uvOffset, kVectorScale)});
}

BodyPartParam::BodyPartParam(std::int32_t part_, std::string modelPrefab_, std::string linkPoint_, engine::Vector3 pos_,
                             engine::Vector3 rot_, engine::Vector3 scale_)
    : part(part_),
      modelPrefab(std::move(modelPrefab_)),
      linkPoint(std::move(linkPoint_)),
      pos(pos_),
      rot(rot_),
      scale(scale_) {}

bool BodyPartParam::FromJson(const nlohmann::json& json, BodyPartParam& out) {
    BodyPartParam read;
    // The || chain stops at the first element that does not fit, and the array check has to stay
    // in front of the indexing. The element order is the one ToJson writes.
    if (!internal::JsonArrayOf(json, 6) || !internal::JsonInt32(json[0], read.part) ||
        !internal::JsonText(json[1], read.modelPrefab) || !internal::JsonText(json[2], read.linkPoint) ||
        !ReadVector3(json[3], read.pos) || !ReadVector3(json[4], read.rot) || !ReadVector3(json[5], read.scale)) {
        return false;
    }
    out = std::move(read);
    return true;
}

nlohmann::json BodyPartParam::ToJson() const {
    return nlohmann::json::array({part, modelPrefab, linkPoint, BattleRecorder::Vector3ToJson(pos, kVectorScale),
                                  BattleRecorder::Vector3ToJson(rot, kVectorScale),
                                  BattleRecorder::Vector3ToJson(scale, kVectorScale)});
}

bool FashionParam::FromJson(const nlohmann::json& json, FashionParam& out) {
    // Without this test a number or an array would pass as an empty fashion, since nlohmann's find
    // returns end() on anything that is not an object.
    if (!json.is_object()) {
        return false;
    }
    FashionParam read;
    if (const auto found = json.find("Parts"); found != json.end()) {
        if (!found->is_array()) {
            return false;
        }
        std::vector<BodyPartParam> parts;
        parts.reserve(found->size());
        for (const nlohmann::json& element : *found) {
            // The new element is filled in place; one bad part rejects the whole fashion, and the
            // local list is dropped with it.
            if (!BodyPartParam::FromJson(element, parts.emplace_back())) {
                return false;
            }
        }
        // Assigned only when the key exists, so an empty "Parts" array gives an empty list, while
        // a missing key gives none.
        read.parts = std::move(parts);
    }
    if (const auto found = json.find("hairColor"); found != json.end()) {
        if (!HairColorParam::FromJson(*found, read.hairClrParam)) {
            return false;
        }
    }
    out = std::move(read);
    return true;
}

nlohmann::json FashionParam::ToJson() const {
    nlohmann::json json = nlohmann::json::object();
    if (parts) {
        nlohmann::json list = nlohmann::json::array();
        for (const BodyPartParam& part : *parts) {
            list.push_back(part.ToJson());
        }
        json["Parts"] = std::move(list);
    }
    // Written even when the colour is zero, so a record read without this key gains it when
    // written again.
    json["hairColor"] = hairClrParam.ToJson();
    return json;
}

} // namespace rpg
