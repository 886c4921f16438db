#include "resources/ResourceMgrLua.h"

#include "app/LuaBindings.h"
#include "tests/resources/ResourceMgrFixture.h"

#include "platform/lua/State.h"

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
    void SetUp() override {
        ResourceMgrTest::SetUp();
        rpg::RegisterAllLuaBindings(lua);
        lua.SetGlobal("ICONS", std::string(kIcons));
        lua.SetGlobal("PREFABS", std::string(kPrefabs));
    }
    void TearDown() override {
        lua.Close();
        ResourceMgrTest::TearDown();
    }

    template <class T = void> T Run(const std::string& code) {
        auto result = lua.DoString<T>(code);
        EXPECT_TRUE(result.ok()) << code << "\n" << result.error();
        if constexpr (!std::is_void_v<T>) {
            return result.ok() ? result.value() : T{};
        }
    }

    luabind::State lua;
};

TEST_F(ResourceMgrLuaTest, TypedRequestsAnswerWithSequenceIdAndTheSameUserDataTable) {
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

    EXPECT_TRUE(Run<bool>("return got.seqId == seq and got.same and got.path == ICONS and got.name == 'a'"));
    const Ref<Sprite> cached = Cache().FindSpriteByPathAndName(kIcons, "a");
    ASSERT_NE(cached, nullptr);
    EXPECT_EQ(Run<Sprite*>("return got.sprite"), cached.get());
    EXPECT_TRUE(Run<bool>(R"(
        return templates.n == 3 and templates.first.name == "Hero" and templates.second == nil
           and templates.third.name == "Monster" and templates.noUserData
    )"));

    // Cached now: answered inside the call, with sequence id 0.
    EXPECT_TRUE(Run<bool>(R"(
        local id, inside
        local ret = rm:LoadAssetSprite(ICONS, ELoadType.OTHER, function(sprite, seqId) inside = sprite; id = seqId end, {"a"})
        return ret == 0 and id == 0 and inside == got.sprite
    )"));
}

TEST_F(ResourceMgrLuaTest, LookupsRemovalAndCancellation) {
    LoadNow<std::vector<Ref<Sprite>>>(kIcons, {"a", "b"});
    EXPECT_TRUE(Run<bool>(R"(
        local rm = ResourceMgr.Instance
        local ok = rm:HasAsset(ICONS, "a") and rm:GetAsset(ICONS, "b") == rm:FindSpriteByPathAndName(ICONS, "b")
                   and rm:GetAsset(ICONS, "") == nil and rm:FindShader("x", "Unlit/Texture") == nil
        rm:RemoveLoadedResource(ICONS, "a")
        return ok and not rm:HasAsset(ICONS, "a") and rm:HasAsset(ICONS, "b")
               and ELoadType.OTHER == 0 and ELoadType.FX == 3 and ELoadType.AssetBundle == 4
    )"));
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

    EXPECT_TRUE(Run<bool>(R"(
        local all = ResourceMgr.Instance:LoadABSync(ICONS, {"c", "zz"})
        return #all >= 1 and all[1].name == "c" and all[2] == nil
    )"));
}

TEST_F(ResourceMgrLuaTest, PlainFormAndFailingLuaCallbacks) {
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
    Cache().LoadAsset<std::vector<Ref<Sprite>>>(plain, "Assets/Content/Nowhere", Names{"x", "y"});
    EXPECT_TRUE(Run<bool>("return answer.result == nil and answer.path == 'Assets/Content/Nowhere' and answer.n == 2"));
    Cache().LoadAsset<std::vector<Ref<Sprite>>>(plain, kIcons, Names{"b"});
    EXPECT_TRUE(Run<bool>("return #answer.result == 1 and answer.result[1].name == 'b'"));
}

TEST_F(ResourceMgrLuaTest, PoolsAndResidentMembers) {
    Run(R"(
        rm = ResourceMgr.Instance
        got = {}
        seq = rm:GetGOFromPool(PREFABS, "Hero", function(go) got[#got + 1] = go end)
    )");
    EXPECT_GT(Run<double>("return seq"), 0);
    ASSERT_TRUE(PumpUntil([&] { return Run<bool>("return #got == 1"); }));
    EXPECT_TRUE(Run<bool>(R"(
        local hero = got[1]
        hero.name = "Renamed"
        rm:RecycleGO(PREFABS, "Hero", hero)
        local node = rm.PoolNode
        local inside = rm:GetGOFromPool(PREFABS, "Hero", function(go) got[#got + 1] = go end)
        return inside == 0 and got[2] == hero and hero.name == "Renamed" and hero.transform.parent == node
           and node.gameObject.name == "PoolRoot" and rm:GetGOFromPool(PREFABS, "Hero", nil) == 0
    )"));

    Run(R"(
        list = nil
        rm:GetGoesFromPool(PREFABS, {"Hero", "Monster"}, function(objs, path, names)
            list = {first = objs[1], second = objs[2], path = path, n = #names}
        end)
    )");
    ASSERT_TRUE(PumpUntil([&] { return Run<bool>("return list ~= nil"); }));
    EXPECT_TRUE(Run<bool>(R"lua(
        local ok = list.first.name == "Hero" and list.second.name == "Monster" and list.path == PREFABS and list.n == 2
        local copy = rm:GetGoFromPool(PREFABS, "Hero")
        ok = ok and copy.name == "Hero(Clone)" and rm:GetUIGoFromPool(PREFABS, "Hero") == nil
        rm:SetGoPoolMaxCacheNum(PREFABS, "Monster", 0)
        rm:RecycleUIGO(PREFABS, "Monster", list.second)
        rm:RecycleUIGO(PREFABS, "Monster", copy)
        return ok and not list.second.activeSelf and rm:GetUIGoFromPool(PREFABS, "Monster") == list.second
           and rm:GetUIGoFromPool(PREFABS, "Monster") == nil
    )lua"));
    RunFrames(1);
    EXPECT_TRUE(Run<bool>(R"(
        rm:ReadResidentResCfg()
        return not rm:IsResidentRes(PREFABS, "Hero") and not rm:IsResidentRes(PREFABS .. "/Hero")
    )")) << "without tables nothing is resident";
    Cache().SetResidentResList({kPrefabs}, {});
    EXPECT_TRUE(Run<bool>(R"(return rm:IsResidentRes(PREFABS, "Hero") and rm:IsResidentRes(PREFABS .. "/Monster"))"));
}

} // namespace
