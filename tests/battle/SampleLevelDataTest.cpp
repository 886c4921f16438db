// The sample content's map, level, spawn points, versus configuration and the battle scene's
// ready points and road, read from content/sample as the host reads them; and a walk of the
// team's positions over the spawn groups that gives the same per-step hash on every run.
#include "actors/ActorData.h"
#include "app/ComponentTypes.h"
#include "battle/MapItemData.h"
#include "battle/MapUnLimited.h"
#include "battle/ReadyPoint.h"
#include "battle/SceneItem.h"
#include "battle/SpawnPoint.h"
#include "battle/SpawnPointCfg.h"
#include "battle/TowerBattleCfgMgr.h"
#include "tests/battle/LevelDataTest.h"
#include "tests/fixtures/StateHash.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Random.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Transform.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace rpg {
namespace {

using engine::Vector3;

// Feeds the sample's config tables, XML texts and battle scene through the game's readers and
// checks the objects that come out. The fixture registers each file under its name without
// extension and then loads, so a test can construct map and level objects straight away; tests
// that need the scene load it themselves on top. The last test moves the team, scatters spawn
// points and draws versus fields from one seeded random source, and compares two runs hash by
// hash.
const std::filesystem::path kContent = std::filesystem::path(RPG_SOURCE_DIR) / "content/sample/Assets/Content";

// Binary mode keeps the bytes free of line-ending conversion. A file that cannot be opened gives
// an empty text.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class SampleLevelDataTest : public rpgtest::LevelDataTest {
protected:
    // The base fixture comes first, then the files, and Load last, so that it finds the tables and
    // texts already in place.
    void SetUp() override {
        LevelDataTest::SetUp();
        for (const auto& entry : std::filesystem::directory_iterator(kContent / "Config")) {
            content.Table(entry.path().stem().string(), ReadFile(entry.path()));
        }
        for (const auto& entry : std::filesystem::directory_iterator(kContent / "Xml")) {
            content.Xml(entry.path().stem().string(), ReadFile(entry.path()));
        }
        Load();
    }

    // The sample's battle scene, with the system's component types.
    static void LoadBattleScene() {
        RegisterComponentTypes();
        engine::SceneManager::SetBuildScenes({(kContent / "Scenes/Battle_Forest.scene").string()});
        // A failed ASSERT returns from this helper only, not from the test that called it.
        ASSERT_TRUE(engine::SceneManager::LoadScene("Battle_Forest"));
        // One frame lets the scene's components start, which is when ReadyPoint reads its layout.
        RunFrames(1);
    }

    static void Hash(rpgtest::StateHash& hash, Vector3 v) { hash.Add(v.x).Add(v.y).Add(v.z); }
};

TEST_F(SampleLevelDataTest, TheForestMapHasItsLevelWithMonstersBossAndRewards) {
    SceneItem map(1);
    ASSERT_EQ(map.LevelNum(), 1);
    const LevelItem& level = *map.LevelItems()[0];
    EXPECT_TRUE(level.Valid());
    EXPECT_EQ(level.PathList, (std::vector<std::int32_t>{0, 1}));
    EXPECT_EQ(level.MonsterLv(), 3);
    EXPECT_EQ(level.DlgId(), 1001);
    EXPECT_EQ(level.Exp(), 120) << "240 for 120 minutes, divided by 2";
    EXPECT_EQ(level.Gold(), 125);
    EXPECT_EQ(level.DropItems(), (std::vector<std::int32_t>{5, 0, 7}));
    EXPECT_EQ(level.ShowBossIntroType(), 2);
    EXPECT_EQ(level.ShowBossIntroUITime(), 1.0f);
    EXPECT_EQ(level.ShowBossIntroDuration(), 2.0f);
    EXPECT_EQ(level.BattleBgm(), "bgm_town");
    ASSERT_TRUE(level.Monsters());
    ASSERT_EQ(level.Monsters()->size(), 2u);
    for (const auto& monster : *level.Monsters()) EXPECT_TRUE(monster->valid) << monster->BaseId();
    ASSERT_TRUE(level.BossActor());
    EXPECT_TRUE(level.BossActor()->valid);
    EXPECT_EQ(level.BossActor()->BaseId(), 9003);
    EXPECT_EQ(level.BossActor()->Level(), 5);
    // Compared with the size of the boss group further down: place 2 needs at least two points
    // there.
    EXPECT_EQ(level.BossActor()->PositionValue(), 2);
    EXPECT_EQ(level.BossActor()->RageId(), 10201);

    const MapItemData record(1, map.LevelItems());
    EXPECT_EQ(record.levelname, "Battle_Forest");
    EXPECT_EQ(record.bgmusic, "bgm_forest");

    const auto groups =
        SpawnPointCfg::ReadSpawnPointFile(*ConfigMgr::Instance().GetXmlCfg("Born_Battle_Forest"), "Born_Battle_Forest");
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(groups[0]->PointList().size(), 3u);
    EXPECT_EQ(groups[1]->PointList()[1].npcId, 9001);
    EXPECT_EQ(groups[2]->PointType(), 2);
    EXPECT_GE(groups[2]->PointList().size(), static_cast<std::size_t>(level.BossActor()->PositionValue()))
        << "the boss stands on a point of the boss group";
    EXPECT_EQ(groups[2]->CamFar(), 90.0f);

    const TowerBattleCfgMgr& versus = TowerBattleCfgMgr::Instance();
    EXPECT_EQ(versus.Fields().size(), 2u);
    ASSERT_TRUE(versus.TeamBornData());
    EXPECT_EQ(versus.TeamBornData()->bornPosList[3], Vector3(4, 0, -2));
    EXPECT_FALSE(log.Has(engine::LogType::Error, ""));
}

TEST_F(SampleLevelDataTest, TheBattleSceneNamesItsReadyPointsAndRoadPiecesBelowThem) {
    LoadBattleScene();
    engine::GameObject* bornPoint = engine::GameObject::Find("ActorBornPoint");
    ASSERT_NE(bornPoint, nullptr);
    const auto* ready = bornPoint->GetComponent<ReadyPoint>();
    ASSERT_NE(ready, nullptr);
    EXPECT_EQ(ready->GetBornPointPos(1, 1).heroPos, Vector3(-1.5f, 0, 11));
    EXPECT_EQ(ready->GetBornPointPos(1, 2).petPos, Vector3(2.5f, 0, 10));
    EXPECT_EQ(ready->GetBornPointPos(4, 2).heroPos, Vector3(1.5f, 0, 8));
    EXPECT_TRUE(ready->NoviceReadyPoints.empty());
    // z 9.5 lies halfway between the first slot of profession 1 at 11 and the second slot of
    // profession 4 at 8.
    EXPECT_EQ(ready->Center(), Vector3(0, 0, 9.5f));

    engine::GameObject* roadGo = engine::GameObject::Find("MapUnLimited");
    ASSERT_NE(roadGo, nullptr);
    const auto* road = roadGo->GetComponent<MapUnLimited>();
    ASSERT_NE(road, nullptr);
    ASSERT_EQ(road->runWayList.size(), 2u);
    EXPECT_EQ(road->runWayList[1].size(), 5u);
    EXPECT_EQ(road->runWayList[1].back()->position(), Vector3(40, -0.1f, 120))
        << "the rearmost moved on the first frame";
    EXPECT_FALSE(road->runWayPrefab->gameObject()->activeSelf());
    EXPECT_FALSE(log.Has(engine::LogType::Error, ""));
}

// The team walks from its born layout to each spawn group in turn, as the normal battle places
// it; each spawn group is laid out at random and a versus field drawn. Both runs give the same
// hashes step by step.
TEST_F(SampleLevelDataTest, WalkingTheSpawnGroupsGivesTheSameHashesOnEveryRun) {
    LoadBattleScene();
    auto* ready = engine::GameObject::Find("ActorBornPoint")->GetComponent<ReadyPoint>();
    engine::GameObject* groupGo = engine::GameObject::Create("Group");
    // Six children named p1 to p6 fill the two rows of three that the component lays out.
    for (int i = 1; i <= 6; ++i) rpgtest::CreateChild(groupGo, "p" + std::to_string(i));
    auto* authoring = groupGo->AddComponent<SpawnPoint>();
    const auto groups =
        SpawnPointCfg::ReadSpawnPointFile(*ConfigMgr::Instance().GetXmlCfg("Born_Battle_Forest"), "Born_Battle_Forest");

    const auto run = [&] {
        // Seeding at the start of each run makes the draws repeat. The scene objects are not
        // reset, so the second run starts from where the first left them.
        engine::Random::InitState(20240101);
        std::vector<std::uint64_t> hashes;
        for (int step = 0; step < 9; ++step) {
            // With the sample's three groups, nine steps visit each group three times; step 4, for
            // example, uses group 1.
            const SpawnPointCfg& group = *groups[static_cast<std::size_t>(step) % groups.size()];
            const Vector3 forward = engine::Quaternion::Euler(group.Rot()) * Vector3::forward();
            const Vector3 rot = group.Rot();
            // The team stands the ready distance ahead of the group along its facing, turned by
            // 180 degrees to look back at it. A group at yaw 0 gets its team on the +z side with
            // yaw 180.
            ready->CalcNextBattleFieldPoints(group.Pos() + forward * group.ActorReadyDist(),
                                             Vector3(rot.x, rot.y + 180.0f, rot.z));
            authoring->transform()->set_position(group.Pos());
            // The range cycles through 1, 2 and 3. It has to be at least 1, since RandomPos
            // changes nothing below that.
            authoring->fRandomValue = 1.0f + static_cast<float>(step % 3);
            authoring->RandomPos();
            // This draw and RandomPos share the engine's random source, so their order is part of
            // the sequence the hashes depend on.
            const auto field = TowerBattleCfgMgr::Instance().GetTowerBattleInfo();

            rpgtest::StateHash hash;
            for (const int profession : {1, 4}) {
                for (const int order : {1, 2}) {
                    Hash(hash, ready->GetReadyPointPos(profession, order).heroPos);
                    Hash(hash, ready->GetReadyPointPos(profession, order).petPos);
                }
            }
            Hash(hash, ready->Center());
            for (const MonsterSpawnLoc& point : authoring->spawnLocs) Hash(hash, point.pos);
            Hash(hash, field->fieldPos);
            hashes.push_back(hash.Value());
        }
        return hashes;
    };
    const std::vector<std::uint64_t> first = run();
    const std::vector<std::uint64_t> second = run();
    // Equal hashes also show that a step depends on its inputs and the seed alone, not on the
    // positions an earlier step left behind.
    EXPECT_EQ(first, second);
    // Without this check, a hash that ignored the positions would pass the comparison above.
    EXPECT_NE(first[0], first[1]) << "the steps stand in different places";
    EXPECT_EQ(ready->GetBornPointPos(1, 1).heroPos, Vector3(-1.5f, 0, 11)) << "the born layout never moved";
}

} // namespace
} // namespace rpg
