// The view of a battle fighter: a component on the fighter's engine object that loads its model,
// glides the object to the positions the logic steps hand it and writes them back, runs the
// navigation agent, pauses the animation, turns the object with the logic facing, and reports the
// fighter's spawn, death, revival and disposal.
#pragma once

#include "foundation/Fix64.h"
#include "foundation/FixVector3.h"

#include "platform/engine/Animator.h"
#include "platform/engine/Color.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/NavMeshAgent.h"
#include "platform/engine/Quaternion.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Transform.h"
#include "platform/engine/Vector3.h"

#include <memory>
#include <optional>
#include <string>

namespace rpg {

class BaseSkill;
class Fighter;
class SkillHitFighterInfo;

// A scale pulse on the fighter's model: up to the scale over the fade-in, held, back to one over
// the fade-out (seconds). The times are kept here; playing the pulse is the view's look.
struct FighterScaleInfo {
    float scaleValue = 1.0f;
    float fadeInTime = 0.0f;
    float continueTime = 0.0f;
    float fadeOutTime = 0.0f;
    bool unscaleTimeMode = true;
    float currentTime = 0.0f;
    bool hasSet = false;
};

// Lives on the fighter's engine object; the fighter is held weakly. Main thread only.
class FighterGoCtrl final : public engine::Component {
public:
    static inline const std::string kModelPath = "Assets/Content/Prefabs/Models";
    static inline const std::string kAnimatorPath = "Assets/Content/Prefabs/Animator";

    [[nodiscard]] std::shared_ptr<rpg::Fighter> Fighter() const { return mFighter.lock(); }
    void set_Fighter(const std::shared_ptr<rpg::Fighter>& value) { mFighter = value; }

    // --- loading ---
    // Nothing once loaded or without a fighter: the battle preparation queues the fighter's
    // models (a hero's parts when it has them, else the avatar model), the controller of a hero
    // with parts, a fellow or a pet, and the born effect.
    void ParseLoad();
    // Nothing once loaded or without a fighter; the avatar model from the pool, attached, and the
    // controller of a fellow or a pet applied.
    void Load();
    // The model under the fighter's object as "avatar", with its pose from the avatar data; the
    // agent of a player or a pet; the animator quiet, "moveSpeed" 1, always animating. A null
    // object is logged. Loaded either way; visible while the fighter is spawned.
    void OnAvatarLoaded(engine::GameObject* go, const std::string& path, const std::string& assetName);
    void SetAvatarAnimCtrl();
    // A new model for the fighter (the role model Lua made): the old one is hidden and the new
    // one attached as a loaded model. Nothing for none.
    void RebindAvatarGo(engine::GameObject* model);
    [[nodiscard]] bool IsLoaded() const noexcept { return mIsLoaded; }
    // ---- loading for fighters that join a running battle ----
    // Nothing once loaded or without a fighter. A model not built from parts arrives from the
    // pool (and a fellow's or pet's controller from the cache); a hero's parts and controller
    // fill the cache. Event 111 follows once both halves are in. False when no event will
    // follow: loaded already, no fighter, or a hero without a part map (its model is only
    // precached).
    bool AsyncLoad();
    // The transfer-in effect (global value 49) on the fighter when above 0.
    void OnEnterTransfer();
    // The shadow and ring hidden when a model exists; the time is not used.
    void FadeOut(float time);
    bool mPrefabLoaded = false;
    bool mAnimCtrlLoaded = false;
    // ---- end loading for fighters that join ----

    // --- life cycle ---
    // The model shown, the born effect played, event 104.
    void OnSpawned();
    // Event 108.
    void OnDie();
    // The relive effect (global value 19) and event 107.
    void OnRelive();
    // After the hit's damage: an immune hit sends event 103, a dodged one 102 and then 119 with
    // the caster and the skill.
    void OnBeHit(const SkillHitFighterInfo& hitInfo, int seq);
    // The model back to its pool, the born effect removed, not loaded, event 106.
    void OnDisposed(bool destroyImmediatly);
    // The model exists and is active; setting it (de)activates the model when that differs.
    [[nodiscard]] bool IsVisible() const;
    void set_IsVisible(bool value);
    // The layer on the model and its descendants.
    void SetLayer(int layer);
    void OnManaChanged() {}
    void OnRageChanged() {}

    // --- pose and movement ---
    void OnRotationChanged(engine::Quaternion rot);
    // Turns the object to the fighter's facing when that is not zero and differs (1e-5).
    void OnForwardChanged();
    // The glide target of the current logic step; the glide starts again.
    void MoveTo(const FixVector3& destPos);
    // The glide ends with the fighter at its target.
    void EndMoveTo();
    [[nodiscard]] bool IsMoveing() const noexcept { return bIsMove; }
    // The agent on and sent there; a back-row fighter gets a speed drawn in [v, 1.1 v] of the
    // global value 13. A refused destination is logged ("RunToWithNav:").
    void RunToWithNav(engine::Vector3 dest);
    void EnableNavAgent(bool enabled);
    [[nodiscard]] bool NavAgentEnabled() const;
    // min(dist, 10).
    void SetStopDistance(float dist);
    // Acceleration 6 x speed.
    void SetMoveSpeed(float speed);
    [[nodiscard]] bool IsNavRunStop() const;
    [[nodiscard]] engine::NavMeshAgent* NavAgent() const noexcept { return navAgent.get(); }

    // --- animation and looks ---
    void PauseAnim();
    void ResumeAnim();
    void HideRunSmoke();
    void SetShadowVisible(bool vis);
    // The looks of the model (stiffness, stun, the slow rim); the logic relies on no result.
    void ProcessStiff(bool stiff);
    void ProcessVertigo(bool grey);
    void ProcesssSpecularColor(bool add, engine::Color clr);
    // The fighter's logical scale becomes the scale at once; a pulse of those times starts over
    // (made on first use).
    void StartScale(float intime, float scale, float time, float outtime);
    [[nodiscard]] const std::optional<FighterScaleInfo>& ScaleInfo() const noexcept { return mFighterScaleInfo; }
    // The casts the UI shows: told when a cast starts and ends.
    void OnEnterSkill(const std::shared_ptr<BaseSkill>& skill);
    void OnLeaveSkill(const std::shared_ptr<BaseSkill>& skill);
    // Fighting started; the skill whose cooldown the UI shows first.
    void OnFightingStart(const std::shared_ptr<BaseSkill>& skill);

    // --- link points and hit effects (read by hit ranges and bullets) ---
    // The world position of the model's child at that path (not searched deeper); the fighter's
    // logic position for an empty name, without a model or without such a child.
    [[nodiscard]] engine::Vector3 GetPosByLink(const std::string& linkName) const;
    // Plays the effect with the caster as owner and this fighter as target, for an id above 0.
    void DoBeHitEffect(int effectId, const std::shared_ptr<rpg::Fighter>& caster);

    [[nodiscard]] engine::Animator* animator() const noexcept { return mAnimator.get(); }
    [[nodiscard]] engine::GameObject* AvatarObject() const noexcept { return mAvatarObject.get(); }
    [[nodiscard]] const FixVector3& MoveDestPos() const noexcept { return mMoveDestPos; }

    // --- engine callbacks ---
    // The follow of the logic, once per rendered frame.
    void Update() override;
    void OnEnable() override;
    void OnDestroy() override;

    engine::Ref<engine::GameObject> mAvatarObject;
    bool mIsLoading = false;
    bool mIsLoaded = false;
    int shadowEffectInstanceId = 0;
    int runsmokeEffectInstanceId = 0;
    int selfEffectInstanceId = 0;
    int bornEffectInstanceId = 0;
    bool mInSpecular = false;
    engine::Ref<engine::NavMeshAgent> navAgent;
    engine::Ref<engine::Animator> mAnimator;
    FixVector3 mMoveDestPos;
    Fix64 fDeltaTime;
    bool bIsMove = false;

private:
    void HideShadow();
    // Both halves of an asynchronous load are in: the controller, then event 111.
    void OnAsyncHalfLoaded();
    void RequestAnimCtrl(const std::string& name);

    std::weak_ptr<rpg::Fighter> mFighter;
    std::optional<FighterScaleInfo> mFighterScaleInfo;
};

} // namespace rpg
