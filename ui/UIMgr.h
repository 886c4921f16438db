// The page manager of the user interface: a component singleton on its own child object
// "UIMgr" of the root object. So far it finds the UI root.
#pragma once

#include "foundation/SingletonComponent.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Transform.h"

#include <map>

namespace rpg {

class UIMgr : public SingletonComponent<UIMgr> {
public:
    static constexpr bool kOwnChildObject = true;

    engine::Ref<engine::GameObject> mUIRoot;
    engine::Ref<engine::Transform> mUIRootTrans;

    // Init.
    void InitMgr() override;
    // Keeps this object across scene loads and finds "UIRoot", making an empty one when the
    // scene has none; the root survives scene loads too.
    void Init();
    [[nodiscard]] engine::Transform* UIRootTrans() const noexcept { return mUIRootTrans.get(); }

    // --- pages by id, kept as states until the page framework opens real pages ---
    enum class PageState { Open, Hidden, Closed };
    static constexpr int PAGE_ID_BATTLE = 4;
    static constexpr int PAGE_ID_BOSS_INTRO = 6;
    void Open(int pageID);
    void Hide(int pageId, bool needOutAnim);
    void Show(int pageId, bool needOutAnim);
    void Close(int pageId, bool igoreCheckCamera, bool needOutAnim);
    // The open battle page's id; 0 when there is none.
    [[nodiscard]] int GetCurrentBattlePageId() const;
    [[nodiscard]] bool HasBattleMainPage() const;
    void RestoreBattleUIVisible() { mBattleUIVisible = true; }
    [[nodiscard]] bool BattleUIVisible() const noexcept { return mBattleUIVisible; }
    // The last state of each page named so far.
    std::map<int, PageState> mPageStates;
    bool mBattleUIVisible = true;
};

} // namespace rpg
