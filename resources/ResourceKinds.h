// Which result types a cache request may ask for, and how the cache reads them.
#pragma once

#include "platform/engine/AssetRecords.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"

#include <type_traits>
#include <vector>

namespace rpg {

// A request's result type T: one asset, engine::Ref<K>, or a list of one kind,
// std::vector<engine::Ref<K>>.
template <class T> struct ResultKind { static constexpr bool kValid = false; };
template <class K> struct ResultKind<engine::Ref<K>> {
    static constexpr bool kValid = true;
    static constexpr bool kList = false;
    using Element = K;
};
template <class K> struct ResultKind<std::vector<engine::Ref<K>>> {
    static constexpr bool kValid = true;
    static constexpr bool kList = true;
    using Element = K;
};

namespace internal {

// The kinds the cache answers, in each form, that the bundle loader can also load
// asynchronously; any other request could only ever be answered with nothing, so it does
// not compile.
// The kind is matched exactly: a subclass of a listed kind is not that kind.
template <class K>
inline constexpr bool kAnswersList = std::is_same_v<K, engine::GameObject> || std::is_same_v<K, engine::Texture2D> ||
                                     std::is_same_v<K, engine::Sprite> || std::is_same_v<K, engine::TextAsset> ||
                                     std::is_same_v<K, engine::PlayableAsset> || std::is_same_v<K, engine::AudioClip> ||
                                     std::is_same_v<K, engine::RuntimeAnimatorController>;
template <class K>
inline constexpr bool kAnswersSingle =
    std::is_same_v<K, engine::GameObject> || std::is_same_v<K, engine::Texture2D> ||
    std::is_same_v<K, engine::Sprite> || std::is_same_v<K, engine::PlayableAsset> ||
    std::is_same_v<K, engine::AudioClip> || std::is_same_v<K, engine::RuntimeAnimatorController> ||
    std::is_same_v<K, engine::Material>;

template <class T> consteval bool IsCacheRequest() {
    if constexpr (!ResultKind<T>::kValid) {
        return false;
    } else if constexpr (ResultKind<T>::kList) {
        return kAnswersList<typename ResultKind<T>::Element>;
    } else {
        return kAnswersSingle<typename ResultKind<T>::Element>;
    }
}

} // namespace internal

template <class T>
concept CacheRequest = internal::IsCacheRequest<T>();

template <class T>
concept CacheListRequest = CacheRequest<T> && ResultKind<T>::kList;

} // namespace rpg
