/*
 * Keeps the UI root alive across scenes and records the last requested state of each page.
 * Opening, hiding and closing only write to that map, and the battle queries read it back.
 */
#include "ui/UIMgr.h"

namespace rpg {

void UIMgr::InitMgr() {
    Init();
}

void UIMgr::Init() {
    engine::Object::DontDestroyOnLoad(gameObject());
    engine::GameObject* root = engine::GameObject::Find("UIRoot");
    if (root == nullptr) {
        root = engine::GameObject::Create("UIRoot");
    }
    engine::Object::DontDestroyOnLoad(root);
    mUIRoot = root;
    mUIRootTrans = root->transform();
}

void UIMgr::Open(int pageID) {
    // The entry is created on first use, so no earlier registration is needed.
    mPageStates[pageID] = PageState::Open;
}

void UIMgr::Hide(int pageId, bool /*needOutAnim*/) {
    mPageStates[pageId] = PageState::Hidden;
}

void UIMgr::Show(int pageId, bool /*needOutAnim*/) {
    mPageStates[pageId] = PageState::Open;
}

void UIMgr::Close(int pageId, bool /*igoreCheckCamera*/, bool /*needOutAnim*/) {
    mPageStates[pageId] = PageState::Closed;
}

int UIMgr::GetCurrentBattlePageId() const {
    return HasBattleMainPage() ? PAGE_ID_BATTLE : 0;
}

bool UIMgr::HasBattleMainPage() const {
    const auto it = mPageStates.find(PAGE_ID_BATTLE);
    // A hidden battle page still counts; one never named does not.
    return it != mPageStates.end() && it->second != PageState::Closed;
}

} // namespace rpg
