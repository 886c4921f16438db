// What each frame-event kind does when a running buff starts and ends it: the gate that mutes a
// silenced auto skill's events, the follow-up buff's draw, the delayed hurts and their effects,
// the repeat cast, bullets, the scene and UI notices; and handlers that stop the buff, tear its
// owner or field down or dispose its data while they run.
#include "tests/skills/BuffRunTest.h"

#include "actors/ActorData.h"
#include "actors/NpcActorData.h"
#include "battle/BattleRandom.h"
#include "fighter/FighterEvents.h"
#include "presentation/BattleCamera.h"
#include "presentation/EffectManager.h"
#include "presentation/FighterGoCtrl.h"
#include "presentation/Shake.h"
#include "skills/BulletManager.h"
#include "skills/FighterSkillStateData.h"
#include "skills/SkillActionAttackInfo.h"

#include "platform/engine/Camera.h"
#include "platform/engine/GameObject.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace rpg {
namespace {

using rpgtest::EventRecorder;

constexpr int kEffect = 3004;      // the sample's revive glow, 1.5 s
constexpr int kSampleBullet = 201; // the sample's bolt
constexpr int kFollowBuff = 7101;  // cast by the buff events below, on its owner

class BuffEventTest : public rpgtest::BuffRunTest {
protected:
    void SetUp() override {
        BuffRunTest::SetUp();
        field->fighting = true;
        owner = Fighting(0, {0.0f, 0.0f, 0.0f});
        ally = Fighting(0, {2.0f, 0.0f, 0.0f});
        enemy = Fighting(1, {0.0f, 0.0f, 3.0f});
        follow = Timeline(kFollowBuff, 10, {}, 2, 1);
        data = Timeline(7100, 30, {});
        autoSkill = Skill(1002);
        // A camera rig with a real camera below it, bound to the battle camera.
        engine::GameObject* rig = engine::GameObject::Create("camera_target");
        engine::GameObject* cam = rpgtest::CreateChild(rig, "Main Camera");
        BattleCamera::Instance().BindCameraRig(rig, cam->AddComponent<engine::Camera>());
    }

    static Shake& CameraShake() { return *BattleCamera::Instance().ShakeCom(); }

    // An event of the kind with those parameters, standing alone.
    static std::shared_ptr<SkillActionFrameEvent> Event(const Ev& ev) {
        auto event = std::make_shared<SkillActionFrameEvent>(7100);
        event->eventType = static_cast<int>(ev.kind);
        event->startFrame = ev.start;
        event->endFrame = ev.end;
        for (const auto& [key, value] : ev.ints) {
            event->SetN(key, value);
        }
        for (const auto& [key, value] : ev.texts) {
            event->SetStr(key, value);
        }
        return event;
    }

    // A buff of the auto skill on the owner targeting the enemy; when muted, from frame 3 under
    // a forbid-skill function.
    std::shared_ptr<BattleBuff> Buff(bool muted) {
        owner->FuncMgr()->mFunEventList.clear();
        owner->BuffMgr()->mBuffList.clear();
        auto buff = std::make_shared<BattleBuff>(data, *owner, autoSkill);
        buff->mTempHitFighters = {enemy};
        buff->mTarget = enemy;
        if (muted) {
            Hold(*owner, true);
            buff->mFrame = 3;
        }
        return buff;
    }

    int EffectsOn(const Fighter& fighter) const {
        return EffectManager::Instance().GetTargetEffectCount(fighter.Ctrl()->transform(), kEffect);
    }

    std::shared_ptr<Fighter> owner;
    std::shared_ptr<Fighter> ally;
    std::shared_ptr<Fighter> enemy;
    std::shared_ptr<BuffData> follow;
    std::shared_ptr<BuffData> data;
    std::shared_ptr<BaseSkill> autoSkill;
};

// Every kind handled at its start, muted and not: what it returns and whether it acted. The
// gated kinds do nothing and give false when muted; the others act and give "not muted".
TEST_F(BuffEventTest, EveryKindMutedOrNot) {
    using Probe = std::function<bool(BattleBuff&)>;
    struct Case {
        const char* what;
        Ev ev;
        bool returnsTrue; // unmuted, a gated kind's true; else "not muted"
        bool gated;
        Probe ran; // none: nothing to see
        std::vector<int> events = {};
    };
    const std::vector<int> notices = {ECoreEventType::EID_PLAY_SKILL_PREFAB, ECoreEventType::EID_SHOW_SCENE_GO,
                                      ECoreEventType::EID_CHAGNE_SKYBOX_MATERIAL, ECoreEventType::EID_BattleUI_Visible};
    const auto hidden = [](const Fighter& f) {
        const engine::GameObject* model = f.Ctrl()->AvatarObject();
        return model != nullptr && model->layer() == engine::LayerMask::NameToLayer("Hide");
    };
    const Case cases[] = {
        {"0 none", Ev{Kind::FE_NONE}, false, false, nullptr},
        {"1 not run", Ev{Kind::FE_HideNode}, false, false, nullptr},
        {"2 sound", Ev{Kind::FE_PlaySound, 0, 0, false, {}, {{"sound", "hit"}}}, false, false, nullptr},
        {"4 effect", Ev{Kind::FE_PlayEffect, 0, 0, false, {{"effect", kEffect}}}, false, false,
         [](BattleBuff& b) { return b.mTriggeredEffects.size() == 1; }},
        {"5 animation", Ev{Kind::FE_PlaySkillAnim, 0, 0, false, {{"animSpeed", 50}}, {{"animName", "attack"}}}, true,
         true, [this](BattleBuff& b) { return b.changeSpeed && owner->StateData().AnimSpeed() == 0.5f; }},
        {"6 summon without a summon", Ev{Kind::FE_Summon, 0, 0, false, {{"npcId", 9001}, {"npcPos", 2}}}, true, true,
         nullptr},
        {"8 move up", Ev{Kind::FE_Move, 0, 5, false, {{"moveType", 4}, {"initSpeed", 300}, {"moveDist", 200}}}, false,
         false, [this](BattleBuff&) { return owner->StateData().SkillStateData()->MoveProcessor()->IsMoving(); }},
        {"9 shake", Ev{Kind::FE_ShakeCamera, 0, 0, false, {{"time", 50}, {"cycle", 2}, {"leftright", 10}}}, false,
         false, [](BattleBuff&) { return CameraShake().enabled(); }},
        {"14 camera",
         Ev{Kind::FE_ChangeCamera, 0, 0, false, {{"camFov", 40}}, {{"camPos", "1;2;3"}, {"camRot", "0;90;0"}}}, false,
         false,
         [](BattleBuff&) {
             const BattleCamera& camera = BattleCamera::Instance();
             return camera.CurrentCameraMode() == CameraMode::Camera_Fixed_Target &&
                    camera.toPosition == engine::Vector3(1.0f, 2.0f, 3.0f) && camera.toFov == 40.0f;
         }},
        {"7 buff", Ev{Kind::FE_Buff, 0, 0, false, {{"buffid", kFollowBuff}, {"rate", 100}}}, false, false,
         [this](BattleBuff&) { return owner->BuffMgr()->GetBuff(kFollowBuff) != nullptr; }},
        {"15 prefab", Prefab("ui", 0), false, false, nullptr, {ECoreEventType::EID_PLAY_SKILL_PREFAB}},
        {"24 hide fighters", Ev{Kind::FE_HideFighters}, false, false,
         [&](BattleBuff&) { return hidden(*owner) && hidden(*enemy); }},
        {"25 show fighters", Ev{Kind::FE_ShowFighters}, false, false,
         [&](BattleBuff&) { return !hidden(*owner) && !hidden(*enemy); }},
        {"40 not run", Ev{Kind::FE_Skill_End}, false, false, nullptr},
        {"44 sing", Ev{Kind::FE_Skill_Sing, 0, 20, false, {{"hiteffect", kEffect}}, {{"animName", "sing"}}}, true, true,
         [this](BattleBuff&) { return owner->InSkillSinged() && owner->mSingEffectInstanceId != 0; }},
        {"45 repeat cast", Ev{Kind::FE_Repeat_Caster, 0, 15, false, {{"hiteffect", kEffect}}}, true, true,
         [](BattleBuff& b) { return b.isCasting && b.repeatCastingEffectInstanceId > 0; }},
        {"46 hit", Ev{Kind::FE_Hit}, true, true, [](BattleBuff& b) { return b.hurtTimes == 1; }},
        {"47 bullet", Ev{Kind::FE_Bullet, 0, 0, false, {{"bulletid", kSampleBullet}}}, true, true,
         [this](BattleBuff&) { return owner->StateData().SkillStateData()->BulletMgr()->BulletCnt() == 1; }},
        {"48 delayed hurt", Ev{Kind::FE_Delay_Hurt, 0, 0, false, {{"delay_hurt_count", 2}, {"hurt_delay_frame", 4}}},
         true, true, [](BattleBuff& b) { return b.mDelayAttackInfo.Count() == 2 && b.totalHurtCnt == 2; }},
        {"49 select target", Ev{Kind::FE_SELECT_TARGET}, false, false,
         [this](BattleBuff&) { return owner->SelectTarget() == enemy; }},
        {"50 switch skill", Ev{Kind::FE_SWITCH_SKILL}, true, true, [](BattleBuff& b) { return b.hurtTimes == 1; }},
        {"52 skybox",
         Ev{Kind::FE_ChangeSkyboxMat, 0, 0, false, {}, {{"switchscene", "night"}, {"mat", "sky"}}},
         true,
         true,
         nullptr,
         {ECoreEventType::EID_SHOW_SCENE_GO, ECoreEventType::EID_CHAGNE_SKYBOX_MATERIAL}},
        {"51 clone without a summon", Ev{Kind::FE_Clone, 0, 0, false, {{"npcId", 9001}, {"npcPos", 2}}}, true, true,
         nullptr},
        {"53 UI visible",
         Ev{Kind::FE_BattleUI_Visible, 0, 0, false, {{"visible", 1}}},
         false,
         false,
         nullptr,
         {ECoreEventType::EID_BattleUI_Visible}},
    };
    for (const bool muted : {false, true}) {
        for (const Case& c : cases) {
            // Fresh state for each case.
            owner->StateData().SetAnimSpeed(1.0f);
            owner->StateData().EndSing();
            owner->StateData().mIsSing = false;
            owner->StateData().SkillStateData()->BulletMgr()->Clear();
            owner->StateData().SkillStateData()->mSkill = autoSkill;
            autoSkill->SingTotalTime = 1.0f;
            owner->set_SelectTarget(ally);
            owner->StateData().SkillStateData()->MoveProcessor()->Stop();
            CameraShake().set_enabled(false);
            BattleCamera::Instance().SetCameraMode(CameraMode::Camera_None);
            field->ShowFighters();
            if (c.ev.kind == Kind::FE_ShowFighters) {
                field->HideFighters();
            }
            const auto buff = Buff(muted);
            EventRecorder events;
            for (const int id : notices) {
                if (id == ECoreEventType::EID_BattleUI_Visible) {
                    events.Listen<bool>(id);
                } else {
                    events.Listen<std::string>(id);
                }
            }
            const bool result = buff->ProcessEvent(Event(c.ev));
            const bool expected = c.gated ? (!muted && c.returnsTrue) : !muted;
            EXPECT_EQ(result, expected) << c.what << (muted ? " muted" : "");
            const bool acts = !(muted && c.gated);
            if (c.ran) {
                EXPECT_EQ(c.ran(*buff), acts) << c.what << (muted ? " muted" : "");
            }
            std::vector<int> heard;
            for (const auto& entry : events.Entries()) {
                heard.push_back(entry.id);
            }
            EXPECT_EQ(heard, acts ? c.events : std::vector<int>{}) << c.what << (muted ? " muted" : "");
            buff->Stop();
        }
    }
    // Without an owner (a fighter no one shares) nothing happens.
    Fighter lone;
    BattleBuff orphan(data, lone, nullptr);
    EventRecorder events;
    events.Listen<std::string>(ECoreEventType::EID_PLAY_SKILL_PREFAB);
    EXPECT_FALSE(orphan.ProcessEvent(Event(Prefab("x", 0))));
    EXPECT_TRUE(events.Entries().empty());
}

// A muted prefab still shows its UI (event 1020) but, giving false, never waits for its end
// (no 1022); a later hit does nothing while the silenced buff runs on after its delayed hurt.
TEST_F(BuffEventTest, AMutedPrefabShowsButNeverCloses) {
    const auto timeline = Timeline(7102, 20,
                                   {Ev{Kind::FE_Delay_Hurt, 0, 0, false, {{"delay_hurt_count", 0}}, {}},
                                    Prefab("early", 1, 3), Prefab("late", 5, 8), Ev{Kind::FE_Hit, 6}});
    std::shared_ptr<BattleBuff> buff;
    EventRecorder events;
    RecordPrefabs(events, &buff);
    buff = owner->CastBuff(autoSkill, timeline);
    ASSERT_NE(buff, nullptr);
    Step(4);
    for (int step = 0; step < 30 && !buff->HasBeenStop(); ++step) {
        owner->FuncMgr()->mFunEventList.clear();
        Hold(*owner, true);
        Step();
    }
    EXPECT_EQ(Notes(events), (std::vector<std::string>{"early@1", "/early@3", "late@5"}));
    EXPECT_EQ(buff->hurtTimes, 0);
    EXPECT_EQ(buff->Frame(), 21) << "ran to its end";
}

// The follow-up buff: a draw x = integer part of (closed draw × 100) and a cast when the rate is
// at least x: always at 100, at 0 only for a draw below 0.01. The cast keeps this buff's level
// and takes its source (the owner when none).
TEST_F(BuffEventTest, TheFollowUpBuffCastsWhenTheRateReachesTheDraw) {
    // Find the battle's place in its stream: a probe draw against a generator of the seed.
    BattleRandom reference(1234);
    const auto probe = static_cast<float>(battle->RandomValue(true));
    int skipped = 0;
    while (static_cast<float>(reference.NextClosed()) != probe && skipped < 10000) {
        ++skipped;
    }
    ASSERT_LT(skipped, 10000);
    for (const int rate : {100, 0, 50}) {
        int casts = 0;
        int predicted = 0;
        for (int trial = 0; trial < 300; ++trial) {
            const auto buff = Buff(false);
            buff->skillLv = 3;
            const auto event = Event(Ev{Kind::FE_Buff, 0, 0, false, {{"buffid", kFollowBuff}, {"rate", rate}}});
            const float draw = static_cast<float>(reference.NextClosed());
            predicted += rate >= static_cast<int>(draw * 100.0f) ? 1 : 0;
            EXPECT_TRUE(buff->ProcessEvent(event));
            if (const auto cast = owner->BuffMgr()->GetBuff(kFollowBuff)) {
                ++casts;
                EXPECT_EQ(cast->skillLv, 3);
                EXPECT_EQ(cast->GetSourceFighter(), owner);
            }
        }
        EXPECT_EQ(casts, predicted) << rate;
        if (rate == 100) {
            EXPECT_EQ(casts, 300);
        }
        if (rate == 0) {
            EXPECT_LT(casts, 20) << "about one in a hundred";
        }
    }
    // A source set on this buff goes to the cast; none for a buff id of 0.
    const auto buff = Buff(false);
    buff->SetSourceFighter(ally);
    EXPECT_TRUE(buff->ProcessEvent(Event(Ev{Kind::FE_Buff, 0, 0, false, {{"buffid", kFollowBuff}, {"rate", 100}}})));
    ASSERT_NE(owner->BuffMgr()->GetBuff(kFollowBuff), nullptr);
    EXPECT_EQ(owner->BuffMgr()->GetBuff(kFollowBuff)->GetSourceFighter(), ally);
    owner->BuffMgr()->mBuffList.clear();
    EXPECT_TRUE(buff->ProcessEvent(Event(Ev{Kind::FE_Buff, 0, 0, false, {{"buffid", 0}, {"rate", 100}}})));
    EXPECT_TRUE(owner->BuffMgr()->mBuffList.empty());
}

// Delayed hurts of count 3, interval 5, delay 10 started at frame 2: effects at frames 2, 7 and
// 12 (the first at once), hurts at 12, 17 and 22; the hurt count becomes 3 and the shared data's
// interval 10/30 s. Count 0 only sets the two.
TEST_F(BuffEventTest, DelayedHurtsAndTheirEffectsComeAtTheirFrames) {
    struct Case {
        int count;
        std::vector<int> effects, hurts;
    };
    const Case cases[] = {{3, {2, 7, 12}, {12, 17, 22}}, {0, {}, {}}, {1, {2}, {12}}};
    for (const Case& c : cases) {
        owner->BuffMgr()->mBuffList.clear();
        const auto timeline = Timeline(7103, 30,
                                       {Ev{Kind::FE_Delay_Hurt,
                                           2,
                                           0,
                                           false,
                                           {{"delay_hurt_count", c.count},
                                            {"delay_hurt_interval", 5},
                                            {"hurt_delay_frame", 10},
                                            {"effect", kEffect}},
                                           {}}});
        timeline->multiHurtIntervalTime = 0.0f;
        std::shared_ptr<BattleBuff> buff;
        EventRecorder events;
        std::vector<int> hurts;
        events.ListenData<std::shared_ptr<Fighter>>(ECoreEventType::EID_Fighter_Attack,
                                                    [&](const CoreEvent<std::shared_ptr<Fighter>>&) {
                                                        hurts.push_back(buff->Frame());
                                                        return std::string();
                                                    });
        buff = owner->CastBuff(nullptr, timeline);
        ASSERT_NE(buff, nullptr);
        std::vector<int> effects;
        int seen = EffectsOn(*enemy);
        while (!buff->HasBeenStop()) {
            const int frame = buff->Frame();
            Step();
            const int now = EffectsOn(*enemy);
            for (int i = seen; i < now; ++i) {
                effects.push_back(frame);
            }
            seen = now;
        }
        EXPECT_EQ(effects, c.effects) << c.count;
        EXPECT_EQ(hurts, c.hurts) << c.count;
        EXPECT_EQ(buff->totalHurtCnt, c.count) << c.count;
        EXPECT_EQ(timeline->multiHurtIntervalTime, 10.0f / 30.0f) << c.count;
        EXPECT_TRUE(buff->mExecuteDelayHurt);
    }
}

// A shake needs a time ("time" in hundredths of a second) and cycles above 0; its amplitudes are
// hundredths too.
TEST_F(BuffEventTest, AShakeNeedsTimeAndCycles) {
    struct Case {
        int time, cycle;
        bool shakes;
    };
    const Case cases[] = {{50, 2, true}, {0, 2, false}, {50, 0, false}, {-20, 3, false}, {1, 1, true}};
    for (const Case& c : cases) {
        CameraShake().set_enabled(false);
        const auto buff = Buff(false);
        EXPECT_TRUE(buff->ProcessEvent(Event(
            Ev{Kind::FE_ShakeCamera,
               0,
               0,
               false,
               {{"time", c.time}, {"cycle", c.cycle}, {"leftright", 10}, {"updown", 20}, {"forwardbackward", 30}}})));
        EXPECT_EQ(CameraShake().enabled(), c.shakes) << c.time << " " << c.cycle;
        if (c.shakes) {
            EXPECT_EQ(CameraShake().positionShake, engine::Vector3(0.1f, 0.2f, 0.3f));
            EXPECT_EQ(CameraShake().cycleTime, static_cast<float>(c.time) * 0.01f);
            EXPECT_EQ(CameraShake().cycleCount, c.cycle);
        }
    }
}

// A bullet goes to every living, not disposed target but the owner; none without a bullet id.
TEST_F(BuffEventTest, BulletsGoToLivingTargetsOtherThanTheOwner) {
    const auto dead = Fighting(1, {2.0f, 0.0f, 3.0f});
    dead->set_Life(0);
    const auto disposed = Fighting(1, {-2.0f, 0.0f, 3.0f});
    disposed->IsDisposed = true;
    struct Case {
        const char* what;
        std::vector<std::shared_ptr<Fighter>> targets;
        int bulletId;
        int bullets;
    };
    const Case cases[] = {
        {"only the owner", {owner}, kSampleBullet, 0},
        {"the owner and an enemy", {owner, enemy}, kSampleBullet, 1},
        {"dead and disposed", {dead, disposed}, kSampleBullet, 0},
        {"no bullet id", {enemy}, 0, 0},
        {"no targets", {}, kSampleBullet, 0},
        {"an ally and an enemy", {ally, enemy}, kSampleBullet, 2},
    };
    const auto& bullets = owner->StateData().SkillStateData()->BulletMgr();
    for (const Case& c : cases) {
        bullets->Clear();
        const auto buff = Buff(false);
        buff->mTempHitFighters.assign(c.targets.begin(), c.targets.end());
        EXPECT_TRUE(buff->ProcessEvent(Event(Ev{Kind::FE_Bullet, 0, 0, false, {{"bulletid", c.bulletId}}}))) << c.what;
        EXPECT_EQ(bullets->BulletCnt(), c.bullets) << c.what;
    }
}

// The repeat cast: its effect among the triggered ones while it runs; its end (or the buff's stop)
// removes the effect and the casting display. The sing's end (at the scaled 15 of an auto skill
// of 1 s at attack speed 0.5) removes the sing effect while the owner's own sing of 30 frames
// runs on; a stop before it leaves the effect to that count.
TEST_F(BuffEventTest, TheRepeatCastAndTheSingEndWithTheirEvents) {
    owner->mActorBattleAttr.AGI = 50.0f;
    owner->mActorBattleAttr.DEX = 0.0f;
    const auto timeline =
        Timeline(7104, 30,
                 {Ev{Kind::FE_Repeat_Caster, 0, 10, false, {{"hiteffect", kEffect}}, {}},
                  Ev{Kind::FE_Skill_Sing, 0, 5, false, {{"hiteffect", kEffect}}, {{"animName", "sing"}}}});
    owner->StateData().SkillStateData()->mSkill = autoSkill;
    autoSkill->SingTotalTime = 1.0f;
    for (const bool stopEarly : {false, true}) {
        owner->BuffMgr()->mBuffList.clear();
        const auto buff = owner->CastBuff(autoSkill, timeline);
        ASSERT_NE(buff, nullptr);
        Step();
        EXPECT_TRUE(buff->isCasting);
        const int effect = buff->repeatCastingEffectInstanceId;
        EXPECT_GT(effect, 0);
        EXPECT_EQ(buff->mTriggeredEffects, std::vector<int>{effect});
        EXPECT_TRUE(owner->InSkillSinged());
        EXPECT_NE(owner->mSingEffectInstanceId, 0);
        if (stopEarly) {
            buff->Stop();
            EXPECT_NE(owner->mSingEffectInstanceId, 0) << "a stop runs no end";
        } else {
            Step(5);
            EXPECT_FALSE(buff->isCasting) << "the repeat cast's end at 5";
            EXPECT_NE(owner->mSingEffectInstanceId, 0);
            Step(10);
            EXPECT_EQ(owner->mSingEffectInstanceId, 0) << "the sing's end at 15";
            EXPECT_TRUE(owner->InSkillSinged());
        }
        EXPECT_FALSE(buff->isCasting);
        EXPECT_EQ(buff->repeatCastingEffectInstanceId, 0);
        EXPECT_TRUE(buff->mTriggeredEffects.empty());
        owner->EndSing();
    }
}

// ---- handlers that tear things down while they run ----

// A stop from inside the buff's own walk: a delayed hurt that stops it drops the hurts due in the
// same step; an event that stops it starts no further event; an end that stops it ends no
// further event. What was queued or waiting is emptied at once and freed with the buff.
TEST_F(BuffEventTest, AStopFromInsideItsOwnWalkEndsTheWalk) {
    struct Case {
        const char* what;
        std::vector<Ev> timeline;
        int stopOn; // the event id whose first notice stops the buff
        std::vector<int> heard;
    };
    const Ev hurts{Kind::FE_Delay_Hurt,
                   0,
                   0,
                   false,
                   {{"delay_hurt_count", 3}, {"delay_hurt_interval", 0}, {"hurt_delay_frame", 3}},
                   {}};
    const Case cases[] = {
        {"three delayed hurts due together",
         {hurts, Prefab("w", 1, 9)},
         ECoreEventType::EID_Fighter_Attack,
         {ECoreEventType::EID_PLAY_SKILL_PREFAB, ECoreEventType::EID_Fighter_Attack}},
        {"two hits of one frame",
         {Ev{Kind::FE_Hit, 2}, Ev{Kind::FE_Hit, 2}, Prefab("after", 2)},
         ECoreEventType::EID_Fighter_Attack,
         {ECoreEventType::EID_Fighter_Attack}},
        {"two ends of one step",
         {Prefab("a", 1, 4), Prefab("b", 1, 4), Prefab("c", 1, 4)},
         ECoreEventType::EID_CLOSE_SKILL_PREFAB,
         {ECoreEventType::EID_PLAY_SKILL_PREFAB, ECoreEventType::EID_PLAY_SKILL_PREFAB,
          ECoreEventType::EID_PLAY_SKILL_PREFAB, ECoreEventType::EID_CLOSE_SKILL_PREFAB}},
    };
    for (const Case& c : cases) {
        owner->BuffMgr()->mBuffList.clear();
        const auto timeline = Timeline(7105, 20, c.timeline);
        std::weak_ptr<BattleBuff> weak;
        std::vector<int> heard;
        EventRecorder events;
        bool stopped = false;
        const auto note = [&](int id) {
            heard.push_back(id);
            if (id == c.stopOn && !stopped) {
                stopped = true;
                // As a death does: the owner's buffs stop, and the list lets go of them.
                owner->BuffMgr()->Clear();
                owner->BuffMgr()->mBuffList.clear();
            }
            return std::string();
        };
        events.ListenData<std::shared_ptr<Fighter>>(
            ECoreEventType::EID_Fighter_Attack,
            [&](const CoreEvent<std::shared_ptr<Fighter>>&) { return note(ECoreEventType::EID_Fighter_Attack); });
        for (const int id : {ECoreEventType::EID_PLAY_SKILL_PREFAB, ECoreEventType::EID_CLOSE_SKILL_PREFAB}) {
            events.ListenData<std::string>(id, [&, id](const CoreEvent<std::string>&) { return note(id); });
        }
        {
            const auto buff = owner->CastBuff(nullptr, timeline);
            ASSERT_NE(buff, nullptr) << c.what;
            weak = buff;
        }
        Step(12);
        EXPECT_TRUE(stopped) << c.what;
        EXPECT_EQ(heard, c.heard) << c.what;
        EXPECT_TRUE(weak.expired()) << c.what << ": freed once its step was over";
    }
}

// A buff stepped by a caller that does not hold it (a walk over a list that a listener empties)
// lives to the end of its own step: the hit's notice stops it and lets go of its last holder.
TEST_F(BuffEventTest, ABuffLivesToTheEndOfItsStepWhenItsLastHolderLetsGo) {
    auto timeline =
        Timeline(7108, 20,
                 {Ev{Kind::FE_Hit, 0}, Prefab("after", 0),
                  Ev{Kind::FE_Delay_Hurt, 0, 0, false, {{"delay_hurt_count", 2}, {"hurt_delay_frame", 0}}, {}}});
    auto holder = std::make_shared<BattleBuff>(timeline, *owner, nullptr);
    holder->Start();
    // Nothing else refers to the buff, not even weakly: its data tells when it is gone.
    BattlePrepareManager::Instance().Clear();
    const std::weak_ptr<BuffData> weakData = timeline;
    timeline.reset();
    BattleBuff* const raw = holder.get();
    EventRecorder events;
    events.ListenData<std::shared_ptr<Fighter>>(ECoreEventType::EID_Fighter_Attack,
                                                [&](const CoreEvent<std::shared_ptr<Fighter>>&) {
                                                    if (holder != nullptr) {
                                                        holder->Stop();
                                                        holder.reset();
                                                    }
                                                    return std::string();
                                                });
    events.Listen<std::string>(ECoreEventType::EID_PLAY_SKILL_PREFAB);
    raw->Update(kStep);
    EXPECT_TRUE(weakData.expired()) << "the buff went at the end of its step";
    EXPECT_EQ(events.Entries().size(), 1u) << "one hit; nothing after the stop";
}

// A clone in the owner's own timeline, run by the owner's step: the clone spawns at the given
// position (the field's summon position for zero), the owner is disposed and its buff stops in
// the walk (the hit of the same frame after it never runs), and event 331 names the clone.
TEST_F(BuffEventTest, ACloneInTheOwnersStepReplacesItAndEndsTheWalk) {
    struct Case {
        const char* position;
        engine::Vector3 at;
    };
    const Case cases[] = {{"0;0;0", {0.0f, 0.0f, 0.0f}}, {"1;0;2", {1.0f, 0.0f, 2.0f}}};
    std::int64_t uid = 500;
    for (const Case& c : cases) {
        const auto caster = Fighting(1, {4.0f, 0.0f, 4.0f});
        const auto skill = Skill(1002);
        auto actor = ActorData::CreateNpcPlayerActor(++uid, 9002, 1);
        actor->set_PositionValue(1);
        const auto clone = roster->AddFighter(actor, 1);
        skill->AddSummonActor(clone);
        const auto timeline =
            Timeline(7109, 20,
                     {Ev{Kind::FE_Clone, 1, 0, false, {{"npcId", 9002}, {"npcPos", 1}}, {{"position", c.position}}},
                      Ev{Kind::FE_Hit, 1}, Prefab("after", 2)});
        std::weak_ptr<BattleBuff> weak;
        std::vector<std::string> heard;
        EventRecorder events;
        events.ListenData<std::shared_ptr<Fighter>>(ECoreEventType::EID_CLONE_NEW_BOSS,
                                                    [&](const CoreEvent<std::shared_ptr<Fighter>>& e) {
                                                        heard.push_back(e.Data() == clone ? "clone" : "other");
                                                        return std::string();
                                                    });
        events.ListenData<std::shared_ptr<Fighter>>(ECoreEventType::EID_Fighter_Attack,
                                                    [&](const CoreEvent<std::shared_ptr<Fighter>>&) {
                                                        heard.push_back("hit");
                                                        return std::string();
                                                    });
        events.ListenData<std::string>(ECoreEventType::EID_PLAY_SKILL_PREFAB, [&](const CoreEvent<std::string>&) {
            heard.push_back("prefab");
            return std::string();
        });
        {
            const auto buff = caster->CastBuff(skill, timeline);
            ASSERT_NE(buff, nullptr) << c.position;
            weak = buff;
        }
        Step(4);
        EXPECT_EQ(heard, std::vector<std::string>{"clone"}) << c.position;
        EXPECT_TRUE(caster->IsDisposed) << c.position;
        EXPECT_TRUE(weak.expired()) << c.position << ": the disposed owner's list let go of its stopped buff";
        EXPECT_TRUE(clone->IsSpawned) << c.position;
        EXPECT_EQ(clone->Position(), c.at) << c.position;
    }
}

// The owner, its field and the buff stay alive to the end of the handler that lets them go: a
// hit whose attack notice destroys the owner, drops its field and its buffs.
TEST_F(BuffEventTest, AHandlerMayTearItsOwnerAndFieldDown) {
    const auto timeline = Timeline(7106, 20,
                                   {Ev{Kind::FE_Hit, 1},
                                    Ev{Kind::FE_Delay_Hurt,
                                       1,
                                       0,
                                       false,
                                       {{"delay_hurt_count", 2}, {"hurt_delay_frame", 0}, {"effect", kEffect}},
                                       {}},
                                    Prefab("never", 2)});
    std::weak_ptr<Fighter> weakOwner = owner;
    std::weak_ptr<BattleField> weakField = field;
    std::weak_ptr<BattleBuff> weakBuff;
    {
        const auto buff = owner->CastBuff(nullptr, timeline);
        ASSERT_NE(buff, nullptr);
        weakBuff = buff;
    }
    EventRecorder events;
    int attacks = 0;
    events.ListenData<std::shared_ptr<Fighter>>(
        ECoreEventType::EID_Fighter_Attack, [&](const CoreEvent<std::shared_ptr<Fighter>>& e) {
            ++attacks;
            if (const std::shared_ptr<Fighter> attacker = e.Data(); attacker != nullptr && attacks == 1) {
                field->RemoveFighter(attacker);
                roster->RemoveFighter(attacker);
                attacker->Destroy();
                battle->SetBattleField(nullptr);
                owner.reset();
                field.reset();
            }
            return std::string();
        });
    events.Listen<std::string>(ECoreEventType::EID_PLAY_SKILL_PREFAB);
    battle->Update(kStep);
    battle->Update(kStep); // frame 1: the hit
    EXPECT_EQ(attacks, 1) << "the destroyed owner's buff stopped: its delayed hurts never came";
    EXPECT_TRUE(weakOwner.expired());
    EXPECT_TRUE(weakField.expired());
    EXPECT_TRUE(weakBuff.expired());
    EXPECT_EQ(events.Entries().size(), 1u);
}

// The buff data disposed while a buff of it runs (its skill replaced): the buff keeps it alive,
// starts nothing more, ends what waits without its parameters, and runs to its end.
TEST_F(BuffEventTest, ADisposedDataStartsNothingMore) {
    auto timeline = Timeline(7107, 12, {Prefab("first", 0, 6), Prefab("second", 4)});
    std::weak_ptr<BuffData> weakData = timeline;
    std::shared_ptr<BattleBuff> buff;
    EventRecorder events;
    RecordPrefabs(events, &buff);
    buff = owner->CastBuff(nullptr, timeline);
    ASSERT_NE(buff, nullptr);
    Step(2);
    timeline->Dispose();
    timeline.reset();
    BattlePrepareManager::Instance().Clear();
    ASSERT_FALSE(weakData.expired()) << "the running buff holds it";
    EXPECT_EQ(RunOut(buff), 12);
    EXPECT_EQ(Notes(events), (std::vector<std::string>{"first@0"}));
    EXPECT_EQ(buff->mEventIdx, 1);
    Step();
    buff.reset();
    EXPECT_TRUE(weakData.expired());
}

} // namespace
} // namespace rpg
