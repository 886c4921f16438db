// Layers (32 named slots) and tags of engine objects. The engine names its built-in layers; the
// game's layers come from the host's configuration, which may also rename layers and add tags.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct LayerMask {
    static constexpr int kLayerCount = 32;

    int value = 0;

    constexpr LayerMask() noexcept = default;
    constexpr LayerMask(int v) noexcept : value(v) {} // NOLINT: masks convert from and to int
    constexpr operator int() const noexcept { return value; }
    [[nodiscard]] constexpr bool Contains(int layer) const noexcept {
        return layer >= 0 && layer < kLayerCount && (static_cast<unsigned>(value) >> layer & 1u) != 0;
    }

    // -1 for an unknown or empty name; the lowest layer wins when a name repeats.
    [[nodiscard]] static int NameToLayer(std::string_view name);
    // Empty for an unnamed layer or a number outside 0..31.
    [[nodiscard]] static std::string LayerToName(int layer);
    // The mask of the named layers; unknown names add nothing.
    [[nodiscard]] static int GetMask(std::initializer_list<std::string_view> names);
    [[nodiscard]] static int GetMask(const std::vector<std::string>& names);

    // Host: names one layer (0..31; others are ignored) or replaces the whole table.
    static void SetLayerName(int layer, std::string name);
    static void SetLayerNames(const std::vector<std::string>& names);
    // Back to the engine's built-in table.
    static void Reset();
};

class Tags {
public:
    static constexpr std::string_view Untagged = "Untagged";

    [[nodiscard]] static bool IsDefined(std::string_view tag);
    // Adds a tag name; empty names are refused.
    static bool Add(std::string name);
    [[nodiscard]] static std::vector<std::string> All();
    // Back to the default tags.
    static void Reset();
};

} // namespace engine
