// The root object's guild-lobby and team-preview entries: the scene kind, the battle shut down with
// disposal, and the lobby's one load at a time.
#include "app/GameMgr.h"
#include "app/GuildLobbyMgr.h"
#include "app/LuaMgr.h"
#include "battle/BattleMgr.h"
#include "foundation/ECoreEventType.h"
#include "presentation/PreviewTeamMgr.h"
#include "tests/fixtures/EventRecorder.h"
#include "tests/fixtures/FixtureBattle.h"
#include "tests/fixtures/LuaState.h"

#include "platform/engine/GameObject.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace rpg {
namespace {

using E = ECoreEventType;

class GameMgrLobbyTest : public rpgtest::BattleTest {
protected:
    void SetUp() override {
        BattleTest::SetUp();
        // The lobby scene is not in any bundle here: its load only logs, and the tests send the
        // scene-loaded event themselves.
        log.Silence();
        game = engine::GameObject::Create("GameMgr")->AddComponent<GameMgr>();
        events.Listen<bool>(E::EID_LOAD_BEGIN).Listen<bool>(E::EID_LOAD_COMPLETE);
    }

    // The battle entries shut a battle down: one is running before each.
    std::shared_ptr<rpgtest::FixtureBattle> Running() {
        auto battle = rpgtest::FixtureBattle::Create();
        EXPECT_TRUE(BattleMgr::Instance()->StartWith(battle, std::nullopt));
        return battle;
    }

    std::vector<int> Ids() const {
        std::vector<int> ids;
        for (const auto& entry : events.Entries()) {
            ids.push_back(entry.id);
        }
        return ids;
    }

    static void SceneLoaded(const std::string& name) {
        EventMgr::DispatchEvent(CoreEvent<std::string>(E::EID_Scene_Loaded, name));
    }

    GameMgr* game = nullptr;
    rpgtest::EventRecorder events;
};

TEST_F(GameMgrLobbyTest, TheLobbyEntryShutsTheBattleDownAndLoadsTheLobbyOnceAtATime) {
    const auto battle = Running();
    game->PreloadGuildLobby();
    EXPECT_EQ(game->mEnterSceneType, 3);
    EXPECT_EQ(BattleMgr::Instance()->Battle(), nullptr) << "shut down and disposed";
    EXPECT_TRUE(battle->IsShutDown());
    GuildLobbyMgr& lobby = GuildLobbyMgr::Instance();
    EXPECT_TRUE(lobby.mHasStartLoad);
    EXPECT_FALSE(lobby.bLoaded);
    EXPECT_EQ(Ids(), (std::vector<int>{E::EID_LOAD_BEGIN}));

    // Again while loading: the battle is shut down again, no second load starts.
    const auto second = Running();
    game->PreloadGuildLobby();
    EXPECT_EQ(BattleMgr::Instance()->Battle(), nullptr);
    EXPECT_EQ(Ids(), (std::vector<int>{E::EID_LOAD_BEGIN}));

    SceneLoaded("any scene");
    EXPECT_TRUE(lobby.bLoaded);
    EXPECT_FALSE(lobby.mHasStartLoad);
    EXPECT_EQ(Ids(), (std::vector<int>{E::EID_LOAD_BEGIN, E::EID_LOAD_COMPLETE}));
    SceneLoaded(GuildLobbyMgr::kLobbySceneName);
    EXPECT_EQ(Ids().size(), 2u) << "the lobby waits for one scene only";

    // Loaded, a new entry loads it again.
    game->PreloadGuildLobby();
    EXPECT_TRUE(lobby.mHasStartLoad);
    EXPECT_EQ(Ids(), (std::vector<int>{E::EID_LOAD_BEGIN, E::EID_LOAD_COMPLETE, E::EID_LOAD_BEGIN}));
}

TEST_F(GameMgrLobbyTest, AClearedLobbyNoLongerWaitsForItsScene) {
    GuildLobbyMgr& lobby = GuildLobbyMgr::Instance();
    lobby.EnterGuildLobby();
    // A battle entry comes first: the next scene loaded is the battle's, not the lobby's.
    lobby.Clear();
    EXPECT_FALSE(lobby.mHasStartLoad);
    SceneLoaded("Battle_Forest");
    EXPECT_FALSE(lobby.bLoaded);
    EXPECT_EQ(Ids(), (std::vector<int>{E::EID_LOAD_BEGIN})) << "no completion for the battle's load";
    lobby.EnterGuildLobby();
    EXPECT_TRUE(lobby.mHasStartLoad) << "idle again";

    // Destroyed while loading: the event reaches nothing.
    GuildLobbyMgr::DestroyInstance();
    SceneLoaded("scene_quendara_02");
    EXPECT_EQ(Ids(), (std::vector<int>{E::EID_LOAD_BEGIN, E::EID_LOAD_BEGIN}));
}

TEST_F(GameMgrLobbyTest, TheTeamPreviewEntryShutsTheBattleDownAndRequestsThePreview) {
    const auto battle = Running();
    const auto hero = std::make_shared<rpgtest::FixtureActor>(rpgtest::FixtureActor::Kind::Hero, 1);
    game->PreloadViewTeam(std::vector<std::shared_ptr<ActorData>>{hero}, "Dojo", {});
    EXPECT_EQ(game->mEnterSceneType, 4);
    EXPECT_EQ(BattleMgr::Instance()->Battle(), nullptr);
    EXPECT_TRUE(battle->IsShutDown());
    EXPECT_TRUE(PreviewTeamMgr::Instance()->InPreview());
    EXPECT_EQ(PreviewTeamMgr::Instance()->mActors.size(), 1u);

    // Without actors the preview is not requested, but the battle still goes.
    PreviewTeamMgr::Instance()->Clean();
    const auto next = Running();
    game->PreloadViewTeam(std::nullopt, "Dojo", {});
    EXPECT_EQ(BattleMgr::Instance()->Battle(), nullptr);
    EXPECT_FALSE(PreviewTeamMgr::Instance()->InPreview());
}

TEST_F(GameMgrLobbyTest, LuaReachesTheEntriesAndTheLobbyTable) {
    rpgtest::LuaState lua;
    lua.RegisterSystem();
    (void)LuaMgr::Instance();
    const auto battle = Running();
    lua.Run(R"(
        lobbyTable = {name = "lobby"}
        LuaBattleBridge.SetLuaGuildLobbyMgr(lobbyTable)
        GameMgr.Instance:PreloadGuildLobby()
    )");
    EXPECT_EQ(game->mEnterSceneType, 3);
    EXPECT_EQ(BattleMgr::Instance()->Battle(), nullptr);
    EXPECT_TRUE(GuildLobbyMgr::Instance().mHasStartLoad);
    ASSERT_TRUE(GuildLobbyMgr::Instance().LuaGuildLobbyMgr().IsValid());
    EXPECT_EQ(GuildLobbyMgr::Instance().LuaGuildLobbyMgr().Get<std::string>("name").value_or(""), "lobby");

    lua.Run(R"(GameMgr.Instance:PreloadViewTeam({}, "Dojo", {}))");
    EXPECT_EQ(game->mEnterSceneType, 4);
    EXPECT_FALSE(PreviewTeamMgr::Instance()->InPreview()) << "an empty team";
}

} // namespace
} // namespace rpg
