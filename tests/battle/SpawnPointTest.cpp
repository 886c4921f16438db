// Spawn-point groups: the "Born_" reader with its edge cases, the writer read back, and the
// authoring component's layout, random layout, save and transfer point.
#include "battle/BattleConfig.h"
#include "battle/SpawnPoint.h"
#include "battle/SpawnPointCfg.h"
#include "tests/battle/LevelDataTest.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Random.h"
#include "platform/engine/Transform.h"

#include <gtest/gtest.h>

#include <bit>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace rpg {
namespace {

using engine::Vector3;

using rpgtest::SameBits;

// Checks spawn groups along three paths: XML text read into SpawnPointCfg, groups written with
// pugixml and read again, and a SpawnPoint component whose child objects become a point list that
// a group can take over. Children named p1, p2 and so on stand for spawn slots, and one named
// transfer for the transfer point. The component works on its children's transforms and puts the
// outcome into spawnLocs, which is what the tests look at. For the random layout a test replays
// the same seed to predict the offsets.
std::string Born(const std::string& groups) {
    return "<SpawnPoints>" + groups + "</SpawnPoints>";
}

class SpawnPointTest : public rpgtest::LevelDataTest {
protected:
    // A group object with the named children at the origin.
    static SpawnPoint* MakeGroup(const std::vector<std::string>& children) {
        // The children are made before the component is added, so it never exists on the object
        // without them.
        engine::GameObject* owner = engine::GameObject::Create("Group");
        for (const std::string& name : children) rpgtest::CreateChild(owner, name);
        return owner->AddComponent<SpawnPoint>();
    }
    // Looks up a child by name below the group; tests also take a null result as proof that the
    // child is gone.
    static engine::Transform* Child(SpawnPoint* sp, const char* name) { return sp->transform()->Find(name); }
};

TEST_F(SpawnPointTest, TheReaderTakesEveryChildOfTheRootAsAGroup) {
    // The indexes used below follow the order of the root's children: 0 is the full group, 1 has
    // another tag, 2 has no children, 3 lacks most attributes, 4 has a lower-case camera and 5
    // holds text only.
    const auto groups = SpawnPointCfg::ReadSpawnPointFile(Born(R"(
        <SpawnPoint type="1" px="1" py="2" pz="3" rx="0" ry="90" rz="0" actorReadyDist="6" hSpace="2.5" vSpace="1.5">
          <Point px="1" py="0" pz="4" rx="0" ry="180" rz="0" npcId="9001"/>
          <!-- a comment is no point -->
          <Point px="2" pz="4" npcId="x"/>
        </SpawnPoint>
        <Whatever type="2"><Transfer px="5" pz="-5" ry="45"/><Camera py="12" rx="30" far="90"/><Point/></Whatever>
        <SpawnPoint type="1" px="7"/>
        <SpawnPoint px="1" hSpace="4"><Point/></SpawnPoint>
        <SpawnPoint type="1"><camera far="50" px="3"/><Transfer px="8"/></SpawnPoint>
        <SpawnPoint type="1"> text only </SpawnPoint>)"),
                                                          "Born_Test");
    ASSERT_EQ(groups.size(), 6u);

    const SpawnPointCfg& first = *groups[0];
    EXPECT_EQ(first.PointType(), 1);
    EXPECT_EQ(first.Pos(), Vector3(1, 2, 3));
    EXPECT_EQ(first.Rot(), Vector3(0, 90, 0));
    EXPECT_EQ(first.ActorReadyDist(), 6.0f);
    EXPECT_EQ(first.HorSpace(), 2.5f);
    EXPECT_EQ(first.VerSpace(), 1.5f);
    ASSERT_EQ(first.PointList().size(), 2u);
    EXPECT_EQ(first.PointList()[0].npcId, 9001);
    EXPECT_EQ(first.PointList()[0].rot, Vector3(0, 180, 0));
    EXPECT_EQ(first.PointList()[1].npcId, 0) << "an unparsable id reads 0";
    EXPECT_EQ(first.PointList()[1].pos, Vector3(2, 0, 4));
    EXPECT_EQ(first.PointList()[1].npcInstanceId, 0);

    const SpawnPointCfg& boss = *groups[1];
    EXPECT_EQ(boss.PointType(), 2) << "the group's tag is not checked";
    EXPECT_EQ(boss.TransferPos(), Vector3(5, 0, -5));
    EXPECT_EQ(boss.TransferRot(), Vector3(0, 45, 0));
    EXPECT_EQ(boss.BossCamPos(), Vector3(0, 12, 0));
    EXPECT_EQ(boss.BossCamRot(), Vector3(30, 0, 0));
    EXPECT_EQ(boss.CamFar(), 90.0f);
    EXPECT_EQ(boss.PointList().size(), 1u);

    // Without children the group is not read: the defaults stay.
    for (const std::size_t unread : {std::size_t{2}, std::size_t{5}}) {
        // Group 2 carries px 7 and still reports zero: the attributes are read only when there is
        // a child element, and the bare text in group 5 does not count as one.
        SCOPED_TRACE(unread);
        const SpawnPointCfg& group = *groups[unread];
        EXPECT_EQ(group.PointType(), 1);
        EXPECT_EQ(group.Pos(), Vector3::zero());
        EXPECT_EQ(group.ActorReadyDist(), 3.0f);
        EXPECT_EQ(group.HorSpace(), 2.0f);
        EXPECT_EQ(group.VerSpace(), 2.0f);
        EXPECT_TRUE(group.PointList().empty());
    }

    const SpawnPointCfg& bare = *groups[3];
    // One child is enough for the attributes to be read, and absent ones then overwrite their
    // defaults with 0: type 1, distance 3 and vertical spacing 2 are all lost.
    EXPECT_EQ(bare.PointType(), 0) << "an absent type reads 0";
    EXPECT_EQ(bare.ActorReadyDist(), 0.0f) << "an absent ready distance reads 0, not 3";
    EXPECT_EQ(bare.HorSpace(), 4.0f);
    EXPECT_EQ(bare.VerSpace(), 0.0f);
    ASSERT_EQ(bare.PointList().size(), 1u);
    EXPECT_EQ(bare.PointList()[0].npcId, 0);

    const SpawnPointCfg& lower = *groups[4];
    ASSERT_EQ(lower.PointList().size(), 1u) << "\"camera\" in lower case is a point";
    EXPECT_EQ(lower.PointList()[0].pos, Vector3(3, 0, 0));
    EXPECT_EQ(lower.CamFar(), 0.0f);
    EXPECT_EQ(lower.TransferPos(), Vector3(8, 0, 0)) << "a monster group's transfer point is read too";
}

TEST_F(SpawnPointTest, TextsThatCannotBeReadGiveNoGroups) {
    struct Case {
        const char* text;
        const char* error;
        const char* assertion;
    };
    // The first text is well formed but has another root, so it fails at the lookup of the root.
    // The other three fail in the parser and leave the text of its exception instead.
    const Case cases[] = {
        {"<Points><SpawnPoint type=\"1\"><Point/></SpawnPoint></Points>",
         "Born_Test: the root element is Points, not SpawnPoints; nothing is read",
         "Assert : invalid call function SelectSingleNode in SecurityParser."},
        {"<SpawnPoints><SpawnPoint type=\"1\"><Point></SpawnPoint></SpawnPoints>",
         "Born_Test: Start-end tags mismatch at offset", "Assert : exception = Start-end tags mismatch at offset"},
        {"", "Born_Test: No document element found", "Assert : exception = No document element found"},
        {"<?xml version=\"1.0\"?><!-- nothing -->", "Born_Test: No document element found",
         "Assert : exception = No document element found"},
    };
    // The assertion texts are looked for in the log file, so it has to be open before the first
    // read.
    StartFileLog();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_TRUE(SpawnPointCfg::ReadSpawnPointFile(c.text, "Born_Test").empty());
        EXPECT_TRUE(log.Has(engine::LogType::Error, c.error));
        EXPECT_NE(FileLog().find(c.assertion), std::string::npos);
    }
}

TEST_F(SpawnPointTest, WrittenGroupsReadBackEqual) {
    SpawnPointCfg boss;
    boss.mType = 2;
    // The values strain the conversion to text and back: 1/3 has no finite decimal form, while
    // 1e15 is far beyond the usual size of a coordinate.
    boss.mPos = Vector3(0.1f, -2.5f, 1e15f);
    boss.mRot = Vector3(359.99f, 1.0f / 3.0f, 0.0f);
    // 16777217 is 2^24 + 1, which a float cannot hold, so the literal itself already rounds to
    // 16777216. 3.4028235e38 is the largest finite float.
    boss.mTransferPos = Vector3(-0.0f, 16777217.0f, 3.4028235e38f);
    boss.mTransferRot = Vector3(45, 0, 0);
    boss.mBossCamPos = Vector3(1, 2, 3);
    boss.mBossCamRot = Vector3(30, 1e-7f, 0);
    boss.mCamFar = 90.5f;
    boss.mActorDist = 8.25f;
    boss.mHorSpace = 0.3f;
    // The smallest normal float, at the other end of the range.
    boss.mVerSpace = 1.17549435e-38f;
    boss.AddPoint(Vector3(1, 2, 3), Vector3(0, 180, 0));
    boss.AddPoint(Vector3(-1.5f, 0, 7), Vector3::zero());
    boss.mPointList[0].npcId = -3;
    boss.mPointList[1].npcInstanceId = 77; // never written
    SpawnPointCfg monster;
    monster.mTransferPos = Vector3(9, 9, 9); // a monster group writes no transfer point
    monster.AddPoint(Vector3(4, 5, 6), Vector3(7, 8, 9));

    pugi::xml_document document;
    pugi::xml_node root = document.append_child("SpawnPoints");
    ASSERT_TRUE(boss.SaveCfgToXml(root));
    ASSERT_TRUE(monster.SaveCfgToXml(root));
    std::ostringstream text;
    document.save(text);
    const auto groups = SpawnPointCfg::ReadSpawnPointFile(text.str(), "Born_Test");
    ASSERT_EQ(groups.size(), 2u);

    const SpawnPointCfg& read = *groups[0];
    EXPECT_EQ(read.PointType(), 2);
    EXPECT_TRUE(SameBits(read.Pos(), boss.mPos));
    EXPECT_TRUE(SameBits(read.Rot(), boss.mRot));
    // An ordinary comparison treats -0 and 0 as equal, so the lost sign shows only when bits are
    // compared.
    EXPECT_TRUE(SameBits(read.TransferPos(), Vector3(0.0f, 16777217.0f, 3.4028235e38f))) << "-0 is written as 0";
    EXPECT_TRUE(SameBits(read.TransferRot(), boss.mTransferRot));
    EXPECT_TRUE(SameBits(read.BossCamPos(), boss.mBossCamPos));
    EXPECT_TRUE(SameBits(read.BossCamRot(), boss.mBossCamRot));
    EXPECT_EQ(read.CamFar(), boss.mCamFar);
    EXPECT_EQ(read.ActorReadyDist(), boss.mActorDist);
    EXPECT_EQ(read.HorSpace(), boss.mHorSpace);
    EXPECT_EQ(read.VerSpace(), boss.mVerSpace);
    ASSERT_EQ(read.PointList().size(), 2u);
    // This point can be compared whole because its instance id was never set. The next one had 77,
    // so its 0 shows that the id does not travel through the text.
    EXPECT_EQ(read.PointList()[0], boss.mPointList[0]);
    EXPECT_EQ(read.PointList()[1].npcInstanceId, 0);
    EXPECT_TRUE(SameBits(read.PointList()[1].pos, boss.mPointList[1].pos));

    EXPECT_EQ(groups[1]->PointType(), 1);
    EXPECT_EQ(groups[1]->TransferPos(), Vector3::zero());
    EXPECT_EQ(groups[1]->PointList()[0], monster.mPointList[0]);
    // Looks at the raw text, since reading back cannot show the attribute order or that 4 is
    // written without a fraction. The pattern stops before the end of the tag.
    EXPECT_NE(text.str().find("<Point px=\"4\" py=\"5\" pz=\"6\" rx=\"7\" ry=\"8\" rz=\"9\" npcId=\"0\""),
              std::string::npos)
        << text.str();
}

TEST_F(SpawnPointTest, AGroupWithoutPointsWritesNothingEvenFromAComponent) {
    SpawnPoint* sp = MakeGroup({"p1", "p2"});
    SpawnPointCfg group;
    group.set_CurrentSpawnPoint(sp);
    pugi::xml_document document;
    pugi::xml_node root = document.append_child("SpawnPoints");
    // The group is tied to a component with two children, yet its own empty list decides first and
    // nothing is taken from them.
    EXPECT_FALSE(group.SaveCfgToXml(root));
    EXPECT_FALSE(root.first_child());
    EXPECT_TRUE(sp->spawnLocs.empty()) << "the component is not saved either";

    // This single point only gets the group past the empty check; saving then fills the list anew
    // from p1 and p2.
    group.AddPoint(Vector3::zero(), Vector3::zero());
    sp->npcIds = {5, 6};
    sp->type = 2;
    sp->camFar = 40;
    sp->transform()->set_position(Vector3(0, 0, 10));
    pugi::xml_node written = group.SaveCfgToXml(root);
    ASSERT_TRUE(written);
    EXPECT_EQ(group.PointList().size(), 2u) << "the component's points replace the group's";
    EXPECT_EQ(group.PointList()[1].npcId, 6);
    EXPECT_EQ(group.Pos(), Vector3(0, 0, 10));
    EXPECT_EQ(group.CamFar(), 40.0f);
    EXPECT_TRUE(written.child("Camera"));
}

TEST_F(SpawnPointTest, SavingTakesTheNamedChildrenAndSkipsMissingNames) {
    // The four children set how many names are tried, so p3 is reached although p2 does not exist
    // and the other two are no slots.
    SpawnPoint* sp = MakeGroup({"p1", "p3", "x", "transfer"});
    sp->transform()->set_position(Vector3(10, 0, 0));
    Child(sp, "p1")->set_localPosition(Vector3(1, 0, 0));
    Child(sp, "p3")->set_localPosition(Vector3(3, 0, 0));
    Child(sp, "p3")->set_localEulerAngles(Vector3(0, 90, 0));
    Child(sp, "transfer")->set_localPosition(Vector3(0, 0, -5));
    sp->npcIds = {11};
    sp->type = 2;
    sp->SavePoint();
    ASSERT_EQ(sp->spawnLocs.size(), 2u) << "p1, p2, p3 and p4 are looked for; p2 and p4 are missing";
    // World positions are saved: the group's x of 10 plus the child's local 1.
    EXPECT_EQ(sp->spawnLocs[0].pos, Vector3(11, 0, 0));
    EXPECT_EQ(sp->spawnLocs[0].npcId, 11);
    EXPECT_EQ(sp->spawnLocs[1].pos, Vector3(13, 0, 0));
    EXPECT_EQ(sp->spawnLocs[1].npcId, 0) << "slot 3 has no NPC id";
    EXPECT_NEAR(sp->spawnLocs[1].rot.y, 90.0f, 1e-4f);
    EXPECT_EQ(sp->transferPos, Vector3(10, 0, -5));

    sp->type = 1;
    sp->transferGo = Child(sp, "transfer")->gameObject();
    sp->SavePoint();
    EXPECT_FALSE(sp->transferGo) << "a monster group loses its transfer point";
    // The child is looked for one frame after the save. DeleteTransferPoint, by contrast, is
    // expected to remove it without a frame in between.
    RunFrames(1);
    EXPECT_EQ(Child(sp, "transfer"), nullptr);

    SpawnPointCfg group;
    group.SaveCfg(sp);
    EXPECT_EQ(group.CurrentSpawnPoint(), sp);
    EXPECT_EQ(group.PointList(), sp->spawnLocs);
    EXPECT_EQ(group.PointType(), 1);
    EXPECT_EQ(group.ActorReadyDist(), 3.0f);
    // 1 is the component's spacing; a group on its own starts with 2.
    EXPECT_EQ(group.HorSpace(), 1.0f);
    // Points are matched by value: the argument comes from the component's list, not the group's.
    // The default point passed below equals none of them and removes nothing.
    group.DeletePoint(sp->spawnLocs[1]);
    ASSERT_EQ(group.PointList().size(), 1u);
    EXPECT_EQ(group.PointList()[0], sp->spawnLocs[0]);
    group.DeletePoint(MonsterSpawnLoc{});
    EXPECT_EQ(group.PointList().size(), 1u);
}

TEST_F(SpawnPointTest, TheGridPutsP2InTheFrontCentre) {
    SpawnPoint* sp = MakeGroup({"p1", "p2", "p3", "p4", "p5", "p6"});
    sp->fHorSpace = 3;
    sp->fVerSpace = 2;
    sp->npcIds = {1, 2, 3, 4, 5, 6};
    sp->CalcPointPos();
    // The columns lie 3 apart around x 0, while the rows stand at plus and minus the vertical
    // spacing of 2, so 4 apart.
    const Vector3 grid[] = {{-3, 0, 2}, {0, 0, 2}, {3, 0, 2}, {-3, 0, -2}, {0, 0, -2}, {3, 0, -2}};
    ASSERT_EQ(sp->spawnLocs.size(), 6u);
    for (std::size_t i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(sp->spawnLocs[i].pos, grid[i]);
        EXPECT_EQ(sp->spawnLocs[i].npcId, static_cast<int>(i) + 1);
    }

    sp->fRandomValue = 0.5f;
    Child(sp, "p1")->set_localPosition(Vector3(9, 9, 9));
    const engine::Random::State before = engine::Random::state();
    sp->RandomPos();
    EXPECT_EQ(Child(sp, "p1")->localPosition(), Vector3(9, 9, 9)) << "below 1 nothing changes";
    // An unchanged generator state shows that the skipped call does not shift later random results
    // either.
    EXPECT_EQ(engine::Random::state(), before);

    sp->fRandomValue = 1.0f;
    engine::Random::InitState(7);
    sp->RandomPos();
    EXPECT_EQ(sp->spawnLocs[1].pos, grid[1]) << "p2 stays exactly on the grid";
    engine::Random::InitState(7);
    // Slot 1 is left out because p2 takes no draws: p3 in slot 2 uses the third and fourth. If p2
    // drew as well, every slot after it would be off.
    for (const std::size_t slot : {std::size_t{0}, std::size_t{2}, std::size_t{3}, std::size_t{4}, std::size_t{5}}) {
        SCOPED_TRACE(slot);
        const float dx = engine::Random::Range(-1.0f, 1.0f);
        const float dz = engine::Random::Range(-1.0f, 1.0f);
        // The offset is added to the grid place, so p1 does not start from the (9, 9, 9) it was
        // put at above.
        EXPECT_EQ(sp->spawnLocs[slot].pos.x, grid[slot].x + dx) << "first draw to x";
        EXPECT_EQ(sp->spawnLocs[slot].pos.z, grid[slot].z + dz) << "then to z";
        EXPECT_EQ(sp->spawnLocs[slot].pos.y, 0.0f);
    }
}

TEST_F(SpawnPointTest, TheTransferPointStandsFiveUnitsAhead) {
    SpawnPoint* sp = MakeGroup({});
    // A yaw of 90 degrees turns forward to +x, so five units from (1, 0, 1) end at (6, 0, 1).
    sp->transform()->SetPositionAndRotation(Vector3(1, 0, 1), engine::Quaternion::Euler(0, 90, 0));
    sp->AddTransferPoint();
    ASSERT_TRUE(sp->TransferGo());
    EXPECT_EQ(sp->TransferGo()->name(), "transfer");
    EXPECT_EQ(sp->TransferGo()->transform()->parent(), sp->transform());
    EXPECT_EQ(sp->TransferGo()->transform()->position(), Vector3(6, 0, 1));
    engine::GameObject* first = sp->TransferGo();
    sp->transform()->set_position(Vector3(0, 0, 0));
    sp->AddTransferPoint();
    EXPECT_EQ(sp->TransferGo(), first) << "an existing point is moved, not made again";
    EXPECT_EQ(first->transform()->position(), Vector3(5, 0, 0));
    sp->DeleteTransferPoint();
    EXPECT_FALSE(sp->TransferGo());
    EXPECT_EQ(Child(sp, "transfer"), nullptr) << "destroyed at once";
}

TEST_F(SpawnPointTest, TheAuthoringListRemovesTheGroupItself) {
    engine::GameObject* owner = engine::GameObject::Create("Config");
    auto* config = owner->AddComponent<BattleConfig>();
    // Both groups hold the same defaults, so only identity can tell them apart.
    const auto a = std::make_shared<SpawnPointCfg>();
    const auto b = std::make_shared<SpawnPointCfg>();
    config->AddSpawnPoint(a);
    config->AddSpawnPoint(b);
    config->AddSpawnPoint(a);
    config->DeleteSpawnPoint(std::make_shared<SpawnPointCfg>());
    EXPECT_EQ(config->SpawnPointList().size(), 3u) << "an equal group is not the group";
    // The group is in the list twice; one call removes the first occurrence and leaves the second
    // behind b.
    config->DeleteSpawnPoint(a);
    EXPECT_EQ(config->SpawnPointList(), (std::vector<std::shared_ptr<SpawnPointCfg>>{b, a}));
}

} // namespace
} // namespace rpg
