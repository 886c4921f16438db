// Hurt, healing and death: a hit's damage through the shield into life, its reports and moves,
// reflections, life steal, the killing hit's order of events, and revival.
#include "tests/fighter/FighterTest.h"

#include "battle/BattleOutput.h"
#include "battle/FighterStatistics.h"
#include "fighter/FighterEvents.h"
#include "fighter/FighterStates.h"
#include "foundation/ECoreEventType.h"
#include "skills/BaseSkill.h"
#include "skills/BuffFunctionData.h"
#include "skills/FunctionEvent.h"
#include "skills/SkillActionAttackInfo.h"
#include "skills/FighterBuffFunctionMgr.h"
#include "skills/FighterSkillStateData.h"
#include "skills/SkillHitFighterInfo.h"
#include "tests/fixtures/EventRecorder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

namespace rpg {
namespace {

using engine::Vector3;
using rpgtest::FixtureActor;
using Kind = FixtureActor::Kind;

// Drives a fighter's life up and down through hits, reflections, life steal, revival and
// self-kill, and checks the life left, the events sent and the statistics written. SetUp puts a
// hero and an NPC two units apart on opposite sides; Hit builds a strike between whichever
// fighters the members attacker and target name at that moment. Most loops reuse one target, so
// each case first puts back the life, total, shield or flags that the case before it changed.
// Events are read through a recorder made after the preparation, which keeps the preparation's own
// events out of the counts.
class FighterHurtTest : public rpgtest::FighterTest {
protected:
    void SetUp() override {
        FighterTest::SetUp();
        attacker = Spawn(Actor(Kind::Hero, 1), 0, {0, 0, 0});
        target = Spawn(Actor(Kind::Npc, 2), 1, {2, 0, 0});
        skill = std::make_shared<BaseSkill>(101, 1, 1, 0, 0, 0, 0);
    }

    // A hit of the attacker on the target; with the skill unless told otherwise.
    std::shared_ptr<SkillHitFighterInfo> Hit(float damage, bool withSkill = true, int moveType = 0,
                                             float moveDist = 0.0f) {
        auto attack = std::make_shared<SkillActionAttackInfo>();
        // An attack without a skill still deals its damage, but a killing hit made from it
        // announces no killer.
        if (withSkill) {
            attack->skill = skill;
        }
        // Two hits at 0.25 differ from the single hit at 1.0 that a reflection reports, so the two
        // sources can be told apart in the payload.
        attack->multiHitCount = 2;
        attack->multiHitIntervalTime = 0.25f;
        attack->hitMoveType = moveType;
        attack->hitMoveDist = moveDist;
        attack->hitMoveInitSpeed = 6.0f;
        attack->hitMoveAcceleration = -4.0f;
        // The hit takes attacker and target as they are now; a test that wants another caster has
        // to assign the member before calling Hit.
        auto hit = std::make_shared<SkillHitFighterInfo>(attacker, target, 77, attack);
        hit->Damage = damage;
        return hit;
    }

    static void Shield(Fighter& fighter, int value) {
        // Writes the shield into the function manager directly, without a buff. The flag follows
        // the value, so a value of 0 also takes off a shield left by an earlier case.
        FighterBuffFunctionMgr& functions = *fighter.FuncMgr();
        functions.mIsShield = value > 0;
        functions.mCurrentShieldValue = value;
    }

    static std::shared_ptr<FighterStatistics> Stats(Fighter& fighter) {
        // Hangs fresh statistics on the fighter in place of those it had, so the counts start
        // again from zero for the case at hand.
        auto stats = std::make_shared<FighterStatistics>(fighter, 0);
        fighter.StateData().SkillStateData()->mStatistics = stats;
        return stats;
    }

    std::shared_ptr<Fighter> attacker;
    std::shared_ptr<Fighter> target;
    std::shared_ptr<BaseSkill> skill;
};

TEST_F(FighterHurtTest, DamagePassesTheShieldIntoLife) {
    // Each row starts from 1000 life. For 10.2 on a shield of 4, the shield absorbs 4 and the
    // remaining 6.2 costs a whole 7, which leaves 993. The 3.0 on a shield of 10 is absorbed
    // entirely, so life stays at 1000 and no hurt is reported.
    struct Case {
        const char* name;
        float damage;
        int shield;
        bool ignoreLife;
        // The amount ProcessBeHit writes back into the hit: what is left after the shield, rounded
        // up.
        float damageAfter;
        std::int64_t life;
        float absorb;
        int hurt; // 0: no event 100
    };
    const Case cases[] = {
        {"10.2 on a 4-point shield", 10.2f, 4, false, 7.0f, 993, 4.0f, 7},
        {"2.5 rounds up", 2.5f, 0, false, 3.0f, 997, 0.0f, 3},
        {"a shield takes all", 3.0f, 10, false, 0.0f, 1000, 3.0f, 0},
        {"ignoring life still reports", 5.0f, 0, true, 5.0f, 1000, 0.0f, 5},
        {"no damage", 0.0f, 0, false, 0.0f, 1000, 0.0f, 0},
        {"not a number", std::numeric_limits<float>::quiet_NaN(), 0, false, 0.0f, 1000, 0.0f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Place(target, {2, 0, 0});
        // The total adds up over hits; without this reset the second row would read 10, the 7 from
        // the first and its own 3.
        target->mTotalTakeDamage = 0;
        target->bIgnoreLife = c.ignoreLife;
        Shield(*target, c.shield);
        battle->BattleOut->Clean();
        rpgtest::EventRecorder events;
        int hurt = 0;
        // Keeps the reported amount. It stays 0 when the event is never sent, which is how the
        // rows without a hurt are checked.
        events.ListenData<UIEventParamFighterHurt>(ECoreEventType::EID_FIGHTER_HURT, [&](const FighterHurtEvent& e) {
            hurt = e.Data().mHurtVal;
            return std::string();
        });
        events.Listen<std::shared_ptr<Fighter>>(ECoreEventType::EID_Fighter_BeHit);
        const auto hit = Hit(c.damage);
        target->ProcessBeHit(*hit, 3, 9);
        // NaN compares unequal to everything, itself included, so this row needs its own check:
        // the hit keeps its NaN while life and totals stay untouched.
        if (std::isnan(c.damage)) {
            EXPECT_TRUE(std::isnan(hit->Damage));
        } else {
            EXPECT_FLOAT_EQ(hit->Damage, c.damageAfter);
        }
        EXPECT_EQ(target->Life(), c.life);
        EXPECT_FLOAT_EQ(hit->Absorb, c.absorb);
        EXPECT_EQ(hurt, c.hurt);
        EXPECT_EQ(events.Count(ECoreEventType::EID_FIGHTER_HURT), c.hurt != 0 ? 1 : 0);
        // The total follows the reported hurt and not the life lost: the row that ignores life
        // still adds its 5.
        EXPECT_EQ(target->mTotalTakeDamage, c.hurt);
        // Being hit is announced in every row, even when the shield took everything or there was
        // no damage.
        EXPECT_EQ(events.Count(ECoreEventType::EID_Fighter_BeHit), 1);
        EXPECT_EQ(battle->BattleOut->OutputList().size(), c.hurt != 0 ? 1u : 0u) << "the damage output";
        target->bIgnoreLife = false;
    }
}

TEST_F(FighterHurtTest, OutOfRangeDamageSaturatesAndTheTotalWraps) {
    // Five thousand million does not fit 32 bits, so the fighter outlives a hit that is capped at
    // the largest 32-bit integer. The maximum is raised before Place sets a life that high.
    target->MaxLife = 5'000'000'000;
    Place(target, {2, 0, 0}, 5'000'000'000);
    target->mTotalTakeDamage = std::numeric_limits<std::int32_t>::max() - 1;
    const auto hit = Hit(1e20f);
    target->ProcessBeHit(*hit, 1, 0);
    // As a float this literal becomes 2147483648, since floats of that size are 128 or more apart;
    // the life below is checked exactly, in integers.
    EXPECT_FLOAT_EQ(hit->Damage, 2147483647.0f);
    EXPECT_EQ(target->Life(), 5'000'000'000 - 2147483647);
    // 2147483646 + 2147483647 is 4294967293, which is -3 once reduced to 32 signed bits.
    EXPECT_EQ(target->mTotalTakeDamage, -3) << "32-bit wrap-around";
}

TEST_F(FighterHurtTest, HealsAtTheLargestLifeKeepItInsteadOfWrappingToDeath) {
    // A record's server life of 1e20 saturates the maximum life at the 64-bit top; a wrapping
    // addition there would turn a heal into a death.
    constexpr std::int64_t kTop = std::numeric_limits<std::int64_t>::max();
    target->MaxLife = kTop;
    Place(target, {2, 0, 0}, kTop);
    target->ProcessSuckDamage(100.0f, std::nullopt, attacker);
    EXPECT_EQ(target->Life(), kTop) << "life steal";
    // Taking away a negative amount is an addition, so this path meets the same upper limit as
    // life steal.
    target->ProcessReflectDamage(-100.0f, std::nullopt, attacker);
    EXPECT_EQ(target->Life(), kTop) << "a negative reflection";
    EXPECT_TRUE(target->IsAlive());
    // A hit still takes its damage off the top.
    target->ProcessReflectDamage(100.0f, std::nullopt, attacker);
    EXPECT_EQ(target->Life(), kTop - 100);
}

TEST_F(FighterHurtTest, AKillingHitNamesItsKillerOnlyWithASkillAndALiveCaster) {
    // The target dies in every row, 500 damage against 100 life; what varies is whether
    // EID_Fighter_Kill follows.
    struct Case {
        const char* name;
        bool withSkill;
        int casterFate; // 0 stays, 1 disposed, 2 destroyed and gone
        bool kill;
    };
    const Case cases[] = {
        {"skill and caster", true, 0, true},
        {"no skill", false, 0, false},
        {"caster disposed", true, 1, false},
        {"caster gone", true, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Place(target, {2, 0, 0}, 100);
        // Each row needs a new caster, as two of them dispose or destroy theirs. It goes into
        // attacker because Hit reads that member.
        std::shared_ptr<Fighter> caster = roster->AddFighter(Actor(Kind::Hero, 10), 0);
        Place(caster, {0, 0, 0});
        attacker = caster;
        const auto hit = Hit(500.0f, c.withSkill);
        // A disposed caster still exists and the hit can still point at it, yet it gets no kill.
        if (c.casterFate == 1) {
            caster->Dispose();
        } else if (c.casterFate == 2) {
            // The roster, the member and the local pointer each hold the caster, so all three must
            // let go before the hit loses it. The assert makes sure that it has.
            caster->Destroy();
            roster->RemoveAllFighters();
            attacker.reset();
            caster.reset();
            ASSERT_EQ(hit->Caster(), nullptr);
        }
        rpgtest::EventRecorder events;
        events.Listen<std::shared_ptr<Fighter>, std::shared_ptr<BaseSkill>>(ECoreEventType::EID_Fighter_Kill);
        target->ProcessBeHit(*hit, 1, 0);
        EXPECT_FALSE(target->IsAlive());
        EXPECT_EQ(events.Count(ECoreEventType::EID_Fighter_Kill), c.kill ? 1 : 0);
        // The caster's id 10 comes back in the next row, so the roster is emptied here. The target
        // lives on through the fixture's own pointer.
        roster->RemoveAllFighters();
    }
}

TEST_F(FighterHurtTest, TheViewShowsImmuneAndDodgedHits) {
    rpgtest::EventRecorder events;
    events.ListenAll<std::shared_ptr<Fighter>>(
        {ECoreEventType::EID_FIGHTER_DODGE, ECoreEventType::EID_FIGHTER_IMMUNITY, ECoreEventType::EID_Fighter_BeHit});
    // This event carries the skill as a second value, so it needs a listener of its own type and
    // cannot join the list above.
    events.Listen<std::shared_ptr<Fighter>, std::shared_ptr<BaseSkill>>(ECoreEventType::EID_Fighter_Damage_Avoid);
    const auto immune = Hit(0.0f);
    immune->IsImmunity = true;
    target->ProcessBeHit(*immune, 1, 0);
    EXPECT_EQ(events.Ids(),
              (std::vector<int>{ECoreEventType::EID_Fighter_BeHit, ECoreEventType::EID_FIGHTER_IMMUNITY}));
    events.Clear();
    const auto dodged = Hit(0.0f);
    dodged->IsDodge = true;
    target->ProcessBeHit(*dodged, 1, 0);
    // A dodge sends one event more than an immunity: the avoided damage is announced last, after
    // the hit and the dodge itself.
    EXPECT_EQ(events.Ids(), (std::vector<int>{ECoreEventType::EID_Fighter_BeHit, ECoreEventType::EID_FIGHTER_DODGE,
                                              ECoreEventType::EID_Fighter_Damage_Avoid}));
    EXPECT_EQ(target->Life(), 1000);
    // Another fighter's hit is not this one's.
    events.Clear();
    // The hit was built for target, so handing it to attacker must stop before the first event and
    // cost no life.
    attacker->ProcessBeHit(*Hit(10.0f), 1, 0);
    EXPECT_TRUE(events.Ids().empty());
    EXPECT_EQ(attacker->Life(), 1000);
}

TEST_F(FighterHurtTest, HitsMoveTheFighterAwayFromItsCaster) {
    // The target stands at x = 2 and the distance is 3. Beaten back from a caster at the origin it
    // heads for x = 5; beaten to fly it rises to y = 3 over the same spot. A caster on the
    // target's own spot gives no direction, so the destination is where it already stands.
    struct Case {
        const char* name;
        Vector3 casterPos;
        int moveType;
        Vector3 dest;
    };
    const Case cases[] = {
        {"beat back", {0, 0, 0}, 1, {5, 0, 0}},
        {"beat back from the same spot", {2, 0, 0}, 1, {2, 0, 0}},
        {"beat fly", {0, 0, 0}, 5, {2, 3, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Place(target, {2, 0, 0});
        attacker->SyncPosition(c.casterPos);
        target->ProcessBeHit(*Hit(1.0f, true, c.moveType, 3.0f), 1, 0);
        const auto state = std::dynamic_pointer_cast<FighterStateBeHit>(target->StateData().State());
        // A destination equal to the starting spot marks the row without a push. It is checked by
        // letting 30 steps pass, and skips the checks of the move's parameters.
        if (c.dest == Vector3(2, 0, 0)) {
            // Nowhere to go: the fighter stays on its spot.
            Step(30);
            EXPECT_EQ(target->Position(), c.dest);
            continue;
        }
        // The cast gives null unless the fighter is in the be-hit state, so this must hold before
        // the parameters are read.
        ASSERT_NE(state, nullptr);
        EXPECT_EQ(state->mParam.hitMoveType, c.moveType);
        // The state holds fixed-point numbers, so these are exact comparisons; the speed of 6 and
        // the acceleration of -4 come from Hit.
        EXPECT_EQ(state->mParam.hitMovePos, FixVector3(c.dest));
        EXPECT_EQ(state->mParam.moveAcceleration, Fix64(-4.0f));
        EXPECT_EQ(state->mParam.moveInitSpeed, Fix64(6.0f));
    }
    // A hit that may not move the fighter leaves it where it is.
    Place(target, {2, 0, 0});
    const auto still = Hit(1.0f, true, 1, 3.0f);
    still->HitBreakCheckFlag = false;
    target->ProcessBeHit(*still, 1, 0);
    EXPECT_TRUE(target->IsIdle());
}

TEST_F(FighterHurtTest, ReflectionsAreDroppedOrLandWithoutMovingTheFighter) {
    struct Case {
        const char* name;
        float damage;
        bool dead;
        bool invincible;
        bool lands;
        std::int64_t life;
    };
    const Case cases[] = {
        {"on a dead fighter", 5.0f, true, false, false, 0},
        {"on an invincible fighter", 5.0f, false, true, false, 1000},
        {"of nothing", 0.0f, false, false, false, 1000},
        {"7.2 rounds up", 7.2f, false, false, true, 992},
        {"a negative amount heals (kept)", -5.0f, false, false, true, 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Place(target, {2, 0, 0});
        if (c.dead) {
            target->set_Life(0);
        }
        // The first letter of the name picks out the healing row, so renaming a row can change
        // what it tests. That row starts at 990, leaving room below the maximum: 990 + 5 = 995.
        if (c.name[0] == 'a') {
            target->set_Life(990);
        }
        target->StateData().IsInvincible = c.invincible;
        target->mTotalTakeDamage = 0;
        const auto reflectorStats = Stats(*attacker);
        const auto stats = Stats(*target);
        rpgtest::EventRecorder events;
        UIEventParamFighterHurt payload;
        events.ListenData<UIEventParamFighterHurt>(ECoreEventType::EID_FIGHTER_HURT, [&](const FighterHurtEvent& e) {
            payload = e.Data();
            return std::string();
        });
        // The crit and kill events are listened to so that the exact list below also proves their
        // absence.
        events.ListenAll<std::shared_ptr<Fighter>>(
            {ECoreEventType::EID_Fighter_BeHit, ECoreEventType::EID_Fighter_Damage_FromCrit});
        events.Listen<std::shared_ptr<Fighter>, std::shared_ptr<BaseSkill>>(ECoreEventType::EID_Fighter_Kill);
        target->ProcessReflectDamage(c.damage, std::string("thorns"), attacker);
        if (!c.lands) {
            EXPECT_TRUE(events.Ids().empty());
            EXPECT_EQ(target->Life(), c.life);
            // The flag is cleared before leaving the row, so the fighter does not stay invincible.
            target->StateData().IsInvincible = false;
            continue;
        }
        // 7.2 is rounded up to 8, which leaves 992; the healing row is reported as a hurt of -5.
        const int r = c.damage > 0.0f ? 8 : -5;
        EXPECT_EQ(target->Life(), c.name[0] == 'a' ? 995 : c.life);
        // For a reflection the hurt comes before the be-hit event, the reverse of an ordinary hit,
        // where be-hit comes first.
        EXPECT_EQ(events.Ids(),
                  (std::vector<int>{ECoreEventType::EID_FIGHTER_HURT, ECoreEventType::EID_Fighter_BeHit}));
        EXPECT_EQ(payload.mHurtVal, r);
        EXPECT_EQ(payload.mCaster, attacker);
        EXPECT_EQ(payload.mMultiSkillNum, 1);
        // A reflection has no attack behind it, so it reports one hit, an interval of 1 and skill
        // id 0.
        EXPECT_FLOAT_EQ(payload.mMultiKillInterval, 1.0f);
        EXPECT_EQ(payload.mAttackSeq, 1);
        EXPECT_EQ(payload.mSkillId, 0);
        EXPECT_TRUE(target->IsIdle()) << "no move";
        // The reflector's count and the total taken ignore a negative amount, while the fighter's
        // own hurt statistic takes it with its sign.
        EXPECT_EQ(reflectorStats->reflectdamage, r > 0 ? r : 0);
        EXPECT_EQ(stats->hurt, r);
        EXPECT_EQ(target->mTotalTakeDamage, r > 0 ? r : 0);
    }
}

// A held duration function of the type on the fighter.
void Hold(Fighter& fighter, int type) {
    // The event is pushed straight onto the manager's list, so no buff or skill has to exist. Its
    // 10 seconds keep it held while the test looks at it.
    auto data = std::make_shared<BuffFunctionData>(0, 1.0f, 0.0f, 10.0f, 0.0f, std::vector<std::int32_t>{}, 0.0f,
                                                   std::string{});
    data->mDuration = 10.0f;
    data->functionType = type;
    fighter.FuncMgr()->mFunEventList.push_back(std::make_shared<DurationFunctionEvent>(data));
}

TEST_F(FighterHurtTest, ADamagingHitEndsSleepAndHoldsStopMoving) {
    // Two sleeps are held at once, so the check after the damaging hit shows that it ends both and
    // not just the first one found.
    Hold(*target, 33);
    Hold(*target, 33);
    target->ProcessBeHit(*Hit(0.0f), 1, 0);
    EXPECT_TRUE(target->FuncMgr()->HaveBuffFunction(33)) << "no damage, no waking";
    target->ProcessBeHit(*Hit(1.0f), 1, 0);
    EXPECT_FALSE(target->FuncMgr()->HaveBuffFunction(33));

    EXPECT_TRUE(target->CanMove());
    Hold(*target, 31);
    EXPECT_FALSE(target->CanMove()) << "frozen";
    // The freeze has to go before the stiffness is tried, or the fighter would be unable to move
    // for the old reason.
    target->FuncMgr()->RemoveFunctionByFunType(31);
    Hold(*target, 34);
    EXPECT_FALSE(target->CanMove()) << "stiff";
    target->FuncMgr()->RemoveFunctionByFunType(34);
    EXPECT_TRUE(target->CanMove());
}

TEST_F(FighterHurtTest, LifeStealIsCappedButReportedWhole) {
    target->set_Life(900);
    rpgtest::EventRecorder events;
    int healed = 0;
    events.ListenData<std::shared_ptr<Fighter>, int>(ECoreEventType::EID_FIGHTER_HEAL, [&](const FighterValueEvent& e) {
        healed = e.Data1();
        return std::string();
    });
    // 500.9 loses its fraction and is reported as 500, where damage would be rounded up. Life
    // gains just the 100 missing to the maximum.
    target->ProcessSuckDamage(500.9f, std::nullopt, attacker);
    EXPECT_EQ(target->Life(), 1000);
    EXPECT_EQ(healed, 500);
    // Neither a steal of nothing nor one on a dead fighter sends a heal event, and the second does
    // not revive, so the count below stays at 1.
    target->ProcessSuckDamage(0.0f, std::nullopt, attacker);
    target->set_Life(0);
    target->ProcessSuckDamage(10.0f, std::nullopt, attacker);
    EXPECT_EQ(target->Life(), 0);
    EXPECT_EQ(events.Count(ECoreEventType::EID_FIGHTER_HEAL), 1);

    // An amount beyond the integers saturates instead of being undefined.
    target->set_Life(10);
    target->ProcessSuckDamage(1e20f, std::nullopt, attacker);
    EXPECT_EQ(target->Life(), 1000);
    EXPECT_EQ(healed, std::numeric_limits<std::int32_t>::max());
}

TEST_F(FighterHurtTest, ARevivedFighterIsWholeAndCanBeHitAgain) {
    target->MaxSp = 40;
    target->ProcessBeHit(*Hit(5000.0f), 1, 0);
    ASSERT_FALSE(target->IsAlive());
    rpgtest::EventRecorder events;
    events.Listen<std::shared_ptr<Fighter>>(ECoreEventType::EID_FIGHTER_RELIVE);
    // 30 is passed as the percent, yet life returns to the full 1000 and SP to its maximum of 40.
    target->Relive(30);
    EXPECT_TRUE(target->IsAlive());
    EXPECT_EQ(target->Life(), 1000) << "the percent is not read";
    EXPECT_FLOAT_EQ(target->Sp(), 40.0f);
    EXPECT_EQ(events.Count(ECoreEventType::EID_FIGHTER_RELIVE), 1);
    target->ProcessBeHit(*Hit(10.0f), 1, 0);
    EXPECT_EQ(target->Life(), 990);
}

TEST_F(FighterHurtTest, SpStaysWithinItsBoundsAndSelfKillEndsTheUndead) {
    target->MaxSp = 50;
    // SP is held between 0 and the maximum of 50: 80 becomes 50 and -3 becomes 0.
    const std::pair<float, float> cases[] = {{30.5f, 30.5f}, {80.0f, 50.0f}, {-3.0f, 0.0f}};
    for (const auto& [value, expected] : cases) {
        target->set_Sp(value);
        EXPECT_FLOAT_EQ(target->Sp(), expected);
    }
    target->set_IsUndead(true);
    target->set_Life(0);
    EXPECT_TRUE(target->IsAlive()) << "undead at 0";
    target->set_Life(10);
    // The self-kill has to clear the undead flag as well as the life, because an undead fighter at
    // 0 still counts as alive.
    target->ProcessSelfKill();
    EXPECT_FALSE(target->IsUndead());
    EXPECT_FALSE(target->IsAlive());
    EXPECT_EQ(target->Life(), 0);
}

TEST_F(FighterHurtTest, AKillingHitReportsInOrder) {
    const auto stats = Stats(*target);
    const auto log = battle->BattleOut;
    rpgtest::EventRecorder events;
    // Each note is made while its event is being sent, so it shows how much had been written to
    // the battle output and the statistics at that moment.
    const auto logSize = [&] { return "log " + std::to_string(log->OutputList().size()); };
    const auto hurtSeen = [&] { return logSize() + (stats->mDirty ? " stats" : ""); };
    events.ListenAll<std::shared_ptr<Fighter>>({ECoreEventType::EID_FIGHTER_LIFE_CHANGED,
                                                ECoreEventType::EID_FIGHTER_DIE, ECoreEventType::EID_Fighter_HP_Lower,
                                                ECoreEventType::EID_Fighter_BeHit,
                                                ECoreEventType::EID_Fighter_Damage_FromCrit},
                                               hurtSeen);
    events.Listen<std::shared_ptr<Fighter>, std::shared_ptr<BaseSkill>>(ECoreEventType::EID_Fighter_Kill, hurtSeen);
    events.Listen<UIEventParamFighterHurt>(ECoreEventType::EID_FIGHTER_HURT, hurtSeen);
    const auto hit = Hit(2000.0f);
    hit->IsCrit = true;
    // Damage, attack and life are all different, 2000, 1500 and 1000, so the statistic checked at
    // the end can be traced to the attack value.
    hit->Attack = 1500.0f;
    target->ProcessBeHit(*hit, 1, 0);
    using Entry = rpgtest::EventRecorder::Entry;
    // Life change, death and lower HP are sent while the output is still empty. Both outputs are
    // written before be-hit, and the statistics are touched between be-hit and the kill, so
    // listeners of the last three events see everything in place. Moving a step changes a note
    // here even if the events keep their order.
    const std::vector<Entry> expected = {
        {ECoreEventType::EID_FIGHTER_LIFE_CHANGED, "log 0"},
        {ECoreEventType::EID_FIGHTER_DIE, "log 0"},
        {ECoreEventType::EID_Fighter_HP_Lower, "log 0"},
        {ECoreEventType::EID_Fighter_BeHit, "log 2"},
        {ECoreEventType::EID_Fighter_Kill, "log 2 stats"},
        {ECoreEventType::EID_FIGHTER_HURT, "log 2 stats"},
        {ECoreEventType::EID_Fighter_Damage_FromCrit, "log 2 stats"},
    };
    EXPECT_EQ(events.Entries(), expected);
    EXPECT_EQ(stats->beCritCnt, 1);
    EXPECT_EQ(stats->hurt, 1500);
}

TEST_F(FighterHurtTest, ListenersThatTearTheFighterDownMidHitAreSurvived) {
    for (const int id :
         {ECoreEventType::EID_Fighter_HP_Lower, ECoreEventType::EID_Fighter_BeHit, ECoreEventType::EID_FIGHTER_DIE}) {
        SCOPED_TRACE(id);
        Place(target, {2, 0, 0}, 100);
        // The test keeps just a weak pointer, so that once the listener has dropped the member and
        // the roster's entry it can tell whether anything still holds the fighter.
        std::weak_ptr<Fighter> weak = target;
        rpg::EventDelegate<FighterEvent> destroy([&](const FighterEvent& e) {
            if (e.Data() == weak.lock()) {
                e.Data()->Destroy();
                roster->RemoveAllFighters();
                target.reset();
            }
        });
        EventMgr::AddEventListener<std::shared_ptr<Fighter>>(id, destroy);
        {
            const auto hit = Hit(500.0f);
            hit->set_Target(weak.lock());
            // The temporary from lock() holds the fighter until the call returns, so the object
            // outlives its own teardown in the middle of the hit.
            weak.lock()->ProcessBeHit(*hit, 1, 0);
        }
        // The delegate captures locals by reference, so it must be unregistered before this pass
        // of the loop ends.
        EventMgr::RemoveEventListener<std::shared_ptr<Fighter>>(id, destroy);
        EXPECT_TRUE(weak.expired());
        // The listener has emptied the member, and the next pass begins by placing it.
        target = Spawn(Actor(Kind::Npc, 2), 1, {2, 0, 0});
    }
}

} // namespace
} // namespace rpg
