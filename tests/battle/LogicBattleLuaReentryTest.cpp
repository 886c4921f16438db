// Lua that ends, stops or restarts map 1's normal battle from inside the battle's own reports:
// the story function, the load's completion, the fight's start and a won wave. The battle that
// called Lua is shut down under its own step, which must finish without touching what went.
#include "actors/MainCharacter.h"
#include "app/GameMgr.h"
#include "app/LuaMgr.h"
#include "battle/BattleMgr.h"
#include "battle/LogicBattle.h"
#include "battle/LogicBattleField.h"
#include "battle/LuaBattleBridge.h"
#include "fighter/BattleActorMgr.h"
#include "tests/fixtures/LuaState.h"
#include "tests/fixtures/SampleBattleTest.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace rpg {
namespace {

// The normal-battle table: every call counted by name in `calls`, then its hook run.
constexpr const char* kTable = R"(
calls = {}
hooks = {}
rec = setmetatable({}, {__index = function(t, name)
    return function(self, ...)
        calls[name] = (calls[name] or 0) + 1
        if hooks[name] then hooks[name](...) end
    end
end})
)";

class LogicBattleLuaReentryTest : public rpgtest::SampleLuaBattleTest {
protected:
    void SetUp() override {
        SampleLuaBattleTest::SetUp();
        lua.Run(kTable);
    }

    [[nodiscard]] int Calls(const std::string& name) { return lua.Run<int>("return calls['" + name + "'] or 0"); }

    // The sample team preloaded with the table set, then frames until done (the level's story
    // told over as soon as it starts) and a second more.
    std::shared_ptr<LogicBattle> Play(const std::function<bool(const std::shared_ptr<LogicBattle>&)>& done) {
        Preload();
        std::shared_ptr<LogicBattle> first = Battle();
        EXPECT_NE(first, nullptr);
        if (first == nullptr) {
            return nullptr;
        }
        lua.Run("LuaBattleBridge.SetLuaBattleMgr(BattleMode.Normal, rec)");
        bool told = false;
        const bool reached = FramesUntil(
            [&] {
                const std::shared_ptr<LogicBattleField> field =
                    first->IsShutDown() ? nullptr : first->CurrentBattleField();
                if (!told && field != nullptr &&
                    field->CurrentState() == LogicBattleFieldStateType::DialogBeforeSearch) {
                    told = true;
                    LuaBattleBridge::CurStoryOver(field->BattleInfo()->DlgId());
                }
                return done(first);
            },
            30 * 120);
        EXPECT_TRUE(reached);
        RunFrames(30);
        return first;
    }
};

TEST_F(LogicBattleLuaReentryTest, LuaShutsTheBattleDownFromInsideItsReports) {
    struct Case {
        const char* what;
        const char* hook; // Lua run before the battle starts
        const char* call; // the report whose hook shuts down
    };
    const Case cases[] = {
        {"the story function",
         "GameMgr.Instance:SetLuaPlayStoryFunc(function() calls.PlayStory = 1 GameMgr.Instance:ShutDownBattle(true) "
         "end)",
         "PlayStory"},
        {"the load's completion", "hooks.OnLoadComplete = function() GameMgr.Instance:ShutDownBattle(true) end",
         "OnLoadComplete"},
        {"the fight's start", "hooks.OnFightingStart = function() GameMgr.Instance:ShutDownBattle(true) end",
         "OnFightingStart"},
        {"a won wave", "hooks.OnBattleWin = function() GameMgr.Instance:ShutDownBattle(true) end", "OnBattleWin"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        lua.Run("calls = {} hooks = {}");
        lua.Run(std::string(c.hook));
        const std::shared_ptr<LogicBattle> first = Play([](const auto& battle) { return battle->IsShutDown(); });
        ASSERT_NE(first, nullptr);
        EXPECT_TRUE(first->IsShutDown());
        EXPECT_EQ(BattleMgr::Instance()->Battle(), nullptr);
        EXPECT_EQ(Calls(c.call), 1);
        EXPECT_EQ(Calls("OnBattleWin"), std::string(c.call) == "OnBattleWin" ? 1 : 0) << "nothing won after the end";
        GameMgr::Instance()->SetLuaPlayStoryFunc(luabind::LuaFunction());
        BattleActorMgr::Instance().Clear();
    }
}

TEST_F(LogicBattleLuaReentryTest, LuaStartingTheBattleAgainFromAWonWaveReplacesIt) {
    lua.Run(R"(
        hooks.OnBattleWin = function()
            hooks.OnBattleWin = nil
            GameMgr.Instance:PreloadBattle(team)
            LuaBattleBridge.SetLuaBattleMgr(BattleMode.Normal, rec)
        end
    )");
    const std::shared_ptr<LogicBattle> first = Play([](const auto& battle) { return battle->IsShutDown(); });
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->IsShutDown());
    const std::shared_ptr<LogicBattle> second = Battle();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_FALSE(second->IsShutDown());
    EXPECT_TRUE(FramesUntil([&] { return second->CurrentState() == LogicBattleStateType::Battle; }, 900));
    EXPECT_EQ(Calls("OnBattleWin"), 1);
}

TEST_F(LogicBattleLuaReentryTest, LuaStoppingTheFightAtItsStartEndsTheFieldInPeace) {
    lua.Run("hooks.OnFightingStart = function() hooks.OnFightingStart = nil GameMgr.Instance:ForceStopBattle() end");
    const std::shared_ptr<LogicBattle> battle =
        Play([this](const auto&) { return Calls("OnFightingStart") > 0 && Calls("OnBattleEnd") > 0; });
    ASSERT_NE(battle, nullptr);
    EXPECT_FALSE(battle->IsShutDown());
    EXPECT_EQ(BattleMgr::Instance()->Battle(), battle);
    EXPECT_EQ(Calls("OnBattleWin"), 0);
    EXPECT_EQ(Calls("OnBattleFailed"), 0);
}

// What a shut-down leaves for the next battle: no fight under way, so a skill update before the
// next battle's first fight stops nothing.
TEST_F(LogicBattleLuaReentryTest, AShutDownMidFightLeavesNoFightForTheNextBattle) {
    const std::shared_ptr<LogicBattle> first = Play([this](const auto&) { return Calls("OnFightingStart") > 0; });
    ASSERT_NE(first, nullptr);
    BattleMgr* mgr = BattleMgr::Instance();
    ASSERT_TRUE(mgr->InFighting());
    GameMgr::Instance()->ShutDownBattle(true);
    EXPECT_FALSE(mgr->InFighting());

    lua.Run("calls = {} hooks = {}");
    Preload();
    const std::shared_ptr<LogicBattle> second = Battle();
    ASSERT_NE(second, nullptr);
    lua.Run("LuaBattleBridge.SetLuaBattleMgr(BattleMode.Normal, rec)");
    ASSERT_TRUE(FramesUntil(
        [&] {
            const std::shared_ptr<LogicBattleField> field = second->CurrentBattleField();
            return field != nullptr && field->CurrentState() == LogicBattleFieldStateType::DialogBeforeSearch;
        },
        900));
    // The team's skills change before the first fight: nothing is fighting, nothing is stopped.
    lua.Run("GameMgr.Instance:UpdateTeamSkills({{uid = '1001', skills = {{skillId = 1003, lv = 2}}}})");
    EXPECT_TRUE(FramesUntil(
        [&] {
            const std::shared_ptr<LogicBattleField> field = second->CurrentBattleField();
            if (field != nullptr && field->CurrentState() == LogicBattleFieldStateType::DialogBeforeSearch) {
                LuaBattleBridge::CurStoryOver(field->BattleInfo()->DlgId());
            }
            return Calls("OnFightingStart") > 0;
        },
        30 * 60));
    EXPECT_EQ(Calls("OnForceBattleFailed"), 0);
    EXPECT_EQ(Calls("OnBattleEnd"), 0);
    EXPECT_TRUE(mgr->InFighting());
}

// A preload on a map or level the tables lack could never load: it is refused with a word to Lua
// before the running battle or the team is touched.
TEST_F(LogicBattleLuaReentryTest, APreloadOnAMapOrLevelTheTablesLackIsRefusedAndTheBattleRunsOn) {
    const std::shared_ptr<LogicBattle> running =
        Play([](const auto& battle) { return battle->CurrentState() == LogicBattleStateType::Battle; });
    ASSERT_NE(running, nullptr);
    const auto character = GameMgr::Instance()->CharacterInfo();
    const auto team = character->TeamActors();
    struct Case {
        int map;
        int level;
        const char* message;
    };
    const Case cases[] = {
        {1, 0, "PreloadBattle: map 1 has no level 0"},
        {1, 2, "PreloadBattle: map 1 has no level 2"},
        {7, 1, "PreloadBattle: map 7 has no level 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        character->set_CurMapId(c.map);
        character->set_CurLevelId(c.level);
        log.Clear();
        EXPECT_FALSE(lua.Run<bool>("return GameMgr.Instance:PreloadBattle(team)"));
        EXPECT_TRUE(log.Has(engine::LogType::Error, c.message));
        EXPECT_EQ(Battle(), running);
        EXPECT_FALSE(running->IsShutDown());
        EXPECT_EQ(running->CurrentState(), LogicBattleStateType::Battle);
        EXPECT_TRUE(BattleMgr::Instance()->mLuaBattleMgr.IsValid()) << "the battle's table stays";
        EXPECT_EQ(character->TeamActors(), team);
    }
    character->set_CurMapId(1);
    character->set_CurLevelId(1);
    RunFrames(30);
    EXPECT_FALSE(running->IsShutDown());
}

} // namespace
} // namespace rpg
