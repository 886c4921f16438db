// The effect manager: plays the effects of battles by "EffectCfg" id on fighters, bullets and
// transforms, hands out instance ids, limits the live copies of one effect per owner and per
// target, and removes effects by instance id or by owner.
#pragma once

#include "foundation/Singleton.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine {
class Transform;
}

namespace rpg {

class Effect;
class EffectData;
class Fighter;

// Main thread only. Removed effects are disposed at once and stay in the live map, marked
// disposed, until they are swept.
class EffectManager : public Singleton<EffectManager> {
public:
    static constexpr int MAX_OWN_SAME_EFFECT_COUNT = 15;
    static constexpr int MAX_TARGET_SAME_EFFECT_COUNT = 15;

    // A transform as a map key: its handle, so that a destroyed transform never matches a new one.
    using TransformKey = std::pair<std::uint32_t, std::uint32_t>;
    using EffectLists = std::map<int, std::vector<int>>; // effect id -> instance ids, oldest first

    // Owner and target are fighters, whose view transforms are used (each may be null).
    int PlayEffect(int effectId, const Fighter* owner, const Fighter* target,
                   engine::Transform* bulletTransform = nullptr, bool ignoreTimescale = false, bool fixFloor = false,
                   int lookType = 0, bool mirrorable = true, const std::string& forceLayer = {});
    // The instance id, or -1 when the id has no valid data (nothing is recorded then). An owner
    // or target that already carries 15 copies of the id gives up its oldest.
    int PlayEffect(int effectId, engine::Transform* ownerTransform, engine::Transform* targetTransform,
                   engine::Transform* bulletTransform, bool ignoreTimescale, bool fixFloor, int lookType,
                   bool mirrorable, const std::string& forceLayer);
    // Without owner, target or bullet, and counted against no limit.
    int PlayEffect(int effectId);
    // A new effect of the id's cached data, or none for invalid data.
    [[nodiscard]] std::shared_ptr<Effect> PopEffect(int effectId);

    // Destroys the effect when it is in the live map; selfOnly changes nothing.
    void RemoveEffectByInstanceID(int instanceID, bool selfOnly);
    // Destroys every live effect the fighter's view owns and empties its owner lists; nothing
    // without a view.
    void RemoveEffectByOwnerFighter(const Fighter* fighter);
    void RemoveOneEffectByOwnerID(const engine::Transform* owner, int effectId);
    void RemoveOneEffectByTargetID(const engine::Transform* target, int effectId);
    [[nodiscard]] int GetOwnerEffectCount(const engine::Transform* owner, int effectId) const;
    [[nodiscard]] int GetTargetEffectCount(const engine::Transform* target, int effectId) const;
    void HideEffectByInstanceId(int instanceId);
    void UnHideEffectByInstanceId(int instanceId);
    // Destroys every effect and empties the maps.
    void Clear();
    // Once per logic step, after the battle's: the effects disposed since the last step leave
    // the live map.
    void Update(float deltaTime);

    // The effect of that instance id while it is in the live map, or none.
    [[nodiscard]] std::shared_ptr<Effect> GetEffect(int instanceId) const;
    [[nodiscard]] std::size_t LiveCount() const noexcept { return mEffectMap.size(); }

    void UnInit() override { Clear(); }

    std::map<int, std::shared_ptr<Effect>> mEffectMap;
    std::map<TransformKey, EffectLists> mOwnerEffectMap;
    std::map<TransformKey, EffectLists> mTargetEffectMap;
    std::vector<int> mRemoveList;

private:
    [[nodiscard]] static TransformKey KeyOf(const engine::Transform* transform);
    void RemoveOne(std::map<TransformKey, EffectLists>& map, const engine::Transform* transform, int effectId);
    [[nodiscard]] static int CountOf(const std::map<TransformKey, EffectLists>& map, const engine::Transform* transform,
                                     int effectId);

    std::map<int, std::shared_ptr<EffectData>> mDataCache;
};

} // namespace rpg
