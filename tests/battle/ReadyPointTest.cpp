// The team's born and ready layouts: read when the component starts, looked up by profession
// and order, moved to the next field, and content outside the layout's rules.
#include "battle/ReadyPoint.h"
#include "tests/fixtures/FoundationTest.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"

#include <gtest/gtest.h>

#include <string>

namespace rpg {
namespace {

using engine::Vector3;

// Drives one ReadyPoint on an object at (0, 1, 10) and checks the world positions it gives for
// heroes and pets. The fixture adds the component; a test then fills the per-profession lists and
// runs one frame before asking for positions, since the lists are read when the component starts.
// A slot with no entry behind it is expected to read zero, which the tests use as the sign of an
// empty slot.
class ReadyPointTest : public rpgtest::FoundationTest {
protected:
    void SetUp() override {
        FoundationTest::SetUp();
        owner = engine::GameObject::Create("ActorBornPoint");
        owner->transform()->set_position(Vector3(0, 1, 10));
        ready = owner->AddComponent<ReadyPoint>();
    }

    // An entry whose hero and pet objects stand at the local positions.
    ReadyPointCfg Entry(int order, Vector3 hero, Vector3 pet) {
        // The running number gives each entry's pair of objects names of their own under the
        // shared owner.
        const std::string name = std::to_string(next++);
        engine::GameObject* heroGo = rpgtest::CreateChild(owner, "Hero" + name);
        heroGo->transform()->set_localPosition(hero);
        engine::GameObject* petGo = rpgtest::CreateChild(owner, "Pet" + name);
        petGo->transform()->set_localPosition(pet);
        return ReadyPointCfg{order, heroGo->transform(), petGo->transform()};
    }

    // Both positions must be zero, so a slot with only one of them filled does not count as empty.
    static bool Zero(const stLocCfg& loc) { return loc.heroPos == Vector3::zero() && loc.petPos == Vector3::zero(); }

    engine::GameObject* owner = nullptr;
    ReadyPoint* ready = nullptr;
    int next = 0;
};

TEST_F(ReadyPointTest, LayoutsAreReadByProfessionAndOrder) {
    // Listed out of order: the order decides the slot.
    ready->SwordReadyPoints = {Entry(2, {2, 0, 0}, {3, 0, -1}), Entry(1, {-2, 0, 0}, {-3, 0, -1})};
    // Profession 4 reads this list: local (0, 0, -4) under the owner at (0, 1, 10) becomes (0, 1,
    // 6).
    ready->MagicReadyPoints = {Entry(1, {0, 0, -4}, {1, 0, -5})};
    ready->PriestReadyPoints = {ReadyPointCfg{1, nullptr, nullptr}};
    RunFrames(1);

    EXPECT_EQ(ready->GetReadyPointPos(1, 1).heroPos, Vector3(-2, 1, 10));
    EXPECT_EQ(ready->GetReadyPointPos(1, 2).petPos, Vector3(3, 1, 9));
    EXPECT_EQ(ready->GetBornPointPos(4, 1).heroPos, Vector3(0, 1, 6));
    EXPECT_TRUE(Zero(ready->GetReadyPointPos(5, 1))) << "missing objects stand at zero";
    struct Case {
        int profession;
        int order;
    };
    // Orders 0 and 3 fall on either side of the two sword entries; the other pairs name
    // professions without entries here.
    for (const Case c : {Case{6, 1}, Case{-1, 1}, Case{1, 0}, Case{1, 3}, Case{0, 1}, Case{2, 1}}) {
        SCOPED_TRACE(std::to_string(c.profession) + "/" + std::to_string(c.order));
        EXPECT_TRUE(Zero(ready->GetReadyPointPos(c.profession, c.order)));
        EXPECT_TRUE(Zero(ready->GetBornPointPos(c.profession, c.order)));
    }
    // The mean of the four hero positions, zeros of the priest's missing objects included.
    EXPECT_EQ(ready->Center(), Vector3(0.0f, 0.75f, 6.5f));
    // Owner minus centre on the ground plane: z is 10 - 6.5 = 3.5, while the height difference of
    // 0.25 is dropped.
    EXPECT_EQ(ready->Offset(), Vector3(0.0f, 0.0f, 3.5f));
}

TEST_F(ReadyPointTest, TheNextFieldMovesTheReadyLayoutButNotTheBornLayout) {
    ready->SwordReadyPoints = {Entry(1, {-2, 0.5f, 1}, {-3, 0.25f, 0})};
    ready->ThiefReadyPoints = {Entry(1, {2, -0.5f, 1}, {3, 0, 0})};
    RunFrames(1);
    const stLocCfg born = ready->GetBornPointPos(1, 1);

    ready->CalcNextBattleFieldPoints(Vector3(20, 4, 50), Vector3(0, 180, 0));
    EXPECT_EQ(ready->Center(), Vector3(20, 4, 50));
    EXPECT_EQ(owner->transform()->position(), Vector3(20, 4, 50));
    const stLocCfg moved = ready->GetReadyPointPos(1, 1);
    // The entry's offset from the owner, (-2, 0.5, 1), turns to (2, 0.5, -1). Added to the new
    // centre it gives x 22 and z 49, but the height is the centre's 4, not 4.5.
    EXPECT_EQ(moved.heroPos, Vector3(22, 4, 49)) << "turned half round, at the centre's height";
    EXPECT_EQ(moved.petPos.y, 4.0f);
    // This entry stood half a unit below the owner, so offsets in both directions are levelled to
    // 4.
    EXPECT_EQ(ready->GetReadyPointPos(2, 1).heroPos.y, 4.0f);
    EXPECT_EQ(ready->GetBornPointPos(1, 1).heroPos, born.heroPos) << "the start layout keeps its place";
    EXPECT_EQ(ready->GetBornPointPos(1, 1).heroPos.y, 1.5f);

    ready->Dispose();
    // Dispose empties the ready layout alone; the born layout still answers.
    EXPECT_TRUE(Zero(ready->GetReadyPointPos(1, 1)));
    EXPECT_EQ(ready->GetBornPointPos(1, 1).heroPos, born.heroPos);
}

TEST_F(ReadyPointTest, EntriesOutsideTheRulesAreLoggedAndKeptOutOfTheLayout) {
    // With three sword entries the valid orders are 1 to 3, so 0 and 4 are both refused.
    ready->SwordReadyPoints = {Entry(0, {9, 9, 9}, {9, 9, 9}), Entry(4, {8, 8, 8}, {8, 8, 8}),
                               Entry(1, {-1, 0, 0}, {0, 0, 0})};
    ready->HunterReadyPoints = {Entry(1, {1, 0, 0}, {0, 0, 0}), Entry(1, {2, 0, 0}, {0, 0, 0})};
    RunFrames(1);
    EXPECT_EQ(log.Count(engine::LogType::Error, "outside 1 to the entry count"), 2);
    // The message counts entries from zero: entry 1 is the second in the list.
    EXPECT_TRUE(log.Has(engine::LogType::Error, "ReadyPoint ActorBornPoint: profession 1, entry 1 with order 4"));
    EXPECT_EQ(log.Count(engine::LogType::Error, "taken by an earlier entry"), 1);
    EXPECT_EQ(ready->GetReadyPointPos(1, 1).heroPos, Vector3(-1, 1, 10));
    EXPECT_TRUE(Zero(ready->GetReadyPointPos(1, 2))) << "the skipped entries leave their slots empty";
    EXPECT_TRUE(Zero(ready->GetReadyPointPos(1, 3)));
    EXPECT_EQ(ready->GetReadyPointPos(3, 1).heroPos, Vector3(2, 1, 10)) << "the later entry wins";
    EXPECT_TRUE(Zero(ready->GetReadyPointPos(3, 2)));
}

TEST_F(ReadyPointTest, ALayoutWithoutEntriesHasTheZeroCentre) {
    RunFrames(1);
    EXPECT_EQ(ready->Center(), Vector3::zero());
    // With the centre at zero the offset is the owner's own x and z, again without its height of
    // 1.
    EXPECT_EQ(ready->Offset(), Vector3(0, 0, 10));
    EXPECT_TRUE(Zero(ready->GetBornPointPos(0, 1)));
}

} // namespace
} // namespace rpg
