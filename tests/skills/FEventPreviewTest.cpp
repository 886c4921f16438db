/*
 * Plays skill events on a small timeline scene and checks both the order of their lifecycle calls
 * and what they leave in the scene. The fixture builds a caster, a target and a camera, and puts
 * events on one track owned by the caster. A typical test places an event, sets its fields, starts
 * the sequence and then advances it one frame at a time. Recording events write their calls into a
 * list owned by the test, while the real events are judged by transforms, components and their own
 * getters. Fields are set before the event triggers, and each loop that reuses the track removes
 * its event before the next round.
 */
#include "skills/FEvent.h"
#include "skills/FEventAnim.h"
#include "skills/FEventBullet.h"
#include "skills/FEventCamera.h"
#include "skills/FEventEffect.h"
#include "skills/FEventHit.h"

#include "presentation/Shake.h"

#include "tests/skills/SkillsTest.h"

#include "platform/engine/Quaternion.h"
#include "platform/engine/Timeline.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

namespace rpg {
namespace {

using engine::FrameRange;
using engine::GameObject;
using engine::TimelineSequence;
using engine::TimelineTrack;
using engine::Vector3;

// One frame in seconds at 30 frames per second. A product such as 12 * kFrame therefore names the
// time of frame 12.
constexpr float kFrame = 1.0f / 30.0f;

// Notes every lifecycle call it gets.
class RecordingEvent : public FEvent {
public:
    // Borrowed from the test body and not owned. With null nothing is recorded.
    std::vector<std::string>* calls = nullptr;
    bool destroySelfOnTrigger = false;

    void OnInit() override { Note("init"); }
    void OnTrigger(float t) override {
        // The time counts from the event's own start. Adding 0.5 rounds to the nearest frame, so a
        // time a hair under two frames, giving 1.9999, is still noted as 2 and not cut to 1.
        Note("trigger@" + std::to_string(static_cast<int>(t * 30.0f + 0.5f)));
        // Comes after the note, so that the trigger is on record and no member is read once the
        // object is destroyed.
        if (destroySelfOnTrigger) engine::Object::DestroyImmediate(gameObject());
    }
    void OnUpdateEvent(float) override { Note("update"); }
    void OnFinish() override { Note("finish"); }
    void OnPause() override { Note("pause"); }
    void OnResume() override { Note("resume"); }
    void OnStop() override { Note("stop"); }

private:
    void Note(const std::string& what) {
        // The name is read at the moment of the call, so an event must have its name before the
        // sequence first calls it.
        if (calls != nullptr) calls->push_back(name() + ":" + what);
    }
};

// A sequence of 30 frames with a caster at the origin facing +z, a target 10 units ahead and a
// camera; one track owned by the caster.
class FEventPreviewTest : public rpgtest::SkillsTest {
protected:
    void SetUp() override {
        SkillsTest::SetUp();
        caster = GameObject::Create("Caster");
        muzzle = rpgtest::CreateChild(caster, "muzzle");
        // Muzzle and chest both sit one unit up, so a shot between them runs level along z for
        // exactly 10 units.
        muzzle->transform()->set_localPosition(Vector3{0.0f, 1.0f, 0.0f});
        target = GameObject::Create("Target");
        target->transform()->set_position(Vector3{0.0f, 0.0f, 10.0f});
        chest = rpgtest::CreateChild(target, "chest");
        chest->transform()->set_localPosition(Vector3{0.0f, 1.0f, 0.0f});
        camera = GameObject::Create("Camera");
        // The camera starts away from zero and with a tilt, so a check against its home pose can
        // tell a restore from a mere reset.
        camera->transform()->set_localPosition(Vector3{0.0f, 5.0f, -10.0f});
        camera->transform()->set_localEulerAngles(Vector3{20.0f, 0.0f, 0.0f});
        sequence = GameObject::Create("Sequence")->AddComponent<TimelineSequence>();
        sequence->length = 30;
        sequence->caster = caster;
        sequence->target = target;
        sequence->camera = camera;
        // The caster owns the track, so an event that acts on its owner acts on the caster.
        track = sequence->AddTrack(caster);
    }

    // The event is already on the track when it is returned. The caller sets its fields
    // afterwards, which works because nothing runs until the sequence is played, stepped or
    // scrubbed.
    template <class T> T* Place(FrameRange range) {
        T* event = FEvent::Create<T>(range);
        track->Add(event);
        return event;
    }

    // The list must be connected before Play, which already sends the init calls, and it must live
    // as long as the sequence still calls the event.
    RecordingEvent* Recorder(const char* name, FrameRange range, std::vector<std::string>& calls) {
        auto* event = Place<RecordingEvent>(range);
        event->gameObject()->set_name(name);
        event->calls = &calls;
        return event;
    }

    // Makes single-frame steps, so events see every frame in between. One Step over the same span
    // could jump over a short event, which is a case with its own test.
    void Steps(int count) {
        for (int i = 0; i < count; ++i) sequence->Step(kFrame);
    }

    // Google Test builds a new fixture for each test, so these pointers start at null and are
    // filled anew by SetUp.
    GameObject* caster = nullptr;
    GameObject* muzzle = nullptr;
    GameObject* target = nullptr;
    GameObject* chest = nullptr;
    GameObject* camera = nullptr;
    TimelineSequence* sequence = nullptr;
    TimelineTrack* track = nullptr;
};

TEST_F(FEventPreviewTest, TheLifecycleRunsAgainOnAReplay) {
    std::vector<std::string> calls;
    RecordingEvent* a = Recorder("a", FrameRange{2, 4}, calls);
    RecordingEvent* b = Recorder("b", FrameRange{10, 20}, calls);

    sequence->Play();
    EXPECT_EQ(calls, (std::vector<std::string>{"a:init", "b:init"}));
    calls.clear();
    // Step 2 reaches frame 2, which triggers and updates a at its time 0. Step 3 updates it, and
    // step 4 lands on its end frame, updates it once more and finishes it. That makes three
    // updates for a range of two frames.
    Steps(4);
    EXPECT_EQ(calls, (std::vector<std::string>{"a:trigger@0", "a:update", "a:update", "a:update", "a:finish"}));
    EXPECT_TRUE(a->HasTriggered());
    EXPECT_TRUE(a->HasFinished());
    EXPECT_FALSE(b->HasTriggered());
    calls.clear();

    // These steps go from frame 4 to frame 12. The second recorder triggers at frame 10 and is
    // updated at 10, 11 and 12.
    Steps(8);
    sequence->Pause();
    // Stepping while paused must add no call, so the expected list has nothing between pause and
    // resume.
    Steps(3);
    sequence->Resume();
    EXPECT_EQ(calls,
              (std::vector<std::string>{"b:trigger@0", "b:update", "b:update", "b:update", "b:pause", "b:resume"}))
        << "a finished event is not paused; a paused sequence does not advance";
    calls.clear();

    // Stop reaches the finished event as well as the running one, and clears the triggered and
    // finished flags of both.
    sequence->Stop();
    EXPECT_EQ(calls, (std::vector<std::string>{"a:stop", "b:stop"}));
    EXPECT_FALSE(a->HasTriggered());
    EXPECT_FALSE(a->HasFinished());
    EXPECT_FALSE(b->HasTriggered());
    calls.clear();

    // The replay triggers and finishes every event again.
    sequence->Play();
    // Thirty steps cover the whole length of the sequence, so both events get through their end.
    Steps(30);
    EXPECT_FALSE(sequence->isPlaying()) << "the end stops the playing";
    EXPECT_TRUE(a->HasFinished());
    EXPECT_TRUE(b->HasFinished());
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "a:trigger@0"), 1);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "b:finish"), 1);
    // The list was cleared before this Play, so an init in front shows that a replay initialises
    // the events again.
    EXPECT_EQ(calls.front(), "a:init");
}

TEST_F(FEventPreviewTest, AStepOverAWholeEventTriggersAndFinishesItUnlessTold) {
    std::vector<std::string> calls;
    Recorder("skipped", FrameRange{2, 4}, calls);
    RecordingEvent* kept = Recorder("kept", FrameRange{3, 5}, calls);
    kept->triggerOnSkip = false;
    sequence->Play();
    calls.clear();
    // A single step from frame 0 to frame 8 passes both ranges. The trigger time is held to the
    // event's own length: 2 frames for the range 2 to 4, not the 6 frames that have gone by since
    // its start. One update and the finish follow in the same step.
    sequence->Step(8 * kFrame);
    EXPECT_EQ(calls, (std::vector<std::string>{"skipped:trigger@2", "skipped:update", "skipped:finish"}));
    EXPECT_FALSE(kept->HasTriggered());
}

TEST_F(FEventPreviewTest, ScrubbingBackStopsAndRunsAgainWithoutFinishing) {
    std::vector<std::string> calls;
    RecordingEvent* e = Recorder("e", FrameRange{5, 10}, calls);
    // There is no Play here; setting the time alone moves the sequence. Frame 12 lies past the end
    // at 10, so the event triggers without being finished.
    sequence->SetCurrentTime(12 * kFrame);
    EXPECT_TRUE(e->HasTriggered());
    EXPECT_FALSE(e->HasFinished()) << "only playing forward finishes";
    calls.clear();
    // Frame 2 lies before the start at 5, so the event is taken back with a stop alone, without
    // another trigger or a finish.
    sequence->SetCurrentTime(2 * kFrame);
    EXPECT_EQ(calls, (std::vector<std::string>{"e:stop"}));
    EXPECT_FALSE(sequence->isPlayingForward());
}

TEST_F(FEventPreviewTest, AnEventThatDestroysItselfLeavesTheWalkWhole) {
    std::vector<std::string> calls;
    RecordingEvent* gone = Recorder("gone", FrameRange{0, 2}, calls);
    gone->destroySelfOnTrigger = true;
    Recorder("next", FrameRange{0, 2}, calls);
    sequence->Play();
    // The first step lands on frame 1, one frame after the start at 0, hence the trigger at 1
    // below. The walk must then go on to the second event although the first has just been
    // destroyed.
    Steps(3);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "gone:trigger@1"), 1);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "gone:update"), 0) << "no call after its own destroy";
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "next:finish"), 1);
    // The destroyed event leaves an empty slot, and the next one keeps index 1. Code that walks a
    // track by index must therefore expect null.
    EXPECT_EQ(track->EventAt(0), nullptr);
    EXPECT_EQ(track->EventAt(1)->name(), "next");
}

TEST_F(FEventPreviewTest, TheCameraShakeMovesTheCameraAndRestoresIt) {
    // Covers both ways out of a shake: the sequence running to its end, and a Stop after 4 steps.
    // Those are about 0.13 s, less than the shake time of 0.2 s.
    for (const bool stopEarly : {false, true}) {
        SCOPED_TRACE(stopEarly);
        engine::Transform* cam = camera->transform();
        const Vector3 home = cam->localPosition();
        const engine::Quaternion homeRot = cam->localRotation();
        auto* shake = Place<FCameraShakeEvent>(FrameRange{0, 20});
        shake->SetLeftRightValue(0.5f);
        shake->SetUpDownValue(0.25f);
        shake->SetShakeTime(0.2f);
        shake->SetCycle(2);
        sequence->Play();
        bool moved = false;
        for (int i = 0; i < (stopEarly ? 4 : 30); ++i) {
            sequence->Step(kFrame);
            // The flag collects over all steps, because a shaking camera may stand at its home
            // position in some single frame.
            moved = moved || cam->localPosition() != home;
            if (i == 1) {
                const Shake* running = camera->GetComponent<Shake>();
                ASSERT_NE(running, nullptr);
                // Left-right goes to x and up-down to y. The forward value was never set, so z
                // stays 0.
                EXPECT_EQ(running->positionShake, (Vector3{0.5f, 0.25f, 0.0f}));
                EXPECT_EQ(running->angleShake, Vector3::zero());
                EXPECT_EQ(running->cycleCount, 2);
                EXPECT_FLOAT_EQ(running->cycleTime, 0.2f);
                EXPECT_TRUE(running->autoDisable);
            }
        }
        if (stopEarly) sequence->Stop();
        EXPECT_TRUE(moved);
        EXPECT_EQ(cam->localPosition(), home);
        // The position must come back exactly, while the rotation is compared by angle to allow
        // for rounding.
        EXPECT_LT(engine::Quaternion::Angle(cam->localRotation(), homeRot), 0.01f);
        EXPECT_EQ(camera->GetComponent<Shake>(), nullptr) << "the shake is taken off";
        sequence->Stop();
        // Without the removal the next round would run with two shakes on the same camera.
        track->Remove(shake);
    }
}

TEST_F(FEventPreviewTest, AShakeTimeOfZeroTakesATenthOfASecond) {
    auto* shake = Place<FCameraShakeEvent>(FrameRange{0, 20});
    shake->SetLeftRightValue(1.0f);
    shake->SetShakeTime(0.0f);
    sequence->Play();
    sequence->Step(kFrame);
    const Shake* running = camera->GetComponent<Shake>();
    ASSERT_NE(running, nullptr);
    EXPECT_FLOAT_EQ(running->cycleTime, 0.1f);
    EXPECT_EQ(running->cycleCount, 1) << "one cycle unless told";
}

GameObject* Template(const char* name) {
    GameObject* tmpl = GameObject::Create(name);
    tmpl->AddComponent<engine::ParticleSystem>()->playOnAwake = false;
    tmpl->AddComponent<engine::Animator>();
    return tmpl;
}

TEST_F(FEventPreviewTest, ABulletFliesAtTheDistanceOverItsDurationAndHits) {
    GameObject* bulletTmpl = Template("Bullet");
    GameObject* hitTmpl = Template("HitFx");
    auto* bullet = Place<FTriggerBulletEvent>(FrameRange{0, 29});
    bullet->SetBulletPrefab(bulletTmpl);
    bullet->SetHitEffectPrefab(hitTmpl);
    bullet->SetBulletLink("muzzle");
    bullet->SetBulletTargetLink("chest");
    bullet->SetHitEffectLink("chest");
    bullet->SetBulletFlyDuration(0.5f);
    bullet->SetBulletInitVelocity(Vector3{0.0f, 0.0f, 20.0f});
    // The bullet counts as arrived within 1 unit of the chest. That leaves 9 units at 20 units per
    // second, which take 0.45 s or 13.5 frames, so the hit is due at step 14, with one step of
    // slack either way below.
    bullet->SetRange(Vector3{1.0f, 1.0f, 1.0f});
    bullet->SetMoveType(1);
    bullet->SetMoveDistance(2.0f);
    bullet->SetInitSpeed(10.0f);

    sequence->Play();
    sequence->Step(kFrame);
    EXPECT_FLOAT_EQ(bullet->BulletSpeed(), 20.0f) << "10 units in 0.5 s";
    ASSERT_NE(bullet->BulletInstance(), nullptr);
    EXPECT_EQ(bullet->StartPoint(), (Vector3{0.0f, 1.0f, 0.0f}));
    int steps = 1;
    // The bound is the last frame of the event, so a bullet that never hits fails the assertion
    // below instead of looping forever.
    while (!bullet->HasHit() && steps < 29) {
        sequence->Step(kFrame);
        ++steps;
    }
    ASSERT_TRUE(bullet->HasHit());
    EXPECT_GE(steps, 13);
    EXPECT_LE(steps, 15) << "within range of the chest after about 0.45 s";
    EXPECT_EQ(bullet->BulletInstance(), nullptr) << "the bullet is gone";
    ASSERT_NE(bullet->HitEffectInstance(), nullptr);
    EXPECT_EQ(bullet->HitEffectInstance()->transform()->parent(), chest->transform());
    Steps(3);
    EXPECT_GT(target->transform()->position().z, 10.0f) << "knocked back away from the caster";
    EXPECT_EQ(target->transform()->position().y, 0.0f);
    // Runs well past the event's end at frame 29. Finishing must undo the knock-back and drop the
    // effect, not only stop them.
    Steps(30);
    EXPECT_TRUE(bullet->HasFinished());
    EXPECT_EQ(target->transform()->position(), (Vector3{0.0f, 0.0f, 10.0f})) << "the target is put back";
    EXPECT_EQ(bullet->HitEffectInstance(), nullptr);
}

TEST_F(FEventPreviewTest, AReplayFliesANewBulletThatHitsAgain) {
    auto* bullet = Place<FTriggerBulletEvent>(FrameRange{0, 29});
    bullet->SetBulletPrefab(Template("Bullet"));
    bullet->SetBulletTargetLink("chest");
    // 0.8 s are 24 frames, so all 20 steps of a run fall within the flight. At 20 units per second
    // they reach over 13 units, enough for a target 10 units ahead.
    bullet->SetBulletFlyDuration(0.8f);
    bullet->SetBulletInitVelocity(Vector3{0.0f, 0.0f, 20.0f});
    bullet->SetRange(Vector3{1.0f, 1.0f, 1.0f});
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        sequence->Play();
        Steps(20);
        EXPECT_TRUE(bullet->HasHit());
        sequence->Stop();
    }
}

TEST_F(FEventPreviewTest, ABulletWithoutFlyTimeStaysAtItsStartAndNeverHits) {
    auto* bullet = Place<FTriggerBulletEvent>(FrameRange{0, 29});
    bullet->SetBulletPrefab(Template("Bullet"));
    bullet->SetBulletLink("muzzle");
    bullet->SetBulletInitVelocity(Vector3{0.0f, 0.0f, 20.0f});
    // The range is far larger than the 10 units to the target, so the missing hit cannot be put
    // down to distance.
    bullet->SetRange(Vector3{100.0f, 100.0f, 100.0f});
    sequence->Play();
    for (int i = 0; i < 28; ++i) {
        sequence->Step(kFrame);
        ASSERT_NE(bullet->BulletInstance(), nullptr);
        EXPECT_EQ(bullet->BulletInstance()->transform()->position(), (Vector3{0.0f, 1.0f, 0.0f}));
    }
    EXPECT_FALSE(bullet->HasHit());
    // The speed has to read 0, not the infinity that a distance divided by a zero duration would
    // give.
    EXPECT_EQ(bullet->BulletSpeed(), 0.0f);
    EXPECT_LE(bullet->RemainingLife(), 0.0f);
}

TEST_F(FEventPreviewTest, ABulletWithoutTemplateLogsAndShowsNothing) {
    auto* bullet = Place<FTriggerBulletEvent>(FrameRange{0, 10});
    bullet->SetBulletFlyDuration(0.5f);
    sequence->Play();
    // Twelve steps go past the end at frame 10, so the finish is also run without a bullet.
    Steps(12);
    // The text says that no bullet prefab has been chosen. It is matched literally and has to
    // change together with the logged message.
    EXPECT_TRUE(log.Has(engine::LogType::Error, "没有选择子弹的预制体"));
    EXPECT_EQ(bullet->BulletInstance(), nullptr);
    EXPECT_FALSE(bullet->HasHit());
}

TEST_F(FEventPreviewTest, AHitKnocksTheTargetBackAndShowsItsEffect) {
    struct Case {
        int moveType;
        Vector3 pushedTowards; // direction of the knock-back, zero for none
    };
    // Type 1 pushes along +z, away from the caster, type 5 pushes straight up, and type 0 does not
    // push.
    const std::vector<Case> cases = {
        {1, Vector3{0.0f, 0.0f, 1.0f}}, {5, Vector3{0.0f, 1.0f, 0.0f}}, {0, Vector3::zero()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.moveType);
        auto* hit = Place<FSkillHitEvent>(FrameRange{0, 10});
        hit->SetHitEffectPrefab(Template("HitFx"));
        hit->SetHitEffectLink("chest");
        hit->SetMoveType(c.moveType);
        hit->SetMoveDistance(2.0f);
        hit->SetInitSpeed(30.0f);
        sequence->Play();
        // Five steps at 30 units per second would carry the target 5 units, so the 2 units
        // expected below show that the distance caps the push.
        Steps(5);
        ASSERT_NE(hit->HitEffectInstance(), nullptr);
        EXPECT_EQ(hit->HitEffectInstance()->transform()->parent(), chest->transform());
        EXPECT_TRUE(hit->HitEffectInstance()->GetComponent<engine::ParticleSystem>()->isPlaying());
        const Vector3 moved = target->transform()->position() - Vector3{0.0f, 0.0f, 10.0f};
        EXPECT_NEAR(moved.x, c.pushedTowards.x * 2.0f, 1e-4f);
        EXPECT_NEAR(moved.y, c.pushedTowards.y * 2.0f, 1e-4f);
        EXPECT_NEAR(moved.z, c.pushedTowards.z * 2.0f, 1e-4f);
        EXPECT_EQ(hit->KnockBack() != nullptr, c.moveType != 0);
        Steps(6);
        EXPECT_TRUE(hit->HasFinished());
        EXPECT_EQ(hit->HitEffectInstance(), nullptr);
        // The exact match also gives the next case the same starting point.
        EXPECT_EQ(target->transform()->position(), (Vector3{0.0f, 0.0f, 10.0f}));
        sequence->Stop();
        track->Remove(hit);
    }
}

TEST_F(FEventPreviewTest, AMoveIsUndoneByStopButNotByFinish) {
    auto* move = Place<FMoveEvent>(FrameRange{0, 10});
    move->SetMoveType(4);
    move->SetMoveDistance(3.0f);
    // 90 units per second are 3 units per frame, so the full distance is covered in a single
    // frame's travel and must then be held until the end.
    move->SetInitSpeed(90.0f);
    sequence->Play();
    Steps(11);
    EXPECT_TRUE(move->HasFinished());
    EXPECT_NEAR(caster->transform()->position().y, 3.0f, 1e-4f) << "finish leaves the caster moved";
    // Only here does the caster return to the origin. A hit differs: it puts its target back as
    // soon as it finishes.
    sequence->Stop();
    EXPECT_EQ(caster->transform()->position(), Vector3::zero());
}

TEST_F(FEventPreviewTest, ADelayedHurtShowsItsHitsAfterTheDelayAtTheInterval) {
    auto* hurt = Place<FSkillDelayHurtEvent>(FrameRange{0, 29});
    hurt->SetDelayHurtCount(3);
    hurt->SetDelayHurtInterval(5);
    hurt->SetHurtDelayFrame(10);
    hurt->SetHitEffectPrefab(Template("HitFx"));
    sequence->Play();
    std::vector<int> hitSteps;
    for (int step = 1; step <= 29; ++step) {
        // The count is compared across each step to learn in which step a hit appears.
        const int before = hurt->HitsShown();
        sequence->Step(kFrame);
        if (hurt->HitsShown() != before) hitSteps.push_back(step);
    }
    // The first hit comes one step after the 10-frame delay. The following ones are 6 steps apart,
    // one more than the interval of 5: 11, 17, 23.
    EXPECT_EQ(hitSteps, (std::vector<int>{11, 17, 23}));
}

TEST_F(FEventPreviewTest, AnAnimationCarriesOnIntoTheNextEventThatStartsAtItsEnd) {
    auto* animator = caster->AddComponent<engine::Animator>();
    animator->logWarnings = false;
    auto* first = Place<FPlayAnimEvent>(FrameRange{0, 5});
    first->SetAnimName("attack_1");
    // The speed is a percentage, so 50 reaches the animator as 0.5.
    first->SetAnimSpeed(50);
    auto* second = Place<FPlayAnimEvent>(FrameRange{5, 10});
    second->SetAnimName("attack_2");
    ASSERT_EQ(first->CasterAnimator(), animator);
    sequence->Play();
    EXPECT_FALSE(animator->enabled()) << "off until an event triggers";
    Steps(3);
    EXPECT_TRUE(animator->enabled());
    EXPECT_EQ(animator->currentState(), "attack_1");
    EXPECT_FLOAT_EQ(animator->GetFloat("moveSpeed"), 0.5f);
    // Now at frame 8, inside the second event, which took over at frame 5 without a gap.
    Steps(5);
    EXPECT_TRUE(first->HasFinished());
    EXPECT_EQ(animator->currentState(), "attack_1") << "the second does not play its state over a running one";
    EXPECT_FLOAT_EQ(animator->GetLayerWeight(0), 1.0f);
    Steps(5);
    EXPECT_TRUE(second->HasFinished());
    EXPECT_FALSE(animator->enabled()) << "the last one lets the animator go";
    EXPECT_FLOAT_EQ(animator->GetLayerWeight(0), 0.0f);
    // Stop also sends the animator to its idle state, which the finish alone is not checked for.
    sequence->Stop();
    EXPECT_EQ(animator->currentState(), "f_idle");
}

TEST_F(FEventPreviewTest, ASoundPlaysOnTheOwnerAtTheSequenceSpeedAndStopsAtTheEnd) {
    engine::AudioClip* clip = engine::AudioClip::Create("whoosh", 2.0f);
    auto* sound = Place<FPlaySoundEvent>(FrameRange{3, 9});
    EXPECT_EQ(sound->GetMaxLength(), INT_MAX) << "no clip: no bound";
    EXPECT_EQ(sound->GetMaxStartOffset(), 0);
    sound->SetClip(clip);
    EXPECT_EQ(sound->GetMaxLength(), 60) << "2 s at 30 frames per second";
    // The 60 frames of the clip less the 6 frames of the range 3 to 9 leave 54 for the offset.
    EXPECT_EQ(sound->GetMaxStartOffset(), 54);
    sequence->speed = 0.5f;
    sequence->Play();
    Steps(10);
    auto* source = caster->GetComponent<engine::AudioSource>();
    ASSERT_NE(source, nullptr) << "added to the track's owner";
    EXPECT_EQ(source->PlayCount("whoosh"), 1);
    EXPECT_FLOAT_EQ(source->pitch(), 0.5f);
    // Even at half speed, twenty steps make ten frames, which is past the end at frame 9.
    Steps(10);
    EXPECT_TRUE(sound->HasFinished());
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(FEventPreviewTest, AnEffectPlaysOnTheCastersLinkUntilItsEnd) {
    auto* effect = Place<FPlayEffectEvent>(FrameRange{0, 6});
    effect->SetEffectPrefab(Template("Glow"));
    effect->SetEffectLink("muzzle");
    sequence->Play();
    Steps(2);
    GameObject* instance = effect->EffectInstance();
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(instance->transform()->parent(), muzzle->transform());
    EXPECT_EQ(instance->transform()->localPosition(), Vector3::zero());
    // The component pointers are kept because the event gives no instance after its finish, while
    // the last checks still look at the particles and the animator.
    auto* particles = instance->GetComponent<engine::ParticleSystem>();
    EXPECT_TRUE(particles->isPlaying());
    auto* animator = instance->GetComponent<engine::Animator>();
    EXPECT_TRUE(animator->enabled());
    sequence->Pause();
    EXPECT_TRUE(particles->isPaused());
    EXPECT_FALSE(animator->enabled());
    sequence->Resume();
    EXPECT_TRUE(particles->isPlaying());
    // Seven steps in all, one past the end at frame 6; those made before the pause count too.
    Steps(5);
    EXPECT_TRUE(effect->HasFinished());
    EXPECT_EQ(effect->EffectInstance(), nullptr);
    EXPECT_TRUE(particles->isStopped());
    EXPECT_FLOAT_EQ(animator->GetLayerWeight(0), 0.0f) << "the last event lets its animators go";
}

TEST_F(FEventPreviewTest, ASingDrivesTheCasterForwardAndBackWithItsEffectAndSound) {
    auto* animator = caster->AddComponent<engine::Animator>();
    animator->logWarnings = false;
    // At 3 s the clip outlasts the 20 frames of the event, so it cannot run out by itself during
    // the test.
    engine::AudioClip* clip = engine::AudioClip::Create("chant", 3.0f);
    auto* sing = Place<FSkillSingEvent>(FrameRange{0, 20});
    sing->SetAnimName("sing");
    sing->SetEffectPrefab(Template("Aura"));
    sing->SetEffectLink("muzzle");
    sing->SetSound(clip);
    sequence->Play();
    Steps(6);
    EXPECT_EQ(animator->currentState(), "sing");
    EXPECT_FLOAT_EQ(animator->GetFloat("moveSpeed"), 1.0f);
    ASSERT_NE(sing->EffectInstance(), nullptr);
    EXPECT_EQ(sing->EffectInstance()->transform()->parent(), muzzle->transform());
    auto* source = caster->GetComponent<engine::AudioSource>();
    ASSERT_NE(source, nullptr);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->time(), 6.0f / 30.0f, 1e-4f) << "the sound keeps the timeline's time";

    sequence->Pause();
    EXPECT_FALSE(animator->enabled());
    // Scrubs from frame 6 back to 3 while paused, still inside the event. The animation is then
    // driven with a negative speed instead of being stopped.
    sequence->SetCurrentTime(3 * kFrame);
    EXPECT_FLOAT_EQ(animator->GetFloat("moveSpeed"), -1.0f) << "scrubbed back";
    sequence->Stop();
    EXPECT_EQ(sing->EffectInstance(), nullptr);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(animator->currentState(), "f_idle");
}

TEST_F(FEventPreviewTest, AMoveOfTypeTwoTurnsTheCasterFirst) {
    auto* move = Place<FMoveEvent>(FrameRange{0, 10});
    move->SetMoveType(2);
    // The caster faces +z, so 90 degrees to the right turn its forward direction to +x. The 4
    // units must then show up in x alone.
    move->SetMoveOrientation(90);
    move->SetMoveDistance(4.0f);
    move->SetInitSpeed(120.0f);
    sequence->Play();
    Steps(3);
    const Vector3 at = caster->transform()->position();
    EXPECT_NEAR(at.x, 4.0f, 1e-4f) << "a quarter turn to the right, then forward";
    EXPECT_NEAR(at.z, 0.0f, 1e-4f);
}

} // namespace
} // namespace rpg
