/*
 * Checks NPC records built from the one NPC row of KindsTest. LoadKinds must run first, since
 * CreateNpcPlayerActor looks its row up by id. Attributes are worked out from the row and the
 * current level when they are read, so SetLevel takes effect at once and values from the server or
 * the additional store are ignored. The tests also cover how unique ids are put together and what
 * a record without a row returns.
 */
#include "actors/NpcActorData.h"

#include "actors/NpcBaseData.h"
#include "tests/actors/KindsTest.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace rpg {
namespace {

class NpcActorDataTest : public rpgtest::KindsTest {};

TEST_F(NpcActorDataTest, AttributesAreTheRowTimesItsGrowth) {
    LoadKinds();
    // Each expected value is row × (1 + rate × (level − 1)). At level 3 that is 1000 × 1.5 = 1500
    // life, 60 × 1.3 = 78 attack and 10 × 2 = 20 god power.
    struct Case {
        std::int32_t level;
        double life;
        float attack, minAttack, godPower, attackSpeed;
    };
    // Hp 1000 at 0.25, Atk 60 and MinAtk 50 at 0.15, god power 10 at 0.5, attack speed 1.2 flat.
    const Case cases[] = {
        {1, 1000.0, 60.0f, 50.0f, 10.0f, 1.2f},
        {5, 2000.0, 96.0f, 80.0f, 30.0f, 1.2f},
        {3, 1500.0, 78.0f, 65.0f, 20.0f, 1.2f},
    };
    for (const Case& c : cases) {
        const auto npc = ActorData::CreateNpcPlayerActor(7, 4501, c.level);
        EXPECT_DOUBLE_EQ(npc->Life(), c.life) << c.level;
        EXPECT_FLOAT_EQ(npc->Attack(), c.attack) << c.level;
        EXPECT_FLOAT_EQ(npc->MinAttack(), c.minAttack) << c.level;
        EXPECT_FLOAT_EQ(npc->GodPower(), c.godPower) << c.level;
        EXPECT_FLOAT_EQ(npc->AttackSpeed(), c.attackSpeed) << c.level;
    }
    // The level may change at any time; the server and the stores never enter.
    const auto npc = ActorData::CreateNpcPlayerActor(7, 4501, 1);
    npc->SetLevel(5);
    EXPECT_DOUBLE_EQ(npc->Life(), 2000.0);
    npc->SetServerSecondAttr(ActorData::Attr_Life, 1.0);
    npc->SetAdditionalAttr(ActorData::Attr_Life, 100.0f);
    EXPECT_DOUBLE_EQ(npc->Life(), 2000.0);
}

TEST_F(NpcActorDataTest, UniqueIdsOfLevelNpcsAndExplicitOnes) {
    LoadKinds();
    // The parts add up as 3 × 10,000,000 + 12 × 100,000 + 4501 × 10 + 2 = 31,245,012.
    EXPECT_EQ(ActorData::CreateNpcPlayerActor(3, 12, 2, 4501, 1)->mId, 31245012);
    // 215 × 10,000,000 passes 2^31: the sum wraps as 32-bit integers do.
    EXPECT_EQ(ActorData::CreateNpcPlayerActor(215, 12, 2, 4501, 1)->mId, -2143722284);
    // An explicit id is kept as given, even 0 or a negative one; no row id is put in its place.
    EXPECT_EQ(ActorData::CreateNpcPlayerActor(0, 4501, 1)->mId, 0);
    EXPECT_EQ(ActorData::CreateNpcPlayerActor(-5, 4501, 1)->mId, -5);
}

TEST_F(NpcActorDataTest, SettersAndTheRowsDisplay) {
    LoadKinds();
    const auto npc = ActorData::CreateNpcPlayerActor(1, 4501, 1);
    EXPECT_TRUE(npc->valid);
    EXPECT_TRUE(npc->IsNpc());
    EXPECT_EQ(npc->IActorType(), static_cast<std::int32_t>(ActorType::Monster));
    EXPECT_EQ(npc->PositionValue(), 2);
    EXPECT_EQ(npc->HeadIcon(), "head_wolf");
    EXPECT_TRUE(npc->ShowHpBar());
    EXPECT_EQ(npc->BornEffectId(), 3004);
    EXPECT_EQ(npc->NpcData(), npc->mNpcBaseData);
    // The setter overrides the position 2 that came from the row.
    npc->set_PositionValue(5);
    npc->set_IgnoreLife(true);
    EXPECT_EQ(npc->PositionValue(), 5);
    EXPECT_TRUE(npc->IgnoreLife());

    // Without a row: invalid, every attribute 0.
    const auto missing = ActorData::CreateNpcPlayerActor(1, 999, 4);
    // An unknown row id still gives a record, so callers must check valid instead of expecting
    // null.
    EXPECT_FALSE(missing->valid);
    EXPECT_EQ(missing->Life(), 0.0);
    EXPECT_EQ(missing->Attack(), 0.0f);
    EXPECT_EQ(missing->Name(), "");
}

} // namespace
} // namespace rpg
