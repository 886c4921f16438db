// Bullets: the logic frames before the hit come from the caster-to-target distance and the row's
// thresholds, the flight duration ends a bullet unhit, the view flies and hides the effect on
// arrival without moving the hit, and clearing the caster's casting state (from outside or from
// a bullet's own hit) ends every bullet once.
#include "tests/fighter/FighterTest.h"

#include "battle/BattlePrepareManager.h"
#include "fighter/FighterEvents.h"
#include "foundation/ECoreEventType.h"
#include "presentation/EffectData.h"
#include "skills/BattleBuff.h"
#include "skills/Bullet.h"
#include "skills/BulletData.h"
#include "skills/BulletGoCtrl.h"
#include "skills/BulletManager.h"
#include "skills/FighterSkillStateData.h"
#include "skills/SkillActionAttackInfo.h"
#include "skills/SkillHitFighterInfo.h"
#include "skills/SkillSelectHelper.h"
#include "tests/fixtures/EventRecorder.h"
#include "tests/fixtures/StateHash.h"

#include "platform/engine/Layers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace rpg {
namespace {

constexpr std::int32_t kSampleBullet = 201; // "HurtFrames" 3:6;6:9, 0.5 s, homing at once
// One logic step and one rendered frame are both this long. A 0.5 s life is therefore 15 frames,
// and a speed of 15 per second moves 0.5 a frame.
constexpr float kStep = 1.0f / 30.0f;

// The tests drive two clocks by hand. Updating the caster's casting state steps the bullets' logic
// and lands hits, while Bullet::FrameUpdate moves the view. Calling one without the other shows
// that they do not depend on each other.
class BulletTest : public rpgtest::FighterTest {
protected:
    void SetUp() override {
        FighterTest::SetUp();
        // The two names need different layer numbers, because the tests tell a flying effect from
        // a hidden one by its layer alone.
        engine::LayerMask::SetLayerName(9, "Hide");
        engine::LayerMask::SetLayerName(11, "FX");
    }

    // The id is raised before use, so the first unit after a reset to 100 gets 101. IsFighting is
    // set by hand, as no battle flow runs here to do it.
    std::shared_ptr<Fighter> Unit(int side, engine::Vector3 pos) {
        const auto fighter = Spawn(Actor(Kind::Npc, ++nextId), side, pos);
        fighter->IsFighting = true;
        return fighter;
    }
    // Returns a shared pointer by value, so a test can keep the casting state and question it
    // after the fighter is destroyed.
    static std::shared_ptr<FighterSkillStateData> Cast(const Fighter& fighter) {
        return fighter.StateData().SkillStateData();
    }
    // The buff is handed to no manager here. It lives as long as the test's pointer or a bullet
    // holds it, which the ownership test relies on.
    static std::shared_ptr<BattleBuff> Buff(Fighter& owner) {
        return std::make_shared<BattleBuff>(nullptr, owner, nullptr);
    }
    // Goes through the caster's own bullet manager, so updating that caster's casting state is
    // what steps the bullet. The returned pointer lets a test look at the bullet after the manager
    // has dropped it.
    static std::shared_ptr<Bullet> Fire(const std::shared_ptr<Fighter>& caster, const std::shared_ptr<Fighter>& target,
                                        std::int32_t bulletId, const std::shared_ptr<BattleBuff>& buff) {
        auto attack = std::make_shared<SkillActionAttackInfo>();
        attack->bulletID = bulletId;
        attack->rangeX = 3.0f;
        attack->rangeY = 1.0f;
        return Cast(*caster)->BulletMgr()->Add(caster, target, attack, buff);
    }
    // A row of the preparation cache with these values (the table has no such id).
    static void CustomRow(std::int32_t id, const std::string& hurtFrames, float lifeTime) {
        // With true the new row stays in the cache, so the edits below, made through the shared
        // pointer, are what a later Fire with this id reads.
        const std::shared_ptr<BulletData> data = BattlePrepareManager::Instance().PopBulletData(id, true);
        BulletData::ParseHurtFrames(hurtFrames, data->mHurtDist, data->mHurtFrames);
        data->lifeTime = lifeTime;
        // The cases on these rows expect a view. Row 999, whose effect is empty, is expected to
        // have none.
        data->effect = "ArcaneBolt";
    }

    std::int64_t nextId = 100;
};

// A threshold is passed only when the distance is greater than it, and the last slot passed gives
// the frames. At 7, both 3 and 6 are passed, so the hit comes at step 9; at 5, only 3 is, so it
// comes at step 6. Row 901 at 5 also passes its last slot of distance 0, whose 0 frames override
// the 6, so the hit lands in the first step.
TEST_F(BulletTest, HurtFramesFollowTheDistanceAndTheFlightDurationEndsTheBullet) {
    CustomRow(901, "3:6;6:9;", 0.5f); // a trailing ";": a last slot of distance 0
    CustomRow(902, "3:6;6:9", 0.2f);  // 6 frames of life, 9 hurt frames
    // Life and hurt frames run out in the same step here, and the hit must win: step 9 is both the
    // hit and the end. Row 902 is the opposite case, with life gone at step 6 and no hit.
    CustomRow(903, "3:6;6:9", 0.3f);  // 9 frames of life, 9 hurt frames
    // Lives that truncate through the checked helper: NaN gives 0 frames, a huge one saturates.
    CustomRow(905, "3:6;6:9", std::numeric_limits<float>::quiet_NaN());
    CustomRow(906, "3:6;6:9", 1e30f);
    struct Row {
        const char* what;
        std::int32_t bullet;
        float distance;
        bool view;
        // Counted from 1, so that 0 is free to mean that nothing happened.
        int hitStep;   // 0: never hit
        int deathStep; // the step the bullet is disposed in
    };
    const Row rows[] = {
        {"5 passes 3", kSampleBullet, 5.0f, true, 6, 6},
        {"6 does not pass 6", kSampleBullet, 6.0f, true, 6, 6},
        {"7 passes 6", kSampleBullet, 7.0f, true, 9, 9},
        {"2 passes none: first step", kSampleBullet, 2.0f, true, 1, 1},
        {"7 without a view", kSampleBullet, 7.0f, false, 9, 9},
        {"trailing semicolon", 901, 5.0f, true, 1, 1},
        {"life below the hurt frames", 902, 7.0f, true, 0, 6},
        {"life equal to the hurt frames", 903, 7.0f, true, 9, 9},
        {"missing row", 999, 5.0f, true, 1, 1},
        {"NaN life: gone in the first step", 905, 7.0f, true, 0, 1},
        {"huge life: saturated", 906, 7.0f, true, 9, 9},
    };
    // Earlier pairs stay on the field, so every row gets its own lane 2.5 further along x. The
    // eleven rows run from -14 to 11.
    float lane = -16.5f;
    for (const Row& row : rows) {
        lane += 2.5f;
        const auto caster = Unit(0, {lane, 0.0f, -8.0f});
        const auto target = Unit(1, {lane, 0.0f, -8.0f + row.distance});
        if (!row.view) {
            // Without the caster's controller the bullet gets no view. The expected steps are the
            // same 9 as with one, since the hit is counted in logic frames.
            engine::Object::DestroyImmediate(caster->Ctrl());
            ASSERT_EQ(caster->Ctrl(), nullptr);
        }
        const auto buff = Buff(*caster);
        const std::shared_ptr<Bullet> bullet = Fire(caster, target, row.bullet, buff);
        // Two things take the view away in this table: a caster without a controller and a bullet
        // id without a row.
        const bool hasView = row.view && row.bullet != 999;
        EXPECT_EQ(bullet->Ctrl() != nullptr, hasView) << row.what;
        if (hasView) {
            ASSERT_NE(bullet->EffectGo(), nullptr) << row.what;
            EXPECT_TRUE(bullet->EffectGo()->activeSelf()) << row.what;
            EXPECT_EQ(bullet->EffectGo()->layer(), engine::LayerMask::NameToLayer("FX")) << row.what;
            // With no parent the effect flies in world space and is not dragged along when the
            // caster moves.
            EXPECT_EQ(bullet->EffectGo()->transform()->parent(), nullptr) << row.what;
        }
        int hitStep = 0;
        int deathStep = 0;
        // Twenty steps are well past the latest expected end at step 9. A bullet that does not end
        // leaves deathStep at 0 and fails the check below instead of looping forever.
        for (int step = 1; step <= 20 && deathStep == 0; ++step) {
            Cast(*caster)->Update(kStep);
            // Only the first step with a hit is kept. A second hit would not move hitStep, so the
            // hurtTimes check below is what catches it.
            if (hitStep == 0 && buff->hurtTimes > 0) {
                hitStep = step;
            }
            if (bullet->IsDisposed()) {
                deathStep = step;
            }
        }
        EXPECT_EQ(hitStep, row.hitStep) << row.what;
        EXPECT_EQ(deathStep, row.deathStep) << row.what;
        EXPECT_EQ(buff->hurtTimes, row.hitStep > 0 ? 1 : 0) << row.what;
        if (row.hitStep > 0) {
            ASSERT_EQ(buff->mHitFighterInfoList.size(), 1u) << row.what;
            EXPECT_EQ(buff->mHitFighterInfoList[0]->Target(), target) << row.what;
            EXPECT_EQ(buff->mHitFighterInfoList[0]->Caster(), caster) << row.what;
        }
        // Disposed: the view let go; the manager drops it at its next step.
        EXPECT_EQ(bullet->EffectGo(), nullptr) << row.what;
        EXPECT_EQ(bullet->Ctrl(), nullptr) << row.what;
        // The count is still 1 because a bullet that ends during a step stays listed until the
        // manager's next step, which the following update runs.
        EXPECT_EQ(Cast(*caster)->BulletMgr()->BulletCnt(), 1) << row.what;
        Cast(*caster)->Update(kStep);
        EXPECT_EQ(Cast(*caster)->BulletMgr()->BulletCnt(), 0) << row.what;
    }
}

// The two lists must stay the same length, as a slot is read by one index from both. A piece that
// is not a single number pair becomes a slot of 0 and 0 instead of being skipped, so later slots
// keep their places. Empty text gives no slot, while a trailing ";" gives one.
TEST_F(BulletTest, HurtFramesParseOneSlotPerPiece) {
    struct Row {
        const char* text;
        std::vector<float> dist;
        std::vector<std::int32_t> frames;
    };
    const Row rows[] = {
        {"3:6;6:9", {3.0f, 6.0f}, {6, 9}},
        {"3:6;6:9;", {3.0f, 6.0f, 0.0f}, {6, 9, 0}},
        {"", {}, {}},
        {"2.5:4;x:y;1:2:3;7", {2.5f, 0.0f, 0.0f, 0.0f}, {4, 0, 0, 0}},
    };
    for (const Row& row : rows) {
        // The lists start with a stale 99 to show that parsing replaces old content instead of
        // appending to it.
        std::vector<float> dist{99.0f};
        std::vector<std::int32_t> frames{99};
        BulletData::ParseHurtFrames(row.text, dist, frames);
        EXPECT_EQ(dist, row.dist) << row.text;
        EXPECT_EQ(frames, row.frames) << row.text;
    }
}

TEST_F(BulletTest, SampleRowAndMissingRow) {
    // Building a row from its id reads the table. An id that is not there leaves the defaults, so
    // id reads 0 and not the 999 asked for.
    const BulletData sample(kSampleBullet);
    EXPECT_EQ(sample.effect, "ArcaneBolt");
    EXPECT_EQ(sample.actorType, 1);
    EXPECT_EQ(sample.lifeTime, 0.5f);
    EXPECT_EQ(sample.accelationDuration, 0.0f);
    // At 30 frames a second this is 0.5 a frame, the step the arrival test counts with.
    EXPECT_EQ(sample.initSpeedVec.z, 15.0f);
    EXPECT_EQ(sample.hitDestroyType, BulletHitDestroyType::Bullet_HitDestroy_Target);
    EXPECT_EQ(sample.moveType, BulletMoveType::Bullet_Move_Forward_Toward);
    EXPECT_EQ(sample.targetType, EffectTargetType::Effect_Target_Self);
    const BulletData missing(999);
    EXPECT_EQ(missing.id, 0);
    EXPECT_EQ(missing.actorType, 0);
    EXPECT_TRUE(missing.effect.empty() && missing.mHurtDist.empty());
    // Popping without the automatic precache does not cache.
    const std::size_t cached = BattlePrepareManager::Instance().CacheBulletCnt();
    (void)BattlePrepareManager::Instance().PopBulletData(998, false);
    EXPECT_EQ(BattlePrepareManager::Instance().CacheBulletCnt(), cached);
}

// Only FrameUpdate runs here, so no logic frame passes. That is why hurtTimes must still be 0
// after the view has arrived.
TEST_F(BulletTest, ViewHomesFromTheFirstFrameAndHidesTheEffectOnArrival) {
    const auto caster = Unit(0, {0.0f, 0.0f, 0.0f});
    const auto target = Unit(1, {0.0f, 0.0f, 5.0f});
    const auto buff = Buff(*caster);
    const std::shared_ptr<Bullet> bullet = Fire(caster, target, kSampleBullet, buff);
    ASSERT_NE(bullet->MoveProcessor(), nullptr);
    EXPECT_TRUE(bullet->MoveProcessor()->TraceTarget()) << "no acceleration time: homing at once";
    int arrival = 0;
    // Eight frames cover 4.0, still less than 5 - 0.75 = 4.25; the ninth makes 4.5 and arrives.
    // The limit of 30 frames only stops the loop if the arrival never comes.
    for (int frame = 1; frame <= 30 && arrival == 0; ++frame) {
        bullet->FrameUpdate(kStep);
        if (bullet->HideEffect()) {
            arrival = frame;
        }
    }
    // 0.5 a frame toward a box reaching 0.75 short of the target: the ninth frame.
    EXPECT_EQ(arrival, 9);
    // Arrival moves the effect to another layer and does not release it: EffectGo still answers
    // here, and it turns null when the bullet is disposed.
    EXPECT_EQ(bullet->EffectGo()->layer(), engine::LayerMask::NameToLayer("Hide"));
    // The view object must sit exactly where the bullet's own position says, so the two are
    // compared without tolerance.
    EXPECT_EQ(bullet->Ctrl()->transform()->position().z, bullet->Position().z);
    EXPECT_EQ(buff->hurtTimes, 0) << "the view decides no hit";
}

// A flight time taken from the distance over the speed along z would divide by zero here. The
// bullet must instead keep its speed, turn to the target and start homing.
TEST_F(BulletTest, ReAimWithoutSpeedAlongZKeepsTheVelocityAndHomes) {
    const auto caster = Unit(0, {0.0f, 0.0f, 0.0f});
    const auto target = Unit(1, {0.0f, 0.0f, 5.0f});
    const std::shared_ptr<BulletData> data = BattlePrepareManager::Instance().PopBulletData(904, true);
    data->lifeTime = 1.0f;
    // 3 per second is 0.1 a frame, which is the speed expected after the re-aim.
    data->initSpeedVec = {3.0f, 0.0f, 0.0f}; // sideways: no speed along z
    data->accelationDuration = 0.1f;         // 3 rendered frames
    const auto buff = Buff(*caster);
    const std::shared_ptr<Bullet> bullet = Fire(caster, target, 904, buff);
    // With an acceleration time the bullet does not home at the start. The third frame ends that
    // time and switches homing on.
    EXPECT_FALSE(bullet->MoveProcessor()->TraceTarget());
    for (int frame = 0; frame < 3; ++frame) {
        bullet->FrameUpdate(kStep);
    }
    const engine::Vector3 v = bullet->MoveProcessor()->Velocity();
    EXPECT_TRUE(bullet->MoveProcessor()->TraceTarget());
    // This comes before the magnitude check so that a division by zero shows up as itself and
    // stops the test.
    ASSERT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z));
    EXPECT_NEAR(v.magnitude(), 0.1f, 1e-5f) << "the speed is kept, now toward the target";
    // The launch velocity had no z part and the target lies along z, so a positive z proves the
    // turn.
    EXPECT_GT(v.z, 0.0f);
}

// Level with the target along z when the acceleration ends: no flight time, so the velocity is
// kept instead of growing without bound, and homing starts.
TEST_F(BulletTest, ReAimLevelWithTheTargetKeepsTheVelocityAndHomes) {
    const auto caster = Unit(0, {0.0f, 0.0f, 0.0f});
    const std::shared_ptr<BulletData> data = BattlePrepareManager::Instance().PopBulletData(904, true);
    data->lifeTime = 1.0f;
    data->initSpeedVec = {0.0f, 0.0f, 3.0f}; // 0.1 along z per rendered frame
    data->accelationDuration = 0.1f;         // 3 rendered frames
    const auto buff = Buff(*caster);
    const auto target = Unit(1, {2.0f, 0.0f, 0.0f});
    const std::shared_ptr<Bullet> bullet = Fire(caster, target, 904, buff);
    // Two frames bring the bullet 0.2 along z and leave the acceleration one frame short of its
    // end.
    for (int frame = 0; frame < 2; ++frame) {
        bullet->FrameUpdate(kStep);
    }
    // One frame before the re-aim, the target stands where the bullet will be along z after it.
    target->SetPosition({2.0f, 0.0f, bullet->Position().z + 0.1f});
    // The bullet moves from 0.2 to 0.3 along z, where the target now stands, and then re-aims with
    // a z gap of about 0. A rounding remainder in that gap would give a tiny flight time and a
    // huge velocity.
    bullet->FrameUpdate(kStep);
    const engine::Vector3 v = bullet->MoveProcessor()->Velocity();
    EXPECT_TRUE(bullet->MoveProcessor()->TraceTarget());
    ASSERT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z));
    EXPECT_NEAR(v.magnitude(), 0.1f, 1e-5f);
    // The bullet started with no x speed and the target is 2 away in x, so a positive x can come
    // only from the new aim.
    EXPECT_GT(v.x, 0.0f) << "now toward the target";
}

// At distance 5 the hit is due at the sixth step. Clearing after one step catches both bullets in
// flight, and the ten further steps go well past the moment they would have landed.
TEST_F(BulletTest, ClearingTheCastingStateEndsItsBulletsUnhit) {
    const auto caster = Unit(0, {0.0f, 0.0f, 0.0f});
    const auto target = Unit(1, {0.0f, 0.0f, 5.0f});
    const auto buff = Buff(*caster);
    const auto first = Fire(caster, target, kSampleBullet, buff);
    const auto second = Fire(caster, target, kSampleBullet, buff);
    Cast(*caster)->Update(kStep);
    Cast(*caster)->Clear();
    // Clearing empties the list at once, unlike a normal end, where the bullet stays counted until
    // the next step.
    EXPECT_EQ(Cast(*caster)->BulletMgr()->BulletCnt(), 0);
    EXPECT_TRUE(first->IsDisposed() && second->IsDisposed());
    EXPECT_EQ(first->EffectGo(), nullptr);
    for (int step = 0; step < 10; ++step) {
        Cast(*caster)->Update(kStep);
    }
    EXPECT_EQ(buff->hurtTimes, 0);

    // Disposal of the casting state ends them too.
    const auto third = Fire(caster, target, kSampleBullet, buff);
    // The pointer is kept so that the bullet manager can still be asked for its count after the
    // disposal.
    const std::shared_ptr<FighterSkillStateData> cast = Cast(*caster);
    cast->Dispose();
    EXPECT_TRUE(third->IsDisposed());
    EXPECT_EQ(cast->BulletMgr()->BulletCnt(), 0);
}

TEST_F(BulletTest, ABulletKeepsItsStoppedBuffAndStillReportsItsAttack) {
    const auto caster = Unit(0, {0.0f, 0.0f, 0.0f});
    const auto target = Unit(1, {0.0f, 0.0f, 5.0f});
    const std::int64_t life = target->Life();
    rpgtest::EventRecorder events;
    events.Listen<std::shared_ptr<Fighter>>(ECoreEventType::EID_Fighter_Attack);
    auto buff = Buff(*caster);
    // A weak pointer watches the buff without keeping it alive, so once the test's own pointer is
    // reset, what remains is the bullet's hold on it.
    const std::weak_ptr<BattleBuff> watched = buff;
    const auto bullet = Fire(caster, target, kSampleBullet, buff);
    // The buff stops and its manager lets it go while the bullet flies: the bullet holds it.
    buff->Stop();
    buff.reset();
    ASSERT_FALSE(watched.expired());
    // The check runs before the update, so the bullet must be alive going into the sixth step and
    // be ended by that step, the 6 frames for distance 5.
    for (int step = 1; step <= 6; ++step) {
        EXPECT_FALSE(bullet->IsDisposed()) << step;
        Cast(*caster)->Update(kStep);
    }
    EXPECT_TRUE(bullet->IsDisposed()) << "at its hurt frame";
    // The attack is reported (its trigger draws from the battle's generator, as on peers) but a
    // stopped buff deals nothing.
    EXPECT_EQ(events.Count(ECoreEventType::EID_Fighter_Attack), 1);
    EXPECT_EQ(target->Life(), life);
    // The test still holds the bullet, so the buff can be gone only if disposal itself releases
    // it. Waiting for the bullet's destructor would keep the buff too long.
    EXPECT_TRUE(watched.expired()) << "released with the bullet";
}

TEST_F(BulletTest, AGoneTargetReadsAsNone) {
    const auto caster = Unit(0, {0.0f, 0.0f, 0.0f});
    // Built directly and not through Unit, so the roster does not own it and the reset below
    // really destroys it. The bullet must therefore not hold its target alive.
    auto target = std::make_shared<Fighter>(); // held by nothing else
    target->SetPosition({0.0f, 0.0f, 5.0f});
    const auto buff = Buff(*caster);
    const auto bullet = Fire(caster, target, kSampleBullet, buff);
    // Read while the target exists, to compare later with what the bullet answers once it is gone.
    const engine::Vector3 aimedAt = bullet->TargetPosition();
    target.reset();
    EXPECT_EQ(bullet->Target(), nullptr);
    EXPECT_TRUE(LogicTransform::Near(bullet->TargetPosition(), aimedAt, 0.0f)) << "the start-time target point";
    EXPECT_FALSE(bullet->CheckHitTarget());
    // One rendered frame without a target shows that the view goes on flying on the stored point.
    bullet->FrameUpdate(kStep);
    for (int step = 0; step < 6; ++step) {
        Cast(*caster)->Update(kStep);
    }
    EXPECT_TRUE(bullet->IsDisposed());
    EXPECT_EQ(buff->hurtTimes, 1) << "the buff still performs the attack";
    EXPECT_TRUE(buff->mHitFighterInfoList.empty()) << "with no hit record";
}

// The listener runs inside the first bullet's hit, while the manager is still walking its list.
// Clearing or destroying there ends the other two bullets under that walk, which must stop without
// landing them.
TEST_F(BulletTest, AHitThatClearsOrDestroysItsCasterEndsTheWalk) {
    struct Row {
        const char* what;
        bool destroy; // the caster destroyed, else its casting state cleared
    };
    for (const Row row : {Row{"clear", false}, Row{"destroy", true}}) {
        const auto caster = Unit(0, {0.0f, 0.0f, 0.0f});
        const auto target = Unit(1, {0.0f, 0.0f, 5.0f});
        const auto buff = Buff(*caster);
        std::vector<std::shared_ptr<Bullet>> bullets;
        for (int i = 0; i < 3; ++i) {
            // All three are fired at the same distance and are due in the same sixth step, so two
            // are still waiting when the first one hits.
            bullets.push_back(Fire(caster, target, kSampleBullet, buff));
        }
        // This pointer keeps the casting state usable after the caster is destroyed, for the
        // updates and counts below.
        const std::shared_ptr<FighterSkillStateData> cast = Cast(*caster);
        rpgtest::EventRecorder events;
        events.Listen<std::shared_ptr<Fighter>>(ECoreEventType::EID_Fighter_Attack, [&] {
            if (row.destroy) {
                caster->Destroy();
            } else {
                cast->Clear();
            }
            return std::string();
        });
        for (int step = 0; step < 6; ++step) {
            cast->Update(kStep);
        }
        EXPECT_EQ(buff->hurtTimes, 1) << row.what << ": the walk ended at the first hit";
        EXPECT_EQ(events.Entries().size(), 1u) << row.what;
        EXPECT_EQ(cast->BulletMgr()->BulletCnt(), 0) << row.what;
        for (const auto& bullet : bullets) {
            EXPECT_TRUE(bullet->IsDisposed()) << row.what;
            EXPECT_EQ(bullet->EffectGo(), nullptr) << row.what;
        }
        // One more step shows that nothing was left over to hit later.
        cast->Update(kStep);
        EXPECT_EQ(buff->hurtTimes, 1) << row.what;
    }
}

TEST_F(BulletTest, BeHitFightersAreTheOneNearestTheBulletBox) {
    const auto caster = Unit(0, {0.0f, 0.0f, 0.0f});
    const auto target = Unit(1, {0.0f, 0.0f, 5.0f});
    const auto buff = Buff(*caster);
    const auto bullet = Fire(caster, target, kSampleBullet, buff);
    EXPECT_TRUE(bullet->GetBeHitFighters().empty()) << "the box is not built before a test";
    // Nine frames bring the bullet to the target, as in the arrival test, so the hit test below
    // finds the boxes touching.
    for (int frame = 0; frame < 9; ++frame) {
        bullet->FrameUpdate(kStep);
    }
    ASSERT_TRUE(bullet->CheckHitTarget());
    const std::vector<std::shared_ptr<Fighter>> hit = bullet->GetBeHitFighters();
    ASSERT_EQ(hit.size(), 1u);
    EXPECT_EQ(hit[0], target);
}

// Scripted target selections and bullet hits between two teams, positions drawn from the
// battle's generator: the hash of every selection, hurt frame, hit record and draw.
class BulletDeterminismTest : public BulletTest {
protected:
    // stopAt: from that step on every buff is stopped, so the bullets in flight land stopped.
    std::vector<std::uint64_t> Run(int seed, int stopAt = -1) {
        // The fixture's battle, field and roster are set aside and put back at the end, so Run can
        // be called several times in a test and teardown meets the battle it set up.
        const auto saved = std::make_tuple(battle, field, roster);
        const auto made = rpgtest::FixtureBattle::Create();
        made->Start(seed, std::nullopt);
        // The manager must point at the same battle as the fixture's members, or code reaching the
        // battle through it would use another generator.
        mgr->mBattle = made;
        battle = made;
        field = made->Field();
        roster = made->FighterMgr;
        // Ids go into the hash, so both counters restart here. Otherwise a second run in the same
        // process would differ by its ids alone.
        Fighter::ResetInstanceID();
        nextId = 100;

        std::vector<std::shared_ptr<Fighter>> teams[2];
        for (int side = 0; side < 2; ++side) {
            for (int i = 0; i < 4; ++i) {
                // Each draw has its own statement. As arguments of one call they could be drawn in
                // either order, depending on the compiler, and the hash would change with it.
                const float x = battle->RandomValue(-6.0f, 6.0f);
                // Side 0 stands at z from -9 to 0 and side 1 from 0 to 9, so the teams face each
                // other.
                const float z = battle->RandomValue(0.0f, 9.0f) * (side == 0 ? -1.0f : 1.0f);
                teams[side].push_back(Unit(side, {x, 0.0f, z}));
                teams[side].back()->set_Life(static_cast<std::int64_t>(battle->RandomValue(1, 1000)));
            }
        }
        // Filled side by side, four each, so the buff of fighter i on a side is at side * 4 + i.
        // The firing code below uses that index.
        std::vector<std::shared_ptr<BattleBuff>> buffs;
        for (int side = 0; side < 2; ++side) {
            for (const auto& f : teams[side]) {
                buffs.push_back(Buff(*f));
            }
        }
        const int rules[] = {0, 3, 11, 12, 13};
        std::vector<std::uint64_t> hashes;
        for (int step = 0; step < 40; ++step) {
            // The default of -1 matches no step, so a plain run stops nothing.
            if (step == stopAt) {
                for (const auto& buff : buffs) {
                    buff->Stop();
                }
            }
            // A new hash for every step. Past steps still show in it through the growing hit
            // counts and records and through the generator's state, so the last value covers much
            // of the run.
            rpgtest::StateHash hash;
            for (int side = 0; side < 2; ++side) {
                const auto& own = teams[side];
                const auto& enemies = teams[1 - side];
                // The shooter cycles by 4 and the rule by 5, so every pair of them comes up once
                // in 20 steps and twice in the 40.
                const std::size_t shooter = static_cast<std::size_t>(step) % own.size();
                const int rule = rules[step % 5];
                const auto picked = SkillSelectHelper::SelectTargetsByRules(
                    own[shooter], &enemies, rule,
                    [&](const std::shared_ptr<Fighter>& f) {
                        return SkillSelectHelper::CheckTargetSelectable(nullptr, own[shooter], f);
                    },
                    nullptr);
                // The -1 for no pick is hashed too, so a selection that starts or stops finding
                // someone changes the value.
                hash.Add(static_cast<std::int64_t>(picked != nullptr ? picked->Id() : -1));
                // Firing only on every third step leaves steps in which bullets just fly.
                if (picked != nullptr && step % 3 == 0) {
                    const auto bullet = Fire(own[shooter], picked, kSampleBullet, buffs[side * 4 + shooter]);
                    hash.Add(static_cast<std::int32_t>(bullet->HurtFrame()))
                        .Add(static_cast<std::int32_t>(bullet->LeftFrame()));
                }
            }
            // Both sides have fired before anyone is updated, so a new bullet takes its first
            // logic frame in the step it was fired in.
            for (int side = 0; side < 2; ++side) {
                for (const auto& f : teams[side]) {
                    Cast(*f)->Update(kStep);
                    hash.Add(static_cast<std::int32_t>(Cast(*f)->BulletMgr()->BulletCnt()));
                }
            }
            for (const auto& buff : buffs) {
                hash.Add(static_cast<std::int32_t>(buff->hurtTimes));
                for (const auto& record : buff->mHitFighterInfoList) {
                    const auto target = record->Target();
                    hash.Add(static_cast<std::int64_t>(target != nullptr ? target->Id() : -1));
                }
            }
            // The extra draw exposes the generator's position. If the step drew one number more or
            // less than before, this value differs even when all else agrees.
            hash.Add(battle->RandomValue());
            hashes.push_back(hash.Value());
        }
        int hits = 0;
        for (const auto& buff : buffs) {
            hits += buff->hurtTimes;
        }
        // Without hits, two runs could agree while testing little. It must be an EXPECT, because a
        // gtest ASSERT returns void and does not compile in a function with a result.
        EXPECT_GT(hits, 5) << "the script lands hits";
        made->Dispose();
        std::tie(battle, field, roster) = saved;
        mgr->mBattle = battle;
        return hashes;
    }
};

TEST_F(BulletDeterminismTest, SameSeedSameSelectionsAndHits) {
    const std::vector<std::uint64_t> first = Run(77);
    const std::vector<std::uint64_t> second = Run(77);
    ASSERT_EQ(first.size(), 40u);
    EXPECT_EQ(first, second);
    EXPECT_NE(first, Run(78)) << "the hash sees the draws";
    // What GCC and Clang both give: a change of it is a change of what replays see.
    EXPECT_EQ(first.back(), 0x109126aa2fab40bull);
}

// Step 20 falls in the flight of bullets fired at step 18, so those land stopped. Firing goes on
// afterwards, so from step 21 on bullets also start with a stopped buff.
TEST_F(BulletDeterminismTest, BulletsOfStoppedBuffsRepeatForTheSeed) {
    // The stopped buffs' bullets still land their attacks (counted in the hash), the same each run.
    const std::vector<std::uint64_t> first = Run(77, 20);
    ASSERT_EQ(first.size(), 40u);
    EXPECT_EQ(first, Run(77, 20));
}

} // namespace
} // namespace rpg
