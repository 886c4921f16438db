// Hit resolution: which rolls draw and in what order, the caps of the rates, the attack with its
// instant additions, the damage by case, the level factor, rounding, life conversion, reflection,
// the debug text, and hits whose fighters are gone or destroyed on the way.
#include "tests/skills/HitTest.h"

#include "actors/ActorData.h"
#include "battle/StrategyMgr.h"
#include "fighter/FighterEvents.h"
#include "foundation/ConfigTable.h"
#include "foundation/ECoreEventType.h"
#include "foundation/EventMgr.h"
#include "skills/BaseSkill.h"
#include "tests/fixtures/EventRecorder.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace rpg {
namespace {

using BFT = Buff_Function_Type;
using Kind = rpgtest::FixtureActor::Kind;

// The tests compare the battle's draws with a reference generator of the same seed, so both must
// start together. Restart renews the battle, the reference and the fighters as one, which lets a
// table of cases run in one test without functions, attributes or draws left over from the case
// before.
class HitResolutionTest : public rpgtest::HitTest {
public:
    // The formula data is loaded before the pair is made, and the pair belongs to the battle of
    // the base setup until a test calls Restart.
    void SetUp() override {
        HitTest::SetUp();
        LoadHits();
        Pair();
    }

    // A fresh battle of the seed with a new pair of fighters.
    void Restart(int newSeed, Kind casterKind = Kind::Hero) {
        NewBattle(newSeed);
        seed = newSeed;
        // The same seed makes the reference repeat what the battle's generator will give, so a
        // test can predict a roll by its index.
        reference = BattleRandom(static_cast<std::uint32_t>(newSeed));
        // Remembered draws and the position in them belong to the old seed; kept, they would be
        // compared with the new battle's draws.
        drawn.clear();
        cursor = 0;
        // The pair comes last, because the fighters have to join the new battle.
        Pair(casterKind);
    }

    // The buff's coefficient for plain physical hits: 100 % of the attack.
    void PhysicalCoefficient() { Instant(*caster, BFT::Phyx_Damage_Change_Percent, 100.0f); }
};

// Attack 200 against defence 50 (reduction 0.5): 75 without a crit, 200 x 1.5 = 300 with one.
TEST_F(HitResolutionTest, RollsDrawInOrderOnlyWhenAsked) {
    struct Case {
        const char* name;
        // Bits choose the rolls: 1 the perfect dodge, 2 the dodge, 8 the crit. So 3 asks for both
        // dodges and 11 for all three.
        int hitType;
        float luk;        // the target's: 400 always dodges perfectly, -100 never
        bool ignoreDodge; // on the target
        bool invincible;
        float critBonus; // on the caster: 1000 always crits; the target's -1000 never
        // The number of values taken from the generator. Rolls that are skipped must not draw, or
        // every later random result of a battle would shift.
        int draws;
        int damage;
        bool perfect, dodge, crit;
    };
    const Case cases[] = {
        {"no rolls", 0, 4.0f, false, false, 0.0f, 0, 75, false, false, false},
        {"a perfect dodge", 1, 400.0f, false, false, 0.0f, 1, 0, true, false, false},
        {"hit type 3: a perfect dodge skips the dodge", 3, 400.0f, false, false, 0.0f, 1, 0, true, false, false},
        {"hit type 3: both rolls miss", 3, -100.0f, false, false, 0.0f, 2, 75, false, false, false},
        {"ignore-dodge: no avoidance drawn", 3, 400.0f, true, false, 0.0f, 0, 75, false, false, false},
        {"ignore-dodge still rolls the crit", 11, 400.0f, true, false, -1000.0f, 1, 75, false, false, false},
        {"a sure crit", 8, 4.0f, false, false, 1000.0f, 1, 300, false, false, true},
        {"invincible: nothing drawn", 11, 400.0f, false, true, 1000.0f, 0, 0, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Functions held for one case would otherwise still act in the next.
        Restart(1234);
        PhysicalCoefficient();
        target->mActorBattleAttr.LUK = c.luk;
        // No dodge: the caster's hit far above the target's dodge.
        target->mActorBattleAttr.dodge = 0.0f;
        caster->mActorBattleAttr.hit = 1000.0f;
        if (c.ignoreDodge) {
            // A value of 0 leaves the hit rate alone, so only the flag can make a difference.
            Held(*target, BFT::Hit_Change_Value, 0.0f)->mData->canIgnoreDodge = true;
        } else {
            // Every other case carries an instant one: instant functions do not count.
            auto instant = Function(static_cast<int>(BFT::Hit_Change_Value), 0.0f, 0.0f);
            instant->canIgnoreDodge = true;
            target->FuncMgr()->AddFunctionEvent(kBuffId, instant, nullptr, NewHit());
        }
        target->StateData().IsInvincible = c.invincible;
        // A positive bonus raises the caster's crit, a negative one becomes resistance on the
        // target: -1000 is held there as 1000. The crit is then still rolled but cannot succeed.
        if (c.critBonus > 0.0f) {
            Held(*caster, BFT::Change_Crit_Value, c.critBonus);
        } else if (c.critBonus < 0.0f) {
            Held(*target, BFT::Change_Ten_Value, -c.critBonus);
        }
        // The setup itself must not have drawn, or the count after the hit would include it.
        ASSERT_EQ(DrawsTaken(), 0);
        const auto hit = NewHit();
        // Without a crit the damage is (200 - 50) x (1 - 0.5) = 75.
        EXPECT_EQ(hit->CalculateDamage(1, c.hitType), c.damage);
        EXPECT_EQ(DrawsTaken(), c.draws);
        // The outcome is kept both in this record and on the hit, and the two must agree.
        const stDamageParam record = hit->HitParam();
        EXPECT_EQ(record.damage, c.damage);
        EXPECT_EQ(record.IsPerfectDodge, c.perfect);
        EXPECT_EQ(record.IsDodge, c.dodge);
        EXPECT_EQ(record.IsCrit, c.crit);
        EXPECT_EQ(hit->IsCrit, c.crit);
        EXPECT_EQ(caster->HitTarget(), nullptr) << "the hit target is cleared after the calculation";
    }
}

// Seed 636511's closed draw 48 is exactly 1.0f, and some of its first 400 lie in [0.95, 1).
TEST_F(HitResolutionTest, DodgeRatesStopAt95PercentAndCritRatesAt1) {
    constexpr int kSeed = 636511;
    Restart(kSeed);
    // The properties of the seed are checked first, so a changed generator fails here instead of
    // letting the loops below pass without meeting the edge cases.
    ASSERT_EQ(Reference(48), 1.0f);
    int high = 0;
    for (std::size_t i = 0; i < 400; ++i) {
        // Only draws in this range tell the two caps apart: 0.97 misses at a rate of 0.95 but
        // would succeed at a rate of 1.
        high += Reference(i) >= 0.95f && Reference(i) < 1.0f ? 1 : 0;
    }
    ASSERT_GT(high, 0);

    struct Case {
        const char* name;
        bool dodge; // else crit
        float expectedRate;
    };
    const Case cases[] = {
        {"dodge: a rate far above 95 is 0.95", true, 0.95f},
        {"crit: a rate far above 100 is 1, which a draw of 1.0 still fails", false, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Restarting puts the generator back at its first draw, so roll i of this hit uses
        // Reference(i).
        Restart(kSeed);
        if (c.dodge) {
            target->mActorBattleAttr.dodge = 1000.0f;
            caster->mActorBattleAttr.hit = 0.0f;
            Held(*target, BFT::Change_Doge_Value, 1000.0f);
        } else {
            Held(*caster, BFT::Change_Crit_Value, 1000.0f);
        }
        const auto hit = NewHit();
        // The 400 rolls include draw 48, where 1.0 < 1.0 is false and even a capped crit rate
        // fails.
        for (std::size_t i = 0; i < 400; ++i) {
            if (c.dodge) {
                // Each call takes one draw, which keeps the loop index and the draw index equal.
                hit->RandomDodge();
                ASSERT_EQ(hit->IsDodge, Reference(i) < c.expectedRate) << "draw " << i;
            } else {
                hit->RandomCrit();
                ASSERT_EQ(hit->IsCrit, Reference(i) < c.expectedRate) << "draw " << i;
            }
        }
    }
}

// Real damage is the attack itself, so the fixed damage value is the formula's result.
TEST_F(HitResolutionTest, FinalDamageRoundsHalfToEvenAndNeverBelow1) {
    struct Case {
        float formula;
        int damage;
        // The base keeps its fraction but is held at 1 as well: 2.5 stays 2.5 while the damage
        // becomes 2, and 0.4 gives 1 for both.
        float base;
    };
    const Case cases[] = {{0.4f, 1, 1.0f}, {2.5f, 2, 2.5f}, {3.5f, 4, 3.5f}, {1.0f, 1, 1.0f}, {0.0f, 1, 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.formula);
        Restart(1234);
        // No physical coefficient is added in this test, so the fixed value is the whole attack.
        Instant(*caster, BFT::Fixed_Damage_Change_Value, c.formula);
        const auto hit = NewHit();
        EXPECT_EQ(hit->CalculateDamage(3, 0), c.damage);
        EXPECT_EQ(hit->Damage, static_cast<float>(c.damage));
        EXPECT_EQ(hit->BaseDamge, c.base);
        EXPECT_EQ(hit->NatureDamge, 0.0f);
    }
}

TEST_F(HitResolutionTest, DamageByCase) {
    struct Case {
        const char* name;
        int damageType;
        bool crit;
        // Runs after the common preparation, so it can overwrite attributes or add to the physical
        // coefficient that is already there.
        std::function<void(HitResolutionTest&)> setup;
        int damage;
        std::function<void(const stDamageParam&)> check;
    };
    const Case cases[] = {
        {"physical", 1, false, [](HitResolutionTest&) {}, 75,
         [](const stDamageParam& r) {
             EXPECT_EQ(r.attack, 200.0f);
             EXPECT_EQ(r.defense, 50.0f);
             EXPECT_EQ(r.decreaseDefPercent, 0.5f);
             // A physical hit leaves the magic side of the record at zero; the magic case below
             // checks the reverse.
             EXPECT_EQ(r.magicAttack, 0.0f);
         }},
        {"physical crit", 1, true, [](HitResolutionTest&) {}, 300,
         [](const stDamageParam& r) {
             EXPECT_EQ(r.attack, 200.0f);
             EXPECT_EQ(r.defense, 0.0f) << "a crit ignores defence";
         }},
        // Magic attack 150 against magic defence 40: reduction 360 / 890.
        {"magic", 2, false,
         [](HitResolutionTest& t) { t.Instant(*t.caster, BFT::Magic_Damage_Change_Percent, 100.0f); }, 184,
         [](const stDamageParam& r) {
             EXPECT_EQ(r.magicAttack, 350.0f) << "both coefficients: 200 + 150";
             // (350 - 40) x (1 - 360 / 890) is about 184.6 and gives 184: this part is truncated,
             // where rounding would give 185.
             EXPECT_EQ(r.magicDefense, 40.0f);
             EXPECT_EQ(r.attack, 0.0f);
         }},
        {"magic crit", 2, true,
         [](HitResolutionTest& t) { t.Instant(*t.caster, BFT::Magic_Damage_Change_Percent, 100.0f); }, 525,
         [](const stDamageParam& r) { EXPECT_EQ(r.magicAttack, 350.0f); }},
        // Attack 50 against defence 100 (reduction 900 / 950) with a damage spread of 1000.
        {"defence above attack leaves 1 before the reduction", 1, false,
         [](HitResolutionTest& t) {
             // 50 - 100 would be negative, so 1 is used: 1 x 50 / 950 x (1 + 999) is about 52.6,
             // truncated to 52.
             t.target->mActorBattleAttr.defense = 100.0f;
             t.caster->mActorBattleAttr.attack = 50.0f;
             t.Held(*t.caster, BFT::PhysicDamagePercent_Change_Value, 999.0f);
         },
         52, [](const stDamageParam& r) { EXPECT_EQ(r.physicDamPercent, 999.0f); }},
        {"defence ignored beyond itself counts as 0", 1, false,
         [](HitResolutionTest& t) { t.Held(*t.caster, BFT::IgnorePhysicDefense_Change_Value, 3.0f); }, 200,
         [](const stDamageParam& r) {
             // Ignoring 3 leaves 1 - 3 of the defence, a negative share. Counted as 0 it also
             // removes the reduction, and the full 200 lands.
             EXPECT_EQ(r.defense, 0.0f);
             EXPECT_EQ(r.decreaseDefPercent, 0.0f);
         }},
        {"the target's resistance floors the spread at 0.01", 1, false,
         [](HitResolutionTest& t) { t.Held(*t.target, BFT::AntiPhysicDamagePercent_Change_Value, 5.0f); }, 1,
         [](const stDamageParam& r) { EXPECT_EQ(r.antiPhysicDamPercent, 5.0f); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart(1234);
        PhysicalCoefficient();
        if (c.crit) {
            Held(*caster, BFT::Change_Crit_Value, 1000.0f);
        }
        c.setup(*this);
        const auto hit = NewHit();
        // Type 8 rolls the crit alone, and 0 rolls nothing, so no dodge can disturb the expected
        // damage.
        EXPECT_EQ(hit->CalculateDamage(c.damageType, c.crit ? 8 : 0), c.damage);
        EXPECT_EQ(hit->IsCrit, c.crit);
        c.check(hit->HitParam());
    }
}

// The level factor from the GodPow difference g: 1 + 0.01 g / (|g| 0.1 + 10), at least 0.01.
TEST_F(HitResolutionTest, GodPowDifferenceScalesPhysicalAndMagicDamage) {
    struct Case {
        const char* name;
        float casterGod, targetGod;
        float factor; // approximately
        int damage;
    };
    // A lead of a million gives 1 + 10000 / 100010, just under 1.1: 75 becomes 82.499 and rounds
    // to 82. The deficit gives just over 0.9 and 67.5007, which rounds up to 68.
    const Case cases[] = {
        {"equal", 7.0f, 7.0f, 1.0f, 75},
        {"a large lead: close to 1 + 0.01 / 0.1", 1.0e6f, 0.0f, 1.1f, 82},
        {"a large deficit", 0.0f, 1.0e6f, 0.9f, 68},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart(1234);
        PhysicalCoefficient();
        caster->mActorBattleAttr.GodPower = c.casterGod;
        target->mActorBattleAttr.GodPower = c.targetGod;
        const auto hit = NewHit();
        EXPECT_EQ(hit->CalculateDamage(1, 0), c.damage);
        // The table's factors are rounded, so the exact base, such as 82.499 against 82.5, needs a
        // tolerance.
        EXPECT_NEAR(hit->BaseDamge, 75.0f * c.factor, 0.01f) << "the base damage keeps its fraction";
    }
    // Real damage takes no level factor.
    Restart(1234);
    PhysicalCoefficient();
    // With the level factor this lead would bring the 200 to about 220.
    caster->mActorBattleAttr.GodPower = 1.0e6f;
    EXPECT_EQ(NewHit()->CalculateDamage(3, 0), 200);
}

// Real damage shows the attack without defence or reduction, so each row can be read as 200 plus
// its addition.
TEST_F(HitResolutionTest, TheAttackAndItsInstantAdditions) {
    struct Case {
        const char* name;
        std::function<void(HitResolutionTest&)> setup;
        float attack;
    };
    const std::vector<std::int32_t> defense{ActorData::Attr_Defense};
    const Case cases[] = {
        {"the coefficient alone", [](HitResolutionTest&) {}, 200.0f},
        {"74: 100 % of the caster's defence 50",
         [&](HitResolutionTest& t) { t.Instant(*t.caster, BFT::Add_Hurt_From_Caster_Attr, 100.0f, defense); }, 250.0f},
        {"75: 50 % of the target's defence 80",
         [&](HitResolutionTest& t) {
             // Half of 80 is 40, read from the target although the function sits on the caster.
             t.target->mActorBattleAttr.defense = 80.0f;
             t.Instant(*t.caster, BFT::Add_Hurt_From_Target_Attr, 50.0f, defense);
         },
         240.0f},
        {"147: 50 % of the target's lost 403 life, truncated",
         [](HitResolutionTest& t) {
             // Half of 1000 - 597 = 403 is 201.5, truncated to 201 before it joins the 200.
             t.target->set_Life(597);
             t.Instant(*t.caster, BFT::Target_Hurt_FixVal_ByTargetCostHp, 50.0f);
         },
         401.0f},
        {"148: 50 % of the caster's lost 403 life",
         [](HitResolutionTest& t) {
             t.caster->set_Life(597);
             t.Instant(*t.caster, BFT::Target_Hurt_FixVal_BySourceCostHp, 50.0f);
         },
         401.0f},
        {"149: 33.3 % of a defence lead of 200, truncated",
         [&](HitResolutionTest& t) {
             // The lead is 250 - 50 = 200, and 33.3 % of it is 66.6, of which 66 counts.
             t.caster->mActorBattleAttr.defense = 250.0f;
             t.Instant(*t.caster, BFT::Target_Hurt_FixVal_BySourceTargetAttrDiff, 33.3f, defense);
         },
         266.0f},
        {"149: 1 % of a lead of 100 is 1 in double precision (the float 0.01 widened gives 0)",
         [&](HitResolutionTest& t) {
             // The lead is 150 - 50 = 100, which puts the share right at 1, where the smallest
             // error below would truncate it away.
             t.caster->mActorBattleAttr.defense = 150.0f;
             t.Instant(*t.caster, BFT::Target_Hurt_FixVal_BySourceTargetAttrDiff, 1.0f, defense);
         },
         201.0f},
        {"149: a deficit adds nothing",
         [&](HitResolutionTest& t) {
             // The lead is 50 - 250 = -200. A share taken from it would lower the attack by 66.
             t.target->mActorBattleAttr.defense = 250.0f;
             t.Instant(*t.caster, BFT::Target_Hurt_FixVal_BySourceTargetAttrDiff, 33.3f, defense);
         },
         200.0f},
        {"other instant types are passed over",
         [](HitResolutionTest& t) { t.Instant(*t.caster, BFT::Hit_Change_Value, 500.0f); }, 200.0f},
        {"a fixed value on top",
         [](HitResolutionTest& t) { t.Instant(*t.caster, BFT::Fixed_Damage_Change_Value, 7.0f); }, 207.0f},
        {"57 scales the whole after the additions",
         [&](HitResolutionTest& t) {
             // (200 + 50) x 1.5 = 375. Scaling only the coefficient's part would give 300 + 50 =
             // 350.
             t.Instant(*t.caster, BFT::Add_Hurt_From_Caster_Attr, 100.0f, defense);
             t.Instant(*t.caster, BFT::Damage_Change_Percent, 50.0f);
         },
         375.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart(1234);
        PhysicalCoefficient();
        c.setup(*this);
        const auto hit = NewHit();
        hit->CalculateDamage(3, 0);
        EXPECT_EQ(hit->Attack, c.attack);
        EXPECT_EQ(hit->Damage, c.attack) << "real damage deals the attack";
    }
}

// A buff cast by another fighter hits with that source as caster while its instant functions sit
// on the owner: the attack takes the source's coefficients alone.
TEST_F(HitResolutionTest, ACasterOtherThanTheOwnerBringsItsOwnCoefficients) {
    // A third fighter on the caster's side plays the source, while the fixture's caster remains
    // the owner.
    const std::shared_ptr<Fighter> source = Sync(Actor(Kind::Hero, 3), 0);
    PhysicalCoefficient(); // on the owner, the record's caster is the source
    EXPECT_EQ(NewHit(source, target)->CalculateDamage(3, 0), 1) << "no coefficient: attack 0, at least 1";
    // The result of exactly 30 shows that the owner's 100 % coefficient still does not count for
    // the source.
    Instant(*source, BFT::Fixed_Damage_Change_Value, 30.0f);
    const auto hit = NewHit(source, target);
    EXPECT_EQ(hit->CalculateDamage(3, 0), 30);
    EXPECT_EQ(hit->Attack, 30.0f);
}

// A monster's attack and magic attack each draw once on every read: after the crit roll, attack
// first.
TEST_F(HitResolutionTest, AMonsterCastersAttackDrawsFollowTheRolls) {
    // A monster is used because its attack is a range from minAttack to attack, so reading it
    // takes a draw.
    Restart(4321, Kind::Npc);
    caster->mActorBattleAttr.minAttack = 100.0f;
    caster->mActorBattleAttr.attack = 200.0f;
    caster->mActorBattleAttr.minMagicAttack = 50.0f;
    caster->mActorBattleAttr.magic_attack = 150.0f;
    PhysicalCoefficient();
    Instant(*caster, BFT::Magic_Damage_Change_Percent, 50.0f);
    Held(*caster, BFT::Change_Crit_Value, 1000.0f);
    ASSERT_GE(DrawsTaken(), 0);
    // Making the pair may already have used draws, so the expectations count from this index and
    // not from 0.
    const std::size_t first = NextDraw();
    const auto hit = NewHit();
    hit->CalculateDamage(3, 8);
    // One draw each for the crit, the attack and the magic attack. Type 8 asks for no dodge.
    EXPECT_EQ(DrawsTaken(), 3);
    // The crit rate is capped at 1 and a draw of exactly 1.0 still fails, so the outcome is
    // compared with the draw instead of taken as true.
    EXPECT_EQ(hit->IsCrit, Reference(first) < 1.0f);
    // The minimum plus the drawn share of the span: a draw of 0.25 gives an attack of 125 and, in
    // the next line, a magic attack of 75.
    const float attack = 100.0f + 100.0f * Reference(first + 1);
    const float magic = 50.0f + 100.0f * Reference(first + 2);
    // Physical counts at 100 % and magic at 50 %. Swapping the two draws would change the sum.
    EXPECT_EQ(hit->Attack, attack + magic * 0.5f);
}

TEST_F(HitResolutionTest, LifeConversionBelongsToTheTargetAndIsCapped) {
    struct Case {
        const char* name;
        int damageType;
        BFT function;
        float percent;
        int capPercent;
        // From 75 physical damage: 1 % is 0.75, raised to 1; 50 % is 37.5, cut to 37; 1000 % is
        // 750, held to 1 % of 1000 = 10. From 65 magic damage, 50 % is 32.5, cut to 32.
        float suck;
    };
    const Case cases[] = {
        {"under one point gives 1", 1, BFT::Hurt_Attack_SuckDamage, 1.0f, 100, 1.0f},
        {"half of 75, truncated", 1, BFT::Hurt_Attack_SuckDamage, 50.0f, 100, 37.0f},
        {"capped at 1 % of the maximum life 1000", 1, BFT::Hurt_Attack_SuckDamage, 1000.0f, 1, 10.0f},
        {"a physical conversion on a magic hit: none", 2, BFT::Hurt_Attack_SuckDamage, 50.0f, 100, 0.0f},
        {"magic", 2, BFT::Hurt_MagicAttack_SuckDamage, 50.0f, 100, 32.0f},
        {"real damage converts nothing", 3, BFT::Hurt_Attack_SuckDamage, 50.0f, 100, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart(1234);
        PhysicalCoefficient();
        if (c.damageType == 2) {
            // Magic attack 150 alone: 65 after the reduction.
            caster->FuncMgr()->mInstanceEventList.clear();
            Instant(*caster, BFT::Magic_Damage_Change_Percent, 100.0f);
        }
        // The function sits on the target, and its cap travels as text. It is set after the
        // function is held, so it takes effect only because the calculation reads it then.
        Held(*target, c.function, c.percent)->mData->extendParam = std::to_string(c.capPercent);
        const auto hit = NewHit();
        hit->CalculateDamage(c.damageType, 0);
        EXPECT_EQ(hit->SuckDamge, c.suck);
    }
}

TEST_F(HitResolutionTest, ARealDamageCritDealsTheAttackReportsAndReflectsMagically) {
    struct Case {
        int damageType;
        int damage;
        // 25 % of 200 is 50, 10 % of 300 is 30 and 25 % of 525 is 131.25, so the reflected amount
        // is not truncated.
        float reflect;
    };
    // Reflection: 10 % physical, 25 % for every other type.
    const Case cases[] = {{3, 200, 50.0f}, {1, 300, 30.0f}, {2, 525, 131.25f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.damageType);
        Restart(1234);
        PhysicalCoefficient();
        if (c.damageType == 2) {
            Instant(*caster, BFT::Magic_Damage_Change_Percent, 100.0f);
        }
        Held(*caster, BFT::Change_Crit_Value, 1000.0f);
        // The two shares differ, so the amount shows which of them was used.
        Held(*target, BFT::PhysicDamageReflectPercent_Change_Value, 0.1f);
        Held(*target, BFT::MagicDamageReflectPercent_Change_Value, 0.25f);
        auto skill = std::make_shared<BaseSkill>(101, 1, 1, 0, 0, 0, 0);
        rpgtest::EventRecorder events;
        std::shared_ptr<Fighter> reported;
        std::shared_ptr<BaseSkill> reportedSkill;
        // Keeps what the event carries, so the test can check that the caster and this very skill
        // are reported.
        events.ListenData<std::shared_ptr<Fighter>, std::shared_ptr<BaseSkill>>(
            ECoreEventType::EID_Fighter_Damage_WithCrit, [&](const FighterSkillEvent& e) {
                reported = e.Data();
                reportedSkill = e.Data1();
                return std::string();
            });
        auto attack = std::make_shared<SkillActionAttackInfo>();
        attack->skill = skill;
        // Built by hand with the attack info, because the event must hand back the skill set on
        // it.
        const auto hit = std::make_shared<SkillHitFighterInfo>(caster, target, kBuffId, attack);
        EXPECT_EQ(hit->CalculateDamage(c.damageType, 8), c.damage);
        EXPECT_TRUE(hit->IsCrit);
        EXPECT_FLOAT_EQ(hit->ReflectDamage, c.reflect);
        // One crit is reported once, for real damage as well.
        EXPECT_EQ(events.Count(ECoreEventType::EID_Fighter_Damage_WithCrit), 1);
        EXPECT_EQ(reported, caster);
        EXPECT_EQ(reportedSkill, skill);
    }
}

TEST_F(HitResolutionTest, DebugTextListsTheInputsInOrder) {
    stDamageParam record;
    record.perfectDodge = 0.5f;
    record.dodge = 0.25f;
    record.critRate = 1.0f;
    record.IsCrit = true;
    record.attack = 200.0f;
    // 0.1 has no exact float, yet the text must read 0.1 and not the digits of the widened value.
    record.magicAttack = 0.1f;
    record.physicDamPercent = 2.0f;
    record.magicDamPercent = 3.0f;
    record.antiPhysicDamPercent = 4.0f;
    record.antiMagicDamPercent = 5.0f;
    record.casterNatureDamPer = 6.0f;
    record.targetAntiNatureDamPer = 7.0f;
    record.critDamPercent = 1.5f;
    record.realHurt = 8.0f;
    record.defense = 50.0f;
    record.defPercent = 9.0f;
    record.ignoreDefense = 10.0f;
    record.decreaseDefPercent = 0.5f;
    record.magicDefense = 40.0f;
    record.magicDefPercent = 11.0f;
    record.ignoreMagicDefense = 12.0f;
    record.decreaseMagicDefPercent = 0.75f;
    EXPECT_EQ(record.ToString(),
              " perfectDodge:0.5,dodge:0.25,critRate:1IsPerfectDodge:False,IsDodge:False,IsCrit:True,attack:200,"
              "magicAttack:0.1,physicDamPercent:2,magicDamPercent:3,antiPhysicDamPercent:4,antiMagicDamPercent:5,"
              "casterNatureDamPer:6,targetAntiNatureDamPer:7,critDamPercent:1.5,realHurt:8,defense:50,defPercent:9,"
              "ignoreDefense:10,decreaseDefPercent:0.5magicDefense:40,magicDefPercent:11,ignoreMagicDefense:12,"
              "decreaseMagicDefPercent:0.75");
    // Reset keeps only the target's ids.
    record.targetId = 5;
    // Ids and results are set side by side, so the checks show that Reset clears the second and
    // spares the first.
    record.damage = 9;
    record.Reset();
    EXPECT_EQ(record.targetId, 5);
    EXPECT_EQ(record.damage, 0);
    EXPECT_FALSE(record.IsCrit);
    EXPECT_EQ(record.attack, 0.0f);
}

// Fire damage 0.5 against no resistance, doubled by the target nature's counter, is capped at 0.3
// and added on top of the physical damage, truncated.
TEST_F(HitResolutionTest, TheNatureCounterAddsItsShareOfThePhysicalDamage) {
    PhysicalCoefficient();
    // The natures are set on the actors after the pair was made, so the calculation has to find
    // them through the actors.
    casterActor->natureId = 1;
    targetActor->natureId = 2;
    const auto natures =
        ConfigTable::Parse("NatureCfg", "natures\nid,AntiNature,NatureAttribute\n1,,74:5000\n2,4:20000,\n", {});
    // 5000 in the table stands for 0.5 and 20000 for the factor 2, which makes 1.0 before the cap.
    ASSERT_TRUE(StrategyMgr::Instance().ReadAntiNatureCfg(natures.get()));
    const auto hit = NewHit();
    // 75 x 0.3 = 22.5, of which 22 is added.
    EXPECT_EQ(hit->CalculateDamage(1, 0), 75 + 22);
    // The base keeps the physical part alone; the nature share is reported in its own field.
    EXPECT_EQ(hit->BaseDamge, 75.0f);
    EXPECT_EQ(hit->NatureDamge, 22.0f);
    // The manager is one shared instance, so the natures read here would otherwise reach the tests
    // that follow.
    StrategyMgr::DestroyInstance();
}

TEST_F(HitResolutionTest, ARecordWithoutCasterOrTargetResolvesToNothing) {
    PhysicalCoefficient();
    ASSERT_EQ(DrawsTaken(), 0);
    const auto noCaster = NewHit(nullptr, target);
    // Type 11 asks for all three rolls, yet none may draw when a side is absent.
    EXPECT_EQ(noCaster->CalculateDamage(1, 11), 0);
    const auto noTarget = NewHit(caster, nullptr);
    EXPECT_EQ(noTarget->CalculateDamage(1, 11), 0);
    EXPECT_EQ(noTarget->HitParam().damage, 0);
    // A roll called directly has to cope with the absent target too, not only the full
    // calculation.
    noTarget->RandomCrit();
    EXPECT_FALSE(noTarget->IsCrit);
    EXPECT_EQ(DrawsTaken(), 0);
}

// A crit's listener that destroys both fighters and lets go of them: the calculation ends on what
// it holds.
TEST_F(HitResolutionTest, SurvivesACritListenerThatDestroysBothFighters) {
    PhysicalCoefficient();
    Held(*caster, BFT::Change_Crit_Value, 1000.0f);
    // Together with the reflection below this would give amounts above 0 if the target's functions
    // were still read after the event.
    Held(*target, BFT::Hurt_Attack_SuckDamage, 50.0f);
    Held(*target, BFT::PhysicDamageReflectPercent_Change_Value, 0.5f);
    const auto listener = EventMgr::CoreEventDelegate<std::shared_ptr<Fighter>, std::shared_ptr<BaseSkill>>(
        [this](const FighterSkillEvent&) {
            target->Destroy();
            caster->Destroy();
            // The fixture's references and, with Dispose, the manager's are dropped in the middle
            // of the calculation, which then has to rely on references of its own.
            target.reset();
            caster.reset();
            battle->FighterMgr->Dispose();
        });
    // The extra parentheses keep the comma between the template arguments from splitting the
    // macro's argument.
    ASSERT_TRUE((EventMgr::AddEventListener<std::shared_ptr<Fighter>, std::shared_ptr<BaseSkill>>(
        ECoreEventType::EID_Fighter_Damage_WithCrit, listener)));
    const auto hit = NewHit();
    // The attack of 200 x 1.5 still comes out, although both fighters were destroyed when the crit
    // was reported.
    EXPECT_EQ(hit->CalculateDamage(1, 8), 300);
    EXPECT_EQ(hit->ReflectDamage, 0.0f) << "a destroyed target's functions are gone";
    EXPECT_EQ(hit->SuckDamge, 0.0f);
    // The hit outlives the call but does not own its fighters, so both accessors now give null.
    EXPECT_EQ(hit->Caster(), nullptr) << "nothing held the fighters after the call";
    EXPECT_EQ(hit->Target(), nullptr);
    // The listener captures this test and is registered globally; left in place, it would be
    // called by a later crit with a dead pointer.
    EventMgr::RemoveEventListener<std::shared_ptr<Fighter>, std::shared_ptr<BaseSkill>>(
        ECoreEventType::EID_Fighter_Damage_WithCrit, listener);
}

// Same pair as above but without the formula's constants, which lets the divisions reach 0 / 0.
class HitWithoutParametersTest : public rpgtest::HitTest {
protected:
    void SetUp() override {
        HitTest::SetUp();
        LoadHits(1234, "");
        Pair();
    }
};

// Without formula parameters a defence reduction of 0 / 0 is NaN: its truncation gives 0 and the
// hit deals 1. A crit rate of NaN meets the engine's max and becomes 0: no crit ever.
TEST_F(HitWithoutParametersTest, NaNTruncatesToZeroAndTheCritRateToNothing) {
    Instant(*caster, BFT::Phyx_Damage_Change_Percent, 100.0f);
    caster->mActorBattleAttr.penetration = 1.0f; // E = 50 x (0 + 1 - 1) = 0
    // Crit equal to the target's resistance leaves a difference of 0, so the crit rate divides 0
    // by 0 as well.
    caster->mActorBattleAttr.crit = target->mActorBattleAttr.ten;
    const auto hit = NewHit();
    // No draw lies below a rate of 0, so repeated rolls must all miss; one roll could miss by
    // chance.
    for (int i = 0; i < 50; ++i) {
        hit->RandomCrit();
        ASSERT_FALSE(hit->IsCrit);
    }
    // The truncated NaN counts as 0 and is then raised to the least damage of 1.
    EXPECT_EQ(hit->CalculateDamage(1, 8), 1);
    // The record keeps the NaN itself. It needs isnan, since NaN equals nothing, not even itself.
    EXPECT_TRUE(std::isnan(hit->HitParam().decreaseDefPercent));
    EXPECT_EQ(hit->BaseDamge, 1.0f);
}

} // namespace
} // namespace rpg
