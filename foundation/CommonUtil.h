// Static helpers that know a little about the game: unique-id formulas, the stable list sort,
// layers over object trees, one-shot sounds, world-to-UI positions, shader rebinding and
// profession names.
#pragma once

#include "foundation/ProfessionType.h"

#include "platform/engine/AssetRecords.h"
#include "platform/engine/Audio.h"
#include "platform/engine/Component.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Transform.h"
#include "platform/engine/Vector3.h"

#include "foundation/ProfessionType.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace rpg {

class CommonUtil {
public:
    // Filled by preloading code elsewhere; only ever emptied here.
    static inline std::vector<int> s_Effects;
    static inline std::vector<int> s_Secondactors;
    static inline std::vector<int> s_Buffs;
    static inline std::vector<std::string> s_Sounds;
    static inline std::vector<std::string> s_Prefabs;
    static inline std::vector<std::string> s_FbxAnims;
    static inline const std::string s_AssetsMappingPkgName = "assetsmapping.ab";
    // The listener PlaySound used last.
    static inline engine::Ref<engine::AudioListener> mListener;

    // Looked up by name on first use; a shader not found then stays empty.
    [[nodiscard]] static engine::Shader* shaderTexture();
    [[nodiscard]] static engine::Shader* shaderProjector();
    [[nodiscard]] static engine::Shader* shaderDoubleRim();
    [[nodiscard]] static engine::Shader* shaderDoubleRimRed();
    [[nodiscard]] static engine::Shader* shaderDoubleRimRedEx();
    [[nodiscard]] static engine::Shader* shagerCustomFog();
    // Forgets the looked-up shaders, the listener and the lists (tests).
    static void ResetStatics();

    // Wrapping 32-bit arithmetic, widened to 64 bits.
    [[nodiscard]] static std::int64_t CalcNpcUniqueId(int mapId, int levelId, int pos, int baseId) noexcept;
    [[nodiscard]] static std::int64_t CalcPointUniqueId(int mapId, int pointCnt, int pos) noexcept;
    [[nodiscard]] static std::int64_t CalcSummonNpcUniqueId(int mapId, int num) noexcept;

    // Stable insertion sort; comparer(a, b) > 0 means a goes after b. Equal elements keep their order.
    template <class T, class Comparer> static void SortList(std::vector<T>& list, Comparer&& comparer);

    // The whole tree; setting a layer runs no callback, so the order of the nodes does not show.
    static void SetGameObjectLayer(engine::GameObject* go, std::string_view layerName);
    static void SetGameObjectLayer(engine::Transform* trans, int mask);
    static void SetGameObjectLayer(engine::GameObject* go, int layer);
    // Only the nodes now on fromLayer move to toLayer.
    static void SetGameObjectLayerFrom(engine::GameObject* go, std::string_view fromLayer, std::string_view toLayer);
    static void SetGameObjectLayerFrom(engine::GameObject* go, int fromLayer, int toLayer);
    static void SetGameObjectLayerFrom(engine::Transform* trans, int fromLayer, int toLayer);
    // A node whose layer is in exceptLayerMask (when not 0) keeps its layer, and so does its subtree.
    static void SetGameObjectLayerExcept(engine::Transform* t, int layer, int exceptLayerMask);

    // With instantiate, a copy of child is attached instead. Returns the attached object, or the
    // object unchanged when it or parent is null.
    static engine::GameObject* AddChild(engine::GameObject* parent, engine::GameObject* child, bool resetPosition,
                                        bool instantiate);

    // Ends on the first frame at which the real frame times summed since its start reach time.
    [[nodiscard]] static engine::Routine WaitForUnscaleTime(float time);

    // Through the main camera to the screen and back through the UI camera; unchanged without
    // either camera.
    [[nodiscard]] static engine::Vector3 ConvertPosToUIPos(engine::Vector3 worldPos);

    [[nodiscard]] static bool GetActive(const engine::Component* mb) noexcept;

    // Plays the clip once on the audio listener's object; null when nothing played.
    static engine::AudioSource* PlaySound(engine::AudioClip* clip, float volume = 1.0f, float pitch = 1.0f);

    [[nodiscard]] static std::string GetProfessionName(int type);

    static void RefreshModel(engine::Transform* trans, bool useSpecShader);

    static void CleanPreloadContain();
};

template <class T, class Comparer> void CommonUtil::SortList(std::vector<T>& list, Comparer&& comparer) {
    for (std::size_t i = 1; i < list.size(); ++i) {
        for (std::size_t j = 0; j < i; ++j) {
            if (comparer(list[j], list[i]) > 0) {
                T moving = std::move(list[i]);
                list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
                list.insert(list.begin() + static_cast<std::ptrdiff_t>(j), std::move(moving));
                break;
            }
        }
    }
}

} // namespace rpg
