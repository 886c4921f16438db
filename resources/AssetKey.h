// The resource cache's key: an asset path and an asset name inside it.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace rpg {

// Compared exactly (case-sensitive). An empty text stands for a missing one.
struct AssetKey {
    std::string Path;
    std::string Name;

    friend bool operator==(const AssetKey&, const AssetKey&) = default;

    // The path's text hash times 397, exclusive-or the name's; an empty text gives 0.
    [[nodiscard]] std::size_t GetHashCode() const noexcept {
        const std::hash<std::string> text;
        const std::size_t path = Path.empty() ? 0 : text(Path);
        const std::size_t name = Name.empty() ? 0 : text(Name);
        return (path * 397) ^ name;
    }
};

} // namespace rpg

template <> struct std::hash<rpg::AssetKey> {
    std::size_t operator()(const rpg::AssetKey& key) const noexcept { return key.GetHashCode(); }
};
