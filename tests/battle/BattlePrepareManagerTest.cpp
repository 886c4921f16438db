// The battle preparation: the row caches, what a buff's timeline makes it queue, and the
// loads that put the queued assets into the resource cache before a battle starts.
#include "tests/fighter/BattleAttrTest.h"

#include "actors/ActorData.h"
#include "battle/BattlePrepareManager.h"
#include "fighter/Fighter.h"
#include "foundation/ECoreEventType.h"
#include "presentation/EffectData.h"
#include "resources/AssetsMgr.h"
#include "resources/ResourceMgr.h"
#include "skills/BaseSkill.h"
#include "skills/BuffData.h"
#include "skills/SkillManager.h"
#include "tests/fixtures/ContentPackage.h"
#include "tests/fixtures/EventRecorder.h"

#include "platform/engine/AssetRecords.h"
#include "platform/engine/GameObject.h"

#include <bit>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace rpg {
namespace {

using Ids = std::vector<std::int32_t>;
using Names = std::vector<std::string>;
using Prepare = BattlePrepareManager;

// PrecacheModel is called with the actor type as a plain integer.
std::int32_t Type(ActorType type) {
    return static_cast<std::int32_t>(type);
}

// A float's bits, so that progress values compare exactly.
std::string Bits(float value) {
    // Printing the float itself would keep six decimals, and two neighbouring values near 0.9
    // would read the same.
    return std::to_string(std::bit_cast<std::uint32_t>(value));
}

// The two overloads differ in valueType: a number is marked "int", a text has it empty. A quoted
// literal picks the text overload.
std::string Param(const std::string& name, int value) {
    return R"(<param name=")" + name + R"(" value=")" + std::to_string(value) + R"(" valueType="int"/>)";
}

std::string Param(const std::string& name, const std::string& value) {
    return R"(<param name=")" + name + R"(" value=")" + value + R"(" valueType=""/>)";
}

// Events all start at frame 1, so their order in the string is the order that the expected lists
// follow.
std::string Event(int type, const std::string& params) {
    return R"(<event startFrame="1" type=")" + std::to_string(type) + R"(">)" + params + "</event>";
}

// --- rows and what they queue ---

class BattlePrepareRowsTest : public rpgtest::BattleAttrTest {
protected:
    struct Case {
        const char* what;
        // The id names the BuffCfg row and the timeline alike.
        int buffId;
        std::string events; // empty: a buff without a timeline
        Ids effects;
        Ids bullets;
        Names sounds;
        Ids buffIds;
        int cloneBossId = 0;
    };

    // The table is used twice: SetUp writes a timeline from each case that has events, and the
    // test then collects from the same cases. A new case therefore also needs its row in BuffCfg.
    static std::vector<Case> Cases() {
        // Lists keep the order of first use. Parameters count only on the event types that read
        // them: 599 and 299 on type 49, 598 on type 15 and the buffid on type 47 appear in no
        // expected list.
        return {
            {"sounds, once each, empty ones skipped",
             4001,
             Event(2, Param("sound", "hit")) + Event(2, Param("sound", "")) + Event(2, Param("sound", "hit")) +
                 Event(2, Param("sound", "slash")),
             {},
             {},
             {"hit", "slash"},
             {}},
            {"the three effect kinds, ids above 0 once each",
             4002,
             Event(4, Param("effect", 501)) + Event(33, Param("effect", 502)) + Event(36, Param("effect", 501)) +
                 Event(4, Param("effect", 0)) + Event(36, Param("effect", -3)),
             {501, 502},
             {},
             {},
             {}},
            {"buff events give the linked ids",
             4003,
             Event(7, Param("buffid", 4002)) + Event(7, Param("buffid", 0)) + Event(7, Param("buffid", 4002)) +
                 Event(7, Param("buffid", 4001)),
             {},
             {},
             {},
             {4002, 4001}},
            {"hit-like events: bullet, hit effect, effect and sound",
             4004,
             Event(44, Param("hiteffect", 511)) + Event(46, Param("hiteffect", 512) + Param("effect", 513)) +
                 Event(47, Param("bulletid", 201) + Param("sound", "slash") + Param("buffid", 4003)) +
                 Event(48, Param("bulletid", 201) + Param("effect", 511)) + Event(45, Param("bulletid", 202)) +
                 Event(49, Param("effect", 599) + Param("bulletid", 299)),
             {511, 512, 513},
             {201, 202},
             {"slash"},
             {}},
            {"a clone: its effect, and its NPC becomes the clone boss",
             4005,
             Event(51, Param("effect", 521) + Param("npcId", 2012)) + Event(15, Param("effect", 598)),
             {521},
             {},
             {},
             {},
             2012},
            {"then the functions' effects, then the mark's even when listed",
             4006,
             Event(4, Param("effect", 531)),
             {531, 532, 533, 531},
             {},
             {},
             {}},
            {"a mark that consumes layers adds no effect", 4007, Event(4, Param("effect", 541)), {541}, {}, {}, {}},
            {"no timeline: nothing, not even the functions' effects", 4008, "", {}, {}, {}, {}},
        };
    }

    void SetUp() override {
        BattleAttrTest::SetUp();
        // Buff 4006 brings together the three sources of effects: its timeline gives 531,
        // functions 9001 and 9002 give 532 and 533, and mark 7 gives 531 again. The mark of 4007
        // has -1 in the second place, where 4006 has 2, and so adds nothing.
        Table("BuffCfg", "id,Function,ExtendFunction,Mark,MarkExtend\n"
                         "4001,,,,\n4002,,,,\n4003,,,,\n4004,,,,\n4005,,,,\n"
                         "4006,9001:1;9002:1,,7:2:1,\n"
                         "4007,,,7:-1:1,\n"
                         "4008,9001:1,,,\n"
                         // a buff cast by another buff's timeline, with a timeline per gender
                         "4101,,,,\n4102,,,,\n");
        // An EndEffect of 0 is skipped, and the 532 that ends 9002 is already listed from 9001, so
        // the functions add just two ids.
        Table("FunctionCfg", "id,Type,Effect,EndEffect\n9001,1,532,0\n9002,1,533,532\n");
        // A skill whose own buff 4101 casts 4102 from its timeline.
        Table("SkillCfg", "id,Name,Icon,SkillType\n7001,skill_cast,icon_cast,1\n");
        Table("SkillLvCfg", "id,Cost,CD,Buffs\n7001001,0,1,4101\n");
        Table("MarkCfg", "id,Icon,MaxLayer,EffectId\n7,,5,531\n");
        // Effect 503 has a row with an empty name, while 504, 531 and the 55x ids have no row at
        // all. The tests need both kinds.
        Table("EffectCfg", "id,Effect,Link,LifeTime\n501,FxA,,1\n502,FxB,,1\n503,,,1\n");
        // Bullet 202 has no prefab: its row is cached but it puts nothing in the queue.
        Table("BulletCfg", "id,Prefab,FlyDuration\n201,BoltFx,0.5\n202,,0.5\n");
        std::string timelines = "<FrameEvent>";
        for (const Case& c : Cases()) {
            // Buff 4008 must get no timeline element at all, which is not the same as an empty
            // one.
            if (!c.events.empty()) {
                timelines +=
                    R"(<timeline id=")" + std::to_string(c.buffId) + R"(" endFrame="30">)" + c.events + "</timeline>";
            }
        }
        timelines += R"(<timeline id="4101" endFrame="30">)" + Event(7, Param("buffid", 4102)) + "</timeline>";
        timelines +=
            R"(<timeline id="4102" endFrame="30" gender="1">)" + Event(4, Param("effect", 551)) + "</timeline>";
        // The two timelines of 4102 differ in length and in effects: 30 frames with one effect for
        // gender 1, 40 frames with two for gender 2. Either number tells which one was parsed.
        timelines += R"(<timeline id="4102" endFrame="40" gender="2">)" + Event(4, Param("effect", 552)) +
                     Event(4, Param("effect", 553)) + "</timeline>";
        content.Xml("buff_prepare", timelines + "</FrameEvent>");
        Load();
    }

    static Prepare& Manager() { return Prepare::Instance(); }
};

TEST_F(BattlePrepareRowsTest, EachEventKindCollectsWhatItRefersTo) {
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.what);
        // The second argument is the gender. These timelines name none, so it does not matter
        // here.
        BuffData data(c.buffId, 2, 0, 0, 0);
        const Prepare::BuffAssets assets = Prepare::CollectBuffAssets(data);
        EXPECT_EQ(assets.effects, c.effects);
        EXPECT_EQ(assets.bullets, c.bullets);
        EXPECT_EQ(assets.sounds, c.sounds);
        EXPECT_EQ(assets.buffIds, c.buffIds);
        // The clone boss is read from the buff row itself, not from the returned lists, so it has
        // to be checked after the collecting.
        EXPECT_EQ(data.cloneBossId, c.cloneBossId);
    }
}

TEST_F(BattlePrepareRowsTest, APrecachedBuffQueuesItsEffectsAndFollowsItsLinksWithGenderTwo) {
    Prepare& prepare = Manager();
    // Only 4101 is asked for, with gender 1. Its timeline casts 4102, which is precached along
    // with it but with gender 2.
    const std::shared_ptr<BuffData> caster = prepare.PrecacheBuff(4101, 1, 0, 0, 0);
    ASSERT_NE(caster, nullptr);
    // Despite its name, PopBuffData leaves the row in the cache: the request for 4102 below gets
    // the same object.
    const std::shared_ptr<BuffData> linked = prepare.PopBuffData(4102);
    ASSERT_NE(linked, nullptr) << "cast by the timeline, so precached too";
    EXPECT_EQ(linked->totalFrame, 40) << "the male timeline, whatever the first caller's gender";
    // Keyed by id alone: a later request of another gender gets the same row.
    EXPECT_EQ(prepare.PrecacheBuff(4102, 1, 0, 0, 0), linked);
    EXPECT_EQ(prepare.CacheBuffCnt(), 2u);
    // Effect rows 552 and 553 have no row: cached, invalid, their empty names not queued.
    EXPECT_EQ(prepare.CacheEffectCnt(), 2u);
    EXPECT_TRUE(prepare.PrecacheAssetList().empty());

    const auto fighter = Sync(Actor(Kind::Hero), 0);
    // The log is emptied here so that only messages from the cast itself are looked at.
    log.Clear();
    EXPECT_NE(fighter->CastBuff(nullptr, 4102, 1), nullptr) << "castable: it is in the cache";
    EXPECT_FALSE(log.Has(engine::LogType::Error, "配置不存在"));

    // A buff's effects go to the effects folder once each, in order.
    prepare.Clear();
    (void)prepare.PrecacheBuff(4002, 2, 0, 0, 0);
    (void)prepare.PrecacheBuff(4006, 2, 0, 0, 0);
    // 4002 gives effects 501 and 502, hence FxA and FxB. The three effects of 4006 have no row, so
    // they raise the count of cached rows to five but queue no name.
    const Prepare::AssetQueue expected = {{Prepare::kEffectPath, {"FxA", "FxB"}}};
    EXPECT_EQ(prepare.PrecacheAssetList(), expected);
    EXPECT_EQ(prepare.CacheEffectCnt(), 5u) << "501, 502, 531, 532, 533";
    // The bullets' rows are cached and their effects queued in the same folder.
    (void)prepare.PrecacheBuff(4004, 2, 0, 0, 0);
    // Of what 4004 refers to only BoltFx is added: its hit effects have no rows, bullet 202 has no
    // prefab, and its sound opens no folder in this queue.
    const Prepare::AssetQueue withBullet = {{Prepare::kEffectPath, {"FxA", "FxB", "BoltFx"}}};
    EXPECT_EQ(prepare.PrecacheAssetList(), withBullet);
    EXPECT_EQ(prepare.CacheBulletCnt(), 2u);
    // 4003 has a row and a timeline, but nobody has precached it since the Clear. The call works
    // on cached buffs only and does not load one itself.
    EXPECT_EQ(prepare.PrecacheBuffAssets(4003), Ids{}) << "not cached: nothing";
}

TEST_F(BattlePrepareRowsTest, ASkillCachesTheBuffsItsEventsCastInItsOwnersForm) {
    Prepare& prepare = Manager();
    // Loaded for a woman (the skill manager's load), and prepared for her as her fighter is made.
    const auto woman = Actor(Kind::Hero);
    // The gender is set before the skill manager is made, so that the skills are loaded for her
    // from the start.
    woman->set_Gender(1);
    woman->mSkillMgr = std::make_shared<SkillManager>(woman);
    woman->mSkillMgr->InitializeSkill(std::nullopt, std::vector<SkillParam>{{7001, 1}});
    const std::shared_ptr<BaseSkill> skill = woman->mSkillMgr->GetSkill(1);
    ASSERT_NE(skill, nullptr);
    // Whatever the manager's own load has cached is dropped, so that the next checks show the work
    // of this one call.
    prepare.Clear();
    skill->Load(1, 0, 0, 0);
    ASSERT_NE(prepare.PopBuffData(4102), nullptr) << "the load precaches what it parsed";
    EXPECT_EQ(prepare.PopBuffData(4102)->totalFrame, 30) << "her timeline, not the men's 40 frames";
    // Cleared again, so that 4102 can only come back through the making of the fighter.
    prepare.Clear();
    const auto made = Fighter::CreateFighter(battle->FighterMgr, woman, 0, nullptr);
    ASSERT_NE(made, nullptr);
    ASSERT_NE(prepare.PopBuffData(4102), nullptr);
    EXPECT_EQ(prepare.PopBuffData(4102)->totalFrame, 30);
    // PrecacheBuff would have put 4101 in the cache as well. On the skill's path only the buffs
    // that its timeline casts go there.
    EXPECT_EQ(prepare.PopBuffData(4101), nullptr) << "the skill holds its own buff itself";
    // The fighter was made directly and not through Sync, so the test ends it itself.
    made->Destroy();
}

TEST_F(BattlePrepareRowsTest, EffectRowsAreCachedByIdAndOnlyPrecacheEffectQueuesAnEmptyName) {
    Prepare& prepare = Manager();
    EXPECT_EQ(prepare.PopEffectData(501, false)->effect, "FxA");
    EXPECT_EQ(prepare.CacheEffectCnt(), 0u) << "without autoPrecache the row is not cached";
    // Both pointers live until the comparison is done, so different addresses do mean two
    // separately read rows.
    EXPECT_NE(prepare.PopEffectData(501, false), prepare.PopEffectData(501, false));
    EXPECT_TRUE(prepare.PrecacheAssetList().empty());

    // With autoPrecache the row is kept and its name is queued too, which is why FxA stands before
    // FxB below although 501 comes last in that call.
    const std::shared_ptr<EffectData> cached = prepare.PopEffectData(501, true);
    EXPECT_EQ(cached->effect, "FxA");
    // The flag matters only for a row not cached yet; a cached one is returned either way.
    EXPECT_EQ(prepare.PopEffectData(501, false), cached);
    EXPECT_EQ(prepare.CacheEffectCnt(), 1u);

    // 503 has a row without an object: PrecacheEffects leaves its name out.
    prepare.PrecacheEffects({503, 502, 501});
    Prepare::AssetQueue expected = {{Prepare::kEffectPath, {"FxA", "FxB"}}};
    EXPECT_EQ(prepare.PrecacheAssetList(), expected);
    // PrecacheEffect queues whatever name the row has, the empty one too (a kept quirk), but
    // only for an id it has not cached yet.
    prepare.PrecacheEffect(503);
    prepare.PrecacheEffect(504);
    prepare.PrecacheEffect(501);
    // The empty name stands in the queue once, although both 503 and 504 have one: a folder's
    // names are not repeated.
    expected = {{Prepare::kEffectPath, {"FxA", "FxB", ""}}};
    EXPECT_EQ(prepare.PrecacheAssetList(), expected);
    // Rows 501 to 504. An id without a row takes a place in the cache as well.
    EXPECT_EQ(prepare.CacheEffectCnt(), 4u);
    // A missing row gives an object that is not valid, not a null pointer, so callers have to ask
    // Valid().
    EXPECT_FALSE(prepare.PopEffectData(504, true)->Valid());
}

// --- loads ---

constexpr const char* kOtherPath = "Assets/Content/Prefabs/Other";

// A packed package with effect, model, controller, UI and anim templates, and a loader that
// has read it.
class BattlePrepareLoadTest : public rpgtest::ConfigTest {
protected:
    using Objects = std::vector<engine::Ref<engine::GameObject>>;

    void SetUp() override {
        ConfigTest::SetUp();
        rpgtest::ContentPackage package(temp.path());
        // A prefab here is no more than a name, which is enough to load it and to find it in its
        // pool.
        const auto prefab = [&package](const std::string& path, const std::string& name) {
            package.Source(path + "/" + name + ".prefab", R"({"name": ")" + name + R"("})");
        };
        for (const char* name : {"FxA", "FxB", "FxC"}) {
            prefab(Prepare::kEffectPath, name);
        }
        for (const char* name : {"Hero", "Wolf", "Fairy", "Cat"}) {
            prefab(Prepare::kModelPath, name);
        }
        prefab(Prepare::kUIPath, "Hud");
        prefab(Prepare::kAnimPath, "Swing");
        prefab(kOtherPath, "Crate");
        package.Source(Prepare::kAnimatorPath + "/Wolf.controller", R"({"states": [{"name": "f_idle"}]})");
        // Each folder becomes a bundle of its own. A folder left out of this list would not be
        // packed, and its assets could not be loaded.
        nlohmann::json bundles = nlohmann::json::array();
        for (const std::string& dir : {Prepare::kEffectPath, Prepare::kModelPath, Prepare::kUIPath, Prepare::kAnimPath,
                                       Prepare::kAnimatorPath, std::string(kOtherPath)}) {
            bundles.push_back({{"directory", dir}});
        }
        // The pack has to be complete before the loader reads its dependencies further down.
        ASSERT_TRUE(package.Pack({{"bundles", bundles}}).ok);
        // Here 503 names a real prefab, FxC, unlike the row of the same id in the tests above.
        content.Table("EffectCfg", "effects\nid,Effect\n501,FxA\n502,FxB\n503,FxC\n");
        content.Xml("Empty", "<root/>");
        (void)ConfigMgr::Instance();
        ASSERT_TRUE(ConfigMgr::InitFinished());
        bool ready = false;
        AssetsMgr::Instance()->InitDependenciesAsync([&](bool ok) { ready = ok; });
        // The loader answers on a later frame and writes to a local variable, so SetUp waits for
        // it before going on.
        ASSERT_TRUE(PumpUntil([&] { return ready; }));
        // Both events go into one list, so the tests can check their order as well as their
        // number. Progress is stored as bits, completion as "true" or "false".
        events.ListenData<float>(ECoreEventType::EID_LOAD_PROGRESS,
                                 [](const CoreEvent<float>& e) { return Bits(e.Data()); });
        events.ListenData<bool>(ECoreEventType::EID_PREPARE_LOAD_OK,
                                [](const CoreEvent<bool>& e) { return e.Data() ? "true" : "false"; });
    }

    // Runs frames until the condition holds, at most a hundred.
    static bool PumpUntil(const std::function<bool()>& done) {
        // The condition is tested before each frame, so one that already holds costs no frame. The
        // last call gives the result, and running out of frames shows as false.
        for (int frame = 0; frame < 100 && !done(); ++frame) {
            RunFrames(1);
        }
        return done();
    }

    // This asks the resource cache, not the preparation. After a Clear the two disagree: IsLoading
    // is false while the cache still waits for the old requests.
    static bool Loaded() { return ResourceMgr::Instance().LoadingResourceCnt() == 0; }
    static ResourceMgr& Cache() { return ResourceMgr::Instance(); }
    static Prepare& Manager() { return Prepare::Instance(); }

    // The sequence id the next request will get: one spent on a load of a missing name.
    static std::int64_t NextSeqId() {
        // Sequence ids rise by one with each request, so the id after the probe's belongs to the
        // next load. Nothing else may be requested between this call and the one under test.
        const std::int64_t probe = Cache().LoadAsset<Objects>([](const Objects&, const std::string&, const Names&) {},
                                                              kOtherPath, {"Missing"});
        return probe + 1;
    }

    // The number of pooled instances of a name, handed back afterwards.
    static int Pooled(const std::string& path, const std::string& name) {
        std::vector<engine::Ref<engine::GameObject>> taken;
        // All instances are taken out before any goes back. Recycling inside this loop would hand
        // out the same object for ever.
        while (engine::Ref<engine::GameObject> go = Cache().GetUIGoFromPool(path, name)) {
            taken.push_back(go);
        }
        // Putting them back leaves the pool as it was, so a test may count and then still fetch an
        // instance.
        for (const auto& go : taken) {
            Cache().RecycleGO(path, name, go.get());
        }
        return static_cast<int>(taken.size());
    }

    rpgtest::EventRecorder events;
};

using Entry = rpgtest::EventRecorder::Entry;

TEST_F(BattlePrepareLoadTest, WithNothingQueuedTheLoadIsDoneInsideTheCall) {
    Prepare& prepare = Manager();
    prepare.StartLoad();
    // Without tasks there is no progress event, only the completion, and it arrives before
    // StartLoad returns. A listener therefore has to be in place before the call.
    EXPECT_EQ(events.Entries(), (std::vector<Entry>{{ECoreEventType::EID_PREPARE_LOAD_OK, "true"}}));
    EXPECT_FALSE(prepare.IsLoading());
    EXPECT_EQ(prepare.LoadTaskCnt(), 0);
    // The preparation covers the stretch from 0.4 to 0.9 of the progress. With no tasks it stays
    // at its start.
    EXPECT_EQ(prepare.LoadingProgress(), 0.4f);
}

TEST_F(BattlePrepareLoadTest, TasksGoOutInOrderAndReportProgressInEqualSingleSteps) {
    Prepare& prepare = Manager();
    // Folders in order of first use, a name once per folder; the lists in their fixed order.
    prepare.PrecacheAssets(kOtherPath, {"Crate"});
    // 502 comes first on purpose: the names must go out as FxB, FxA, in the order asked for and
    // not sorted by id.
    prepare.PrecacheEffects({502, 501});
    // Crate is already queued in this folder and is not doubled. Missing2 has no prefab, yet it is
    // requested, and its task still has to finish and count.
    prepare.PrecacheAssets(kOtherPath, {"Crate", "Missing2"});
    // The models are queued in another order than the one they load in, which is hero, monster,
    // fellow, pet.
    prepare.PrecacheModel("Cat", Type(ActorType::Pet));
    prepare.PrecacheModel("Wolf", Type(ActorType::Monster));
    prepare.PrecacheModel("Wolf", Type(ActorType::Monster));
    prepare.PrecacheModel("Fairy", Type(ActorType::Fellow));
    prepare.PrecacheModel("Hero", Type(ActorType::Hero));
    // The second Hero, with type None, must not lead to a ninth task.
    prepare.PrecacheModel("Hero", Type(ActorType::None));
    // The empty name and the repeated one are dropped, which leaves a single Hud.
    prepare.PrecacheUIPrefabs({"Hud", "", "Hud"});
    prepare.PrecacheAnimatorCtrl("Wolf");
    prepare.PrecacheAnimatorCtrl("");

    // Taken right before StartLoad, so that the first task gets exactly this id.
    const std::int64_t first = NextSeqId();
    prepare.StartLoad();
    EXPECT_TRUE(events.Entries().empty()) << "the loads answer on later frames";
    EXPECT_TRUE(prepare.IsLoading());
    // Two asset folders, the controllers, the UI prefabs and four model lists make eight. A task
    // is a folder with its names, not a single asset.
    ASSERT_EQ(prepare.LoadTaskCnt(), 8);
    const std::vector<std::pair<std::string, Names>> expected = {
        {kOtherPath, {"Crate", "Missing2"}}, {Prepare::kEffectPath, {"FxB", "FxA"}}, {Prepare::kAnimatorPath, {"Wolf"}},
        {Prepare::kUIPath, {"Hud"}},         {Prepare::kModelPath, {"Hero"}},        {Prepare::kModelPath, {"Wolf"}},
        {Prepare::kModelPath, {"Fairy"}},    {Prepare::kModelPath, {"Cat"}},
    };
    for (std::size_t i = 0; i < expected.size(); ++i) {
        // A task can be looked up only while it is pending, so the check runs before any frame
        // does.
        const LoadingResourceInfo* task = Cache().FindLoadingResourceInfoBySeqId(first + static_cast<std::int64_t>(i));
        ASSERT_NE(task, nullptr) << i;
        EXPECT_EQ(std::make_pair(task->assetPath, task->assetNames), expected[i]) << i;
    }
    // StartLoad takes the names out of the lists as it sends them. What is queued from here on
    // belongs to the next load.
    EXPECT_TRUE(prepare.PrecacheAssetList().empty());
    EXPECT_TRUE(prepare.mPrecacheCtrls.empty());
    EXPECT_TRUE(prepare.mPrecacheUIPrefabs.empty());
    EXPECT_TRUE(prepare.mPrecacheMonsterModels.empty());

    // The completion event alone is not enough to wait for, since the probe's request in the cache
    // has to be answered too.
    ASSERT_TRUE(PumpUntil([this] { return events.Count(ECoreEventType::EID_PREPARE_LOAD_OK) > 0 && Loaded(); }));
    ASSERT_EQ(events.Entries().size(), 9u);
    float progress = 0.4f;
    // Eight tasks share 0.5, so a step is 0.0625 and the values run 0.4625, 0.525 and so on up to
    // 0.9.
    const float step = 0.5f / 8.0f;
    for (std::size_t i = 0; i < 8; ++i) {
        // The steps are summed one after another, because the bits are compared and 0.4f + 8 *
        // step may round differently.
        progress += step;
        EXPECT_EQ(events.Entries()[i], (Entry{ECoreEventType::EID_LOAD_PROGRESS, Bits(progress)}));
    }
    EXPECT_EQ(events.Entries()[8], (Entry{ECoreEventType::EID_PREPARE_LOAD_OK, "true"}));
    EXPECT_FALSE(prepare.IsLoading());
    // A sum of eight steps may miss 0.9f by a last bit, so this comparison leaves room for it.
    EXPECT_FLOAT_EQ(prepare.LoadingProgress(), 0.9f);

    // Each loaded template waits in its pool as one instance; controllers are not pooled.
    for (const auto& [path, name] : std::vector<std::pair<std::string, std::string>>{{kOtherPath, "Crate"},
                                                                                     {Prepare::kEffectPath, "FxA"},
                                                                                     {Prepare::kUIPath, "Hud"},
                                                                                     {Prepare::kModelPath, "Cat"}}) {
        EXPECT_EQ(Pooled(path, name), 1) << name;
    }
    // Cached now, so queued no more.
    prepare.PrecacheEffects({501});
    // The same names and types as before now leave the lists empty, because the assets are found
    // in the resource cache.
    prepare.PrecacheModel("Wolf", Type(ActorType::Monster));
    prepare.PrecacheAnimatorCtrl("Wolf");
    prepare.PrecacheUIPrefab("Hud");
    EXPECT_TRUE(prepare.PrecacheAssetList().empty());
    EXPECT_TRUE(prepare.mPrecacheMonsterModels.empty());
    EXPECT_TRUE(prepare.mPrecacheCtrls.empty());
    EXPECT_TRUE(prepare.mPrecacheUIPrefabs.empty());
}

TEST_F(BattlePrepareLoadTest, ThreeTasksStepFromPointFourToPointNine) {
    Prepare& prepare = Manager();
    prepare.PrecacheEffects({501});
    prepare.PrecacheModel("Wolf", Type(ActorType::Monster));
    prepare.PrecacheModel("Cat", Type(ActorType::Pet));
    prepare.StartLoad();
    ASSERT_TRUE(PumpUntil([this] { return events.Count(ECoreEventType::EID_PREPARE_LOAD_OK) > 0; }));
    // A third of 0.5 has no exact float, so this case shows the rounding that a step of 0.0625
    // hides.
    const float step = 0.5f / 3.0f;
    // Added from left to right, one step at a time, as the progress itself grows. A shorter
    // formula such as 0.4f + 3 * step could differ in the last bit and fail the comparison of
    // bits.
    const float values[] = {0.4f + step, 0.4f + step + step, 0.4f + step + step + step};
    const std::vector<Entry> expected = {
        {ECoreEventType::EID_LOAD_PROGRESS, Bits(values[0])},
        {ECoreEventType::EID_LOAD_PROGRESS, Bits(values[1])},
        {ECoreEventType::EID_LOAD_PROGRESS, Bits(values[2])},
        {ECoreEventType::EID_PREPARE_LOAD_OK, "true"},
    };
    EXPECT_EQ(events.Entries(), expected);
    // The bits above say little to a reader, so these lines give the same values in decimals.
    EXPECT_NEAR(values[0], 0.5666667, 1e-6);
    EXPECT_NEAR(values[1], 0.7333333, 1e-6);
    EXPECT_NEAR(values[2], 0.9, 1e-6);
    EXPECT_EQ(prepare.LoadingProgress(), values[2]) << "single precision, step by step";
}

TEST_F(BattlePrepareLoadTest, ACompletionAfterClearOnlyPoolsItsObject) {
    Prepare& prepare = Manager();
    prepare.PrecacheEffects({501, 502});
    prepare.PrecacheModel("Wolf", Type(ActorType::Monster));
    prepare.StartLoad();
    // Both effects share one folder and so one task; the wolf is the other.
    ASSERT_EQ(prepare.LoadTaskCnt(), 2);
    // The battle is disposed before its loads answer; the next one queues its own.
    prepare.Clear();
    EXPECT_FALSE(prepare.IsLoading());
    prepare.PrecacheModel("Hero", Type(ActorType::Hero));
    // Were a stale answer counted, 326 would come with the first of them, before the hero.
    rpgtest::EventRecorder heroAtDone;
    // This second recorder notes at the moment of completion whether the hero is in the cache. The
    // order of events alone could not show that.
    heroAtDone.Listen<bool>(ECoreEventType::EID_PREPARE_LOAD_OK, [] {
        return std::string(ResourceMgr::Instance().HasAsset(Prepare::kModelPath, "Hero") ? "hero in" : "hero out");
    });
    prepare.StartLoad();
    // The two tasks of the cleared load are still under way in the cache, but they are not part of
    // this count.
    ASSERT_EQ(prepare.LoadTaskCnt(), 1);

    // Waits for the old requests and the new one alike, so that the stale answers have surely come
    // before the checks.
    ASSERT_TRUE(PumpUntil(Loaded));
    RunFrames(2);
    EXPECT_TRUE(Cache().HasAsset(Prepare::kEffectPath, "FxB")) << "the stale loads did arrive";
    // An object that arrives late is not thrown away: it waits in its pool like any other.
    EXPECT_EQ(Pooled(Prepare::kEffectPath, "FxB"), 1);
    EXPECT_EQ(Pooled(Prepare::kModelPath, "Wolf"), 1);
    EXPECT_EQ(Pooled(Prepare::kModelPath, "Hero"), 1);
    EXPECT_EQ(events.Count(ECoreEventType::EID_LOAD_PROGRESS), 1) << "only the next battle's task counted";
    EXPECT_EQ(events.Count(ECoreEventType::EID_PREPARE_LOAD_OK), 1);
    ASSERT_FALSE(events.Entries().empty());
    // One task takes the whole 0.5 in a single step, from 0.4 to 0.9. A count that still held the
    // two old tasks would give a smaller step.
    EXPECT_EQ(events.Entries().front(), (Entry{ECoreEventType::EID_LOAD_PROGRESS, Bits(0.9f)}));
    EXPECT_EQ(prepare.LoadTaskCnt(), 0);
    EXPECT_FALSE(prepare.IsLoading());
    EXPECT_EQ(prepare.LoadingProgress(), 0.9f);
    EXPECT_EQ(heroAtDone.Entries(), (std::vector<Entry>{{ECoreEventType::EID_PREPARE_LOAD_OK, "hero in"}}));

    // Cleared with nothing in flight of the new battle: a stale answer changes nothing.
    prepare.PrecacheEffects({503});
    prepare.StartLoad();
    prepare.Clear();
    // The entries of the battle before are dropped, so any event found below would come from the
    // stale answer.
    events.Clear();
    ASSERT_TRUE(PumpUntil(Loaded));
    RunFrames(2);
    EXPECT_TRUE(events.Entries().empty());
    EXPECT_EQ(prepare.LoadTaskCnt(), 0);
    // The progress is back at its start and no longer at the 0.9 of the finished load.
    EXPECT_EQ(prepare.LoadingProgress(), 0.4f);
    EXPECT_EQ(Pooled(Prepare::kEffectPath, "FxC"), 1);
}

TEST_F(BattlePrepareLoadTest, ClearKeepsTheControllerAndUIListsForTheNextLoad) {
    Prepare& prepare = Manager();
    prepare.PrecacheEffects({501});
    prepare.PrecacheModel("Wolf", Type(ActorType::Monster));
    prepare.PrecacheModel("Hero", Type(ActorType::Hero));
    prepare.PrecacheModel("Fairy", Type(ActorType::Fellow));
    prepare.PrecacheModel("Cat", Type(ActorType::Pet));
    prepare.PrecacheAnimatorCtrl("Wolf");
    prepare.PrecacheUIPrefab("Hud");
    prepare.Clear();
    // Clear empties the asset queue, the four model lists and the cached rows, but leaves the two
    // lists checked further down.
    EXPECT_TRUE(prepare.PrecacheAssetList().empty());
    EXPECT_TRUE(prepare.mPrecacheHeroModels.empty());
    EXPECT_TRUE(prepare.mPrecacheMonsterModels.empty());
    EXPECT_TRUE(prepare.mPrecacheParterModels.empty());
    EXPECT_TRUE(prepare.mPrecachePetModels.empty());
    EXPECT_EQ(prepare.CacheEffectCnt(), 0u);
    EXPECT_EQ(prepare.mPrecacheCtrls, Names{"Wolf"});
    EXPECT_EQ(prepare.mPrecacheUIPrefabs, Names{"Hud"});
    prepare.StartLoad();
    // One task for the controllers and one for the UI prefabs. The effect and the four models
    // queued before the Clear do not come back.
    EXPECT_EQ(prepare.LoadTaskCnt(), 2);
    ASSERT_TRUE(PumpUntil([this] { return events.Count(ECoreEventType::EID_PREPARE_LOAD_OK) == 1; }));
    EXPECT_TRUE(Cache().HasAsset(Prepare::kAnimatorPath, "Wolf"));
}

// Listeners of the load's events may clear the preparation, destroy it or start the next load.
TEST_F(BattlePrepareLoadTest, ListenersMayClearDestroyOrReloadThePreparation) {
    struct Case {
        const char* what;
        // The event at which the action runs; the listener acts on its first arrival only.
        int listenTo;
        std::function<void()> action;
        int progressEvents;
        int doneEvents;
    };
    // Two tasks are queued in each case. Clearing or destroying at the first progress event must
    // silence the second task and the completion. A load started at the end adds its own progress
    // and completion: 2 + 1 and 1 + 1.
    const std::vector<Case> cases = {
        {"cleared at the first progress", ECoreEventType::EID_LOAD_PROGRESS, [] { Manager().Clear(); }, 1, 0},
        {"destroyed at the first progress", ECoreEventType::EID_LOAD_PROGRESS, [] { Prepare::DestroyInstance(); }, 1,
         0},
        {"the next load started at the end", ECoreEventType::EID_PREPARE_LOAD_OK,
         [] {
             Manager().PrecacheEffects({503});
             Manager().StartLoad();
         },
         3, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case needs a new preparation and an empty resource cache. With Wolf and FxA still
        // cached from the case before, nothing would be queued and no progress would come.
        Prepare::DestroyInstance();
        events.Clear();
        Cache().ClearAllResource();
        Manager().PrecacheEffects({501});
        Manager().PrecacheModel("Wolf", Type(ActorType::Monster));
        bool acted = false;
        // The parameter is generic so that the same listener fits both event types.
        const auto once = [&acted, &c](const auto&) {
            if (!acted) {
                // Set before the action runs, since the action may raise the same event again. In
                // the last case FxC is cached by the second completion, so another StartLoad would
                // complete inside the call and the listener would call itself without end.
                acted = true;
                c.action();
            }
        };
        EventDelegate<CoreEvent<float>> onProgress(once);
        EventDelegate<CoreEvent<bool>> onDone(once);
        if (c.listenTo == ECoreEventType::EID_LOAD_PROGRESS) {
            EventMgr::AddEventListener(c.listenTo, onProgress);
        } else {
            EventMgr::AddEventListener(c.listenTo, onDone);
        }
        Manager().StartLoad();
        // Manager() makes a new preparation if the old one was destroyed, and a new one is not
        // loading. Asking both sides matters for the last case, where a second load begins inside
        // the first one's completion event.
        ASSERT_TRUE(PumpUntil([] { return Loaded() && !Manager().IsLoading(); }));
        // Two more frames give a late answer the chance to show up in the counts.
        RunFrames(2);
        // The delegates refer to variables of this round of the loop, so they have to go before it
        // ends. Both are removed, whichever one was added.
        EventMgr::RemoveEventListener(ECoreEventType::EID_LOAD_PROGRESS, onProgress);
        EventMgr::RemoveEventListener(ECoreEventType::EID_PREPARE_LOAD_OK, onDone);
        EXPECT_TRUE(acted);
        EXPECT_EQ(events.Count(ECoreEventType::EID_LOAD_PROGRESS), c.progressEvents);
        EXPECT_EQ(events.Count(ECoreEventType::EID_PREPARE_LOAD_OK), c.doneEvents);
        EXPECT_EQ(Manager().LoadTaskCnt(), 0);
    }
}

TEST_F(BattlePrepareLoadTest, PooledGettersAndSingleLoads) {
    Prepare& prepare = Manager();
    // The getters only look for what is already there: an unknown or empty name gives null and
    // starts no load.
    EXPECT_EQ(prepare.GetMonsterPrefabGo("NoSuchModel"), nullptr);
    EXPECT_EQ(prepare.GetAnimPrefabGo(""), nullptr);

    engine::Ref<engine::GameObject> loaded;
    std::string loadedPath;
    // The result is the id of the request and not zero. The object itself comes later, through the
    // callback.
    EXPECT_NE(prepare.LoadMonsterPrefabGo(
                  Prepare::kModelPath, "Wolf",
                  [&](const engine::Ref<engine::GameObject>& go, const std::string& path, const Names&) {
                      loaded = go;
                      loadedPath = path;
                  }),
              0);
    ASSERT_TRUE(PumpUntil([&] { return loaded != nullptr; }));
    EXPECT_EQ(loadedPath, Prepare::kModelPath);
    // Once the template is loaded, the getter needs only the model's name and answers at once.
    const engine::Ref<engine::GameObject> wolf = prepare.GetMonsterPrefabGo("Wolf");
    ASSERT_NE(wolf, nullptr);
    EXPECT_NE(wolf, loaded) << "an instance, not the template";

    engine::Ref<engine::GameObject> swing;
    (void)prepare.PrecacheAnimPrefabGo(
        "Swing", [&](const engine::Ref<engine::GameObject>& go, const std::string&, const Names&) { swing = go; });
    ASSERT_TRUE(PumpUntil([&] { return swing != nullptr; }));
    // Taking an instance and handing it back leaves the pool at one, so the getter used the
    // waiting instance and did not add another.
    Cache().RecycleGO(Prepare::kAnimPath, "Swing", prepare.GetAnimPrefabGo("Swing").get());
    EXPECT_EQ(Pooled(Prepare::kAnimPath, "Swing"), 1);
    // Pooled gave back what it counted, so there is still one to take.
    EXPECT_NE(prepare.GetAnimPrefabGo("Swing"), nullptr);
}

} // namespace
} // namespace rpg
