/*
 * Checks where the UIMgr singleton lives and how InitMgr gets its UI root: with a GameMgr object
 * present the manager sits on a child of it, and InitMgr either takes an existing UIRoot object or
 * makes one.
 */
#include "app/GameMgr.h"
#include "tests/fixtures/FoundationTest.h"
#include "ui/UIMgr.h"

namespace {

using engine::GameObject;
using rpg::UIMgr;

class UIMgrTest : public rpgtest::FoundationTest {};

TEST_F(UIMgrTest, LivesOnItsOwnChildOfTheRootObjectAndFindsTheUIRoot) {
    GameObject* root = GameObject::Create("GameMgr");
    root->AddComponent<rpg::GameMgr>();
    GameObject* uiRoot = GameObject::Create("UIRoot");

    UIMgr* mgr = UIMgr::Instance();
    ASSERT_NE(mgr, nullptr);
    EXPECT_EQ(mgr->gameObject()->name(), "UIMgr");
    EXPECT_EQ(mgr->transform()->parent(), root->transform());
    EXPECT_EQ(root->GetComponent<UIMgr>(), nullptr);
    EXPECT_EQ(UIMgr::Instance(), mgr);

    EXPECT_EQ(mgr->UIRootTrans(), nullptr) << "found by InitMgr";
    mgr->InitMgr();
    EXPECT_EQ(mgr->UIRootTrans(), uiRoot->transform());
    EXPECT_TRUE(uiRoot->survivesSceneLoads());
}

TEST_F(UIMgrTest, MakesAnEmptyUIRootWhenTheSceneHasNone) {
    // This test makes neither a GameMgr nor a UIRoot object, so InitMgr has to supply UIRoot
    // itself.
    UIMgr* mgr = UIMgr::Instance();
    mgr->InitMgr();
    ASSERT_NE(mgr->UIRootTrans(), nullptr);
    EXPECT_EQ(mgr->UIRootTrans()->name(), "UIRoot");
    EXPECT_EQ(mgr->gameObject()->name(), "UIMgr");
}

} // namespace
