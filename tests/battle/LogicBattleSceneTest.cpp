// The normal battle's scene: wave points along the level paths (with the counter carried across
// levels), level moves past the map's end, replay fields, the spawn-point file's group types,
// culling at 60 units, and the scene events that switch objects and the skybox.
#include "battle/LevelItem.h"
#include "battle/LogicBattle.h"
#include "battle/LogicBattleField.h"
#include "battle/LogicBattleScene.h"
#include "battle/SpawnPointCfg.h"
#include "fighter/Fighter.h"
#include "fighter/FighterManager.h"
#include "foundation/Constants.h"
#include "foundation/ECoreEventType.h"
#include "foundation/EventMgr.h"
#include "presentation/BattleCamera.h"
#include "presentation/SceneEffects.h"
#include "resources/SceneObjData.h"
#include "tests/battle/LevelDataTest.h"

#include "platform/engine/AssetRecords.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Layers.h"
#include "platform/engine/RenderSettings.h"
#include "platform/engine/SceneManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace rpg {
namespace {

using engine::Vector3;

// Groups in file order: wave (type 1) at z 10, boss (type 2) at z 100, wave (type 0) at z 20,
// wave (type 1) at z 30 with one point only.
constexpr const char* kBorn = R"(<SpawnPoints>
  <SpawnPoint type="1" px="0" py="0" pz="10"><Point px="0" py="0" pz="11" npcId="9001"/><Point px="1" py="0" pz="12" npcId="0"/></SpawnPoint>
  <SpawnPoint type="2" px="0" py="0" pz="100"><Point px="0" py="0" pz="101" npcId="0"/><Point px="0" py="0" pz="102" npcId="0"/></SpawnPoint>
  <SpawnPoint type="0" px="0" py="0" pz="20"><Point px="0" py="0" pz="21" npcId="0"/><Point px="2" py="0" pz="22" npcId="9002"/></SpawnPoint>
  <SpawnPoint type="1" px="0" py="0" pz="30"><Point px="0" py="0" pz="31" npcId="0"/></SpawnPoint>
</SpawnPoints>)";

class LogicBattleSceneTest : public rpgtest::LevelDataTest {
protected:
    // Map 4 "Arena" with three levels: no path, path 2;0, path -1;5.
    void SetUp() override {
        LevelDataTest::SetUp();
        Map(4);
        Table("LevelCfg", "id,Name,LevelType,BossId,PathList,BossBorn\n"
                          "40001,first,1,0,,0\n40002,second,1,0,2;0,0\n40003,third,1,0,-1;5,0\n");
        Xml("Born_Arena", kBorn);
        Load();
    }

    // A battle on level levelId of map 4 (not started) and its scene.
    std::shared_ptr<LogicBattleScene> SceneAt(int levelId) {
        battle = std::make_shared<LogicBattle>(LogicBattleStartInfo(4, levelId, false), true, std::nullopt);
        battle->BattleScene = std::make_shared<LogicBattleScene>(battle);
        return battle->BattleScene;
    }

    // The z of the wave group each new field uses, for count fields: the first by NextBattle,
    // the rest by ReopenBattle.
    static std::vector<float> WaveZs(LogicBattleScene& scene, int count) {
        std::vector<float> zs;
        for (int i = 0; i < count; ++i) {
            if (i == 0) {
                EXPECT_TRUE(scene.NextBattle());
            } else {
                scene.ReopenBattle();
            }
            zs.push_back(scene.MapMonsterSpawnPoint() != nullptr ? scene.MapMonsterSpawnPoint()->Pos().z : -1.0f);
        }
        return zs;
    }

    std::shared_ptr<LogicBattle> battle;
};

TEST_F(LogicBattleSceneTest, TheSpawnFileSplitsBossGroupsFromWaveGroups) {
    const auto scene = SceneAt(1);
    ASSERT_EQ(scene->SpawnPointList().size(), 3u);
    ASSERT_EQ(scene->BossSpawnPointList().size(), 1u);
    EXPECT_EQ(scene->SpawnPointList()[0]->Pos().z, 10.0f);
    EXPECT_EQ(scene->SpawnPointList()[1]->Pos().z, 20.0f) << "type 0 is a wave group";
    EXPECT_EQ(scene->BossSpawnPointList()[0]->Pos().z, 100.0f);
    EXPECT_EQ(scene->mSceneName, "Arena");
    EXPECT_EQ(scene->CurrentBattleIdx(), -1);

    // A missing file keeps the groups and says so.
    scene->LoadMapSpawnPointCfg("Nowhere");
    EXPECT_TRUE(log.Has(engine::LogType::Error, "Nowhere 出生点文件不存在"));
    EXPECT_EQ(scene->SpawnPointList().size(), 3u);
}

TEST_F(LogicBattleSceneTest, FieldsWalkTheLevelPath) {
    struct Case {
        int levelId;
        std::vector<float> zs;
        bool logged; // an entry outside the groups was read as group 0
    };
    const std::vector<Case> cases = {
        {1, {10, 20, 30, 10, 20}, false}, // no path: every wave group in turn
        {2, {30, 10, 30, 10}, false},     // "2;0"
        {3, {10, 10, 10}, true},          // -1 and 5 both read as group 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.levelId);
        log.Clear();
        const auto scene = SceneAt(c.levelId);
        EXPECT_EQ(WaveZs(*scene, static_cast<int>(c.zs.size())), c.zs);
        EXPECT_EQ(log.Has(engine::LogType::Error, "mCurMonsterSpawnPointIdx 从pathList中获取的下表小于0"), c.logged);
        // Each field is the battle's current one, centred on the group's second point (or the
        // group itself with one point), of the level, and the start data follows it.
        ASSERT_NE(scene->CurrentBattleField, nullptr);
        EXPECT_EQ(battle->CurBattleField(), scene->CurrentBattleField);
        EXPECT_EQ(battle->CurLevelItem(), scene->CurrentBattleInfo);
        EXPECT_EQ(scene->CurrentBattleInfo->LevelId, c.levelId);
        const Vector3 center = scene->CurrentBattleField->FieldCenter();
        const auto& points = scene->MapMonsterSpawnPoint()->PointList();
        EXPECT_EQ(center.z, points.size() >= 2 ? points[1].pos.z : scene->MapMonsterSpawnPoint()->Pos().z);
    }
}

TEST_F(LogicBattleSceneTest, ThePathCounterCarriesOverToTheNextLevel) {
    const auto scene = SceneAt(1);
    EXPECT_EQ(WaveZs(*scene, 2), (std::vector<float>{10, 20}));
    EXPECT_EQ(scene->PathCounter(), 2);
    // Level 2's path has two entries: a counter at its length starts that path again.
    ASSERT_TRUE(scene->NextBattle());
    EXPECT_EQ(scene->CurrentBattleIdx(), 1);
    EXPECT_EQ(scene->MapMonsterSpawnPoint()->Pos().z, 30.0f);
    EXPECT_EQ(scene->PathCounter(), 1);
}

TEST_F(LogicBattleSceneTest, LevelMovesAtTheEndsOfTheMap) {
    const auto scene = SceneAt(3);
    EXPECT_EQ(scene->CurrentBattleIdx(), 1) << "the start index less one";
    EXPECT_TRUE(scene->HasNextBattle());
    ASSERT_TRUE(scene->NextBattle());
    EXPECT_EQ(scene->CurrentBattleIdx(), 2);
    EXPECT_FALSE(scene->HasNextBattle());

    // A replay field of the first level: a boss field that replays, the index kept.
    scene->CreateReplayBattle(0);
    ASSERT_NE(scene->CurrentBattleField, nullptr);
    EXPECT_TRUE(scene->CurrentBattleField->killBoss());
    EXPECT_TRUE(scene->CurrentBattleField->mIsPlayingRecorder);
    EXPECT_EQ(scene->CurrentBattleInfo->LevelId, 1);
    EXPECT_EQ(scene->CurrentBattleIdx(), 2);

    // Past the last level: no field at all, and the index is the level count.
    EXPECT_FALSE(scene->NextBattle());
    EXPECT_EQ(scene->CurrentBattleField, nullptr);
    EXPECT_EQ(scene->CurrentBattleInfo, nullptr);
    EXPECT_EQ(battle->CurBattleField(), nullptr);
    EXPECT_EQ(scene->CurrentBattleIdx(), 3);
    // Reopening outside the levels changes nothing.
    scene->ReopenBattle();
    EXPECT_EQ(scene->CurrentBattleField, nullptr);
    // A replay index outside the levels makes no field.
    scene->CreateReplayBattle(7);
    EXPECT_EQ(scene->CurrentBattleField, nullptr);
}

TEST_F(LogicBattleSceneTest, AMapWithoutWavePointsMakesNoField) {
    Unload();
    Map(4);
    Table("LevelCfg", "id,Name,LevelType,BossId\n40001,first,1,0\n");
    Xml("Born_Arena", R"(<SpawnPoints><SpawnPoint type="2" px="0"><Point px="0"/></SpawnPoint></SpawnPoints>)");
    Load();
    const auto scene = SceneAt(1);
    EXPECT_TRUE(scene->NextBattle());
    EXPECT_EQ(scene->CurrentBattleField, nullptr);
    EXPECT_EQ(battle->CurBattleField(), nullptr);
    EXPECT_TRUE(log.Has(engine::LogType::Error, "no monster spawn points"));
}

// A loaded scene of the given root objects: "SceneRoot" (with the culling root, two decorations
// and the skybox set), "bossIntro_cam", "ActorBornPoint" and "Ruins", with both effects.
class LogicBattleSceneLoadedTest : public LogicBattleSceneTest {
protected:
    void SetUp() override {
        LogicBattleSceneTest::SetUp();
        engine::LayerMask::SetLayerName(9, "Hide");
        scene = SceneAt(1);
        engine::Scene arena = engine::SceneManager::CreateScene("Arena");
        root = engine::GameObject::Create(std::string(LogicBattleScene::scene_root_name));
        auto* rootCom = root->AddComponent<SceneRoot>();
        rootCom->mainBound = engine::Bounds(Vector3(0, 0, 0), Vector3(400, 50, 400));
        near = Decoration("near", Vector3(0, 0, 59.9f));
        far = Decoration("far", Vector3(0, 0, 60.0f));
        skybox = root->AddComponent<SceneSkyboxMatContainer>();
        night = engine::Material::Create(static_cast<engine::Shader*>(nullptr));
        night->set_name("night");
        skybox->mMaterials.emplace_back(night);
        engine::GameObject* cam = engine::GameObject::Create(std::string(LogicBattleScene::bossintro_camera_go));
        engine::GameObject* born = engine::GameObject::Create("ActorBornPoint");
        born->AddComponent<ReadyPoint>();
        ruins = engine::GameObject::Create("Ruins");
        ruins->SetActive(false);
        ruins->AddComponent<CruiseEffect>();
        ruins->AddComponent<BossBattleEffect>();
        for (engine::GameObject* go : {root, cam, born, ruins}) {
            engine::SceneManager::MoveGameObjectToScene(go, arena);
        }
        scene->mScene = arena;
        scene->OnSceneLoaded();
    }

    SceneObjData* Decoration(const std::string& name, Vector3 center) {
        engine::GameObject* go = engine::GameObject::Create(name);
        go->transform()->SetParent(root->transform(), false);
        auto* data = go->AddComponent<SceneObjData>();
        data->mBounds = engine::Bounds(center, Vector3(1, 1, 1));
        return data;
    }

    std::shared_ptr<LogicBattleScene> scene;
    engine::GameObject* root = nullptr;
    engine::GameObject* ruins = nullptr;
    SceneObjData* near = nullptr;
    SceneObjData* far = nullptr;
    SceneSkyboxMatContainer* skybox = nullptr;
    engine::Material* night = nullptr;
};

TEST_F(LogicBattleSceneLoadedTest, TheSpecialObjectsAreFoundOnceLoaded) {
    EXPECT_EQ(scene->SceneRootGo.get(), root);
    EXPECT_NE(scene->BossIntroCamGo, nullptr);
    EXPECT_NE(scene->ActorBornPoint(), nullptr);
    EXPECT_EQ(scene->SkyboxMatContainer(), skybox);
    ASSERT_NE(scene->SceneTree(), nullptr);
    EXPECT_EQ(root->GetComponent<SceneRoot>()->mTree, scene->SceneTree());
    EXPECT_TRUE(root->GetComponent<SceneRoot>()->bInitEnd);
    // Effects: the inactive object's components are found too.
    ASSERT_NE(scene->CurCruiseEffect(), nullptr);
    scene->SetEffectVisible(false);
    EXPECT_TRUE(ruins->activeSelf()) << "the cruise effect shows";
    ruins->SetActive(false);
    scene->SetEffectVisible(true);
    EXPECT_FALSE(ruins->activeSelf()) << "the cruise effect's object is deactivated last";
}

TEST_F(LogicBattleSceneLoadedTest, DecorationsWithin60UnitsOfTheFirstTeamFighterShow) {
    // Without a field's team fighter nothing changes.
    near->gameObject()->set_layer(3);
    scene->SetSceneOjbVis(near);
    EXPECT_EQ(near->gameObject()->layer(), 3);

    ASSERT_TRUE(scene->NextBattle());
    battle->FighterMgr = std::make_shared<FighterManager>(battle);
    const auto fighter = std::make_shared<Fighter>(battle->FighterMgr);
    fighter->SyncPosition(Vector3(0, 0, 0));
    scene->CurrentBattleField->mTeamFighters.push_back(fighter);
    scene->SetSceneOjbVis(near);
    scene->SetSceneOjbVis(far);
    EXPECT_EQ(near->gameObject()->layer(), BattleCamera::defalutLayer()) << "59.9";
    EXPECT_EQ(far->gameObject()->layer(), BattleCamera::hideLayer()) << "60 hides";
    scene->CurrentBattleField->mTeamFighters.clear();
}

TEST_F(LogicBattleSceneLoadedTest, SkyboxEventsChangeAndRestore) {
    engine::Material* day = engine::Material::Create(static_cast<engine::Shader*>(nullptr));
    engine::RenderSettings::set_skybox(day);
    struct Case {
        const char* name;
        engine::Material* skyboxAfter;
        bool dirty;
    };
    const Case cases[] = {{"dusk", day, false}, {"night", night, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EventMgr::DispatchEvent(CoreEvent<std::string>(ECoreEventType::EID_CHAGNE_SKYBOX_MATERIAL, c.name));
        EXPECT_EQ(engine::RenderSettings::skybox(), c.skyboxAfter);
        EXPECT_EQ(scene->RestoreSkyboxDirty(), c.dirty);
    }
    scene->RestoreSkyboxMat();
    EXPECT_EQ(engine::RenderSettings::skybox(), day);
    EXPECT_FALSE(scene->RestoreSkyboxDirty());

    // An empty name removes the skybox, with nothing to restore.
    EventMgr::DispatchEvent(CoreEvent<std::string>(ECoreEventType::EID_CHAGNE_SKYBOX_MATERIAL, std::string()));
    EXPECT_EQ(engine::RenderSettings::skybox(), nullptr);
    EXPECT_FALSE(scene->RestoreSkyboxDirty());
    scene->RestoreSkyboxMat();
    EXPECT_EQ(engine::RenderSettings::skybox(), nullptr);
}

TEST_F(LogicBattleSceneLoadedTest, SwitchingAnObjectInHidesTheSceneRoot) {
    EventMgr::DispatchEvent(CoreEvent<std::string>(ECoreEventType::EID_SHOW_SCENE_GO, std::string("Nothing")));
    EXPECT_FALSE(root->activeSelf()) << "an unknown name still hides the scene root";
    EventMgr::DispatchEvent(CoreEvent<bool>(ECoreEventType::EID_RESTORE_SCENE, true));
    EXPECT_TRUE(root->activeSelf());

    EventMgr::DispatchEvent(CoreEvent<std::string>(ECoreEventType::EID_SHOW_SCENE_GO, std::string("Ruins")));
    EXPECT_TRUE(ruins->activeSelf());
    EXPECT_FALSE(root->activeSelf());
    EventMgr::DispatchEvent(CoreEvent<bool>(ECoreEventType::EID_RESTORE_SCENE, true));
    EXPECT_FALSE(ruins->activeSelf());
    EXPECT_TRUE(root->activeSelf());

    // Disposed, the scene hears no more events and forgets its level.
    scene->Dispose();
    EXPECT_EQ(scene->CurrentBattleIdx(), -1);
    EventMgr::DispatchEvent(CoreEvent<std::string>(ECoreEventType::EID_SHOW_SCENE_GO, std::string("Ruins")));
    EXPECT_TRUE(root->activeSelf());
    scene->Dispose(); // twice is fine
}

TEST_F(LogicBattleSceneLoadedTest, TheSceneListensOnlyWhileItLives) {
    // A scene dropped without Dispose hears nothing more either.
    battle->BattleScene.reset();
    scene.reset();
    EventMgr::DispatchEvent(CoreEvent<std::string>(ECoreEventType::EID_SHOW_SCENE_GO, std::string("Ruins")));
    EXPECT_TRUE(root->activeSelf());
}

} // namespace
} // namespace rpg
