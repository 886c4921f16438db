// A function type with a number: the base values and per-layer increments of a mark.
#pragma once

#include <cstdint>

namespace rpg {

struct FValType {
    std::int32_t id = 0; // a Buff_Function_Type value
    float val = 0.0f;

    FValType() = default;
    FValType(std::int32_t id_, float val_) : id(id_), val(val_) {}

    friend bool operator==(const FValType&, const FValType&) = default;
};

} // namespace rpg
