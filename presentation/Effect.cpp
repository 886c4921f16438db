/*
 * Holds the state of one played effect and gives its object back at the end. Play only records its
 * arguments and makes no object, so the steps that touch mEffectGO allow for its being null.
 */
#include "presentation/Effect.h"

#include "foundation/SceneObjectUtils.h"
#include "resources/ResourceMgr.h"

#include <utility>

namespace rpg {

namespace {

const std::string kEffectPath = "Assets/Content/Prefabs/Effects";

} // namespace

// The effect id is read from mData, not from the moved-from parameter. mData is declared first and
// so is already set.
Effect::Effect(std::shared_ptr<EffectData> data)
    : mData(std::move(data)), mEffectId(mData != nullptr ? mData->id : 0), mInstanceId(mAutoIncInstanceId++) {}

void Effect::Play(engine::Transform* selfTransform, engine::Transform* targetTransform,
                  engine::Transform* bulletTransform, bool ignoreTimescale, bool fixFloor_, int lookType_,
                  bool mirrorable_, const std::string& forceLayer) {
    mOwnerTransform = selfTransform;
    mTargetTransform = targetTransform;
    mBulletTransform = bulletTransform;
    ignoreTimeScale = ignoreTimescale;
    fixFloor = fixFloor_;
    lookType = lookType_;
    mirrorable = mirrorable_;
    mForceLayer = forceLayer;
}

void Effect::Pause() {
    mIsPaused = true;
}

void Effect::ResumeFromPause() {
    mIsPaused = false;
}

// Only the layer changes; the object stays active.
void Effect::Hide() {
    SceneObjectUtils::SetLayer(mEffectGO.get(), "Disable");
}

void Effect::UnHide() {
    // Without an owner the object keeps its layer; the battle camera's effect layer joins with it.
    if (mOwnerTransform != nullptr && !mForceLayer.empty()) {
        SceneObjectUtils::SetLayer(mEffectGO.get(), mForceLayer);
    }
}

void Effect::SetScale(float scale) {
    if (engine::GameObject* go = mEffectGO.get()) {
        go->transform()->set_localScale(engine::Vector3(scale, scale, scale));
    }
}

// The flag keeps the object from going back to its pool twice. mData names the pool entry, so
// Destroy must call this before it drops mData.
void Effect::Dispose() {
    if (mIsDisposed) {
        return;
    }
    if (engine::GameObject* go = mEffectGO.get(); go != nullptr && mData != nullptr) {
        ResourceMgr::Instance().RecycleGO(kEffectPath, mData->effect, go);
    }
    mEffectGO.reset();
    mIsDisposed = true;
}

void Effect::Destroy() {
    Dispose();
    mData.reset();
    mBulletTransform.reset();
}

} // namespace rpg
