/*
 * Drives a resource cache through the shared fixture and checks when, how often and with what each
 * request is answered. A request either ends inside the call and returns 0, or gets a positive id
 * and a record that lives until its bundles have reported. Tests file requests whose callbacks
 * copy the answer into locals, run frames with Settle, PumpUntil or LoadNow, then compare those
 * locals with what the cache says. Order matters: a test that wants a cached answer loads the
 * names first, and one that wants a pending request must look at it before any frame runs.
 */
#include "tests/resources/ResourceMgrFixture.h"

#include <any>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using engine::GameObject;
using engine::Ref;
using engine::Sprite;
using engine::TextAsset;
using rpg::ELoadType;
using rpg::ResourceMgr;
using rpg::UserDatas;
using rpgtest::kIcons;
using rpgtest::kLua;
using rpgtest::kPrefabs;
using rpgtest::Names;
using rpgtest::ResourceMgrTest;
using Sprites = std::vector<Ref<Sprite>>;
using Templates = std::vector<Ref<GameObject>>;

// Only result types the loader can fetch and the cache can answer make a request.
static_assert(rpg::CacheRequest<std::vector<Ref<TextAsset>>> && rpg::CacheRequest<Ref<engine::Material>>);
// The refused half fixes the shape as well as the type: TextAsset passes as a list but not as a
// single reference, Material the other way round. A change to either rule stops the build instead
// of failing a test at run time.
static_assert(!rpg::CacheRequest<Ref<TextAsset>> && !rpg::CacheRequest<std::vector<Ref<engine::Material>>>);
static_assert(!rpg::CacheRequest<Ref<engine::VideoClip>> && !rpg::CacheRequest<Ref<engine::Object>>);

// LoadNow puts "a" and "b" into the cache first, so both requests below find everything they need.
// They return 0, which is how a caller learns that no load was filed and that there is nothing to
// cancel.
TEST_F(ResourceMgrTest, CachedAssetsAreAnsweredInsideTheCallInBothForms) {
    const Sprites loaded = LoadNow<Sprites>(kIcons, {"a", "b"});
    ASSERT_EQ(loaded.size(), 2u);
    ASSERT_NE(loaded[0], nullptr);

    Sprites plain;
    // The names are asked in reverse order, so the answer must follow the request and not the
    // order of caching: plain[0] is "b", which was loaded[1].
    EXPECT_EQ(Cache().LoadAsset<Sprites>([&](const Sprites& r, const std::string&, const Names&) { plain = r; }, kIcons,
                                         {"b", "a"}),
              0);
    ASSERT_EQ(plain.size(), 2u);
    EXPECT_EQ(plain[0], loaded[1]);
    EXPECT_EQ(plain[1], loaded[0]);

    // Starts at -1 because the expected id is 0; a callback that never ran could not pass the
    // check below.
    std::int64_t seenId = -1;
    std::any seenData;
    Ref<Sprite> single;
    // The longer callback form also receives the id and the caller's data. The callback reads
    // data.front(), so the request has to pass at least one element.
    EXPECT_EQ(Cache().LoadAsset<Ref<Sprite>>(
                  [&](const Ref<Sprite>& r, std::int64_t id, const std::string&, const UserDatas& data, const Names&) {
                      single = r;
                      seenId = id;
                      seenData = data.front();
                  },
                  kIcons, ELoadType::UI, UserDatas{std::string("tag")}, {"a"}),
              0);
    EXPECT_EQ(single, loaded[0]);
    EXPECT_EQ(seenId, 0);
    EXPECT_EQ(std::any_cast<std::string>(seenData), "tag");
    EXPECT_EQ(Cache().LoadingResourceCnt(), 0);
}

TEST_F(ResourceMgrTest, RequestsRefusedOrAnsweredWithNothingInsideTheCall) {
    struct Case {
        const char* label;
        std::string path;
        Names names;
        // Set for a list holding "Null" or an empty name. One such name refuses the whole request,
        // valid neighbours included, and the callback stays silent.
        bool refusedWithError;
        // A path without names still gets a callback with an empty list, while a request with
        // neither path nor names ends without any. Both return 0, so the return value alone does
        // not tell a caller whether to expect an answer.
        bool calledBack;
    };
    const Case cases[] = {
        {"Null among valid names", kIcons, {"a", "Null", "b"}, true, false},
        {"empty name", kIcons, {"a", ""}, true, false},
        {"no path and no names", "", {}, false, false},
        {"path without names", kIcons, {}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        log.Clear();
        int calls = 0;
        // Begins with one null entry so that result.empty() proves the callback delivered an empty
        // list; an empty start would pass even if nothing had been assigned.
        Sprites result{Ref<Sprite>()};
        EXPECT_EQ(Cache().LoadAsset<Sprites>(
                      [&](const Sprites& r, const std::string&, const Names&) {
                          ++calls;
                          result = r;
                      },
                      c.path, c.names),
                  0);
        EXPECT_EQ(log.Has(engine::LogType::Error, "加载的资源存在Null，请检查配置"), c.refusedWithError);
        EXPECT_EQ(calls, c.calledBack ? 1 : 0);
        if (c.calledBack) {
            EXPECT_TRUE(result.empty());
        }
        EXPECT_EQ(Cache().LoadingResourceCnt(), 0);
        // A return of 0 promises that nothing is pending. Running frames here would expose an
        // answer that arrives late or a second time.
        Settle();
        EXPECT_EQ(calls, c.calledBack ? 1 : 0) << "no later answer";
    }

    // Only the exact text "Null" is refused: "null" is an ordinary (here missing) name.
    log.Clear();
    // The non-zero id shows that the name passed the check and a load was filed. The callback
    // captures nothing, so an answer arriving after this test's locals are gone would touch none
    // of them.
    EXPECT_NE(Cache().LoadAsset<Sprites>([](const Sprites&, const std::string&, const Names&) {}, kIcons, {"null"}), 0);
    EXPECT_FALSE(log.Has(engine::LogType::Error, "加载的资源存在Null"));
}

// The callback runs before LoadAsset returns, when the local id has no value yet. It must
// therefore take the id from its own parameter, and the two are compared afterwards.
TEST_F(ResourceMgrTest, NamesInNoBundleAreAnsweredAtOnceWithTheNewId) {
    std::int64_t seenId = -1;
    int calls = 0;
    const std::int64_t id = Cache().LoadAsset<Ref<Sprite>>(
        [&](const Ref<Sprite>& r, std::int64_t seq, const std::string&, const UserDatas&, const Names&) {
            EXPECT_EQ(r, nullptr);
            seenId = seq;
            ++calls;
        },
        "Assets/Content/Nowhere", ELoadType::OTHER, {}, {"x"});
    EXPECT_GT(id, 0);
    EXPECT_EQ(seenId, id);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(Cache().LoadingResourceCnt(), 0);
    // The record is already removed when the call returns, so a caller may hold a positive id that
    // no longer finds anything.
    EXPECT_EQ(Cache().FindLoadingResourceInfoBySeqId(id), nullptr);
}

// Three names give two loads: "Monster" and "Hero" lie in different bundles and "Ghost" in none.
// The callback must wait for both parts, run once, and receive the names exactly as asked, missing
// one included.
TEST_F(ResourceMgrTest, RequestOverTwoBundlesAnswersOnceWhenBothArrived) {
    int calls = 0;
    Templates answer;
    const std::int64_t id = Cache().LoadAsset<Templates>(
        [&](const Templates& r, const std::string& path, const Names& names) {
            ++calls;
            answer = r;
            EXPECT_EQ(path, kPrefabs);
            EXPECT_EQ(names, (Names{"Monster", "Hero", "Ghost"}));
        },
        kPrefabs, ELoadType::ACTOR, {"Monster", "Hero", "Ghost"});
    EXPECT_GT(id, 0);
    EXPECT_EQ(calls, 0) << "loads answer on a later frame";
    // Asserted, not just expected, because the next line dereferences the record. This has to come
    // before Settle, since the record is gone once the request is answered.
    ASSERT_NE(Cache().FindLoadingResourceInfoBySeqId(id), nullptr);
    EXPECT_EQ(Cache().FindLoadingResourceInfoBySeqId(id)->mLoadNum, 2);

    Settle();
    EXPECT_EQ(calls, 1);
    ASSERT_EQ(answer.size(), 3u) << "a missing name keeps its place";
    ASSERT_NE(answer[0], nullptr);
    ASSERT_NE(answer[1], nullptr);
    EXPECT_EQ(answer[0]->name(), "Monster");
    EXPECT_EQ(answer[1]->name(), "Hero");
    EXPECT_EQ(answer[2], nullptr);
    EXPECT_TRUE(Cache().HasAsset(kPrefabs, "Hero"));
    EXPECT_TRUE(Cache().ExistAssetPath(kPrefabs));
    EXPECT_EQ(Cache().LoadingResourceCnt(), 0);
}

// "b" is asked first although "a" sorts before it, so the delivered asset is the first by request
// order. The remaining name is not even fetched, as the cache check for "a" shows.
TEST_F(ResourceMgrTest, SingleRequestDeliversTheFirstNameOnly) {
    const Ref<Sprite> b = LoadNow<Ref<Sprite>>(kIcons, {"b", "a"});
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->name(), "b");
    EXPECT_EQ(Cache().FindSpriteByPathAndName(kIcons, "b"), b);
    EXPECT_FALSE(Cache().HasAsset(kIcons, "a"));
}

// Both requests are filed before a frame runs, so neither can find "c" in the cache and they get
// separate ids. Equal references at the end mean that the later arrival did not replace the asset
// stored by the first.
TEST_F(ResourceMgrTest, TwoRequestsForOneMissingAssetBothGetTheStoredAsset) {
    Ref<Sprite> first;
    Ref<Sprite> second;
    const std::int64_t a = Cache().LoadAsset<Ref<Sprite>>(
        [&](const Ref<Sprite>& r, const std::string&, const Names&) { first = r; }, kIcons, {"c"});
    const std::int64_t b = Cache().LoadAsset<Ref<Sprite>>(
        [&](const Ref<Sprite>& r, const std::string&, const Names&) { second = r; }, kIcons, {"c"});
    EXPECT_NE(a, b);
    Settle();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    EXPECT_EQ(Cache().FindSpriteByPathAndName(kIcons, "c"), first);
}

TEST_F(ResourceMgrTest, RepeatedNamesPairWithTheirOwnAssets) {
    // The loader loads a repeated name once, so its list is shorter than the names asked.
    const Sprites answer = LoadNow<Sprites>(kIcons, {"a", "a", "b"});
    // Pairing names and assets by index would go wrong here: with the names a, a, b and the loaded
    // list a, b, the second "a" would receive "b" and the last place would stay empty.
    ASSERT_EQ(answer.size(), 3u);
    ASSERT_NE(answer[0], nullptr);
    EXPECT_EQ(answer[0]->name(), "a");
    EXPECT_EQ(answer[1], answer[0]);
    ASSERT_NE(answer[2], nullptr);
    EXPECT_EQ(answer[2]->name(), "b");
    // Checks the stored side too: a wrong pairing could hand out the right list and still file an
    // asset under another's name.
    ASSERT_NE(Cache().FindSpriteByPathAndName(kIcons, "b"), nullptr);
    EXPECT_EQ(Cache().FindSpriteByPathAndName(kIcons, "b")->name(), "b");
}

TEST_F(ResourceMgrTest, AnArrivalReplacesAnEntryWhoseAssetWasDestroyed) {
    const Ref<Sprite> old = LoadNow<Ref<Sprite>>(kIcons, {"a"});
    ASSERT_NE(old, nullptr);
    // Destroys the asset behind the cache's back. The entry is still there but its asset is dead,
    // and lookups have to treat that as not cached.
    engine::Object::DestroyImmediate(old.get());
    EXPECT_FALSE(Cache().HasAsset(kIcons, "a"));
    EXPECT_FALSE(Cache().ExistAssets(kIcons, {"a"}));

    const Ref<Sprite> fresh = LoadNow<Ref<Sprite>>(kIcons, {"a"});
    ASSERT_NE(fresh, nullptr) << "the stale entry does not swallow the arrival";
    EXPECT_EQ(Cache().FindSpriteByPathAndName(kIcons, "a"), fresh);

    // The sweep after each answer drops entries whose assets are gone, with their path count.
    const Ref<Sprite> b = LoadNow<Ref<Sprite>>(kIcons, {"b"});
    engine::Object::DestroyImmediate(fresh.get());
    engine::Object::DestroyImmediate(b.get());
    // This load serves to trigger the sweep. It uses another path on purpose, so nothing it brings
    // in can keep the count of kIcons above zero.
    LoadNow<Templates>(kPrefabs, {"Hero"});
    EXPECT_FALSE(Cache().ExistAssetPath(kIcons));
}

TEST_F(ResourceMgrTest, CancelledRequestsNeverCallBack) {
    // The message checked below is an ordinary log line, so the level is set to Info before any
    // request is filed.
    rpg::DebugHelper::set_LogLevel(rpg::LogLevel::Info);
    int calls = 0;
    const auto count = [&](const Templates&, const std::string&, const Names&) { ++calls; };

    const std::int64_t whole = Cache().LoadAsset<Templates>(count, kPrefabs, {"Hero"});
    Cache().UnloadAssetBySeqId(whole);
    EXPECT_EQ(Cache().LoadingResourceCnt(), 0);

    // Cancelling withdraws only one bundle's part from the loader; the other part still
    // reports and finds no record.
    const std::int64_t split = Cache().LoadAsset<Templates>(count, kPrefabs, {"Hero", "Monster"});
    // Removes the record while two parts are under way. The part that still arrives finds no
    // record, logs the failure with a count of 0 and leaves its asset in the cache.
    Cache().RemoveLoadingCb(split);
    Settle();
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(log.Has(engine::LogType::Log, "Load " + std::to_string(split) + " Failed LoadingCnt:0"));
    EXPECT_TRUE(Cache().HasAsset(kPrefabs, "Monster")) << "what arrived is still cached";

    Cache().UnloadAssetBySeqId(12345); // no such request: nothing happens
}

TEST_F(ResourceMgrTest, DirectoryRequestsAnswerFromTheCacheOrLoadWithoutCaching) {
    LoadNow<Sprites>(kIcons, {"b", "a"});

    Sprites cached;
    // The directory holds three sprites, as the uncached load below shows, but only two are
    // cached. One cached asset under a path is therefore enough to be answered from the cache,
    // possibly with less than the whole directory. The order is a, b although b was asked for
    // first.
    Cache().LoadDirAsset<Sprites>([&](const Sprites& r, const std::string&, const Names&) { cached = r; }, kIcons,
                                  ELoadType::UI);
    ASSERT_EQ(cached.size(), 2u) << "exactly the cached assets, answered inside the call";
    EXPECT_EQ(cached[0]->name(), "a");
    EXPECT_EQ(cached[1]->name(), "b");

    // With the path empty again, the same request has to go to the loader and answer on a later
    // frame.
    Cache().ClearAllResource();
    EXPECT_FALSE(Cache().ExistAssetPath(kIcons));
    Sprites loaded;
    bool answered = false;
    Cache().LoadDirAsset<Sprites>(
        [&](const Sprites& r, const std::string&, const Names&) {
            loaded = r;
            answered = true;
        },
        kIcons, ELoadType::UI);
    EXPECT_FALSE(answered);
    ASSERT_TRUE(PumpUntil([&] { return answered; }));
    EXPECT_EQ(loaded.size(), 3u);
    EXPECT_FALSE(Cache().ExistAssetPath(kIcons)) << "directory results are not cached";

    std::vector<Ref<TextAsset>> scripts;
    Cache().LoadLuaAsset([&](const std::vector<Ref<TextAsset>>& r, const std::string&, const Names&) { scripts = r; },
                         kLua);
    ASSERT_TRUE(PumpUntil([&] { return scripts.size() == 2; }));
}

TEST_F(ResourceMgrTest, ClearAllResourceKeepsResidentEntries) {
    // The first list names whole directories, the second single assets by full path. It has to be
    // set before the clearing, which consults it for each cached entry.
    Cache().SetResidentResList({kIcons}, {std::string(kPrefabs) + "/Hero"});
    LoadNow<Sprites>(kIcons, {"a", "b"});
    LoadNow<Templates>(kPrefabs, {"Hero", "Monster"});
    const Ref<engine::Material> mat = Cache().LoadAssetSync<engine::Material>("Assets/Content/Shared", "Mat");
    ASSERT_NE(mat, nullptr);

    Cache().ClearAllResource();
    EXPECT_TRUE(Cache().ExistAssets(kIcons, {"a", "b"}));
    EXPECT_TRUE(Cache().ExistAssetPath(kIcons));
    EXPECT_TRUE(Cache().HasAsset(kPrefabs, "Hero"));
    EXPECT_FALSE(Cache().HasAsset(kPrefabs, "Monster"));
    EXPECT_FALSE(Cache().HasAsset("Assets/Content/Shared", "Mat"));
    EXPECT_FALSE(Cache().ExistAssetPath("Assets/Content/Shared"));

    // Removal one by one brings the path count down to nothing.
    Cache().RemoveLoadedResource(kIcons, "a");
    EXPECT_TRUE(Cache().ExistAssetPath(kIcons));
    Cache().RemoveLoadedResource(kIcons, "zzz");
    EXPECT_TRUE(Cache().ExistAssetPath(kIcons)) << "removing an uncached name leaves the count";
    Cache().RemoveLoadedResource(kIcons, "b");
    EXPECT_FALSE(Cache().ExistAssetPath(kIcons));
}

TEST_F(ResourceMgrTest, ResidentRulesMatchFullPathsAndImmediateParents) {
    Cache().SetResidentResList({"Assets/Content/UI"}, {"Assets/Content/FX/Hit"});
    struct Case {
        std::string path;
        std::string name;
        bool resident;
    };
    // A directory rule covers direct children, so UI/Sub/Button is not resident. Matching respects
    // letter case, and a rule for one asset does not cover its neighbours: FX/Hit stays, FX/Miss
    // goes.
    const Case cases[] = {
        {"Assets/Content/UI", "Button", true},  {"Assets/Content/UI/Sub", "Button", false},
        {"Assets/Content/ui", "Button", false}, {"Assets/Content/FX", "Hit", true},
        {"Assets/Content/FX", "Miss", false},   {"Assets/Content\\UI", "x", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Cache().IsResidentRes(c.path, c.name), c.resident) << c.path << " / " << c.name;
    }
    EXPECT_TRUE(Cache().IsResidentRes("Assets\\Content\\UI\\Button")) << "backslashes count as separators";
}

TEST_F(ResourceMgrTest, SynchronousLoadCachesAndLookupsAreTyped) {
    EXPECT_EQ(Cache().LoadAssetSync<engine::Material>("Assets/Content/Shared", "Missing"), nullptr);
    EXPECT_TRUE(log.Has(engine::LogType::Warning, "AddLoadedResource: asset is null for path=Assets/Content/Shared, "
                                                  "name=Missing"));

    const Ref<GameObject> hero = Cache().LoadAssetSync<GameObject>(kPrefabs, "Hero");
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(Cache().LoadAssetSync<GameObject>(kPrefabs, "Hero"), hero) << "second read from the cache";
    EXPECT_EQ(Cache().LoadAssetSync<Sprite>(kPrefabs, "Hero"), nullptr) << "cached, but of another kind";
    EXPECT_EQ(Cache().FindAssetByPathAndName<Sprite>(kPrefabs, "Hero"), nullptr);
    // The untyped lookup returns the object that the typed Sprite lookup refused, so the null
    // above comes from the kind and not from a missing entry.
    EXPECT_EQ(Cache().GetAsset(kPrefabs, "Hero"), hero);
    EXPECT_EQ(Cache().GetAsset(kPrefabs, ""), nullptr);
    EXPECT_FALSE(Cache().HasAsset(kPrefabs, ""));
    // An empty list of names counts as not existing, so callers cannot read it as "nothing is
    // missing".
    EXPECT_FALSE(Cache().ExistAssets(kPrefabs, {}));
}

// Three requests are pending together and the first two callbacks throw. The third must still be
// answered, and the records of the failed ones must go, or the loading count would never return to
// zero.
TEST_F(ResourceMgrTest, FailingCallbacksAreLoggedAndTheFrameGoesOn) {
    bool laterAnswered = false;
    const std::int64_t single = Cache().LoadAsset<Ref<GameObject>>(
        [](const Ref<GameObject>&, const std::string&, const Names&) { throw std::runtime_error("single broke"); },
        kPrefabs, {"Hero"});
    const std::int64_t list = Cache().LoadAsset<Sprites>(
        [](const Sprites&, const std::string&, const Names&) { throw std::runtime_error("list broke"); }, kIcons,
        {"a"});
    Cache().LoadAsset<Sprites>([&](const Sprites&, const std::string&, const Names&) { laterAnswered = true; }, kIcons,
                               {"b"});
    Settle();
    EXPECT_TRUE(laterAnswered);
    EXPECT_TRUE(log.Has(engine::LogType::Error, "single broke"));
    EXPECT_TRUE(log.Has(engine::LogType::Error, "list broke"));
    EXPECT_EQ(Cache().FindLoadingResourceInfoBySeqId(single), nullptr);
    EXPECT_EQ(Cache().FindLoadingResourceInfoBySeqId(list), nullptr);
    EXPECT_EQ(Cache().LoadingResourceCnt(), 0);

    // Answered from the cache, the failure does not escape the request either.
    EXPECT_EQ(Cache().LoadAsset<Sprites>(
                  [](const Sprites&, const std::string&, const Names&) { throw std::runtime_error("cached broke"); },
                  kIcons, {"a"}),
              0);
    // The 0 returned above also shows that "a" was cached although its first callback threw:
    // assets are stored whatever happens in the callback.
    EXPECT_TRUE(log.Has(engine::LogType::Error, "cached broke"));
}

TEST_F(ResourceMgrTest, CallbacksMayCancelAndFileRequests) {
    ResourceMgr& cache = Cache();
    std::int64_t own = 0;
    std::int64_t other = 0;
    bool followUp = false;
    // The callback runs on a later frame, by which time both own and other hold their ids. It
    // cancels the request being answered, cancels a pending one, files a new one and clears the
    // cache, so the code delivering answers must not hold on to records or entries across the
    // call.
    own = cache.LoadAsset<Sprites>(
        [&](const Sprites&, const std::string&, const Names&) {
            cache.UnloadAssetBySeqId(own);
            cache.UnloadAssetBySeqId(other);
            cache.LoadAsset<Templates>([&](const Templates&, const std::string&, const Names&) { followUp = true; },
                                       kPrefabs, {"Hero"});
            cache.ClearAllResource();
        },
        kIcons, {"a"});
    bool otherAnswered = false;
    // Filed second, so the first answer gets the chance to cancel it before its own answer is
    // delivered.
    other = cache.LoadAsset<Sprites>([&](const Sprites&, const std::string&, const Names&) { otherAnswered = true; },
                                     kIcons, {"c"});
    ASSERT_TRUE(PumpUntil([&] { return followUp; }));
    EXPECT_FALSE(otherAnswered);
    EXPECT_EQ(cache.LoadingResourceCnt(), 0);
}

} // namespace
