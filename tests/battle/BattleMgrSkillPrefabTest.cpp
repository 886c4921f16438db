// The battle manager's skill UI objects: shown on event 1020 from the resource cache's pool under
// the HUD root, closed on 1022 back into that pool, and reused from it.
#include "battle/BattleMgr.h"
#include "foundation/ECoreEventType.h"
#include "presentation/BattleFlyWordMgr.h"
#include "resources/ResourceMgr.h"
#include "tests/fixtures/ContentPackage.h"
#include "tests/fixtures/FixtureBattle.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/RectTransform.h"
#include "platform/engine/Transform.h"

#include <gtest/gtest.h>

#include <string>

namespace rpg {
namespace {

constexpr const char* kPath = "Assets/Content/Prefabs/UI";
constexpr const char* kUlt = "Skill/UltBanner";
constexpr const char* kCombo = "Skill/ComboBanner";

class BattleMgrSkillPrefabTest : public rpgtest::BattleTest {
protected:
    void SetUp() override {
        BattleTest::SetUp();
        // Placed off the HUD's origin, with a rectangle not yet stretched.
        const char* banner = R"({"name": "%s", "layer": 5,
            "transform": {"position": [3, 4, 0], "scale": [2, 2, 2]},
            "components": [{"type": "RectTransform", "properties": {"anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5],
                                                                   "offsetMin": [-40, -10], "offsetMax": [40, 10]}}]})";
        for (const char* name : {kUlt, kCombo}) {
            std::string text = banner;
            text.replace(text.find("%s"), 2, name);
            content.Source(std::string(kPath) + "/" + name + ".prefab", text);
        }
        const nlohmann::json plan = {
            {"bundles", {{{"name", "skillui.qbx3d"}, {"assets", {std::string(kPath) + "/Skill"}}}}}};
        ASSERT_TRUE(content.Pack(plan).ok);
        bool ready = false;
        AssetsMgr::Instance()->InitDependenciesAsync([&](bool ok) { ready = ok; });
        for (int frame = 0; frame < 100 && !ready; ++frame) {
            RunFrames(1);
        }
        ASSERT_TRUE(ready);
        (void)ResourceMgr::Instance(); // the root object's frame loop keeps it
        (void)BattleMgr::Instance();
        RunFrames(1); // the manager's start: its listeners and the HUD root
        ASSERT_NE(Hud(), nullptr);
    }

    static void Show(const std::string& name) {
        EventMgr::DispatchEvent(CoreEvent<std::string>(ECoreEventType::EID_PLAY_SKILL_PREFAB, name));
    }
    static void Close(const std::string& name) {
        EventMgr::DispatchEvent(CoreEvent<std::string>(ECoreEventType::EID_CLOSE_SKILL_PREFAB, name));
    }
    static engine::Transform* Hud() { return BattleFlyWordMgr::Instance()->HudRootTrans(); }
    static engine::GameObject* Shown(const std::string& name) {
        const auto& shown = BattleMgr::Instance()->mSkillPrefabs;
        const auto it = shown.find(name);
        return it != shown.end() ? it->second.get() : nullptr;
    }
    static int HudChildren() { return Hud()->childCount(); }

    rpgtest::ContentPackage content{temp.path()};
};

TEST_F(BattleMgrSkillPrefabTest, AShownObjectHangsStretchedUnderTheHudAndASecondShowTakesNoSecondOne) {
    Show(kUlt);
    engine::GameObject* go = Shown(kUlt);
    ASSERT_NE(go, nullptr);
    EXPECT_EQ(go->transform()->parent(), Hud());
    EXPECT_EQ(go->transform()->position(), engine::Vector3(3, 4, 0)) << "its world placement kept";
    EXPECT_EQ(go->transform()->localScale(), engine::Vector3::one());
    EXPECT_EQ(go->transform()->localRotation(), engine::Quaternion::identity());
    auto* rect = go->GetComponent<engine::RectTransform>();
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->anchorMin, engine::Vector2(0.0f, 0.0f));
    EXPECT_EQ(rect->anchorMax, engine::Vector2(1.0f, 1.0f));
    EXPECT_EQ(rect->offsetMin, engine::Vector2(0.0f, 0.0f));
    EXPECT_EQ(rect->offsetMax, engine::Vector2(0.0f, 0.0f));
    EXPECT_EQ(rect->anchoredPosition, engine::Vector2(0.0f, 0.0f));

    Show(kUlt);
    EXPECT_EQ(Shown(kUlt), go);
    EXPECT_EQ(HudChildren(), 1) << "no second object for a name already shown";
    EXPECT_EQ(BattleMgr::Instance()->mSkillPrefabs.size(), 1u);
}

TEST_F(BattleMgrSkillPrefabTest, AClosedObjectWaitsInThePoolAndTheNextShowReusesIt) {
    Show(kUlt);
    const engine::Ref<engine::GameObject> first = Shown(kUlt);
    ASSERT_TRUE(first);
    Close(kUlt);
    EXPECT_EQ(Shown(kUlt), nullptr);
    ASSERT_TRUE(first) << "given back, not destroyed";
    EXPECT_EQ(first->transform()->parent(), ResourceMgr::Instance().PoolNode());
    EXPECT_EQ(HudChildren(), 0);

    Show(kUlt);
    EXPECT_EQ(Shown(kUlt), first.get()) << "taken from the pool, not made again";
    EXPECT_EQ(first->transform()->parent(), Hud());
    EXPECT_EQ(ResourceMgr::Instance().GetUIGoFromPool(kPath, kUlt), nullptr) << "the pool is empty again";
}

TEST_F(BattleMgrSkillPrefabTest, ClosingANameNotShownChangesNothing) {
    Show(kUlt);
    engine::GameObject* go = Shown(kUlt);
    const struct {
        const char* what;
        const char* name;
    } cases[] = {{"a template never shown", kCombo}, {"no template at all", "Skill/Nothing"}, {"empty", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Close(c.name);
        EXPECT_EQ(Shown(kUlt), go);
        EXPECT_EQ(go->transform()->parent(), Hud());
        EXPECT_EQ(BattleMgr::Instance()->mSkillPrefabs.size(), 1u);
    }
    Close(kUlt);
    Close(kUlt); // a second close of the same name finds nothing
    EXPECT_TRUE(BattleMgr::Instance()->mSkillPrefabs.empty());
    EXPECT_EQ(ResourceMgr::Instance().GetUIGoFromPool(kPath, kUlt).get(), go);
    EXPECT_EQ(ResourceMgr::Instance().GetUIGoFromPool(kPath, kUlt), nullptr) << "given back once";
}

TEST_F(BattleMgrSkillPrefabTest, ShowingATemplateThatIsNotThereStoresNothing) {
    log.Silence();
    Show("Skill/Nothing");
    EXPECT_TRUE(BattleMgr::Instance()->mSkillPrefabs.empty());
    EXPECT_EQ(HudChildren(), 0);
}

TEST_F(BattleMgrSkillPrefabTest, DisposingTheBattleGivesEveryShownObjectBack) {
    BattleMgr* mgr = BattleMgr::Instance();
    ASSERT_TRUE(mgr->StartWith(rpgtest::FixtureBattle::Create(), std::nullopt));
    Show(kUlt);
    Show(kCombo);
    const engine::Ref<engine::GameObject> ult = Shown(kUlt);
    const engine::Ref<engine::GameObject> combo = Shown(kCombo);
    mgr->ShutDownCurrentBattle(true);
    EXPECT_TRUE(mgr->mSkillPrefabs.empty());
    EXPECT_EQ(mgr->Battle(), nullptr);
    for (const auto& go : {ult, combo}) {
        ASSERT_TRUE(go);
        EXPECT_EQ(go->transform()->parent(), ResourceMgr::Instance().PoolNode());
    }
}

TEST_F(BattleMgrSkillPrefabTest, ADisposedOrDestroyedManagerHearsNoMoreShowsOrCloses) {
    BattleMgr* mgr = BattleMgr::Instance();
    Show(kUlt);
    engine::GameObject* go = Shown(kUlt);
    mgr->Dispose();
    Close(kUlt);
    Show(kCombo);
    EXPECT_EQ(mgr->mSkillPrefabs.size(), 1u);
    EXPECT_EQ(go->transform()->parent(), Hud());

    // Destroyed with one shown: the object it showed stays where it is, and later events reach
    // nothing.
    const engine::Ref<engine::GameObject> kept = go;
    engine::Object::DestroyImmediate(mgr->gameObject());
    Close(kUlt);
    Show(kCombo);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->transform()->parent(), Hud());
    EXPECT_EQ(ResourceMgr::Instance().GetUIGoFromPool(kPath, kUlt), nullptr);
}

} // namespace
} // namespace rpg
