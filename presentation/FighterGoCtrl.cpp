/*
 * Connects a fighter of the battle logic with its object in the scene. A model arrives through
 * Load, AsyncLoad or RebindAvatarGo, and all three hand it to OnAvatarLoaded, which attaches it
 * and marks the controller as loaded. After that the fighter's life-cycle, hit, movement and skill
 * calls are turned into visibility, effects, agent or animator settings and events. Effects are
 * kept as instance ids, where 0 or less means none. Position normally flows from the logic to the
 * view, but during a navigation run Update copies it the other way.
 */
#include "presentation/FighterGoCtrl.h"

#include "actors/ActorData.h"
#include "actors/AvatarData.h"
#include "actors/HeroActorData.h"
#include "actors/CastSkillData.h"
#include "battle/BattlePrepareManager.h"
#include "fighter/Fighter.h"
#include "fighter/FighterAi.h"
#include "fighter/FighterEvents.h"
#include "foundation/ConfigMgr.h"
#include "foundation/Constants.h"
#include "foundation/DebugHelper.h"
#include "foundation/ECoreEventType.h"
#include "foundation/GlobalConfig.h"
#include "foundation/SceneObjectUtils.h"
#include "presentation/EffectManager.h"
#include "presentation/FighterAnimatorHash.h"
#include "resources/ResourceMgr.h"
#include "skills/BaseSkill.h"
#include "skills/FighterBuffFunctionMgr.h"
#include "skills/SkillData.h"
#include "skills/SkillHitFighterInfo.h"

#include "platform/engine/Layers.h"
#include "platform/engine/Random.h"
#include "platform/engine/Time.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace rpg {

namespace {

// Ids of global configuration entries: 13 holds the base speed of the navigation agent, 19 the
// effect played on revival.
constexpr int kNavSpeedId = 13;
constexpr int kReliveEffectId = 19;

std::string VectorText(engine::Vector3 v) {
    return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + ")";
}

void Dispatch(int id, const std::shared_ptr<Fighter>& fighter) {
    EventMgr::DispatchEvent(FighterEvent(id, fighter));
}

} // namespace

// --- loading ---

void FighterGoCtrl::ParseLoad() {
    // Only asks the prepare manager to cache what this fighter will need; no model is attached and
    // mIsLoaded stays false.
    const std::shared_ptr<rpg::Fighter> fighter = Fighter();
    if (mIsLoaded || fighter == nullptr || fighter->Actor() == nullptr) {
        return;
    }
    const ActorData& actor = *fighter->Actor();
    BattlePrepareManager& prepare = BattlePrepareManager::Instance();
    const auto* hero = dynamic_cast<const HeroActorData*>(&actor);
    // A hero made of parts needs each part's model and its animator controller. A hero without
    // parts takes the other branch and has only its avatar template cached.
    if (fighter->IsHero() && hero != nullptr && hero->PartResList() && !hero->PartResList()->empty()) {
        for (const auto& [part, name] : *hero->PartResList()) {
            prepare.PrecacheModel(name, actor.IActorType());
        }
        prepare.PrecacheAnimatorCtrl(actor.AnimCtrlName());
    } else {
        const std::shared_ptr<AvatarData> avatar = actor.AvatarData();
        if (avatar != nullptr && !avatar->templateName.empty()) {
            prepare.PrecacheModel(avatar->templateName, actor.IActorType());
        }
        if (!fighter->IsHero() && (fighter->IsFellow() || fighter->IsPet())) {
            prepare.PrecacheAnimatorCtrl(actor.AnimCtrlName());
        }
    }
    if (fighter->mBornEffectId > 0) {
        prepare.PrecacheEffect(fighter->mBornEffectId);
    }
}

// Takes the model from the pool within the call. An empty template name skips the pool and passes
// null on, which OnAvatarLoaded reports as a failure. Heroes get no animator controller here.
void FighterGoCtrl::Load() {
    const std::shared_ptr<rpg::Fighter> fighter = Fighter();
    if (mIsLoaded || fighter == nullptr) {
        return;
    }
    const std::shared_ptr<ActorData>& actor = fighter->Actor();
    const std::shared_ptr<AvatarData> avatar = actor != nullptr ? actor->AvatarData() : nullptr;
    const std::string name = avatar != nullptr ? avatar->templateName : std::string();
    const engine::Ref<engine::GameObject> go =
        name.empty() ? engine::Ref<engine::GameObject>() : ResourceMgr::Instance().GetGoFromPool(kModelPath, name);
    OnAvatarLoaded(go.get(), kModelPath, name);
    if (!fighter->IsHero()) {
        SetAvatarAnimCtrl();
    }
}

// Common end of every way a model arrives. A null object is logged and still counts as loaded, so
// a later Load or AsyncLoad returns early until OnDisposed clears the flag.
void FighterGoCtrl::OnAvatarLoaded(engine::GameObject* go, const std::string& path, const std::string& assetName) {
    const std::shared_ptr<rpg::Fighter> fighter = Fighter();
    if (go == nullptr) {
        DebugHelper::LogError("{0}/{1} 加载失败", path, assetName);
    } else if (fighter != nullptr) {
        const std::shared_ptr<ActorData>& actor = fighter->Actor();
        const std::shared_ptr<AvatarData> avatar = actor != nullptr ? actor->AvatarData() : nullptr;
        engine::Transform* model = go->transform();
        // With false the model keeps its local pose instead of its world pose; the avatar's
        // offset, rotation and scale then replace that pose.
        model->SetParent(transform(), false);
        model->set_localPosition(avatar != nullptr ? avatar->offset : engine::Vector3::zero());
        model->set_localEulerAngles(avatar != nullptr ? avatar->rot : engine::Vector3::zero());
        const float scale = avatar != nullptr ? avatar->scale : 1.0f;
        model->set_localScale(engine::Vector3(scale, scale, scale));
        go->set_name("avatar");
        mAvatarObject = go;
        if (fighter->IsPlayer() || fighter->IsPet()) {
            // The agent sits on this controller's own object, not on the model, so it outlives a
            // change of model and is found again here. Speed and acceleration are set only on a
            // newly added one: a configured speed of 5 gives an acceleration of 30.
            engine::NavMeshAgent* agent = gameObject()->GetComponent<engine::NavMeshAgent>();
            if (agent == nullptr) {
                agent = gameObject()->AddComponent<engine::NavMeshAgent>();
                if (agent != nullptr) {
                    agent->speed = static_cast<float>(GlobalConfig::IntOrZero(kNavSpeedId));
                    agent->acceleration = 6.0f * agent->speed;
                }
            }
            // Stays off until RunToWithNav or EnableNavAgent turns it on, so that it does not move
            // the object against the logic position.
            if (agent != nullptr) {
                agent->set_enabled(false);
            }
            navAgent = agent;
        }
        mAnimator = go->GetComponent<engine::Animator>();
        if (engine::Animator* animator = mAnimator.get()) {
            // AlwaysAnimate keeps the animator running while the model is off screen.
            animator->logWarnings = false;
            animator->SetFloat(FighterAnimatorHash::MoveSpeed, 1.0f);
            animator->cullingMode = engine::AnimatorCullingMode::AlwaysAnimate;
        }
        // Has to follow the assignment of mAvatarObject, because SetLayer returns at once without
        // a model.
        SetLayer(fighter->Layer());
    }
    mIsLoading = false;
    mIsLoaded = true;
    // A model that arrives before its fighter has spawned stays hidden; OnSpawned shows it.
    set_IsVisible(fighter != nullptr && fighter->IsSpawned);
}

// Looks the controller up by name and gives it to the model's animator, for fellows and pets only.
// When none is found the animator keeps the controller it has.
void FighterGoCtrl::SetAvatarAnimCtrl() {
    const std::shared_ptr<rpg::Fighter> fighter = Fighter();
    engine::Animator* animator = mAnimator.get();
    if (animator == nullptr || fighter == nullptr || !(fighter->IsFellow() || fighter->IsPet())) {
        return;
    }
    const std::string name = fighter->Actor() != nullptr ? fighter->Actor()->AnimCtrlName() : std::string();
    const engine::Ref<engine::RuntimeAnimatorController> controller =
        ResourceMgr::Instance().FindAssetByPathAndName<engine::RuntimeAnimatorController>(kAnimatorPath, name);
    if (controller != nullptr) {
        animator->runtimeAnimatorController = controller;
    }
}

// --- life cycle ---

void FighterGoCtrl::OnSpawned() {
    const std::shared_ptr<rpg::Fighter> fighter = Fighter();
    // Shown before the event goes out, so listeners find the model already active.
    set_IsVisible(true);
    if (fighter != nullptr && fighter->mBornEffectId > 0) {
        // The fighter is both owner and target. The id is kept for OnDisposed; the -1 of a failed
        // play is skipped there by the check for ids above 0.
        bornEffectInstanceId =
            EffectManager::Instance().PlayEffect(fighter->mBornEffectId, fighter.get(), fighter.get());
    }
    Dispatch(ECoreEventType::EID_FIGHTER_SPAWN, fighter);
}

void FighterGoCtrl::OnDie() {
    Dispatch(ECoreEventType::EID_FIGHTER_DIE, Fighter());
}

// The revival effect's id is not kept, so OnDisposed does not remove that effect.
void FighterGoCtrl::OnRelive() {
    const std::shared_ptr<rpg::Fighter> fighter = Fighter();
    const int effectId = GlobalConfig::IntOrZero(kReliveEffectId);
    if (effectId > 0 && fighter != nullptr) {
        EffectManager::Instance().PlayEffect(effectId, fighter.get(), fighter.get());
    }
    Dispatch(ECoreEventType::EID_FIGHTER_RELIVE, fighter);
}

void FighterGoCtrl::OnBeHit(const SkillHitFighterInfo& hitInfo, int /*seq*/) {
    const std::shared_ptr<rpg::Fighter> fighter = Fighter();
    // Immunity is tested first: a hit flagged as both immune and dodged sends only the immunity
    // event.
    if (hitInfo.IsImmunity) {
        Dispatch(ECoreEventType::EID_FIGHTER_IMMUNITY, fighter);
        return;
    }
    if (hitInfo.IsDodge || hitInfo.IsPerfectDodge) {
        Dispatch(ECoreEventType::EID_FIGHTER_DODGE, fighter);
        // A dodge sends two events: the one above names the fighter that was hit, this one the
        // caster and the skill that missed.
        EventMgr::DispatchEvent(
            FighterSkillEvent(ECoreEventType::EID_Fighter_Damage_Avoid, hitInfo.Caster(), hitInfo.Skill));
        return;
    }
    // A damaging hit's effect and flash belong to the looks, which come later.
}

// Returns the model to its pool and clears the loading state, so the same controller can load
// again. The dispose event goes out last, when the model reference and the effect ids are already
// gone.
void FighterGoCtrl::OnDisposed(bool) {
    const std::shared_ptr<rpg::Fighter> fighter = Fighter();
    if (engine::GameObject* model = mAvatarObject.get()) {
        const std::shared_ptr<ActorData> actor = fighter != nullptr ? fighter->Actor() : nullptr;
        const std::shared_ptr<AvatarData> avatar = actor != nullptr ? actor->AvatarData() : nullptr;
        // The pool is addressed by the same path and template name that Load used to fetch the
        // model.
        ResourceMgr::Instance().RecycleGO(kModelPath, avatar != nullptr ? avatar->templateName : std::string(), model);
    }
    mAvatarObject.reset();
    mAnimator.reset();
    mIsLoaded = false;
    if (bornEffectInstanceId > 0) {
        EffectManager::Instance().RemoveEffectByInstanceID(bornEffectInstanceId, false);
    }
    // Cleared so that a second call does not ask for the same removal again.
    bornEffectInstanceId = 0;
    HideShadow();
    Dispatch(ECoreEventType::EID_FIGHTER_DISPOSE, fighter);
}

// Asks for the state in the hierarchy, while the setter below compares the model's own flag. Under
// an inactive parent the setter can therefore turn the model on and this still returns false.
bool FighterGoCtrl::IsVisible() const {
    const engine::GameObject* model = mAvatarObject.get();
    return model != nullptr && model->activeInHierarchy();
}

void FighterGoCtrl::set_IsVisible(bool value) {
    engine::GameObject* model = mAvatarObject.get();
    if (model != nullptr && model->activeSelf() != value) {
        model->SetActive(value);
    }
}

void FighterGoCtrl::SetLayer(int layer) {
    engine::GameObject* model = mAvatarObject.get();
    if (model == nullptr) {
        return;
    }
    SceneObjectUtils::SetLayer(model->transform(), layer);
    // The shadow is a separate effect and does not change with the model's layer, so it is hidden
    // or shown here to match.
    if (shadowEffectInstanceId > 0) {
        if (layer == engine::LayerMask::NameToLayer("Hide")) {
            EffectManager::Instance().HideEffectByInstanceId(shadowEffectInstanceId);
        } else {
            EffectManager::Instance().UnHideEffectByInstanceId(shadowEffectInstanceId);
        }
    }
}

// --- pose and movement ---

void FighterGoCtrl::OnRotationChanged(engine::Quaternion rot) {
    transform()->set_rotation(rot);
}

void FighterGoCtrl::OnForwardChanged() {
    const std::shared_ptr<rpg::Fighter> fighter = Fighter();
    if (fighter == nullptr) {
        return;
    }
    const engine::Vector3 forward = fighter->LocalForward();
    // A zero vector gives no direction to turn to, and a forward that already matches within 1e-5
    // needs no write.
    if (LogicTransform::Near(forward, engine::Vector3::zero(), 1e-5f) ||
        LogicTransform::Near(forward, transform()->forward(), 1e-5f)) {
        return;
    }
    transform()->set_forward(forward);
}

// Only stores the goal and restarts the clock; Update does the moving. A call during a move
// replaces its goal and starts the time from zero.
void FighterGoCtrl::MoveTo(const FixVector3& destPos) {
    bIsMove = true;
    mMoveDestPos = destPos;
    fDeltaTime = Fix64::Zero;
}

// Puts the fighter exactly on the goal. Called before the time is up, it jumps the rest of the
// way.
void FighterGoCtrl::EndMoveTo() {
    bIsMove = false;
    fDeltaTime = Fix64::Zero;
    if (const std::shared_ptr<rpg::Fighter> fighter = Fighter()) {
        fighter->SyncPosition(mMoveDestPos.ToVector3());
    }
}

void FighterGoCtrl::RunToWithNav(engine::Vector3 dest) {
    engine::NavMeshAgent* agent = navAgent.get();
    if (agent == nullptr) {
        return;
    }
    // An agent accepts a destination only while it is enabled, so this comes before
    // SetDestination. It stays enabled when the destination is refused.
    agent->set_enabled(true);
    if (!agent->SetDestination(dest)) {
        DebugHelper::LogError("RunToWithNav:" + VectorText(dest));
        return;
    }
    const std::shared_ptr<rpg::Fighter> fighter = Fighter();
    // Fighters of the back position get a random speed between the configured value and 1.1 times
    // it, so they do not run in step. With 5 configured the speed lies between 5 and 5.5 and the
    // acceleration between 30 and 33.
    if (fighter != nullptr && fighter->Actor() != nullptr &&
        fighter->Actor()->PositionRule() == Position_Type::Position_Back) {
        const float v = static_cast<float>(GlobalConfig::IntOrZero(kNavSpeedId));
        agent->speed = engine::Random::Range(v, 1.1f * v);
        agent->acceleration = 6.0f * agent->speed;
    }
}

void FighterGoCtrl::EnableNavAgent(bool enabled) {
    if (engine::NavMeshAgent* agent = navAgent.get()) {
        agent->set_enabled(enabled);
    }
}

bool FighterGoCtrl::NavAgentEnabled() const {
    const engine::NavMeshAgent* agent = navAgent.get();
    return agent != nullptr && agent->enabled();
}

void FighterGoCtrl::SetStopDistance(float dist) {
    if (engine::NavMeshAgent* agent = navAgent.get()) {
        // Larger distances are cut to 10: a request for 15 gives 10, one for 3 stays 3.
        agent->stoppingDistance = std::min(dist, 10.0f);
    }
}

void FighterGoCtrl::SetMoveSpeed(float speed) {
    if (engine::NavMeshAgent* agent = navAgent.get()) {
        agent->speed = speed;
        // Keeps the same ratio of 6 to 1 between acceleration and speed as the other places that
        // set them.
        agent->acceleration = 6.0f * speed;
    }
}

bool FighterGoCtrl::IsNavRunStop() const {
    const engine::NavMeshAgent* agent = navAgent.get();
    // No agent, or a stopped one, counts as a finished run, so a caller waiting for the end does
    // not wait for a run that cannot happen.
    if (agent == nullptr || agent->isStopped) {
        return true;
    }
    const engine::Vector3 v = agent->velocity();
    // Each axis is compared on its own against a small tolerance, because a velocity that has run
    // out need not be exactly zero.
    return std::fabs(v.x) <= 0.001f && std::fabs(v.y) <= 0.001f && std::fabs(v.z) <= 0.001f;
}

// --- animation and looks ---

void FighterGoCtrl::PauseAnim() {
    if (engine::Animator* animator = mAnimator.get()) {
        animator->speed = 0.0f;
    }
}

// Sets the normal speed of 1, not the speed the animator had before the pause.
void FighterGoCtrl::ResumeAnim() {
    if (engine::Animator* animator = mAnimator.get()) {
        animator->speed = 1.0f;
    }
}

void FighterGoCtrl::HideRunSmoke() {
    if (runsmokeEffectInstanceId > 0) {
        EffectManager::Instance().HideEffectByInstanceId(runsmokeEffectInstanceId);
    }
}

// Needs a shadow effect that already exists; it never plays one.
void FighterGoCtrl::SetShadowVisible(bool vis) {
    if (shadowEffectInstanceId <= 0) {
        return;
    }
    if (vis) {
        EffectManager::Instance().UnHideEffectByInstanceId(shadowEffectInstanceId);
    } else {
        EffectManager::Instance().HideEffectByInstanceId(shadowEffectInstanceId);
    }
}

// Removes the effects for good, unlike SetShadowVisible, and takes the self effect along. With the
// ids back at 0 a repeated call does nothing, and a later SetShadowVisible finds no shadow to
// show.
void FighterGoCtrl::HideShadow() {
    if (shadowEffectInstanceId > 0) {
        EffectManager::Instance().RemoveEffectByInstanceID(shadowEffectInstanceId, false);
    }
    shadowEffectInstanceId = 0;
    if (selfEffectInstanceId > 0) {
        EffectManager::Instance().RemoveEffectByInstanceID(selfEffectInstanceId, false);
    }
    selfEffectInstanceId = 0;
}

// The model's looks and the cast display are drawn by the presentation's look and UI parts.
void FighterGoCtrl::ProcessStiff(bool) {}
void FighterGoCtrl::ProcessVertigo(bool) {}
void FighterGoCtrl::ProcesssSpecularColor(bool add, engine::Color) {
    mInSpecular = add;
}
// ---- skill display ----
namespace {

// The fighter's display record of the skill, dispatched as event 1016; nothing unless the
// fighter is a player or a boss, the skill is not a normal attack and the record exists.
void RefreshSkill(rpg::Fighter& fighter, const std::shared_ptr<BaseSkill>& skill, float cdTime, bool casting,
                  bool forbidden) {
    if (skill == nullptr || skill->IsNormalAttack()) {
        return;
    }
    const std::shared_ptr<ActorData>& actor = fighter.Actor();
    // Without actor data the fighter does not count as a boss, so only players pass the check
    // below.
    const bool boss = actor != nullptr && actor->IsBoss();
    const std::shared_ptr<CastSkillData> record = fighter.ActorBattleAttr().castSkillData;
    if ((!fighter.IsPlayer() && !boss) || record == nullptr) {
        return;
    }
    // The fighter's own record is overwritten and the event carries a pointer to it, not a copy. A
    // listener that needs these values beyond the next refresh has to copy them.
    record->isBoss = boss;
    record->actorId = fighter.Id();
    record->teamSide = fighter.TeamSide();
    record->skillId = skill->Id();
    record->skillIcon = skill->mSkillData != nullptr ? skill->mSkillData->skillIcon : std::string();
    record->cdTime = cdTime;
    record->IsCasting = casting;
    record->IsForbidden = forbidden;
    record->IsEnhance = skill->IsEnhance();
    EventMgr::DispatchEvent(CoreEvent<std::shared_ptr<CastSkillData>>(ECoreEventType::EID_Refresh_Skill, record));
}

// Gives the configured cooldown of the skill, or 0 without a skill or its data.
float CdOf(const std::shared_ptr<BaseSkill>& skill) {
    return skill != nullptr && skill->mSkillData != nullptr ? skill->mSkillData->cd : 0.0f;
}

} // namespace

// Reports the skill as being cast, with a cooldown of 0 for as long as the cast lasts.
void FighterGoCtrl::OnEnterSkill(const std::shared_ptr<BaseSkill>& skill) {
    if (const std::shared_ptr<rpg::Fighter> fighter = Fighter()) {
        RefreshSkill(*fighter, skill, 0.0f, true, false);
    }
}

// Shows the skill the AI has selected next, not the one just left. Leaving a normal attack changes
// nothing, since the display never showed it.
void FighterGoCtrl::OnLeaveSkill(const std::shared_ptr<BaseSkill>& skill) {
    const std::shared_ptr<rpg::Fighter> fighter = Fighter();
    if (fighter == nullptr || fighter->AI() == nullptr || (skill != nullptr && skill->IsNormalAttack())) {
        return;
    }
    const std::shared_ptr<BaseSkill> next = fighter->GetSkill(fighter->AI()->mNextSelectAttack);
    if (next == nullptr) {
        return;
    }
    // Comes before the refresh, because the refresh copies the skill's IsEnhance result into the
    // record.
    fighter->CheckSkillEnhance(next, true);
    const std::shared_ptr<FighterBuffFunctionMgr>& functions = fighter->FuncMgr();
    RefreshSkill(*fighter, next, CdOf(next), false, functions != nullptr && functions->HaveForbidSkillFunc());
}

// At the start of a fight the skill is shown with its configured cooldown, neither casting nor
// forbidden.
void FighterGoCtrl::OnFightingStart(const std::shared_ptr<BaseSkill>& skill) {
    if (const std::shared_ptr<rpg::Fighter> fighter = Fighter()) {
        RefreshSkill(*fighter, skill, CdOf(skill), false, false);
    }
}
// ---- end skill display ----

void FighterGoCtrl::StartScale(float intime, float scale, float time, float outtime) {
    // The fighter takes the target scale at once; the times are only stored in the info below.
    if (const std::shared_ptr<rpg::Fighter> fighter = Fighter()) {
        fighter->SetScale(scale);
    }
    // One info is created on first use and reused afterwards, so a new call replaces a scaling
    // still in progress. Setting currentTime to 0 and hasSet to false makes it begin anew.
    FighterScaleInfo& info = mFighterScaleInfo ? *mFighterScaleInfo : mFighterScaleInfo.emplace();
    info.fadeInTime = intime;
    info.continueTime = time;
    info.fadeOutTime = outtime;
    info.scaleValue = scale;
    info.currentTime = 0.0f;
    info.hasSet = false;
}

// --- link points and hit effects ---

engine::Vector3 FighterGoCtrl::GetPosByLink(const std::string& linkName) const {
    // Falls back to the fighter's logic position when the link name is empty, the model is absent
    // or the link is not found, and to zero when there is no fighter either.
    const std::shared_ptr<rpg::Fighter> fighter = Fighter();
    const engine::Vector3 logic = fighter != nullptr ? fighter->Position() : engine::Vector3::zero();
    engine::GameObject* model = mAvatarObject.get();
    if (linkName.empty() || model == nullptr) {
        return logic;
    }
    const engine::Transform* link = model->transform()->Find(linkName);
    return link != nullptr ? link->position() : logic;
}

void FighterGoCtrl::DoBeHitEffect(int effectId, const std::shared_ptr<rpg::Fighter>& caster) {
    if (effectId <= 0) {
        return;
    }
    // The caster is the effect's owner and this fighter its target, so the copy counts against the
    // limits of both. Either may be null.
    const std::shared_ptr<rpg::Fighter> fighter = Fighter();
    (void)EffectManager::Instance().PlayEffect(effectId, caster.get(), fighter.get());
}

// --- engine callbacks ---

void FighterGoCtrl::Update() {
    const std::shared_ptr<rpg::Fighter> fighter = Fighter();
    // A hidden model takes no step, and the move time does not run on; a move interrupted this way
    // continues once the model is visible.
    if (fighter == nullptr || !fighter->IsSpawned || fighter->IsDisposed || !IsVisible()) {
        return;
    }
    // During a navigation run the agent moves the transform, so the logic position is read from
    // it. The return keeps a pending MoveTo from pulling the fighter elsewhere in the same frame.
    if (fighter->IsNavRun()) {
        fighter->SetPosition(transform()->position());
        return;
    }
    if (!bIsMove) {
        return;
    }
    fDeltaTime += Fix64(engine::Time::deltaTime());
    // The factor is the elapsed time divided by the logic interval, held between 0 and 1. Half an
    // interval gives 0.5, a point midway between the fighter's present position and the goal; a
    // frame longer than the interval gives 1 and ends the move at once.
    const Fix64 factor = Fix64::Clamp(fDeltaTime / Fix64(Constants::s_internaltime), Fix64::Zero, Fix64::One);
    fighter->SyncPosition(FixVector3::Lerp(FixVector3(fighter->Position()), mMoveDestPos, factor).ToVector3());
    // The exact comparison works because the clamp returns One itself as soon as the time is up.
    if (factor == Fix64::One) {
        EndMoveTo();
    }
}

void FighterGoCtrl::OnEnable() {
    // Whenever the object is enabled, its transform is brought in line with the fighter, if there
    // is one.
    if (const std::shared_ptr<rpg::Fighter> fighter = Fighter()) {
        DebugHelper::LogError("OnEnable:" + fighter->Name());
        fighter->ForceSync(transform());
    }
}

// The fighter is told while the references still stand; they are dropped afterwards, so later
// calls find no fighter and return early.
void FighterGoCtrl::OnDestroy() {
    if (const std::shared_ptr<rpg::Fighter> fighter = Fighter()) {
        fighter->OnGoDestroy();
    }
    mFighter.reset();
    mAvatarObject.reset();
    mAnimator.reset();
    navAgent.reset();
}

void FighterGoCtrl::RebindAvatarGo(engine::GameObject* model) {
    if (model == nullptr) {
        return;
    }
    // The former model is only deactivated, not returned to a pool. This must happen before
    // OnAvatarLoaded, which overwrites the reference to it. Passing the current model again skips
    // this step.
    if (mAvatarObject && mAvatarObject.get() != model) {
        mAvatarObject->SetActive(false);
    }
    OnAvatarLoaded(model, kModelPath, model->name());
}

} // namespace rpg

// ---- loading for fighters that join a running battle ----

namespace rpg {

// Loads in two halves, model and animator controller, and reports once both are in. False means
// that no loaded event will follow from this call. True means that both halves were already in or
// are awaited; the event can go out before the function returns, so listeners have to be
// registered beforehand.
bool FighterGoCtrl::AsyncLoad() {
    const std::shared_ptr<rpg::Fighter> fighter = Fighter();
    if (mIsLoaded || fighter == nullptr || fighter->Actor() == nullptr) {
        return false;
    }
    const ActorData& actor = *fighter->Actor();
    // The callbacks hold this reference instead of the raw pointer. It yields null once the
    // component is destroyed, and a late answer then does nothing.
    const engine::Ref<FighterGoCtrl> self(this);
    const auto* hero = dynamic_cast<const HeroActorData*>(&actor);
    if (fighter->IsHero()) {
        if (hero == nullptr || !hero->PartResList() || hero->PartResList()->empty()) {
            const std::shared_ptr<AvatarData> avatar = actor.AvatarData();
            if (avatar != nullptr && !avatar->templateName.empty()) {
                // A hero without parts only gets its template cached; nothing here waits for the
                // answer.
                BattlePrepareManager::Instance().PrecacheModel(avatar->templateName, actor.IActorType());
            }
            return false;
        }
        // A request the cache refuses (an empty name) never answers: that half counts as in.
        std::vector<std::string> parts;
        for (const auto& [part, name] : *hero->PartResList()) {
            if (!name.empty()) {
                parts.push_back(name);
            }
        }
        // Both flags are settled before either request starts. An answer that arrives during the
        // request then sees the true state of the other half and cannot report too early.
        mPrefabLoaded = parts.empty();
        mAnimCtrlLoaded = actor.AnimCtrlName().empty();
        if (mPrefabLoaded && mAnimCtrlLoaded) {
            OnAsyncHalfLoaded();
            return true;
        }
        if (!mPrefabLoaded) {
            (void)ResourceMgr::Instance().LoadAsset<std::vector<engine::Ref<engine::GameObject>>>(
                [self](const std::vector<engine::Ref<engine::GameObject>>&, const std::string&,
                       const std::vector<std::string>&) {
                    if (FighterGoCtrl* ctrl = self.get()) {
                        // For a hero only the assets are awaited. No model is attached here and
                        // mIsLoaded does not change.
                        ctrl->mPrefabLoaded = true;
                        ctrl->OnAsyncHalfLoaded();
                    }
                },
                kModelPath, parts);
        }
        if (!mAnimCtrlLoaded) {
            RequestAnimCtrl(actor.AnimCtrlName());
        }
        return true;
    }
    const bool needsController = fighter->IsFellow() || fighter->IsPet();
    mPrefabLoaded = false;
    // Only fellows and pets wait for a controller. For other fighters, and for an empty name, this
    // half is in from the start.
    mAnimCtrlLoaded = !needsController || actor.AnimCtrlName().empty();
    const std::shared_ptr<AvatarData> avatar = actor.AvatarData();
    const std::string name = avatar != nullptr ? avatar->templateName : std::string();
    // mPrefabLoaded is still false here, so a controller that answers at once waits for the model.
    if (!mAnimCtrlLoaded) {
        RequestAnimCtrl(actor.AnimCtrlName());
    }
    if (name.empty()) {
        // Without a template there is nothing to request: the failure is logged and the model half
        // counts as in. The loaded event still follows, at once or when the controller has
        // answered.
        mPrefabLoaded = true;
        OnAvatarLoaded(nullptr, kModelPath, name);
        OnAsyncHalfLoaded();
        return true;
    }
    (void)ResourceMgr::Instance().GetGOFromPool(kModelPath, name,
                                                [self, name](const engine::Ref<engine::GameObject>& go) {
                                                    FighterGoCtrl* ctrl = self.get();
                                                    if (ctrl == nullptr) {
                                                        return;
                                                    }
                                                    ctrl->mPrefabLoaded = true;
                                                    // The model must be attached first: the next call
                                                    // may assign the controller, which needs the
                                                    // animator found here.
                                                    ctrl->OnAvatarLoaded(go.get(), kModelPath, name);
                                                    ctrl->OnAsyncHalfLoaded();
                                                });
    return true;
}

// Asks only for the controller to be loaded. The delivered asset is not read, so an answer without
// one completes this half too; SetAvatarAnimCtrl looks the controller up by name later.
void FighterGoCtrl::RequestAnimCtrl(const std::string& name) {
    const engine::Ref<FighterGoCtrl> self(this);
    (void)ResourceMgr::Instance().LoadAsset<engine::Ref<engine::RuntimeAnimatorController>>(
        [self](const engine::Ref<engine::RuntimeAnimatorController>&, const std::string&,
               const std::vector<std::string>&) {
            if (FighterGoCtrl* ctrl = self.get()) {
                ctrl->mAnimCtrlLoaded = true;
                ctrl->OnAsyncHalfLoaded();
            }
        },
        kAnimatorPath, {name});
}

// Runs after each half and passes only when both flags are set: with the model in and the
// controller pending, the first call returns and the second one reports.
void FighterGoCtrl::OnAsyncHalfLoaded() {
    if (!mPrefabLoaded || !mAnimCtrlLoaded) {
        return;
    }
    const std::shared_ptr<rpg::Fighter> fighter = Fighter();
    if (fighter == nullptr) {
        return;
    }
    // Assigned only now because it needs both halves, the animator from the model and the loaded
    // controller.
    if (!fighter->IsHero()) {
        SetAvatarAnimCtrl();
    }
    EventMgr::DispatchEvent(
        CoreEvent<std::shared_ptr<rpg::Fighter>>(ECoreEventType::EID_FIGHTER_ASYNC_LOADED, fighter));
}

void FighterGoCtrl::OnEnterTransfer() {
    const std::shared_ptr<rpg::Fighter> fighter = Fighter();
    // The effect's id comes from global configuration entry 49; a value of 0 or less plays
    // nothing.
    const int effectId = GlobalConfig::Instance().GetConfigIntValue(49);
    if (effectId > 0 && fighter != nullptr) {
        (void)EffectManager::Instance().PlayEffect(effectId, fighter.get(), fighter.get(), nullptr, false, false, 0,
                                                   true, std::string());
    }
}

void FighterGoCtrl::FadeOut(float /*time*/) {
    // Only the shadow and the self effect are removed, and only while there is a model; the model
    // itself stays as it is.
    if (mAvatarObject != nullptr) {
        HideShadow();
    }
}

} // namespace rpg
