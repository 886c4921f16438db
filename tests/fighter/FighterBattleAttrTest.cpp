// The fighter's attribute snapshot under the battle's factors, the maxima and their rounding,
// the effective values through functions and marks, reads by id, natures and the trigger list.
#include "tests/fighter/BattleAttrTest.h"

#include "battle/BattleRandom.h"
#include "skills/BuffFunctionType.h"
#include "skills/Mark.h"
#include "skills/TriggerBuffData.h"

#include <cmath>
#include <limits>
#include <vector>

namespace rpg {
namespace {

using rpgtest::AttrActor;
using BFT = Buff_Function_Type;
using Kind = rpgtest::FixtureActor::Kind;

// Builds a fighter from an actor record and compares what it reads back with figures worked out by
// hand. Sync hands over a fighter whose snapshot, ActorBattleAttr, is already filled from the
// record and the battle's factors, so a battle with its own factors has to be made before it. Hold
// then puts a function on the fighter, and getters such as Attack join snapshot, functions and
// marks at the moment of the read. Attack rolls draw from the battle's seeded generator, so an
// unexpected draw would show in a later number.
class FighterBattleAttrTest : public rpgtest::BattleAttrTest {
protected:
    static int T(BFT type) { return static_cast<int>(type); }
};

TEST_F(FighterBattleAttrTest, FactorsStrengthenEnemiesInAttackAndLifeAndFriendsInSp) {
    Load();
    // Each pair is a factor id and a percentage. 9 raises the attack of side 1 by half (200 to
    // 300), 19 doubles its life (1000 to 2000) and 20 raises the SP of side 0 by 30 % (100 to
    // 130). Both rows use the same record, so a factor reaching the wrong side would show.
    NewBattle(1234, std::vector<ValType>{{9, 50}, {19, 100}, {20, 30}});
    auto actor = Actor(Kind::Hero);
    // Equal to the stored attack of 200, so minimum and maximum scale to the same figure and one
    // expected value serves both.
    actor->minAttack = 200.0f;
    actor->sp = 100.0f;
    struct Case {
        int side;
        float attack;
        double life;
        std::int64_t maxLife;
        float sp;
        int maxSp;
    };
    const Case cases[] = {
        {1, 300.0f, 2000.0, 2000, 100.0f, 100},
        {0, 200.0f, 1000.0, 1000, 130.0f, 130},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.side);
        const auto fighter = Sync(actor, c.side);
        EXPECT_FLOAT_EQ(fighter->ActorBattleAttr().attack, c.attack);
        EXPECT_FLOAT_EQ(fighter->ActorBattleAttr().minAttack, c.attack);
        EXPECT_FLOAT_EQ(fighter->ActorBattleAttr().magic_attack, 150.0f) << "no magic attack factor given";
        EXPECT_EQ(fighter->ActorBattleAttr().life, c.life);
        EXPECT_EQ(fighter->MaxLife, c.maxLife);
        EXPECT_EQ(fighter->Life(), c.maxLife) << "full life";
        EXPECT_FLOAT_EQ(fighter->ActorBattleAttr().sp, c.sp);
        EXPECT_EQ(fighter->MaxSp, c.maxSp);
        EXPECT_FLOAT_EQ(fighter->Sp(), static_cast<float>(c.maxSp)) << "full SP";
        EXPECT_FLOAT_EQ(fighter->Attack(), c.attack) << "a hero does not roll";
    }
}

// Life: the record's life x ratio x factor, rounded half to even; NaN reads 0, out of range
// saturates (the checked conversions).
TEST_F(FighterBattleAttrTest, MaximaRoundHalfToEvenAndConvertChecked) {
    Load();
    struct Case {
        const char* name;
        double life;
        float ratio;
        int hpFactor;
        float sp;
        std::int64_t maxLife;
        int maxSp;
    };
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    // 10 x 0.25 = 2.5 goes to 2 and 14 x 0.25 = 3.5 goes to 4; rounding half up would give 3 in
    // the first row. A factor of -300 makes the multiplier 1 - 3 = -2, and the negative life is
    // held at 0. 1e300 and 3e9 lie beyond the 64-bit and 32-bit ranges and stop at their maxima.
    const Case cases[] = {
        {"2.5 to even", 10.0, 0.25f, 0, 2.5f, 2, 2},
        {"3.5 to even", 14.0, 0.25f, 0, 3.5f, 4, 4},
        {"negative factor", 1000.0, 1.0f, -300, -5.0f, 0, 0},
        {"NaN", std::nan(""), 1.0f, 0, kNaN, 0, 0},
        {"saturated", 1e300, 1.0f, 0, 3e9f, std::numeric_limits<std::int64_t>::max(),
         std::numeric_limits<std::int32_t>::max()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new battle for each case, as the factor list is handed over when it is made. Factor 19
        // acts on side 1, which is the side Sync is given below.
        NewBattle(1234, std::vector<ValType>{{19, c.hpFactor}});
        // Has to be in place before Sync, which works out the maxima.
        battle->mFighterLiftRatio = c.ratio;
        auto actor = Actor(Kind::Npc);
        actor->life = c.life;
        actor->sp = c.sp;
        const auto fighter = Sync(actor, 1);
        EXPECT_EQ(fighter->MaxLife, c.maxLife);
        EXPECT_EQ(fighter->MaxSp, c.maxSp);
        // Shows that the snapshot itself is clamped, and not just the maxima converted from it.
        if (c.hpFactor < 0) {
            EXPECT_EQ(fighter->ActorBattleAttr().life, 0.0) << "clamped at 0";
            EXPECT_EQ(fighter->Life(), 0);
            EXPECT_EQ(fighter->ActorBattleAttr().sp, 0.0f);
        }
    }
}

// An NPC's attack rolls between its minimum and maximum with one closed draw per read.
TEST_F(FighterBattleAttrTest, NpcAttackDrawsExactlyOneNumberPerRead) {
    Load();
    auto npc = Actor(Kind::Npc);
    npc->minAttack = 100.0f;
    npc->attack = 200.0f;
    const auto fighter = Sync(npc, 1);

    // A second generator with the battle's seed runs in step with it, one draw here for one read
    // there. An extra or missing draw would shift the numbers that follow and break the next
    // comparison.
    BattleRandom reference(1234);
    std::vector<float> seen;
    for (int i = 0; i < 5; ++i) {
        const float value = fighter->Attack();
        const float r = static_cast<float>(reference.NextClosed());
        // Minimum plus range times draw: a draw of 0.25 would give 125. The draw is closed, so
        // both 100 and 200 can come out and the bounds below include them.
        EXPECT_FLOAT_EQ(value, 100.0f + 100.0f * r) << "read " << i;
        EXPECT_GE(value, 100.0f);
        EXPECT_LE(value, 200.0f);
        seen.push_back(value);
    }
    EXPECT_NE(seen[0], seen[1]) << "a new number on every read";
    // The next draw of the battle is the sixth: nothing else drew.
    EXPECT_EQ(battle->RandomValue(true), static_cast<float>(reference.NextClosed()));

    // A hero reads its stored attack and draws nothing.
    const auto hero = Sync(Actor(Kind::Hero, 2), 0);
    // Brings a fresh generator level with the battle: five reads and one check make six draws, so
    // the seventh comes next. Had the three hero reads drawn as well, the battle would be at its
    // tenth.
    BattleRandom after(1234);
    for (int i = 0; i < 6; ++i) {
        (void)static_cast<float>(after.NextClosed());
    }
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(hero->Attack(), 200.0f);
    }
    EXPECT_EQ(battle->RandomValue(true), static_cast<float>(after.NextClosed()));
}

TEST_F(FighterBattleAttrTest, PercentsFloorTheMultiplierAndTheResult) {
    Load();
    const auto fighter = Sync(Actor(Kind::Hero), 0);
    // 1 - 2 = -1 would turn the attack negative, so the multiplier stops at 0.01.
    Hold(*fighter, T(BFT::Attack_Change_Percent), -200.0f);
    EXPECT_FLOAT_EQ(fighter->GetBuffPercentValue(T(BFT::Attack_Change_Percent)), -2.0f);
    EXPECT_FLOAT_EQ(fighter->Attack(), 2.0f) << "200 x 0.01";
    // Held functions stay on for the rest of the test: the percent still leaves 2, and 2 - 50 =
    // -48 is lifted to 1.
    Hold(*fighter, T(BFT::Attack_Change_Value), -50.0f);
    EXPECT_FLOAT_EQ(fighter->Attack(), 1.0f) << "never below 1";

    // The value of -10 outweighs what the floored percent leaves of the defence, so the result is
    // negative before its own floor applies.
    Hold(*fighter, T(BFT::Phyx_Defense_Change_Percent), -300.0f);
    Hold(*fighter, T(BFT::Phyx_Defense_Change_Value), -10.0f);
    EXPECT_FLOAT_EQ(fighter->Defense(), 0.01f) << "defence never below 0.01";

    // Stored x (1 + percent) + value, unbounded.
    Hold(*fighter, T(BFT::Crit_Change_Percent), 50.0f);
    // 15 - 30 = -15: a crit below zero is returned as it is, unlike attack and defence.
    Hold(*fighter, T(BFT::Crit_Change_Value), -30.0f);
    EXPECT_FLOAT_EQ(fighter->Crit(), 10.0f * 1.5f - 30.0f);
    Hold(*fighter, T(BFT::Hit_Change_Value), 5.0f);
    EXPECT_FLOAT_EQ(fighter->Hit(), 95.0f);
    // Value functions are added as they stand, while percent functions are divided by 100: 0.25
    // adds 0.25 here, but -200 read as -2 above.
    Hold(*fighter, T(BFT::CritDamagePercent_Change_Value), 0.25f);
    EXPECT_FLOAT_EQ(fighter->CritDamagePercent(), fighter->ActorBattleAttr().critDamagePercent + 0.25f);

    // A disposed fighter's functions count for nothing.
    fighter->IsDisposed = true;
    // The functions have not been taken off; the flag alone makes the reads skip them, so the
    // attack returns to the stored 200.
    EXPECT_EQ(fighter->GetBuffPercentValue(T(BFT::Attack_Change_Percent)), 0.0f);
    EXPECT_EQ(fighter->GetBuffFunctionValue(T(BFT::Crit_Change_Value)), 0.0f);
    EXPECT_FLOAT_EQ(fighter->Attack(), 200.0f);
}

TEST_F(FighterBattleAttrTest, ReadsByIdAndDerivedRates) {
    Load();
    const auto fighter = Sync(Actor(Kind::Hero), 0);
    // AttackCD = max(P26 - attack speed, 0) x P27 = (100 - 20) x 0.01.
    EXPECT_FLOAT_EQ(fighter->AttackCD(), 0.8f);
    // The percent works on the speed and not on the cooldown: 20 becomes 40, and (100 - 40) x 0.01
    // = 0.6.
    Hold(*fighter, T(BFT::AttackCD_Change_Percent), 100.0f);
    EXPECT_FLOAT_EQ(fighter->AttackCD(), 0.6f) << "the speed doubles";
    // The floor comes before the scaling: 2.2 becomes 2 and then 0.02, not 0.022.
    EXPECT_FLOAT_EQ(fighter->PerfectDodgeRate(), std::floor(4.0f * 0.3f + 1.0f) * 0.01f);
    EXPECT_FLOAT_EQ(fighter->AttrAttackSpeedPercent(), (2.0f * 0.5f + 3.0f * 0.25f) * 0.01f);
    EXPECT_EQ(fighter->FixedSingDecreasePercent(), 0.0f);

    struct Case {
        int id;
        double value;
    };
    // 0 and 22 stand on either side of the ids 1 to 21 and read 0 rather than fail. 17 is not in
    // the rows because it moves with the function held above; it is compared with its getter
    // below.
    const Case cases[] = {
        {1, 1.0},    {2, 2.0},     {4, 0.0},    {6, 4.0},   {7, 1000.0}, {8, 100.0}, {9, 200.0},
        {10, 150.0}, {11, 50.0},   {12, 40.0},  {13, 90.0}, {14, 5.0},   {15, 10.0}, {16, 3.0},
        {18, 0.0},   {19, 1000.0}, {20, 100.0}, {21, 7.0},  {0, 0.0},    {22, 0.0},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(fighter->GetAttrByType(c.id), c.value) << "id " << c.id;
    }
    EXPECT_EQ(fighter->GetAttrByType(17), static_cast<double>(fighter->AttackCD())) << "the cooldown, not the speed";
    // The list overload sums its ids, 200 + 150 + 0 = 350, and a null list reads 0.
    const std::vector<std::int32_t> ids = {9, 10, 18};
    EXPECT_DOUBLE_EQ(fighter->GetAttrByType(&ids), 350.0);
    EXPECT_EQ(fighter->GetAttrByType(nullptr), 0.0);
}

TEST_F(FighterBattleAttrTest, NaturesOneToEightAddTheirFunctions) {
    Load();
    auto actor = Actor(Kind::Hero);
    actor->SetAdditionalAttrPercent(ActorData::Attr_Nature_Fire_Damage_Percent, 0.2f);
    actor->SetAdditionalAttrPercent(ActorData::Attr_Nature_Fire_AntiDamage_Percent, 0.1f);
    const auto fighter = Sync(actor, 0);
    Hold(*fighter, T(BFT::Nature_Fire_Change_Value), 0.05f);
    // This one belongs to id 8: the fire resistance keeps its stored value while that of id 8
    // gains 0.5.
    Hold(*fighter, T(BFT::AntiNature_Read_Change_Value), 0.5f);
    // Nature ids start at 1 and the snapshot's arrays at 0, so fire, id 4, is element 3.
    const float fire = fighter->ActorBattleAttr().natureDamagePercent[3];
    EXPECT_FLOAT_EQ(fighter->GetNatureDamagePercent(4), fire + 0.05f);
    EXPECT_FLOAT_EQ(fighter->GetAntiNatureDamagePercent(4), fighter->ActorBattleAttr().antiNatureDamagePercent[3]);
    EXPECT_FLOAT_EQ(fighter->GetAntiNatureDamagePercent(8),
                    fighter->ActorBattleAttr().antiNatureDamagePercent[7] + 0.5f);
    for (const int id : {0, 9, -1}) {
        EXPECT_EQ(fighter->GetNatureDamagePercent(id), 0.0f) << id;
        EXPECT_EQ(fighter->GetAntiNatureDamagePercent(id), 0.0f) << id;
    }
}

TEST_F(FighterBattleAttrTest, TheTriggerListIsTheSnapshotsListAndIsKept) {
    Load();
    auto actor = Actor(Kind::Hero);
    actor->SetBuffs(std::vector<BuffParam>{BuffParam(501, 50, 0, 3)});
    actor->SetDropBuffs(std::vector<BuffParam>{BuffParam(502, 100, 0, 4)});
    const auto fighter = Sync(actor, 0);
    ASSERT_TRUE(fighter->TriggerBuffs().has_value());
    // Compares the pointers and not the contents: fighter and snapshot share one list, so a change
    // through either is seen by both.
    EXPECT_EQ(fighter->TriggerBuffs().Shared(), fighter->ActorBattleAttr().triggerBuffs.Shared());
    ASSERT_EQ(fighter->TriggerBuffs()->size(), 2u);
    EXPECT_EQ((*fighter->TriggerBuffs())[0]->BuffId(), 501) << "trigger buffs first";
    EXPECT_EQ((*fighter->TriggerBuffs())[1]->BuffId(), 502);
    // A second synchronisation empties and refills the same object.
    const auto* list = fighter->TriggerBuffs().Shared().get();
    fighter->SyncActorData();
    EXPECT_EQ(fighter->TriggerBuffs().Shared().get(), list);
    // Four would mean that the refill was added to the old entries.
    EXPECT_EQ(fighter->TriggerBuffs()->size(), 2u);
}

TEST_F(FighterBattleAttrTest, EverySynchronisationAddsTheBattleBeginMark) {
    // One layer gives 10 for function type 59 and 4 for type 60. FunIncList adds 5 to type 59 for
    // the second layer, so two layers give 15 and 4.
    Table("MarkCfg", "id,MaxLayer,Duration,FunList,FunIncList\n"
                     "7,5,10,59:10;60:4,59:5\n");
    Load();
    // Has to be set before the fighter enters, since the synchronisation inside AddFighter adds
    // the mark.
    battle->mBattleBeginMarkId = 7;
    // The field entry's synchronisation gives the first layer.
    const auto fighter = battle->AddFighter(Actor(Kind::Hero), 0);
    ASSERT_TRUE(fighter->HasMarkNLayer(7, 1));
    EXPECT_FALSE(fighter->HasMarkNLayer(7, 2));
    fighter->SyncActorData();
    EXPECT_TRUE(fighter->HasMarkNLayer(7, 2)) << "creation and each field entry";
    // The mark's values join the attack: 10 + 5 at two layers as a percent, 4 as a value.
    EXPECT_FLOAT_EQ(fighter->GetMarkFunPercent(T(BFT::Attack_Change_Percent)), 0.15f);
    // The percent applies to the stored attack and the value is added afterwards: 230 + 4 = 234,
    // not 204 x 1.15 = 234.6.
    EXPECT_FLOAT_EQ(fighter->Attack(), 200.0f * 1.15f + 4.0f);
    fighter->DecMark(7, 2);
    EXPECT_FALSE(fighter->HasMarkNLayer(7, 1));
    EXPECT_FLOAT_EQ(fighter->Attack(), 200.0f) << "no layers, no value";

    // A dead fighter takes no marks.
    fighter->set_Life(0);
    // The mark has had no layers since DecMark, so a single layer taken here would show.
    fighter->AddMark(7, 1);
    EXPECT_FALSE(fighter->HasMarkNLayer(7, 1));
}

} // namespace
} // namespace rpg

namespace rpg {
namespace {

TEST_F(FighterBattleAttrTest, TheDumpNamesEveryPart) {
    Load();
    auto actor = Actor(Kind::Hero);
    const auto fighter = Sync(actor, 0);
    fighter->ActorBattleAttr().DebugLog(actor.get());
    // Fragments of the dump, so its other text and the order of its parts are free to change.
    // Spaces and spelling, AtrrKey included, have to match what DebugLog writes.
    for (const char* part : {"Name = actor1", "attack = 200", "Fire = 0 --- 0 \n",
                             "Server AtrrKey = 7 ,Value = ", "Server AtrrKey = 18 ,Value = "}) {
        EXPECT_TRUE(log.Has(engine::LogType::Log, part)) << part;
    }
}

} // namespace
} // namespace rpg
