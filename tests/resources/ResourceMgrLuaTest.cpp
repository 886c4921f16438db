/*
 * Drives the resource cache from Lua and checks the outcome both in the scripts and through the
 * cache's C++ interface. Typically one chunk makes requests whose callbacks store their arguments
 * in Lua globals, frames are pumped until those are filled, and a second chunk checks them. The
 * Lua state and the one cache are shared by the chunks of a test, so their order matters. A
 * positive return is the sequence id of a load; 0 goes with a request that started none.
 */
#include "resources/ResourceMgrLua.h"

#include "tests/fixtures/LuaState.h"
#include "tests/resources/ResourceMgrFixture.h"

#include <string>
#include <vector>

namespace {

using engine::Ref;
using engine::Sprite;
using rpgtest::kIcons;
using rpgtest::kPrefabs;
using rpgtest::Names;

class ResourceMgrLuaTest : public rpgtest::ResourceMgrTest {
protected:
    // The base fixture packs the bundles and readies the loader before a script can ask for an
    // asset. The two globals give the scripts the same paths as the C++ checks.
    void SetUp() override {
        ResourceMgrTest::SetUp();
        lua.RegisterSystem();
        lua.SetGlobal("ICONS", std::string(kIcons));
        lua.SetGlobal("PREFABS", std::string(kPrefabs));
    }
    // Lua closes first, so the callbacks and objects its globals still hold are let go while the
    // base fixture stands.
    void TearDown() override {
        lua.Close();
        ResourceMgrTest::TearDown();
    }

    template <class T = void> T Run(const std::string& code) { return lua.Run<T>(code); }
    std::string FailedChecks(const std::string& checks) { return lua.FailedChecks(checks); }

    // Globals set by one Run stay for the next, which is how callbacks pass their arguments to
    // later checks; a chunk's locals do not.
    rpgtest::LuaState lua;
};

TEST_F(ResourceMgrLuaTest, TypedRequestsAnswerWithSequenceIdAndTheSameUserDataTable) {
    // Ghost is in no bundle, so the middle of the template answer is nil. The script counts the
    // names and reads the three slots by index, since # on a table with a hole has no fixed
    // result.
    Run(R"(
        rm = ResourceMgr.Instance
        owner = {tag = "panel"}
        seq = rm:LoadAssetSpriteWithUserData(ICONS, ELoadType.UI, owner, function(sprite, seqId, path, userDatas, names)
            got = {sprite = sprite, seqId = seqId, path = path, same = rawequal(userDatas, owner), name = names[1]}
        end, {"a"})
        templates = nil
        rm:LoadAssetTemplates(PREFABS, ELoadType.ACTOR, function(objs, seqId, path, userDatas, names)
            templates = {n = #names, first = objs[1], second = objs[2], third = objs[3], noUserData = userDatas == nil}
        end, {"Hero", "Ghost", "Monster"})
    )");
    EXPECT_GT(Run<double>("return seq"), 0);
    EXPECT_TRUE(Run<bool>("return got == nil")) << "loads answer on a later frame";
    ASSERT_TRUE(PumpUntil([&] { return Run<bool>("return got ~= nil and templates ~= nil"); }));

    EXPECT_EQ(FailedChecks(R"(
        expect("sequence id", got.seqId == seq)
        expect("the same user data", got.same)
        expect("path", got.path == ICONS)
        expect("name", got.name == "a")
    )"),
              "");
    const Ref<Sprite> cached = Cache().FindSpriteByPathAndName(kIcons, "a");
    ASSERT_NE(cached, nullptr);
    EXPECT_EQ(Run<Sprite*>("return got.sprite"), cached.get());
    EXPECT_EQ(FailedChecks(R"(
        expect("three names", templates.n == 3)
        expect("first template", templates.first.name == "Hero")
        expect("no template of a missing name", templates.second == nil)
        expect("third template", templates.third.name == "Monster")
        expect("no user data", templates.noUserData)
    )"),
              "");

    // Cached now: answered inside the call, with sequence id 0.
    EXPECT_EQ(FailedChecks(R"(
        local id, inside
        local ret = rm:LoadAssetSprite(ICONS, ELoadType.OTHER, function(sprite, seqId) inside = sprite; id = seqId end, {"a"})
        expect("returns 0", ret == 0)
        expect("answers with 0", id == 0)
        expect("the cached sprite", inside == got.sprite)
    )"),
              "");
}

TEST_F(ResourceMgrLuaTest, LookupsRemovalAndCancellation) {
    LoadNow<std::vector<Ref<Sprite>>>(kIcons, {"a", "b"});
    EXPECT_EQ(FailedChecks(R"(
        local rm = ResourceMgr.Instance
        expect("has a", rm:HasAsset(ICONS, "a"))
        expect("get b", rm:GetAsset(ICONS, "b") == rm:FindSpriteByPathAndName(ICONS, "b"))
        expect("no empty name", rm:GetAsset(ICONS, "") == nil)
        expect("no shader", rm:FindShader("x", "Unlit/Texture") == nil)
        rm:RemoveLoadedResource(ICONS, "a")
        expect("a removed", not rm:HasAsset(ICONS, "a"))
        expect("b kept", rm:HasAsset(ICONS, "b"))
        expect("load types", ELoadType.OTHER == 0 and ELoadType.FX == 3 and ELoadType.AssetBundle == 4)
    )"),
              "");
    // The request is cancelled before a frame has run, so its callback must stay silent. Clearing
    // the cache afterwards also drops b, since no resident list names the icon directory.
    Run(R"(
        called = false
        local rm = ResourceMgr.Instance
        local seq = rm:LoadAssetTemplate(PREFABS, ELoadType.OTHER, function() called = true end, {"Hero"})
        rm:UnloadAssetBySeqId(seq)
        rm:ClearAllResource()
    )");
    Settle();
    EXPECT_FALSE(Run<bool>("return called"));
    EXPECT_FALSE(Cache().HasAsset(kIcons, "b"));

    // No frame runs between the call and its checks: LoadABSync returns the list directly. The
    // name zz is in no bundle and leaves its slot empty.
    EXPECT_EQ(FailedChecks(R"(
        local all = ResourceMgr.Instance:LoadABSync(ICONS, {"c", "zz"})
        expect("c loaded", #all >= 1 and all[1].name == "c")
        expect("no missing name", all[2] == nil)
    )"),
              "");
}

TEST_F(ResourceMgrLuaTest, PlainFormAndFailingLuaCallbacks) {
    // The first callback raises an error. It must end in the log, leave the second callback
    // running and still let the count of loads in flight fall to 0.
    Run(R"(
        function plain(result, path, names) answer = {result = result, path = path, n = #names} end
        function broken() error("callback broke") end
        laterOk = false
        ResourceMgr.Instance:LoadAssetSprite(ICONS, ELoadType.OTHER, broken, {"a"})
        ResourceMgr.Instance:LoadAssetSprite(ICONS, ELoadType.OTHER, function() laterOk = true end, {"b"})
    )");
    Settle();
    EXPECT_TRUE(Run<bool>("return laterOk"));
    EXPECT_TRUE(log.Has(engine::LogType::Error, "callback broke"));
    EXPECT_EQ(Cache().LoadingResourceCnt(), 0);

    // Names in no bundle: the plain form gets nil, at once.
    const auto plain = rpg::LoadCallbackFromLua<std::vector<Ref<Sprite>>>(lua.GetFunction("plain"));
    // The callback made from the Lua function has the plain form: result, path and names, without
    // sequence id or user data. It writes the global answer, which the next chunk reads without a
    // frame in between.
    Cache().LoadAsset<std::vector<Ref<Sprite>>>(plain, "Assets/Content/Nowhere", Names{"x", "y"});
    EXPECT_EQ(FailedChecks(R"(
        expect("nil result", answer.result == nil)
        expect("path", answer.path == "Assets/Content/Nowhere")
        expect("names", answer.n == 2)
    )"),
              "");
    Cache().LoadAsset<std::vector<Ref<Sprite>>>(plain, kIcons, Names{"b"});
    EXPECT_EQ(FailedChecks(R"(expect("one sprite", #answer.result == 1) expect("b", answer.result[1].name == "b"))"),
              "");
}

TEST_F(ResourceMgrLuaTest, PoolsAndResidentMembers) {
    Run(R"(
        rm = ResourceMgr.Instance
        got = {}
        seq = rm:GetGOFromPool(PREFABS, "Hero", function(go) got[#got + 1] = go end)
    )");
    EXPECT_GT(Run<double>("return seq"), 0);
    ASSERT_TRUE(PumpUntil([&] { return Run<bool>("return #got == 1"); }));
    // The new name marks the instance, as a fresh one would be called Hero. A take leaves name and
    // parent alone, so it is up to the caller to move the instance out from under the pool node.
    EXPECT_EQ(FailedChecks(R"(
        local hero = got[1]
        hero.name = "Renamed"
        rm:RecycleGO(PREFABS, "Hero", hero)
        local node = rm.PoolNode
        local inside = rm:GetGOFromPool(PREFABS, "Hero", function(go) got[#got + 1] = go end)
        expect("answered inside the call", inside == 0)
        expect("the recycled instance", got[2] == hero and hero.name == "Renamed")
        expect("kept under the pool node", hero.transform.parent == node)
        expect("pool root", node.gameObject.name == "PoolRoot")
        expect("no callback", rm:GetGOFromPool(PREFABS, "Hero", nil) == 0)
    )"),
              "");

    Run(R"(
        list = nil
        rm:GetGoesFromPool(PREFABS, {"Hero", "Monster"}, function(objs, path, names)
            list = {first = objs[1], second = objs[2], path = path, n = #names}
        end)
    )");
    ASSERT_TRUE(PumpUntil([&] { return Run<bool>("return list ~= nil"); }));
    // The delimiter lua is needed because Hero(Clone) is followed by a quote, which would end a
    // plain raw string. With a limit of 0 the Monster pool still keeps one instance: list.second
    // goes in, copy is turned away, and the second take finds nothing.
    EXPECT_EQ(FailedChecks(R"lua(
        expect("instances in order", list.first.name == "Hero" and list.second.name == "Monster")
        expect("path and names", list.path == PREFABS and list.n == 2)
        local copy = rm:GetGoFromPool(PREFABS, "Hero")
        expect("a copy of the template", copy.name == "Hero(Clone)")
        expect("no UI instance", rm:GetUIGoFromPool(PREFABS, "Hero") == nil)
        rm:SetGoPoolMaxCacheNum(PREFABS, "Monster", 0)
        rm:RecycleUIGO(PREFABS, "Monster", list.second)
        rm:RecycleUIGO(PREFABS, "Monster", copy)
        expect("recycled UI instance inactive", not list.second.activeSelf)
        expect("the recycled UI instance", rm:GetUIGoFromPool(PREFABS, "Monster") == list.second)
        expect("one kept", rm:GetUIGoFromPool(PREFABS, "Monster") == nil)
    )lua"),
              "");
    RunFrames(1);
    EXPECT_EQ(FailedChecks(R"(
        rm:ReadResidentResCfg()
        expect("by path and name", not rm:IsResidentRes(PREFABS, "Hero"))
        expect("by full name", not rm:IsResidentRes(PREFABS .. "/Hero"))
    )"),
              "")
        << "without tables nothing is resident";
    // A directory in the first list makes the assets in it resident, whether asked for by path and
    // name or by the joined full name.
    Cache().SetResidentResList({kPrefabs}, {});
    EXPECT_EQ(FailedChecks(R"(
        expect("by path and name", rm:IsResidentRes(PREFABS, "Hero"))
        expect("by full name", rm:IsResidentRes(PREFABS .. "/Monster"))
    )"),
              "");
}

} // namespace
