// FNV-1a (64-bit), the primitive under the battle's per-step hash (battle/BattleStepHash.h):
// integers by their eight bytes, floats by their bits, so equal hashes mean bit-identical values.
#pragma once

#include <bit>
#include <cstdint>
#include <string_view>

namespace rpg {

class StateHash {
public:
    StateHash& Add(std::uint64_t value) noexcept {
        for (int i = 0; i < 8; ++i) {
            AddByte(static_cast<std::uint8_t>(value >> (8 * i)));
        }
        return *this;
    }
    StateHash& Add(std::int64_t value) noexcept { return Add(static_cast<std::uint64_t>(value)); }
    StateHash& Add(std::int32_t value) noexcept { return Add(static_cast<std::int64_t>(value)); }
    StateHash& Add(bool value) noexcept { return Add(std::uint64_t{value ? 1u : 0u}); }
    StateHash& Add(float value) noexcept { return Add(std::uint64_t{std::bit_cast<std::uint32_t>(value)}); }
    StateHash& Add(double value) noexcept { return Add(std::bit_cast<std::uint64_t>(value)); }
    StateHash& Add(std::string_view text) noexcept {
        for (const char c : text) {
            AddByte(static_cast<std::uint8_t>(c));
        }
        return Add(static_cast<std::uint64_t>(text.size()));
    }

    [[nodiscard]] std::uint64_t Value() const noexcept { return m_hash; }

private:
    void AddByte(std::uint8_t byte) noexcept {
        m_hash ^= byte;
        m_hash *= 1099511628211ull;
    }

    std::uint64_t m_hash = 14695981039346656037ull;
};

} // namespace rpg
