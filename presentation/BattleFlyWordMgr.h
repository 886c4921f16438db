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

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace rpg {

class BattleFlyWordMgr : public SingletonComponent<BattleFlyWordMgr> {
public:
    // Makes the HUD root "HudRoot" (layer "UI", stretched over its parent) under this object
    // when there is none.
    void InitMgr() override;
    // The HUD's children go; the HUD stays. The templates count as unloaded again.
    void Clear();
    // Shows or hides the HUD object; the recover time is not used headless.
    void SetHudVisible(bool visible, float recoverTime);
    [[nodiscard]] engine::Transform* HudRootTrans() const { return mHud ? mHud->transform() : nullptr; }
    [[nodiscard]] bool HudVisible() const noexcept { return mHudVisible; }

    // --- battle UI templates ---
    // Where the battle UI templates lie, and their names in load order.
    static inline const std::string kTemplatePath = "Assets/Content/Prefabs/UI";
    static constexpr const char* kFloatText = "Battle/FloatText";
    static constexpr const char* kFloatBuffText = "Battle/FloatBuffText";
    static constexpr std::int32_t c_max_battleFlyWordNum = 50;
    [[nodiscard]] static const std::vector<std::string>& TemplateNames();
    // One load of the ten templates; once it is answered (missing templates too) the two text
    // pools are capped and warmed and the drop view warms its own.
    void StartLoad();
    [[nodiscard]] bool Loaded() const noexcept { return bLoaded && bLoaded3d; }
    // A pending load goes with the manager (destruction comes here too).
    void Dispose() override;

    bool bLoaded = false;
    bool bLoaded3d = false;
    // --- end battle UI templates ---

    engine::Ref<engine::GameObject> mHud;
    bool mHudVisible = false;

private:
    void OnTemplatesLoaded();
    void CancelLoad();

    std::int64_t mLoadSeqId = 0;
    std::shared_ptr<const char> mAlive = std::make_shared<const char>();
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
    // Caps the gold pool and leaves one instance waiting in each of the five drop pools.
    void PrecacheGo();
    static constexpr std::int32_t c_max_cache_dropitem_num = 30;
    void OnDropItems(const CoreEvent<std::vector<engine::Vector3>>& e);

    std::vector<Drop> mDrops;
    int mUpdateCount = 0;
};

} // namespace rpg
