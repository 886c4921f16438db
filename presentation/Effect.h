// One playing effect: its data, the owner, target and bullet it was played with, and its state.
#pragma once

#include "presentation/EffectData.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Transform.h"

#include <memory>
#include <string>

namespace rpg {

// Held by the effect manager's live map. Main thread only.
class Effect {
public:
    // Every new effect takes the next instance id; ids are never reused while the process runs.
    static inline int mAutoIncInstanceId = 1;
    static void ResetStatics() noexcept { mAutoIncInstanceId = 1; }

    explicit Effect(std::shared_ptr<EffectData> data);

    // Stores the transforms and the flags.
    void Play(engine::Transform* selfTransform, engine::Transform* targetTransform, engine::Transform* bulletTransform,
              bool ignoreTimescale, bool fixFloor, int lookType, bool mirrorable, const std::string& forceLayer);
    void Pause();
    void ResumeFromPause();
    // Each does nothing without an object.
    void Hide();
    void UnHide();
    void SetScale(float scale);
    // Once: the object, when there is one, goes back to its pool.
    void Dispose();
    // Dispose, then the references are dropped but for the effect id, owner and target.
    void Destroy();

    [[nodiscard]] int EffectID() const noexcept { return mEffectId; }
    [[nodiscard]] int InstanceID() const noexcept { return mInstanceId; }
    [[nodiscard]] bool Valid() const noexcept { return mData != nullptr && mData->Valid(); }
    [[nodiscard]] float MaxLifeTime() const noexcept { return mData != nullptr ? mData->lifeTime : 0.0f; }
    [[nodiscard]] engine::Transform* OwnerTransform() const noexcept { return mOwnerTransform.get(); }
    [[nodiscard]] engine::Transform* TargetTransform() const noexcept { return mTargetTransform.get(); }
    [[nodiscard]] engine::GameObject* EffectGo() const noexcept { return mEffectGO.get(); }
    [[nodiscard]] bool IsPaused() const noexcept { return mIsPaused; }
    [[nodiscard]] bool IsDisposed() const noexcept { return mIsDisposed; }

    std::shared_ptr<EffectData> mData;
    engine::Ref<engine::GameObject> mEffectGO;
    engine::Ref<engine::Transform> mOwnerTransform;
    engine::Ref<engine::Transform> mTargetTransform;
    engine::Ref<engine::Transform> mBulletTransform;
    float mLifeTime = 0.0f;
    bool ignoreTimeScale = false;
    bool fixFloor = false;
    int lookType = 0;
    bool mirrorable = true;
    std::string mForceLayer;

private:
    int mEffectId = 0;
    int mInstanceId = 0;
    bool mIsPaused = false;
    bool mIsDisposed = false;
};

} // namespace rpg
