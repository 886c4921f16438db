// The floating-text manager's battle UI templates: one load through the resource cache, then the
// text and drop pools capped and warmed with one instance each.
#include "presentation/BattleFlyWordMgr.h"
#include "resources/ResourceMgr.h"

#include "tests/fixtures/ContentPackage.h"
#include "tests/fixtures/FoundationTest.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Layers.h"
#include "platform/engine/Object.h"
#include "platform/engine/RectTransform.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace rpg {
namespace {

// Template names already carry their Battle/ subfolder, so an asset path is this folder, a slash,
// the name and .prefab.
constexpr const char* kPath = "Assets/Content/Prefabs/UI";

// Pool sizes can't be read directly here, so the helpers measure them by taking instances out and
// giving them back. A test first packs the templates, then starts the load, then pumps frames
// until the manager reports that it is loaded.
class BattleFlyWordMgrTest : public rpgtest::FoundationTest {
protected:
    // The sample's battle UI templates, all but the excluded ones, in one bundle of their folder.
    void PackTemplates(const std::set<std::string>& excluded = {}) {
        const std::filesystem::path folder =
            std::filesystem::path(RPG_SOURCE_DIR) / "content/sample/Assets/Content/Prefabs/UI/Battle";
        // An excluded name is left out of the bundle entirely, which is how a test stages a
        // missing template.
        for (const std::string& name : BattleFlyWordMgr::TemplateNames()) {
            if (excluded.count(name) != 0) {
                continue;
            }
            // The source folder already ends in Battle, so the part up to the slash is cut:
            // "Battle/FloatText" is read from FloatText.prefab. A name without a slash would stay
            // whole, because npos + 1 wraps to 0.
            const std::string file = name.substr(name.find('/') + 1) + ".prefab";
            std::ifstream in(folder / file, std::ios::binary);
            // A failed ASSERT leaves this helper but not the test that called it, so a missing
            // sample file shows up here first and then again in the checks that follow.
            ASSERT_TRUE(in) << file;
            std::ostringstream text;
            text << in.rdbuf();
            content.Source(std::string(kPath) + "/" + name + ".prefab", text.str());
        }
        // Something else in the folder, so that it packs without any template too.
        content.Source(std::string(kPath) + "/Battle/Unrelated.prefab", R"({"name": "Unrelated"})");
        // The plan names the folder, not single files, so whatever was added as a source under
        // Battle goes into the one bundle.
        const nlohmann::json plan = {
            {"bundles", {{{"name", "battleui.qbx3d"}, {"assets", {std::string(kPath) + "/Battle"}}}}}};
        ASSERT_TRUE(content.Pack(plan).ok);
        bool ready = false;
        // The answer arrives through a callback, so frames have to run before a test may ask for a
        // template.
        AssetsMgr::Instance()->InitDependenciesAsync([&](bool ok) { ready = ok; });
        ASSERT_TRUE(PumpUntil([&] { return ready; }));
    }

    // The condition is tested before each frame, so one that already holds costs no frame. After
    // at most 100 frames it is evaluated once more, and that result is returned, so a load that
    // never answers fails the test instead of hanging it.
    static bool PumpUntil(const std::function<bool()>& done) {
        for (int frame = 0; frame < 100 && !done(); ++frame) {
            RunFrames(1);
        }
        return done();
    }

    // How many instances wait in the pool of that template; they are given back afterwards.
    static int Waiting(const std::string& name) {
        ResourceMgr& cache = ResourceMgr::Instance();
        std::vector<engine::Ref<engine::GameObject>> taken;
        // Counting relies on this call returning an empty reference once the pool has run dry; a
        // call that made a new instance instead would keep the loop going.
        while (engine::Ref<engine::GameObject> go = cache.GetUIGoFromPool(kPath, name)) {
            taken.push_back(go);
        }
        // The instances go back only after the count is finished. Recycling inside the loop above
        // would refill the pool while it is being drained.
        for (const auto& go : taken) {
            cache.RecycleGO(kPath, name, go.get());
        }
        return static_cast<int>(taken.size());
    }

    // How many of `count` instances given back the pool keeps.
    static int Kept(const std::string& name, int count) {
        ResourceMgr& cache = ResourceMgr::Instance();
        std::vector<engine::Ref<engine::GameObject>> made;
        for (int i = 0; i < count; ++i) {
            made.push_back(cache.GetGoFromPool(kPath, name));
            EXPECT_TRUE(made.back()) << name;
        }
        for (const auto& go : made) {
            cache.RecycleGO(kPath, name, go.get());
        }
        return Waiting(name);
    }

    // The instance is looked up on every call, so no reference is held across a test that destroys
    // the manager.
    static BattleFlyWordMgr& Mgr() { return *BattleFlyWordMgr::Instance(); }

    // The temporary folder belongs to the base fixture, which is constructed before this member,
    // so its path is ready here.
    rpgtest::ContentPackage content{temp.path()};
};

TEST_F(BattleFlyWordMgrTest, TheLoadedTemplatesLeaveOneInstanceInEachTextAndDropPool) {
    PackTemplates();
    Mgr().StartLoad();
    EXPECT_FALSE(Mgr().Loaded()) << "the bundle answers on a later frame";
    // This flag is set while Loaded() is still false, so it says nothing about the templates
    // having arrived.
    EXPECT_TRUE(Mgr().bLoaded3d);
    ASSERT_TRUE(PumpUntil([] { return Mgr().Loaded(); }));

    // Every template must be cached, including those whose pools are expected to be empty below.
    for (const std::string& name : BattleFlyWordMgr::TemplateNames()) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(ResourceMgr::Instance().HasAsset(kPath, name));
    }
    const struct {
        const char* name;
        int waiting;
    } pools[] = {
        {"Battle/FloatText", 1},
        {"Battle/FloatBuffText", 1},
        {"Battle/DropGold", 1},
        {"Battle/DropExp", 1},
        {"Battle/DropJobExp", 1},
        {"Battle/DropParnterExp", 1},
        {"Battle/DropItem", 1},
        // the head-up displays take theirs when a fighter is made
        {"Battle/HPBar", 0},
        {"Battle/SkillNameText", 0},
        {"Battle/RageImage", 0},
    };
    for (const auto& pool : pools) {
        SCOPED_TRACE(pool.name);
        EXPECT_EQ(Waiting(pool.name), pool.waiting);
    }
}

TEST_F(BattleFlyWordMgrTest, TheTextPoolsKeepFiftyOneAndTheGoldPoolThirtyOne) {
    PackTemplates();
    Mgr().StartLoad();
    ASSERT_TRUE(PumpUntil([] { return Mgr().Loaded(); }));
    const struct {
        const char* name;
        int kept;
    } caps[] = {{"Battle/FloatText", 51}, {"Battle/FloatBuffText", 51}, {"Battle/DropGold", 31}};
    // Sixty given back is more than either cap, so the pool has to turn some away: 9 of the text
    // instances and 29 of the gold ones.
    for (const auto& cap : caps) {
        SCOPED_TRACE(cap.name);
        EXPECT_EQ(Kept(cap.name, 60), cap.kept);
    }
}

TEST_F(BattleFlyWordMgrTest, AMissingTemplateStillCompletesTheLoadAndOnlyItsPoolStaysEmpty) {
    log.Silence();
    PackTemplates({"Battle/FloatBuffText", "Battle/DropItem"});
    Mgr().StartLoad();
    // The two names left out must not hold the load open: completion means that every name was
    // answered, not that every name was found.
    ASSERT_TRUE(PumpUntil([] { return Mgr().Loaded(); }));
    EXPECT_EQ(Waiting("Battle/FloatText"), 1);
    EXPECT_EQ(Waiting("Battle/DropGold"), 1);
    EXPECT_EQ(Waiting("Battle/FloatBuffText"), 0);
    EXPECT_EQ(Waiting("Battle/DropItem"), 0);
}

TEST_F(BattleFlyWordMgrTest, WithoutAnyTemplateTheLoadIsAnsweredAtOnce) {
    log.Silence(); // the loader reports each name it has no bundle for
    // The two iterators form the set of excluded names, so both calls have to refer to the same
    // container. With every template left out, the bundle holds just the unrelated prefab.
    PackTemplates({BattleFlyWordMgr::TemplateNames().begin(), BattleFlyWordMgr::TemplateNames().end()});
    Mgr().StartLoad();
    // No frame is pumped between the start and this check, so the answer must come inside
    // StartLoad itself.
    EXPECT_TRUE(Mgr().Loaded()) << "a preloading state waiting for it must not wait for ever";
    EXPECT_EQ(Waiting("Battle/FloatText"), 0);
    EXPECT_EQ(ResourceMgr::Instance().LoadingResourceCnt(), 0);
}

TEST_F(BattleFlyWordMgrTest, ASecondStartLoadIsAnsweredFromTheCacheAndWarmsNoSecondInstance) {
    PackTemplates();
    // Two loads in flight, then a third once everything is cached.
    Mgr().StartLoad();
    Mgr().StartLoad();
    // Loaded() alone is not enough here: the first answer can set it while the second load is
    // still pending, and the pool has to be counted after both.
    ASSERT_TRUE(PumpUntil([] { return Mgr().Loaded() && ResourceMgr::Instance().LoadingResourceCnt() == 0; }));
    EXPECT_EQ(Waiting("Battle/FloatText"), 1);

    // Clearing resets the loaded state but leaves the templates in the resource cache, which is
    // why the next start needs no frame.
    Mgr().Clear();
    EXPECT_FALSE(Mgr().Loaded());
    Mgr().StartLoad();
    EXPECT_TRUE(Mgr().Loaded()) << "answered inside the call";
    for (const char* name : {"Battle/FloatText", "Battle/FloatBuffText", "Battle/DropGold"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(Waiting(name), 1);
    }
}

TEST_F(BattleFlyWordMgrTest, AManagerDestroyedWhileLoadingWithdrawsItsLoad) {
    PackTemplates();
    Mgr().StartLoad();
    // The whole list of templates counts as a single pending load. The check also proves that
    // there is something to withdraw when the manager goes.
    ASSERT_EQ(ResourceMgr::Instance().LoadingResourceCnt(), 1);
    engine::Object::DestroyImmediate(Mgr().gameObject());
    // Asked through HasInstance because Mgr() dereferences an instance, and none should exist at
    // this point.
    EXPECT_FALSE(BattleFlyWordMgr::HasInstance());
    EXPECT_EQ(ResourceMgr::Instance().LoadingResourceCnt(), 0);
    // Ten frames give the bundle time to answer, so an empty pool afterwards means the answer was
    // dropped and not just late.
    RunFrames(10);
    EXPECT_EQ(Waiting("Battle/FloatText"), 0) << "nothing answered for the destroyed manager";
}

TEST_F(BattleFlyWordMgrTest, TheHudRootIsMadeOnceOnTheUILayerStretchedOverItsParent) {
    Mgr().InitMgr();
    engine::GameObject* hud = Mgr().mHud.get();
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(hud->name(), "HudRoot");
    EXPECT_EQ(hud->layer(), engine::LayerMask::NameToLayer("UI"));
    EXPECT_EQ(hud->transform()->parent(), Mgr().transform());
    auto* rect = hud->GetComponent<engine::RectTransform>();
    ASSERT_NE(rect, nullptr);
    // Anchors at (0,0) and (1,1) tie the corners of the rectangle to those of its parent, so it
    // follows the parent's size.
    EXPECT_EQ(rect->anchorMin, engine::Vector2(0.0f, 0.0f));
    EXPECT_EQ(rect->anchorMax, engine::Vector2(1.0f, 1.0f));
    // A second initialisation must find the existing root: the pointer stays the same and the
    // manager still has one child.
    Mgr().InitMgr();
    EXPECT_EQ(Mgr().mHud.get(), hud);
    EXPECT_EQ(Mgr().transform()->childCount(), 1);
}

} // namespace
} // namespace rpg
