// A pair of integers: a pet step's attribute (id, value), a battle factor (attribute id, value),
// an extend entry of a buff, a summon (NPC id, position value). Lua builds and edits it as a
// value. Declared with the actor records, the lowest subsystem that uses it.
#pragma once

#include <cstdint>

namespace rpg {

struct ValType {
    std::int32_t id = 0;
    std::int32_t val = 0;

    ValType() = default;
    ValType(std::int32_t id_, std::int32_t val_) : id(id_), val(val_) {}

    friend bool operator==(const ValType&, const ValType&) = default;
};

} // namespace rpg
