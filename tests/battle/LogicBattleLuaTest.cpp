// What Lua reaches of the normal battle: the root object's story function and dialogues, the
// bridge's boss challenge and story end, and a preload without a player record.
#include "actors/ValType.h"
#include "app/GameMgr.h"
#include "battle/BattleMgr.h"
#include "foundation/ECoreEventType.h"
#include "foundation/EventMgr.h"
#include "tests/fixtures/LuaScriptTest.h"

#include "platform/engine/GameObject.h"

#include <gtest/gtest.h>

#include <vector>

namespace rpg {
namespace {

using LogicBattleLuaTest = rpgtest::LuaScriptTest;

TEST_F(LogicBattleLuaTest, TheStoryFunctionHearsEachDialogue) {
    // The component goes in before the first use of GameMgr::Instance(), which the C++ call and
    // the Lua script below both go through.
    engine::GameObject::Create("GameMgr")->AddComponent<GameMgr>();
    // Without a function a dialogue asks nothing.
    GameMgr::Instance()->PlayDialog(1, 7);
    // The stories table is created after the call with 1 and 7, so the count of one covers only
    // the dialogue of type 1001 and id 0. An id of 0 is passed on like any other.
    EXPECT_EQ(FailedChecks(R"(
        stories = {}
        GameMgr.Instance:SetLuaPlayStoryFunc(function(root, dialogueType, dialogueId)
            stories[#stories + 1] = {ComponentBase.Equals(root, GameMgr.Instance), dialogueType, dialogueId}
        end)
        GameMgr.Instance:PlayDialog(1001, 0)
        expect("one story", #stories == 1)
        expect("the root object", stories[1][1])
        expect("type then id", stories[1][2] == 1001 and stories[1][3] == 0)
    )"),
              "");
}

TEST_F(LogicBattleLuaTest, TheBridgeSendsTheChallengeAndTheStoryEnd) {
    std::vector<int> storyIds;
    std::vector<std::vector<ValType>> challenges;
    // The delegates have names because the same objects are handed to RemoveEventListener at the
    // end. They store the event data in local vectors, so the checks can run after the script has
    // finished.
    const EventMgr::CoreEventDelegate<int> story([&](const CoreEvent<int>& e) { storyIds.push_back(e.Data()); });
    const EventMgr::CoreEventDelegate<std::vector<ValType>> challenge(
        [&](const CoreEvent<std::vector<ValType>>& e) { challenges.push_back(e.Data()); });
    EventMgr::AddEventListener(ECoreEventType::EID_Dialogue_Finished, story);
    EventMgr::AddEventListener(ECoreEventType::EID_Click_Challenge, challenge);
    // The nil call shows that a missing list still sends the event, with an empty vector as its
    // data.
    EXPECT_EQ(FailedChecks(R"(
        LuaBattleBridge.CurStoryOver(1001)
        LuaBattleBridge.ClickChallegeBoss({ValType.New(9, 20), ValType.New(10, 5)})
        LuaBattleBridge.ClickChallegeBoss(nil)
        expect("sent", true)
    )"),
              "");
    EXPECT_EQ(storyIds, (std::vector<int>{1001}));
    ASSERT_EQ(challenges.size(), 2u);
    ASSERT_EQ(challenges[0].size(), 2u);
    EXPECT_EQ(challenges[0][0].id, 9);
    EXPECT_EQ(challenges[0][0].val, 20);
    EXPECT_EQ(challenges[0][1].id, 10);
    EXPECT_TRUE(challenges[1].empty());
    // The lambdas hold references to this test's locals, so they must be unregistered before those
    // go out of scope.
    EventMgr::RemoveEventListener(ECoreEventType::EID_Dialogue_Finished, story);
    EventMgr::RemoveEventListener(ECoreEventType::EID_Click_Challenge, challenge);
}

TEST_F(LogicBattleLuaTest, APreloadWithoutAPlayerRecordStartsNothing) {
    engine::GameObject::Create("GameMgr")->AddComponent<GameMgr>();
    // The check after the call is reached only if PreloadBattle comes back without raising a Lua
    // error.
    EXPECT_EQ(FailedChecks(R"(
        GameMgr.Instance:PreloadBattle({})
        expect("returned", true)
    )"),
              "");
    EXPECT_EQ(BattleMgr::Instance()->Battle(), nullptr);
    EXPECT_EQ(GameMgr::Instance()->mEnterSceneType, 2);
}

} // namespace
} // namespace rpg
