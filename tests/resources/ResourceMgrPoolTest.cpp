// The resource cache's object pools and resident resources.
#include "tests/resources/ResourceMgrFixture.h"

#include "tests/fixtures/ConfigContent.h"

#include "app/GameMgr.h"
#include "foundation/ConfigMgr.h"
#include "foundation/Constants.h"
#include "foundation/FileSystem.h"
#include "resources/AssetsObscureUtil.h"
#include "ui/UIMgr.h"

#include "platform/engine/Application.h"
#include "platform/engine/Transform.h"
#include "platform/engine/Vector3.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace {

using engine::GameObject;
using engine::Ref;
using engine::Transform;
using engine::Vector3;
using rpg::ResourceMgr;
using rpg::UIMgr;
using rpgtest::kPrefabs;
using rpgtest::Names;
using Instances = ResourceMgr::Instances;

// The fixture packs no bundle for this path, so its pools hold only what a test recycles.
constexpr const char* kFx = "Assets/Content/FX";
constexpr const char* kUI = "Assets/Content/UI/Common";

// Fixture for the pool tests. The helpers hold instances by Ref, which compares equal to nullptr
// once its object is destroyed; that is how the tests tell a pooled instance from one turned away.
class ResourceMgrPoolTest : public rpgtest::ResourceMgrTest {
protected:
    // Serves configuration folders from memory to a fresh configuration manager.
    void ServeConfig(std::map<std::string, std::vector<rpg::ConfigText>> folders) {
        // The old manager and its static state go first, and the new folders must be in place
        // before CreateInstance: the callers ask for InitFinished or read a table right after
        // this, without running a frame.
        rpg::ConfigMgr::DestroyInstance();
        rpg::ConfigMgr::ResetStatics();
        // The whole map is replaced, so a table served by an earlier call is gone unless it is
        // passed again.
        config.folders = std::move(folders);
        config.Xml("Empty", "<root/>");
        config.Install();
        rpg::ConfigMgr::CreateInstance();
    }

    static std::vector<Ref<GameObject>> Objects(int count, const std::string& name = "inst") {
        std::vector<Ref<GameObject>> made;
        for (int i = 0; i < count; ++i) {
            GameObject* go = GameObject::Create(name + std::to_string(i));
            // The index becomes the x coordinate, so each object has its own world position and a
            // check can tell whether moving it under another parent kept it.
            go->transform()->set_position(Vector3(static_cast<float>(i), 1.0f, 0.0f));
            made.emplace_back(go);
        }
        return made;
    }

    // Takes from the pool until it is empty, in the order the pool hands them out.
    static std::vector<Ref<GameObject>> TakeAll(const std::string& path, const std::string& name) {
        std::vector<Ref<GameObject>> taken;
        // The UI take is used for both kinds of pool because it returns null once the pool is
        // empty. GetGOFromPool would make new instances from a template instead, and the loop
        // would not end.
        while (Ref<GameObject> go = Cache().GetUIGoFromPool(path, name)) {
            taken.push_back(go);
        }
        return taken;
    }

    rpgtest::ConfigContent config;
};

TEST_F(ResourceMgrPoolTest, RecycledInstancesWaitUnderTheInactivePoolRootUpToTheLimit) {
    // With a GameMgr object in the scene, the pool root is made as its child.
    GameObject* root = GameObject::Create("GameMgr");
    root->AddComponent<rpg::GameMgr>();
    const std::vector<Ref<GameObject>> objs = Objects(7);
    // One instance goes in inactive, to tell its own active state from the one it gets from the
    // inactive pool root.
    objs[1]->SetActive(false);
    for (const Ref<GameObject>& go : objs) {
        Cache().RecycleGO(kFx, "Hit", go.get());
    }
    Transform* node = Cache().PoolNode();
    EXPECT_EQ(node->gameObject()->name(), "PoolRoot");
    EXPECT_EQ(node->parent(), root->transform());
    EXPECT_FALSE(node->gameObject()->activeSelf());

    // Destruction shows only after a frame, so the seventh instance can be checked as gone only
    // now.
    RunFrames(1);
    EXPECT_EQ(objs[6], nullptr) << "the default limit keeps six";
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        ASSERT_NE(objs[i], nullptr);
        EXPECT_EQ(objs[i]->transform()->parent(), node);
        EXPECT_EQ(objs[i]->transform()->position(), Vector3(static_cast<float>(i), 1.0f, 0.0f));
        EXPECT_EQ(objs[i]->activeSelf(), i != 1) << "the own active state is kept";
        EXPECT_FALSE(objs[i]->activeInHierarchy());
    }
    const std::vector<Ref<GameObject>> taken = TakeAll(kFx, "Hit");
    // Skipping the destroyed objs[6], the reversed range is objs[5] down to objs[0], six instances
    // with the newest first.
    EXPECT_EQ(taken, std::vector<Ref<GameObject>>(objs.rbegin() + 1, objs.rend())) << "last in, first out";
    EXPECT_EQ(taken.front()->transform()->parent(), node) << "taken out as it went in";
    EXPECT_EQ(Cache().LoadingResourceCnt(), 0);

    // A limit set before the first recycle: 1 keeps two.
    Cache().SetGoPoolMaxCacheNum(kFx, "Miss", 1);
    // The first two are kept and misses[2] is turned away, so the pool hands out misses[1] and
    // then misses[0].
    const std::vector<Ref<GameObject>> misses = Objects(3, "miss");
    for (const Ref<GameObject>& go : misses) {
        Cache().RecycleGO(kFx, "Miss", go.get());
    }
    EXPECT_EQ(TakeAll(kFx, "Miss"), (std::vector<Ref<GameObject>>{misses[1], misses[0]}));
}

TEST_F(ResourceMgrPoolTest, RecyclingAnInstanceThatIsAlreadyPooledIsIgnored) {
    // The UI manager supplies the root under which RecycleUIGO parks its instances.
    UIMgr::Instance()->InitMgr();
    for (const bool ui : {false, true}) {
        SCOPED_TRACE(ui ? "RecycleUIGO" : "RecycleGO");
        const std::vector<Ref<GameObject>> objs = Objects(2);
        // The order 0, 0, 1, 0 repeats an instance once while it is on top of the pool and once
        // while it lies below another. A check of the top alone would miss the last one and give
        // 0, 1, 0 instead of 1, 0.
        for (const Ref<GameObject>& go : {objs[0], objs[0], objs[1], objs[0]}) {
            if (ui) {
                Cache().RecycleUIGO(kUI, "Panel", go.get());
            } else {
                Cache().RecycleGO(kFx, "Hit", go.get());
            }
        }
        EXPECT_EQ(TakeAll(ui ? kUI : kFx, ui ? "Panel" : "Hit"), (std::vector<Ref<GameObject>>{objs[1], objs[0]}));
    }

    // Handed back again under another name or path, it stays where it waits.
    const Ref<GameObject> hit = Objects(1, "hit")[0];
    Cache().RecycleGO(kFx, "Hit", hit.get());
    Cache().RecycleGO(kFx, "Miss", hit.get());
    Cache().RecycleUIGO(kUI, "Panel", hit.get());
    EXPECT_EQ(hit->transform()->parent(), Cache().PoolNode());
    // RecycleUIGO deactivates what it takes in, so an instance that is still active shows that the
    // call left it alone.
    EXPECT_TRUE(hit->activeSelf());
    EXPECT_EQ(TakeAll(kFx, "Miss"), std::vector<Ref<GameObject>>{});
    EXPECT_EQ(TakeAll(kUI, "Panel"), std::vector<Ref<GameObject>>{});
    EXPECT_EQ(TakeAll(kFx, "Hit"), std::vector<Ref<GameObject>>{hit});
}

// Follows one name through the three sources of an instance: a template that must load first, the
// pool, and a template already cached. Only an instance made here gets the plain name, zero
// position and unit scale; a pooled one comes back with the transform it went in with.
TEST_F(ResourceMgrPoolTest, GetGOFromPoolAnswersFromThePoolInsideTheCallElseInstantiatesTheTemplate) {
    std::vector<Ref<GameObject>> got;
    const ResourceMgr::PoolAction action = [&](const Ref<GameObject>& go) { got.push_back(go); };

    // Never recycled: the template loads and a new instance follows on a later frame.
    EXPECT_GT(Cache().GetGOFromPool(kPrefabs, "Hero", action), 0);
    EXPECT_TRUE(got.empty());
    ASSERT_TRUE(PumpUntil([&] { return !got.empty(); }));
    const Ref<GameObject> first = got[0];
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->name(), "Hero");
    EXPECT_EQ(first->transform()->localPosition(), Vector3::zero()) << "the template sits at (1, 2, 3)";
    EXPECT_EQ(first->transform()->localScale(), Vector3::one());

    // The moved position is a mark: it would be lost if a take from the pool reset the transform
    // as it is reset for a new instance.
    first->transform()->set_position(Vector3(5, 0, 0));
    Cache().RecycleGO(kPrefabs, "Hero", first.get());
    EXPECT_EQ(Cache().GetGOFromPool(kPrefabs, "Hero", action), 0);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[1], first);
    EXPECT_EQ(first->transform()->position(), Vector3(5, 0, 0));

    // The pool is empty now: the cached template makes a new instance inside the call.
    EXPECT_EQ(Cache().GetGOFromPool(kPrefabs, "Hero", action), 0);
    ASSERT_EQ(got.size(), 3u);
    ASSERT_NE(got[2], nullptr);
    EXPECT_NE(got[2], first);
    EXPECT_EQ(got[2]->name(), "Hero");
    EXPECT_EQ(got[2]->transform()->localPosition(), Vector3::zero());

    // No template: the action gets nothing.
    EXPECT_GT(Cache().GetGOFromPool(kPrefabs, "Ghost", action), 0);
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(got[3], nullptr);

    // An empty name or a missing action returns 0 and starts nothing. The action is not called for
    // the empty name, so got stays at four.
    EXPECT_EQ(Cache().GetGOFromPool(kPrefabs, "", action), 0);
    EXPECT_EQ(Cache().GetGOFromPool(kPrefabs, "Hero", nullptr), 0);
    EXPECT_EQ(got.size(), 4u);
    EXPECT_EQ(Cache().LoadingResourceCnt(), 0);
}

TEST_F(ResourceMgrPoolTest, GetGoesFromPoolTakesEveryNameFromThePoolsOrInstantiatesThemAll) {
    const Names names{"Hero", "Monster"};
    Instances got;
    int calls = 0;
    const rpg::ResourceLoadCallback<Instances> cb = [&](const Instances& r, const std::string& path, const Names& n) {
        got = r;
        ++calls;
        EXPECT_EQ(path, kPrefabs);
        EXPECT_EQ(n, names);
    };
    // The name differs from the template's, so a pooled hero cannot pass for a new instance in the
    // checks below.
    const Ref<GameObject> pooledHero = GameObject::Create("pooled hero");
    Cache().RecycleGO(kPrefabs, "Hero", pooledHero.get());

    // The Monster pool is empty: the hero goes back and both come from the templates.
    EXPECT_GT(Cache().GetGoesFromPool(kPrefabs, names, cb), 0);
    ASSERT_TRUE(PumpUntil([&] { return calls == 1; }));
    ASSERT_EQ(got.size(), 2u);
    for (std::size_t i = 0; i < got.size(); ++i) {
        ASSERT_NE(got[i], nullptr);
        EXPECT_EQ(got[i]->name(), names[i]);
        EXPECT_EQ(got[i]->transform()->localPosition(), Vector3::zero());
        EXPECT_EQ(got[i]->transform()->localScale(), Vector3::one());
    }
    EXPECT_NE(got[0], pooledHero);

    const Ref<GameObject> monster = got[1];
    Cache().RecycleGO(kPrefabs, "Monster", monster.get());
    // Now both pools can serve, so the answer comes inside the call. That pooledHero is in it
    // proves that the failed attempt above put it back.
    EXPECT_EQ(Cache().GetGoesFromPool(kPrefabs, names, cb), 0);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(got, (Instances{pooledHero, monster}));

    // A missing callback, an empty path and an empty list of names each return 0 without a call,
    // so the count stays at two.
    EXPECT_EQ(Cache().GetGoesFromPool(kPrefabs, names, nullptr), 0);
    EXPECT_EQ(Cache().GetGoesFromPool("", names, cb), 0);
    EXPECT_EQ(Cache().GetGoesFromPool(kPrefabs, {}, cb), 0);
    EXPECT_EQ(calls, 2);
}

TEST_F(ResourceMgrPoolTest, GetGoFromPoolCopiesTheTemplateOnTheSpot) {
    EXPECT_EQ(Cache().GetGoFromPool(kPrefabs, ""), nullptr);
    EXPECT_EQ(Cache().GetGoFromPool(kPrefabs, "Ghost"), nullptr);

    // No frame is pumped here, so the template is loaded and copied within the call. Unlike
    // GetGOFromPool, this keeps the (Clone) suffix and the template's own position and scale.
    const Ref<GameObject> copy = Cache().GetGoFromPool(kPrefabs, "Hero");
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->name(), "Hero(Clone)");
    EXPECT_EQ(copy->transform()->position(), Vector3(1, 2, 3));
    EXPECT_EQ(copy->transform()->localScale(), Vector3(2, 2, 2));
    EXPECT_TRUE(Cache().HasAsset(kPrefabs, "Hero")) << "the template is cached";

    // The pool comes before the template: the recycled copy itself is returned. That empties the
    // pool, so the UI take after it gets null even though the template is cached.
    Cache().RecycleGO(kPrefabs, "Hero", copy.get());
    EXPECT_EQ(Cache().GetGoFromPool(kPrefabs, "Hero"), copy);
    EXPECT_EQ(Cache().GetUIGoFromPool(kPrefabs, "Hero"), nullptr) << "a UI take never loads";
}

TEST_F(ResourceMgrPoolTest, UIInstancesWaitUnderTheUIRootDeactivated) {
    // The UI manager has not been initialised yet, so there is no UI root and the instance falls
    // back to the pool root. It is deactivated all the same.
    const std::vector<Ref<GameObject>> early = Objects(1, "early");
    Cache().RecycleUIGO(kUI, "Panel", early[0].get());
    EXPECT_EQ(early[0]->transform()->parent(), Cache().PoolNode()) << "without a UI root, under the pool root";
    EXPECT_FALSE(early[0]->activeSelf());
    EXPECT_EQ(Cache().GetUIGoFromPool(kUI, "Panel"), early[0]);

    UIMgr::Instance()->InitMgr();
    Transform* uiRoot = UIMgr::instance()->UIRootTrans();
    ASSERT_NE(uiRoot, nullptr);
    const std::vector<Ref<GameObject>> panels = Objects(2, "panel");
    Cache().RecycleUIGO(kUI, "Panel", panels[0].get());
    EXPECT_EQ(panels[0]->transform()->parent(), uiRoot);
    EXPECT_FALSE(panels[0]->activeSelf());
    EXPECT_EQ(panels[0]->transform()->position(), Vector3(0, 1, 0));
    EXPECT_EQ(Cache().GetUIGoFromPool(kUI, "Panel"), panels[0]);
    // An instance that has been taken out no longer counts as pooled, so it can be recycled again.
    Cache().RecycleUIGO(kUI, "Panel", panels[0].get());
    EXPECT_EQ(Cache().GetUIGoFromPool(kUI, "Panel"), panels[0]) << "taken out deactivated, as it went in";
    EXPECT_FALSE(panels[0]->activeSelf());
}

TEST_F(ResourceMgrPoolTest, CleanGOPoolDestroysPooledInstancesOnlyAndPoolsWorkAfterwards) {
    UIMgr::Instance()->InitMgr();
    // The first object goes to an ordinary pool, the second to a UI pool under the UI root, and
    // the third stays outside, so one clean must reach both kinds and spare the last.
    const std::vector<Ref<GameObject>> objs = Objects(3);
    Cache().RecycleGO(kFx, "Hit", objs[0].get());
    Cache().RecycleUIGO(kUI, "Panel", objs[1].get());
    Transform* node = Cache().PoolNode();

    Cache().CleanGOPool();
    RunFrames(1);
    EXPECT_EQ(objs[0], nullptr);
    EXPECT_EQ(objs[1], nullptr);
    EXPECT_NE(objs[2], nullptr) << "an instance out of the pools is not touched";
    EXPECT_EQ(Cache().PoolNode(), node) << "the pool root stays";

    // The Panel pool was emptied by the clean; recycling under the same path and name must fill it
    // again.
    Cache().RecycleUIGO(kUI, "Panel", objs[2].get());
    EXPECT_EQ(Cache().GetUIGoFromPool(kUI, "Panel"), objs[2]);
}

TEST_F(ResourceMgrPoolTest, RecyclingWithoutPathOrNameDestroys) {
    struct Case {
        const char* path;
        const char* name;
    };
    // Without a path or a name there is no pool to file the instance under, so both ways of
    // recycling destroy it instead of leaving it in the scene. The result shows after a frame.
    for (const Case& c : {Case{"", "Hit"}, Case{kFx, ""}}) {
        for (const bool ui : {false, true}) {
            SCOPED_TRACE(testing::Message() << "'" << c.path << "' / '" << c.name << "'" << (ui ? " UI" : ""));
            const Ref<GameObject> go = GameObject::Create("go");
            ui ? Cache().RecycleUIGO(c.path, c.name, go.get()) : Cache().RecycleGO(c.path, c.name, go.get());
            RunFrames(1);
            EXPECT_EQ(go, nullptr);
        }
    }
    // A null instance is ignored and takes no place in the pool.
    Cache().RecycleGO(kFx, "Hit", nullptr);
    EXPECT_EQ(Cache().GetUIGoFromPool(kFx, "Hit"), nullptr);
}

TEST_F(ResourceMgrPoolTest, ADestroyedPoolRootIsMadeAgainAndItsDeadInstancesTakeNoPlace) {
    // Six instances fill the pool to its default limit. The test drops its references after the
    // loop, so the pool is left with the old ones.
    for (const Ref<GameObject>& go : Objects(6, "old")) {
        Cache().RecycleGO(kFx, "Hit", go.get());
    }
    const Ref<GameObject> oldRoot = Cache().PoolNode()->gameObject();
    // The pooled instances are children of the root and are destroyed with it at once, while their
    // pool still lists them.
    engine::Object::DestroyImmediate(oldRoot.get());

    // If the six dead entries still counted, the pool would be full and each new instance would be
    // turned away. All six must fit, and recycling makes the missing root again.
    const std::vector<Ref<GameObject>> fresh = Objects(6, "new");
    for (const Ref<GameObject>& go : fresh) {
        Cache().RecycleGO(kFx, "Hit", go.get());
    }
    RunFrames(1);
    EXPECT_EQ(oldRoot, nullptr);
    Transform* node = Cache().PoolNode();
    EXPECT_EQ(node->gameObject()->name(), "PoolRoot");
    EXPECT_FALSE(node->gameObject()->activeSelf());
    EXPECT_EQ(TakeAll(kFx, "Hit"), std::vector<Ref<GameObject>>(fresh.rbegin(), fresh.rend()));
}

TEST_F(ResourceMgrPoolTest, ResidentListsComeFromTheResidentTable) {
    // A title line and a header line come before the rows. Type 1 names a directory and type 2 a
    // full asset name; 0, 3 and a word are skipped, as is the row whose id is x. The id with
    // blanks around the 8 still counts, and the empty and the repeated name do no harm.
    ServeConfig({{rpg::Constants::CsvConfig,
                  {{"ResidentResCfg", "resident resources\n"
                                      "id,name,type\n"
                                      "1,Assets/Content/UI,1\n"
                                      "2,Assets/Content/FX/Hit,2\n"
                                      "x,Assets/Content/NoId,1\n"
                                      "3,Assets/Content/Zero,0\n"
                                      "4,Assets/Content/Three,3\n"
                                      "5,Assets/Content/Word,two\n"
                                      "6,,2\n"
                                      "7,Assets/Content/UI,1\n"
                                      " 8 ,Assets/Content/Padded,2\n"}}}});
    ASSERT_TRUE(rpg::ConfigMgr::InitFinished());
    Cache().ReadResidentResCfg();
    struct Case {
        const char* fullPath;
        bool resident;
    };
    // A directory covers only the assets directly in it: UI/Button is resident, UI/Sub/Button is
    // not. For the rejected rows both the name itself and an asset below it are tried where the
    // row could have been taken as either type.
    const Case cases[] = {
        {"Assets/Content/UI/Button", true}, {"Assets/Content/UI/Sub/Button", false}, {"Assets/Content/FX/Hit", true},
        {"Assets/Content/FX/Miss", false},  {"Assets/Content/Padded", true},         {"Assets/Content/NoId/a", false},
        {"Assets/Content/Zero/a", false},   {"Assets/Content/Zero", false},          {"Assets/Content/Three/a", false},
        {"Assets/Content/Three", false},    {"Assets/Content/Word/a", false},        {"Assets/Content/Word", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Cache().IsResidentRes(c.fullPath), c.resident) << c.fullPath;
    }
    EXPECT_TRUE(Cache().IsResidentRes("Assets/Content/FX", "Hit"));

    // Reading again replaces the lists: a table without a type column names nothing.
    ServeConfig(
        {{rpg::Constants::CsvConfig, {{"ResidentResCfg", "resident resources\nid,name\n1,Assets/Content/UI\n"}}}});
    Cache().ReadResidentResCfg();
    EXPECT_FALSE(Cache().IsResidentRes("Assets/Content/UI/Button"));

    // The directory is made resident again first, so the false at the end shows that a missing
    // table clears the lists and not that they were empty already.
    ServeConfig({{rpg::Constants::CsvConfig,
                  {{"ResidentResCfg", "resident resources\nid,name,type\n1,Assets/Content/UI,1\n"}}}});
    Cache().ReadResidentResCfg();
    ASSERT_TRUE(Cache().IsResidentRes("Assets/Content/UI/Button"));
    ServeConfig({{rpg::Constants::CsvConfig, {{"OtherCfg", "other\nid,a\n1,2\n"}}}});
    Cache().ReadResidentResCfg();
    EXPECT_FALSE(Cache().IsResidentRes("Assets/Content/UI/Button")) << "no table, nothing resident";
}

// The sample package the build packs: its resident table, effects and UI templates.
class SamplePoolTest : public rpgtest::FoundationTest {
protected:
    static constexpr const char* kEffects = "Assets/Content/Effects";

    void SetUp() override {
        FoundationTest::SetUp();
        engine::Application::set_dataPath(std::string(RPG_BINARY_DIR) + "/sample-package");
        // The reset follows the change of data path and comes before the first load, so the loader
        // starts on the sample package without results kept from another path.
        rpg::FileSystem::ResetCache();
        bool ready = false;
        rpg::AssetsMgr::Instance()->InitDependenciesAsync([&](bool ok) { ready = ok; });
        ASSERT_TRUE(FramesUntil([&] { return ready; }));
    }
    static bool FramesUntil(const std::function<bool()>& done) {
        for (int frame = 0; frame < 100 && !done(); ++frame) {
            RunFrames(1);
        }
        return done();
    }

    static Ref<GameObject> Take(const std::string& path, const std::string& name) {
        Ref<GameObject> got;
        // A separate flag is needed because null is a possible answer, so got alone cannot tell
        // whether the action has run.
        bool answered = false;
        ResourceMgr::Instance().GetGOFromPool(path, name, [&](const Ref<GameObject>& go) {
            got = go;
            answered = true;
        });
        EXPECT_TRUE(FramesUntil([&] { return answered; })) << name;
        return got;
    }
};

TEST_F(SamplePoolTest, ResidentTemplatesSurviveClearAllResourceAndThePoolsEmpty) {
    ResourceMgr& cache = ResourceMgr::Instance();
    // Here the configuration comes from the package and is ready only after some frames. The
    // resident lists must be read before ClearAllResource, which spares the assets they name.
    rpg::ConfigMgr::CreateInstance();
    ASSERT_TRUE(FramesUntil([] { return rpg::ConfigMgr::InitFinished(); }));
    cache.ReadResidentResCfg();

    const Ref<GameObject> spark = Take(kEffects, "HitSpark");
    const Ref<GameObject> click = Take(kEffects, "ClickEffect");
    const Ref<GameObject> text = Take(kUI, "DamageText");
    ASSERT_TRUE(spark && click && text);
    EXPECT_EQ(spark->transform()->childCount(), 1);
    // The spark and the text wait in pools while the click stays out, so the clear has to destroy
    // the first two and leave the third. The text's template is resident, but that does not
    // protect its pooled instance.
    cache.RecycleGO(kEffects, "HitSpark", spark.get());
    cache.RecycleUIGO(kUI, "DamageText", text.get());

    cache.ClearAllResource();
    EXPECT_TRUE(cache.HasAsset(kEffects, "ClickEffect")) << "a resident asset";
    EXPECT_TRUE(cache.HasAsset(kUI, "DamageText")) << "an asset of a resident directory";
    EXPECT_FALSE(cache.HasAsset(kEffects, "HitSpark"));
    RunFrames(1);
    EXPECT_EQ(spark, nullptr) << "pooled instances go with the pools";
    EXPECT_EQ(text, nullptr);
    EXPECT_NE(click, nullptr);
    EXPECT_EQ(cache.GetUIGoFromPool(kEffects, "HitSpark"), nullptr);

    // The resident template answers inside the call; the cleared one loads again.
    EXPECT_EQ(cache.GetGOFromPool(kEffects, "ClickEffect", [](const Ref<GameObject>&) {}), 0);
    EXPECT_GT(cache.GetGOFromPool(kEffects, "HitSpark", [](const Ref<GameObject>&) {}), 0);
}

} // namespace
