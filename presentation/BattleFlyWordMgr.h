// The floating-text and head-up-display manager of battles: the HUD root under which battle
// displays and skill UI objects hang.
#pragma once

#include "foundation/Singleton.h"
#include "foundation/SingletonComponent.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Transform.h"

namespace rpg {

class BattleFlyWordMgr : public SingletonComponent<BattleFlyWordMgr> {
public:
    // Makes the HUD object "BattleHud" under this object when there is none.
    void InitMgr() override;
    // The HUD's children go; the HUD stays.
    void Clear();
    // Shows or hides the HUD object; the recover time is not used headless.
    void SetHudVisible(bool visible, float recoverTime);
    [[nodiscard]] engine::Transform* HudRootTrans() const { return mHud ? mHud->transform() : nullptr; }
    [[nodiscard]] bool HudVisible() const noexcept { return mHudVisible; }

    engine::Ref<engine::GameObject> mHud;
    bool mHudVisible = false;
};

// The reward drops' view; steps every engine frame.
class BattleDropMgr : public Singleton<BattleDropMgr> {
public:
    void Update(float deltaTime);
    int mUpdateCount = 0;
};

} // namespace rpg
