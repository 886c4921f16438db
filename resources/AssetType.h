// The requested type of a load: which asset class, one asset or a list of them. Kept beside a
// request so that the loader picks its routine and the cache builds its answer.
#pragma once

#include "platform/engine/Ref.h"

#include <string>
#include <typeinfo>
#include <vector>

namespace rpg {

template <class T> struct AssetRequestTraits; // T is engine::Ref<K> or std::vector<engine::Ref<K>>

template <class K> struct AssetRequestTraits<engine::Ref<K>> {
    using Element = K;
    static constexpr bool isList = false;
};

template <class K> struct AssetRequestTraits<std::vector<engine::Ref<K>>> {
    using Element = K;
    static constexpr bool isList = true;
};

struct AssetType {
    const std::type_info* element = nullptr; // the engine asset class; null for none
    bool isList = false;

    // T is a request's result type: engine::Ref<K> or std::vector<engine::Ref<K>>.
    template <class T> [[nodiscard]] static AssetType Of() {
        return {&typeid(typename AssetRequestTraits<T>::Element), AssetRequestTraits<T>::isList};
    }
    template <class K> [[nodiscard]] static AssetType Single() { return {&typeid(K), false}; }
    template <class K> [[nodiscard]] static AssetType List() { return {&typeid(K), true}; }

    template <class K> [[nodiscard]] bool Is() const noexcept { return element != nullptr && *element == typeid(K); }
    [[nodiscard]] bool SameElement(const AssetType& other) const noexcept {
        return element != nullptr && other.element != nullptr && *element == *other.element;
    }
    friend bool operator==(const AssetType& a, const AssetType& b) noexcept {
        return a.isList == b.isList && (a.element == b.element || a.SameElement(b));
    }
    // For log lines: "list of Sprite", "Texture2D".
    [[nodiscard]] std::string Name() const;
};

} // namespace rpg
