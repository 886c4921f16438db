/*
 * Plays effects and keeps track of them in three maps: one from instance id to effect, and two
 * from a transform's handle to the instance ids played for it as owner or as target. Playing
 * checks the two lists first, then makes the effect from cached data and records its id. Removal
 * destroys the effect at once but leaves its entry in the instance map; Update erases such entries
 * later.
 */
#include "presentation/EffectManager.h"

#include "fighter/Fighter.h"
#include "presentation/Effect.h"
#include "presentation/EffectData.h"
#include "presentation/FighterGoCtrl.h"

#include "platform/engine/Transform.h"

namespace rpg {

// The const_cast is there only because Ref takes a mutable pointer; the transform is not changed.
EffectManager::TransformKey EffectManager::KeyOf(const engine::Transform* transform) {
    const engine::Ref<engine::Transform> ref(const_cast<engine::Transform*>(transform));
    return {ref.index(), ref.generation()};
}

// A null fighter, or one without a view, becomes a null transform, which is neither counted nor
// listed.
int EffectManager::PlayEffect(int effectId, const Fighter* owner, const Fighter* target,
                              engine::Transform* bulletTransform, bool ignoreTimescale, bool fixFloor, int lookType,
                              bool mirrorable, const std::string& forceLayer) {
    const FighterGoCtrl* ownerCtrl = owner != nullptr ? owner->Ctrl() : nullptr;
    const FighterGoCtrl* targetCtrl = target != nullptr ? target->Ctrl() : nullptr;
    return PlayEffect(effectId, ownerCtrl != nullptr ? ownerCtrl->transform() : nullptr,
                      targetCtrl != nullptr ? targetCtrl->transform() : nullptr, bulletTransform, ignoreTimescale,
                      fixFloor, lookType, mirrorable, forceLayer);
}

int EffectManager::PlayEffect(int effectId, engine::Transform* ownerTransform, engine::Transform* targetTransform,
                              engine::Transform* bulletTransform, bool ignoreTimescale, bool fixFloor, int lookType,
                              bool mirrorable, const std::string& forceLayer) {
    // Room is made before the new effect is listed: with 15 ids in the list the oldest goes, and
    // the new one brings it back to 15. If owner and target are the same transform, both checks
    // may pick the same id; the second Destroy then finds the effect already disposed.
    if (ownerTransform != nullptr && CountOf(mOwnerEffectMap, ownerTransform, effectId) >= MAX_OWN_SAME_EFFECT_COUNT) {
        RemoveOneEffectByOwnerID(ownerTransform, effectId);
    }
    if (targetTransform != nullptr &&
        CountOf(mTargetEffectMap, targetTransform, effectId) >= MAX_TARGET_SAME_EFFECT_COUNT) {
        RemoveOneEffectByTargetID(targetTransform, effectId);
    }
    const std::shared_ptr<Effect> effect = PopEffect(effectId);
    // Nothing has been recorded yet, so the -1 leaves no trace in the maps.
    if (effect == nullptr) {
        return -1;
    }
    effect->Play(ownerTransform, targetTransform, bulletTransform, ignoreTimescale, fixFloor, lookType, mirrorable,
                 forceLayer);
    const int instanceId = effect->InstanceID();
    mEffectMap.emplace(instanceId, effect);
    if (ownerTransform != nullptr) {
        mOwnerEffectMap[KeyOf(ownerTransform)][effectId].push_back(instanceId);
    }
    if (targetTransform != nullptr) {
        mTargetEffectMap[KeyOf(targetTransform)][effectId].push_back(instanceId);
    }
    return instanceId;
}

// The cast selects the transform overload; a bare nullptr would fit the fighter overload equally
// well and not compile.
int EffectManager::PlayEffect(int effectId) {
    return PlayEffect(effectId, static_cast<engine::Transform*>(nullptr), nullptr, nullptr, false, false, 0, true,
                      std::string());
}

// Invalid data is cached too, so a missing row is looked up and warned about once per id. Clear
// keeps this cache.
std::shared_ptr<Effect> EffectManager::PopEffect(int effectId) {
    std::shared_ptr<EffectData>& data = mDataCache[effectId];
    if (data == nullptr) {
        data = std::make_shared<EffectData>(effectId);
    }
    if (!data->Valid()) {
        return nullptr;
    }
    return std::make_shared<Effect>(data);
}

void EffectManager::RemoveEffectByInstanceID(int instanceID, bool) {
    const auto it = mEffectMap.find(instanceID);
    if (it != mEffectMap.end() && it->second != nullptr) {
        // The copy keeps the effect alive until Destroy returns, whatever happens to the map entry
        // meanwhile.
        const std::shared_ptr<Effect> effect = it->second;
        effect->Destroy();
    }
}

void EffectManager::RemoveEffectByOwnerFighter(const Fighter* fighter) {
    const FighterGoCtrl* ctrl = fighter != nullptr ? fighter->Ctrl() : nullptr;
    if (ctrl == nullptr) {
        return;
    }
    const auto owner = mOwnerEffectMap.find(KeyOf(ctrl->transform()));
    if (owner == mOwnerEffectMap.end()) {
        return;
    }
    // Taken first: a destroyed effect may not play others into the same lists.
    const EffectLists lists = std::exchange(owner->second, {});
    // Higher effect ids go first; within one id the oldest instance goes first.
    for (auto list = lists.rbegin(); list != lists.rend(); ++list) {
        for (const int instanceId : list->second) {
            RemoveEffectByInstanceID(instanceId, false);
        }
    }
}

void EffectManager::RemoveOne(std::map<TransformKey, EffectLists>& map, const engine::Transform* transform,
                              int effectId) {
    const auto owner = map.find(KeyOf(transform));
    if (owner == map.end()) {
        return;
    }
    const auto list = owner->second.find(effectId);
    if (list == owner->second.end() || list->second.empty()) {
        return;
    }
    // The id leaves the list before its effect is destroyed. An id that is no longer in the live
    // map is just dropped, since the removal ignores unknown ids.
    const int oldest = list->second.front();
    list->second.erase(list->second.begin());
    RemoveEffectByInstanceID(oldest, false);
}

void EffectManager::RemoveOneEffectByOwnerID(const engine::Transform* owner, int effectId) {
    RemoveOne(mOwnerEffectMap, owner, effectId);
}

void EffectManager::RemoveOneEffectByTargetID(const engine::Transform* target, int effectId) {
    RemoveOne(mTargetEffectMap, target, effectId);
}

// Uses find, not the index operator, so that asking for a count never creates empty entries.
int EffectManager::CountOf(const std::map<TransformKey, EffectLists>& map, const engine::Transform* transform,
                           int effectId) {
    const auto owner = map.find(KeyOf(transform));
    if (owner == map.end()) {
        return 0;
    }
    const auto list = owner->second.find(effectId);
    return list != owner->second.end() ? static_cast<int>(list->second.size()) : 0;
}

int EffectManager::GetOwnerEffectCount(const engine::Transform* owner, int effectId) const {
    return CountOf(mOwnerEffectMap, owner, effectId);
}

int EffectManager::GetTargetEffectCount(const engine::Transform* target, int effectId) const {
    return CountOf(mTargetEffectMap, target, effectId);
}

void EffectManager::HideEffectByInstanceId(int instanceId) {
    if (const std::shared_ptr<Effect> effect = GetEffect(instanceId)) {
        effect->Hide();
    }
}

void EffectManager::UnHideEffectByInstanceId(int instanceId) {
    if (const std::shared_ptr<Effect> effect = GetEffect(instanceId)) {
        effect->UnHide();
    }
}

void EffectManager::Clear() {
    // The map is emptied before the loop, so nothing done while an effect is destroyed can disturb
    // the iteration. The clear calls below then drop whatever was added meanwhile.
    const std::map<int, std::shared_ptr<Effect>> effects = std::exchange(mEffectMap, {});
    for (const auto& [id, effect] : effects) {
        if (effect != nullptr) {
            effect->Destroy();
        }
    }
    mEffectMap.clear();
    mOwnerEffectMap.clear();
    mTargetEffectMap.clear();
    mRemoveList.clear();
}

void EffectManager::Update(float /*deltaTime*/) {
    mRemoveList.clear();
    // Ids are collected first and erased in a second loop, because erasing the current entry would
    // invalidate the iterator of this one.
    for (const auto& [id, effect] : mEffectMap) {
        if (effect == nullptr || effect->IsDisposed()) {
            mRemoveList.push_back(id);
        }
    }
    for (const int id : mRemoveList) {
        mEffectMap.erase(id);
    }
    mRemoveList.clear();
}

// Also returns an effect that is already disposed but not yet swept by Update.
std::shared_ptr<Effect> EffectManager::GetEffect(int instanceId) const {
    const auto it = mEffectMap.find(instanceId);
    return it != mEffectMap.end() ? it->second : nullptr;
}

} // namespace rpg
