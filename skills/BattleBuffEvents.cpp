// The running buff's frame events: what each kind does when it starts and when it ends, the gate
// that mutes a silenced caster's skill events, the delayed hurts, the repeat cast, bullets and
// the skill switch. A handler may stop the buff, kill or dispose of its owner or tear its field
// down: the buff, the owner, the field and the event are held to the end of each handler.
#include "skills/BattleBuff.h"

#include "battle/BaseBattle.h"
#include "battle/BattleField.h"
#include "fighter/Fighter.h"
#include "fighter/FighterStateData.h"
#include "foundation/Constants.h"
#include "foundation/DebugHelper.h"
#include "foundation/ECoreEventType.h"
#include "foundation/EventMgr.h"
#include "foundation/NumericUtil.h"
#include "foundation/StringUtil.h"
#include "presentation/BattleCamera.h"
#include "presentation/EffectManager.h"
#include "resources/MusicMgr.h"
#include "skills/BaseSkill.h"
#include "skills/BuffData.h"
#include "skills/BulletManager.h"
#include "skills/FighterBuffFunctionMgr.h"
#include "skills/FighterSkillStateData.h"
#include "skills/SkillActionAttackInfo.h"
#include "skills/SkillActionFrameEvent.h"

#include <algorithm>
#include <exception>
#include <string>

namespace rpg {

namespace {

using Kind = SkillActionFrameEventType;

// An empty sound name plays nothing, and neither does a battle run without a music manager; that
// is why the instance is asked for only after HasInstance.
void PlayFightSound(const std::string& sound) {
    if (!sound.empty() && MusicMgr::HasInstance()) {
        MusicMgr::Instance()->PlayFightSound(sound, false);
    }
}

void DispatchText(int eventId, const std::string& text) {
    EventMgr::DispatchEvent(CoreEvent<std::string>(eventId, text));
}

} // namespace

// The result tells the caller whether the event counts as done. Most kinds return r, which is
// false under the gate; Summon, SkillMove and Clone return their own result. The gate works in two
// ways: sounds, effects, buffs, camera, prefabs and fighter visibility still run and only report
// false, while animations, summons, singing, repeat casts, hits, bullets, skill switches, clones
// and skybox changes return false before doing anything. A null event or an owner already gone
// gives false.
bool BattleBuff::ProcessEvent(const std::shared_ptr<SkillActionFrameEvent>& event) {
    const std::shared_ptr<Fighter> owner = OwnerFighter();
    if (owner == nullptr || event == nullptr) {
        return false;
    }
    // weak_from_this().lock() gives null instead of throwing when no shared pointer owns the buff,
    // so the handler still runs in that case, only without this hold.
    const std::shared_ptr<BattleBuff> self = weak_from_this().lock();
    const std::shared_ptr<SkillActionFrameEvent> held = event;
    const std::shared_ptr<BattleField> field = owner->CurrentBattleField();
    const std::shared_ptr<BuffData> data = mBuffData;
    const std::shared_ptr<FighterBuffFunctionMgr> functions = owner->FuncMgr();
    // All four conditions must hold. A skill that got past the protected frames before the silence
    // is not spared: what counts is mFrame at the time of the event. Frames below s_protectframe
    // always go through, as do the events of a buff without a skill or with a skill that is not an
    // auto skill.
    const bool muted = functions != nullptr && functions->HaveForbidSkillFunc() &&
                       mFrame >= Constants::s_protectframe && mSkill != nullptr && mSkill->IsAutoSkill();
    const bool r = !muted;
    const auto kind = static_cast<Kind>(held->eventType);
    try {
        switch (kind) {
        case Kind::FE_PlaySound:
            if (owner->Ctrl() != nullptr) {
                PlayFightSound(held->GetStr(Constants::s_skillaction_frame_key_sound));
            }
            return r;
        case Kind::FE_PlayEffect:
            if (owner->Ctrl() != nullptr) {
                const int instanceId = EffectManager::Instance().PlayEffect(
                    held->GetN(Constants::s_skillaction_frame_key_effect), owner.get(), owner.get());
                // A negative id means that no effect was started, so there is nothing to remember;
                // 0 is kept here as an id.
                if (instanceId >= 0) {
                    mTriggeredEffects.push_back(instanceId);
                }
            }
            return r;
        case Kind::FE_PlaySkillAnim: {
            if (muted) {
                return false;
            }
            owner->StateData().PlayAnim(held->GetStr("animName"));
            // The speed is a percentage: 150 becomes 1.5 and 100 the plain speed. Zero or less
            // leaves the current speed alone and changeSpeed unset.
            const int speed = held->GetN("animSpeed");
            if (speed > 0) {
                owner->StateData().SetAnimSpeed(static_cast<float>(speed) * 0.01f);
                changeSpeed = true;
            }
            return true;
        }
        case Kind::FE_Summon:
            if (muted) {
                return false;
            }
            return Summon(*held);
        case Kind::FE_Buff: {
            const int buffId = held->GetN(Constants::s_skillaction_frame_key_buffid);
            if (buffId <= 0) {
                return r;
            }
            const std::shared_ptr<BaseBattle> battle = Battle();
            // The number is drawn before the rate is looked at, so in a battle each event with a
            // positive buff id uses up exactly one random value, whatever its rate. Skipping the
            // draw for a certain or hopeless rate would shift every later draw of the battle.
            // Without a battle the draw is 0 and any rate from 0 up passes.
            const float draw = battle != nullptr ? battle->RandomValue(true) : 0.0f;
            // The draw is cut to a whole percentage and equality passes: 0.375 gives 37, so a rate
            // of 37 casts the buff and 36 does not.
            if (held->GetN(Constants::s_skillaction_frame_key_rate) >= TruncateToInt32(draw * 100.0f)) {
                if (const std::shared_ptr<BattleBuff> cast = owner->CastBuff(nullptr, buffId, skillLv)) {
                    // The new buff credits the same fighter as this one, so a chain of buffs keeps
                    // naming whoever began it rather than the bearer. A source the new buff
                    // already has is not replaced.
                    cast->SetSourceFighter(GetSourceFighter());
                }
            }
            return r;
        }
        case Kind::FE_Move: return SkillMove(*held, r);
        case Kind::FE_ShakeCamera: {
            // The event's whole numbers are hundredths: a time of 50 is passed as 0.5, and the
            // three directions are scaled alike. Without a positive time and cycle there is no
            // shake.
            const float time = static_cast<float>(held->GetN("time")) * 0.01f;
            const int cycle = held->GetN("cycle");
            if (time > 0.0f && cycle > 0 && BattleCamera::HasInstance()) {
                BattleCamera::Instance().Shake(static_cast<float>(held->GetN("leftright")) * 0.01f,
                                               static_cast<float>(held->GetN("updown")) * 0.01f,
                                               static_cast<float>(held->GetN("forwardbackward")) * 0.01f, time, cycle);
            }
            return r;
        }
        case Kind::FE_ChangeCamera:
            if (BattleCamera::HasInstance()) {
                BattleCamera::Instance().SetCameraPosAndRot(
                    StringUtil::convertVector3(held->GetStr(Constants::s_skillaction_frame_key_cam_pos)),
                    StringUtil::convertVector3(held->GetStr(Constants::s_skillaction_frame_key_cam_rot)),
                    static_cast<float>(held->GetN(Constants::s_skillaction_frame_key_cam_fov)), 0.0f);
            }
            return r;
        case Kind::FE_PlayPrefab: {
            const std::string prefab = held->GetStr(Constants::s_skillaction_frame_key_prefabname);
            if (!prefab.empty()) {
                DispatchText(ECoreEventType::EID_PLAY_SKILL_PREFAB, prefab);
            }
            PlayFightSound(held->GetStr(Constants::s_skillaction_frame_key_sound));
            return r;
        }
        case Kind::FE_HideFighters:
        case Kind::FE_ShowFighters: {
            const std::shared_ptr<BaseBattle> battle = Battle();
            // The field asked is the battle's current one, not the owner's field held above.
            if (const std::shared_ptr<BattleField> current = battle != nullptr ? battle->CurBattleField() : nullptr) {
                if (kind == Kind::FE_HideFighters) {
                    current->HideFighters();
                } else {
                    current->ShowFighters();
                }
            }
            return r;
        }
        case Kind::FE_Skill_Sing: {
            if (muted) {
                return false;
            }
            const std::shared_ptr<SkillActionAttackInfo> attack = held->CreateAttackInfo();
            // Without an attack description singing still begins, with 0 as its effect.
            // ProcessEndEvent ends it through EndSing.
            owner->BeginSing(held->GetStr("animName"), attack != nullptr ? attack->hitEffect : 0);
            return true;
        }
        case Kind::FE_Repeat_Caster:
            if (muted) {
                return false;
            }
            BeginRepeatCasting(held);
            return true;
        case Kind::FE_Hit:
            if (muted) {
                return false;
            }
            PerformAttackInfo(held->CreateAttackInfo());
            return true;
        case Kind::FE_Bullet:
            if (muted) {
                return false;
            }
            FireBullet(held);
            return true;
        case Kind::FE_Delay_Hurt: {
            // Set ahead of the gate, so a muted event raises the flag too although it queues no
            // hurts.
            mExecuteDelayHurt = true;
            if (muted) {
                return r;
            }
            const std::shared_ptr<SkillActionAttackInfo> attack = held->CreateAttackInfo();
            if (attack == nullptr) {
                return r;
            }
            // ExecuteFunction later copies this count into the attack description as
            // multiHitCount, so it has to be set before the first queued hurt can run.
            totalHurtCnt = attack->delayHurtCount;
            // Kept: written into the shared data, for every buff of it; recorded battles replay
            // alike only so.
            if (data != nullptr) {
                data->multiHurtIntervalTime =
                    static_cast<float>(attack->delayHurtDelayFrame) / Constants::frame_to_time;
            }
            const int interval = attack->delayHurtIntervalFrame;
            const int delay = attack->delayHurtDelayFrame;
            // An entry of 0 frames runs at once and may stop the buff: nothing more is queued then.
            for (int i = 0; i < attack->delayHurtCount && !mHasBeenStop; ++i) {
                // Effects start from frame 0 and hurts from the delay, both spaced by the
                // interval. With a count of 3, an interval of 5 and a delay of 10, effects are
                // queued at 0, 5 and 10 and hurts at 10, 15 and 20. The wrapping helpers keep
                // extreme values from being undefined overflow.
                const int offset = WrapMul(i, interval);
                mDelayAttackEffect.Add(attack, offset);
                // Tested again between the two queues because the effect just added may itself
                // have stopped the buff; its hurt must then not be queued.
                if (mHasBeenStop) {
                    break;
                }
                mDelayAttackInfo.Add(attack, WrapAdd(delay, offset));
            }
            return r;
        }
        case Kind::FE_SELECT_TARGET:
            // The owner's chosen target is cleared first, so that SelectTarget runs without the
            // earlier choice in place.
            owner->set_SelectTarget(nullptr);
            SelectTarget();
            return r;
        case Kind::FE_SWITCH_SKILL:
            if (muted) {
                return false;
            }
            SwitchSkill(held);
            return true;
        case Kind::FE_Clone:
            if (muted) {
                return false;
            }
            return Clone(*held);
        case Kind::FE_ChangeSkyboxMat: {
            if (muted) {
                return false;
            }
            const std::string scene = held->GetStr(Constants::s_skillaction_frame_key_switchscene);
            // The scene is optional, but the material event goes out in either case, even with an
            // empty name.
            if (!scene.empty()) {
                DispatchText(ECoreEventType::EID_SHOW_SCENE_GO, scene);
            }
            DispatchText(ECoreEventType::EID_CHAGNE_SKYBOX_MATERIAL,
                         held->GetStr(Constants::s_skillaction_frame_key_material_name));
            return true;
        }
        case Kind::FE_BattleUI_Visible:
            EventMgr::DispatchEvent(
                CoreEvent<bool>(ECoreEventType::EID_BattleUI_Visible,
                                held->GetN(Constants::s_skillaction_frame_key_battleui_visible) > 0));
            return r;
        default: return r;
        }
    } catch (const std::exception& ex) {
        DebugHelper::LogError("buff {0} event {1}: {2}", BuffId(), held->eventType, std::string(ex.what()));
        return r;
    }
}

// Undoes what ProcessEvent began, for the four kinds that last over a span of frames. There is no
// silence gate here: a caster silenced after the start must still have the move, prefab, singing
// or cast bar closed, or it would stay on.
void BattleBuff::ProcessEndEvent(const std::shared_ptr<SkillActionFrameEvent>& event) {
    const std::shared_ptr<Fighter> owner = OwnerFighter();
    if (owner == nullptr || event == nullptr) {
        return;
    }
    const std::shared_ptr<BattleBuff> self = weak_from_this().lock();
    const std::shared_ptr<SkillActionFrameEvent> held = event;
    const std::shared_ptr<BattleField> field = owner->CurrentBattleField();
    try {
        switch (static_cast<Kind>(held->eventType)) {
        case Kind::FE_Move: SkillMoveEnd(*held); break;
        case Kind::FE_PlayPrefab: {
            const std::string prefab = held->GetStr(Constants::s_skillaction_frame_key_prefabname);
            if (!prefab.empty()) {
                DispatchText(ECoreEventType::EID_CLOSE_SKILL_PREFAB, prefab);
            }
            break;
        }
        // EndSing is called whether or not the start was muted, while EndRepeatingCasting checks
        // for itself that a cast was begun.
        case Kind::FE_Skill_Sing: owner->EndSing(); break;
        case Kind::FE_Repeat_Caster: EndRepeatingCasting(); break;
        default: break;
        }
    } catch (const std::exception& ex) {
        DebugHelper::LogError("buff {0} event end {1}: {2}", BuffId(), held->eventType, std::string(ex.what()));
    }
}

// Starts the casting animation, an optional looping effect and the cast display, and leaves in
// isCasting and repeatCastingEffectInstanceId what EndRepeatingCasting needs to take them down
// again.
void BattleBuff::BeginRepeatCasting(const std::shared_ptr<SkillActionFrameEvent>& event) {
    const std::shared_ptr<Fighter> owner = OwnerFighter();
    if (owner == nullptr || event == nullptr) {
        return;
    }
    owner->StateData().PlayAnim(event->GetStr("animName"));
    const std::shared_ptr<SkillActionAttackInfo> attack = event->CreateAttackInfo();
    if (attack != nullptr && attack->hitEffect > 0) {
        repeatCastingEffectInstanceId =
            EffectManager::Instance().PlayEffect(attack->hitEffect, owner.get(), owner.get());
        if (repeatCastingEffectInstanceId > 0) {
            // The id is held in two places, here and in its own field; whoever removes the effect
            // has to clear both.
            mTriggeredEffects.push_back(repeatCastingEffectInstanceId);
        }
    }
    // The display lasts as long as the event: from frame 10 to frame 70 it is given 60 /
    // frame_to_time.
    const int frames = WrapSub(event->endFrame, event->startFrame);
    owner->ShowCasting(static_cast<float>(frames) / Constants::frame_to_time, true);
    isCasting = true;
}

// May be called more than once or without a begin: isCasting lets only the first call after
// BeginRepeatCasting through, so a cast display shown by something else is not closed by mistake.
void BattleBuff::EndRepeatingCasting() {
    if (!isCasting) {
        return;
    }
    if (repeatCastingEffectInstanceId > 0) {
        EffectManager::Instance().RemoveEffectByInstanceID(repeatCastingEffectInstanceId, false);
        // The id leaves the list together with the effect, so that no later walk over
        // mTriggeredEffects deals with an effect already removed.
        const auto at = std::find(mTriggeredEffects.begin(), mTriggeredEffects.end(), repeatCastingEffectInstanceId);
        if (at != mTriggeredEffects.end()) {
            mTriggeredEffects.erase(at);
        }
    }
    repeatCastingEffectInstanceId = 0;
    if (mFighter != nullptr) {
        mFighter->ShowCasting(0.0f, false);
    }
    isCasting = false;
}

// Makes one bullet for each current target that is still alive, all sharing one attack
// description. Nothing is fired without targets, without a bullet id or when the owner's skill
// state has no bullet manager. No damage is dealt here; PerformBullteAttackInfo handles a hit on a
// single bullet target.
void BattleBuff::FireBullet(const std::shared_ptr<SkillActionFrameEvent>& event) {
    const std::shared_ptr<Fighter> owner = OwnerFighter();
    if (owner == nullptr || event == nullptr || mTempHitFighters.empty()) {
        return;
    }
    const std::shared_ptr<SkillActionAttackInfo> attack = event->CreateAttackInfo();
    if (attack == nullptr || attack->bulletID == 0) {
        return;
    }
    const std::shared_ptr<FighterSkillStateData> casting = owner->StateData().SkillStateData();
    const std::shared_ptr<BulletManager> bullets = casting != nullptr ? casting->BulletMgr() : nullptr;
    if (bullets == nullptr) {
        return;
    }
    const std::shared_ptr<BattleBuff> self = weak_from_this().lock();
    // A copy: a bullet's making may reach code that reselects the targets.
    const std::vector<std::weak_ptr<Fighter>> targets = mTempHitFighters;
    for (const std::weak_ptr<Fighter>& weak : targets) {
        const std::shared_ptr<Fighter> target = weak.lock();
        // Tested anew on each turn, since adding an earlier bullet may have killed or disposed of
        // a later target. The owner is left out even if it is among its own targets.
        if (target == nullptr || target == owner || target->IsDisposed || !target->IsAlive()) {
            continue;
        }
        bullets->Add(owner, target, attack, self);
    }
}

// Runs the event's attack only when there are targets. FE_Hit has no such test: there an attack
// without targets still sends the attack event and raises hurtTimes.
void BattleBuff::SwitchSkill(const std::shared_ptr<SkillActionFrameEvent>& event) {
    if (event == nullptr || mTempHitFighters.empty()) {
        return;
    }
    PerformAttackInfo(event->CreateAttackInfo());
}

} // namespace rpg
