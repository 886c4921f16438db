// One JSON text, as battle records carry it, read as each parameter record and, element by
// element, as the records of an array; what reads is written back and read again.
#include "actors/BuffParam.h"
#include "actors/FashionParam.h"
#include "actors/GvGMark.h"
#include "actors/SkillParam.h"
#include "battle/BattleRecorder.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

template <class T> void RoundTrip(const nlohmann::json& json) {
    T first;
    if (!T::FromJson(json, first)) {
        return;
    }
    T second;
    if (!T::FromJson(first.ToJson(), second)) {
        std::abort(); // what one reading accepts, its own writing must give back
    }
}

void ReadAll(const nlohmann::json& json) {
    RoundTrip<rpg::SkillParam>(json);
    RoundTrip<rpg::BuffParam>(json);
    RoundTrip<rpg::GvGMark>(json);
    RoundTrip<rpg::HairColorParam>(json);
    RoundTrip<rpg::BodyPartParam>(json);
    RoundTrip<rpg::FashionParam>(json);
    (void)rpg::BattleRecorder::Vector3FromJson(json, 0.001);
    (void)rpg::BattleRecorder::ColorFromJson(json);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const nlohmann::json json = nlohmann::json::parse(data, data + size, nullptr, false);
    if (json.is_discarded()) {
        return 0;
    }
    ReadAll(json);
    if (json.is_array() || json.is_object()) {
        for (const nlohmann::json& element : json) {
            ReadAll(element);
        }
    }
    return 0;
}
