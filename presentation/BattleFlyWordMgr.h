// The floating-text and head-up-display manager of battles: the HUD root under which battle
// displays and skill UI objects hang.
#pragma once

#include "foundation/Singleton.h"
#include "foundation/SingletonComponent.h"

#include "foundation/EventMgr.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Transform.h"
#include "platform/engine/Vector3.h"

#include <string>
#include <vector>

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
    // The battle display templates load; the headless build draws none, so they count as
    // loaded at once.
    void StartLoad() { mLoaded = true; }
    [[nodiscard]] bool Loaded() const noexcept { return mLoaded; }

    engine::Ref<engine::GameObject> mHud;
    bool mHudVisible = false;
    bool mLoaded = false;
};

// The reward drops' view: the drops made so far, each flying from its start to its target;
// steps every engine frame. Event 315 turns each of its positions into a drop toward the reward
// position.
class BattleDropMgr : public Singleton<BattleDropMgr> {
public:
    struct Drop {
        engine::Vector3 from;
        engine::Vector3 to;
        std::string icon; // empty for gold and experience
    };

    void Init() override;
    void UnInit() override;
    // One drop per create flag toward its target, then one per item icon toward the reward
    // position. The ranges only scatter the view and are kept headless.
    void GenerateDropItems(engine::Vector3 startPos, bool createGold, engine::Vector3 toGoldPos, bool createExp,
                           engine::Vector3 toExpPos, bool createPartnerExp, engine::Vector3 toPartnerExpPos,
                           bool createJobExp, engine::Vector3 toJobExpPos, float goldRange, float expRange,
                           const std::vector<std::string>& itemIcons);
    void Update(float deltaTime);
    void OnDropItems(const CoreEvent<std::vector<engine::Vector3>>& e);

    std::vector<Drop> mDrops;
    int mUpdateCount = 0;
};

} // namespace rpg
