/*
 * Runs one combatant from creation to teardown, tying an actor record to a scene object, a state
 * machine, buffs, an AI and HUDs. CreateFighter builds and prepares it, Spawn places it and enters
 * it in the field, FixedUpdate advances it step by step, and Dispose or Destroy withdraws it.
 * Actions go through mStateData, while pose changes reach the logic transform first and the view
 * controller after. Steps that may call listeners or scripts hold a shared pointer to the fighter,
 * since such a call may release it. While a battle records, spawns, fight starts, ordered chases
 * and passive skills are written to its recorder.
 */
#include "fighter/Fighter.h"

#include "actors/ActorData.h"
#include "actors/AvatarData.h"
#include "actors/PetActorData.h"
#include "battle/BaseBattle.h"
#include "battle/BattleField.h"
#include "battle/BattlePrepareManager.h"
#include "skills/BuffData.h"
#include "battle/BattleMgr.h"
#include "battle/BattlePrepareManager.h"
#include "battle/BattleRecorder.h"
#include "battle/FighterStatistics.h"
#include "fighter/FighterAi.h"
#include "fighter/FighterEvents.h"
#include "fighter/FighterManager.h"
#include "fighter/FighterState.h"
#include "fighter/PassiveMove.h"
#include "foundation/ConfigMgr.h"
#include "foundation/Constants.h"
#include "foundation/DebugHelper.h"
#include "foundation/ECoreEventType.h"
#include "foundation/GlobalConfig.h"
#include "foundation/NumericUtil.h"
#include "presentation/EffectManager.h"
#include "presentation/FighterGoCtrl.h"
#include "presentation/FighterHPBar.h"
#include "presentation/RageEffect2D.h"
#include "presentation/SkillName2D.h"
#include "skills/BaseSkill.h"
#include "skills/BuffData.h"
#include "skills/FighterBuffFunctionMgr.h"
#include "skills/FighterBuffManager.h"
#include "skills/FighterSkillStateData.h"
#include "skills/SkillManager.h"
#include "skills/TriggerBuffData.h"

#include "platform/engine/Color.h"
#include "platform/engine/Layers.h"
#include "platform/engine/Transform.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

namespace rpg {

namespace {

constexpr int kMoveSpeedId = 12;

// Function types that hold a fighter in place.
constexpr int kFrozenFunction = 31;
constexpr int kStiffFunction = 34;

// The battle's recorder when it records rather than replays.
BattleRecorder* RecordingRecorder(const std::shared_ptr<BaseBattle>& battle) {
    // The result is a borrowed pointer, null without a battle, during a replay or without a
    // recorder. Callers test it and use it at once instead of keeping it across calls that may end
    // the battle.
    return battle != nullptr && !battle->IsPlayRecord ? battle->Recorder.get() : nullptr;
}

// The rim colour of a slowed fighter, (31, 128, 245) of 255.
constexpr engine::Color kSlowColor{0.12156863f, 0.5019608f, 0.9607843f, 1.0f};

} // namespace

// No shared pointer owns the fighter yet, so weak_from_this is still empty here. Setup that hands
// the fighter to others therefore waits for InitGo and Initialize. The state data receives a
// reference to a fighter that is only partly built.
Fighter::Fighter(const std::shared_ptr<FighterManager>& fighterMgr)
    : mStateData(std::make_unique<FighterStateData>(*this)), mFighterMgr(fighterMgr) {
    // The shared counter is raised before it is read, so each fighter gets a number one above the
    // previous one. This instance id differs from Id, which comes from the actor record.
    ++AutoIncreaseInstanceID;
    InstanceId = static_cast<std::uint64_t>(AutoIncreaseInstanceID);
    MoveSpeed = static_cast<float>(GlobalConfig::IntOrZero(kMoveSpeedId));
}

Fighter::~Fighter() {
    // A fighter that goes without its final teardown takes its state objects along.
    FighterState::UnregistCacheFighterState(*this);
}

// --- creation ---

std::shared_ptr<Fighter> Fighter::CreateFighter(const std::shared_ptr<FighterManager>& fighterMgr,
                                                const std::shared_ptr<ActorData>& actor, int side,
                                                const std::shared_ptr<Fighter>& summonOwner) {
    // The order matters: make_shared comes first because InitGo and Initialize lock
    // weak_from_this, and Prepare comes last because it reads the record that Initialize stores. A
    // null actor still yields a fighter, named with id 0 and with nothing prepared.
    auto fighter = std::make_shared<Fighter>(fighterMgr);
    const std::int32_t baseId = actor != nullptr ? actor->mBaseId : 0;
    fighter->InitGo(BuildFighterGoName(baseId, side, summonOwner != nullptr, actor != nullptr && actor->IsPet()));
    fighter->Initialize(actor, side, summonOwner);
    fighter->Prepare();
    return fighter;
}

std::string Fighter::BuildFighterGoName(std::int32_t id, int side, bool isSummon, bool isPet) {
    // Pet wins over summon when both hold. Id 1203 on side 1 gives "summon_r_1203" for a summon
    // and "pet_r_1203" for a pet; side 0 gives "l_" in place of "r_".
    std::string name = isPet ? "pet_" : (isSummon ? "summon_" : "fighter_");
    name += side != 0 ? "r_" : "l_";
    name += std::to_string(id);
    return name;
}

void Fighter::InitGo(const std::string& name) {
    engine::GameObject* go = engine::GameObject::Create();
    mGo = go;
    const std::shared_ptr<FighterManager> roster = FighterMgr();
    if (roster != nullptr && roster->Battle() != nullptr) {
        // Parenting comes before the local pose is reset, so the fighter starts at its parent's
        // origin with unit scale. Without a battle it is left unparented.
        go->transform()->SetParent(BattleMgr::Instance()->transform(), false);
    }
    go->transform()->set_localPosition(engine::Vector3::zero());
    go->transform()->set_localEulerAngles(engine::Vector3::zero());
    go->transform()->set_localScale(engine::Vector3::one());
    set_LayerName("Fighter");
    go->set_layer(Layer());
    FighterGoCtrl* ctrl = go->AddComponent<FighterGoCtrl>();
    mCtrl = ctrl;
    if (ctrl != nullptr) {
        ctrl->set_Fighter(weak_from_this().lock());
    }
    ForceSync(go->transform());
    go->set_name(name);
}

void Fighter::Initialize(const std::shared_ptr<ActorData>& actor, int side,
                         const std::shared_ptr<Fighter>& summonOwner) {
    // This registration is undone by UnregistCacheFighterState, which both Destroy and the
    // destructor call, so a fighter dropped without Destroy is covered too.
    FighterState::RegistCacheFighterState(*this);
    mPassiveMove = std::make_shared<PassiveMove>(*this);
    IsSpawned = false;
    IsDisposed = false;
    mActor = actor;
    if (actor != nullptr) {
        actor->set_FighterInstanceId(InstanceId);
        mBornEffectId = actor->BornEffectId();
    }
    mTeamSide = side;
    set_SummonOwner(summonOwner);
    SyncActorData();
    const std::shared_ptr<Fighter> self = weak_from_this().lock();
    // The null tests here and below keep a HUD that already exists, so running Initialize again
    // does not create a second one. HUDs are optional: a boss gets the rage effect, the record
    // decides on the HP bar, and the skill name is left out offline. Later code must test each
    // pointer.
    if (IsBoss() && mRageEffectHud == nullptr) {
        mRageEffectHud = std::make_unique<RageEffect2D>();
        mRageEffectHud->Born(self);
    }
    if (actor != nullptr && actor->ShowHpBar() && mHpBarHud == nullptr) {
        mHpBarHud = std::make_unique<FighterHPBar>();
        mHpBarHud->Born(self);
    }
    if (!Constants::isOffline && mSkillNameHud == nullptr) {
        mSkillNameHud = std::make_unique<SkillName2D>();
        mSkillNameHud->Born(self);
    }
}

// --- links ---

std::shared_ptr<BaseBattle> Fighter::Battle() const {
    // The roster is held weakly and looked up on each call, so the fighter does not keep it alive.
    // The answer turns null once the roster is gone, and callers have to handle that at any point.
    const std::shared_ptr<FighterManager> roster = mFighterMgr.lock();
    return roster != nullptr ? roster->Battle() : nullptr;
}

FighterGoCtrl* Fighter::Ctrl() const noexcept {
    return mCtrl.get();
}

const std::shared_ptr<FighterBuffManager>& Fighter::BuffMgr() const noexcept {
    return mStateData->BuffMgr();
}

const std::shared_ptr<FighterBuffFunctionMgr>& Fighter::FuncMgr() const noexcept {
    return mStateData->FuncMgr();
}

// --- identity and kind ---

std::int64_t Fighter::Id() const {
    return mActor != nullptr ? mActor->mId : 0;
}

std::int32_t Fighter::BaseId() const {
    return mActor != nullptr ? mActor->mBaseId : 0;
}

int Fighter::Level() const {
    return mActor != nullptr ? mActor->mLevel : 0;
}

std::string Fighter::Name() const {
    return mActor != nullptr ? mActor->Name() : std::string();
}

int Fighter::NatureId() const {
    return mActor != nullptr ? mActor->NatureId() : 0;
}

int Fighter::Gender() const {
    return mActor != nullptr ? mActor->Gender() : 0;
}

int Fighter::PositionValue() const {
    return mActor != nullptr ? mActor->PositionValue() : 0;
}

int Fighter::ProfType() const {
    return mActor != nullptr ? mActor->Profession() : 0;
}

int Fighter::JobStage() const {
    return mActor != nullptr ? mActor->JobStage() : 0;
}

int Fighter::JobBranch() const {
    return mActor != nullptr ? mActor->JobBranch() : 0;
}

int Fighter::PositionType() const {
    return mActor != nullptr ? static_cast<int>(mActor->PositionRule()) : 0;
}

bool Fighter::IsBoss() const {
    return mActor != nullptr && mActor->IsBoss();
}

bool Fighter::IsHero() const {
    return mActor != nullptr && mActor->IsHero();
}

bool Fighter::IsFellow() const {
    return mActor != nullptr && mActor->IsFellow();
}

bool Fighter::IsNpc() const {
    return mActor != nullptr && mActor->IsNpc();
}

bool Fighter::IsPet() const {
    return mActor != nullptr && mActor->IsPet();
}

bool Fighter::IsMainRole() const {
    return mActor != nullptr && mActor->IsMainRole();
}

bool Fighter::IsPetHero() const {
    // A pet boss reports itself as a hero; only its record's kind tells it apart.
    return dynamic_cast<const PetBossActorData*>(mActor.get()) != nullptr;
}

float Fighter::ModelSize() const {
    return mActor != nullptr && mActor->AvatarData() != nullptr ? mActor->AvatarData()->modelSize : 0.0f;
}

std::string Fighter::IdleSound() const {
    return mActor != nullptr ? mActor->IdleSound() : std::string();
}

std::string Fighter::RunSound() const {
    return mActor != nullptr ? mActor->RunSound() : std::string();
}

std::string Fighter::DieSound() const {
    return mActor != nullptr ? mActor->DieSound() : std::string();
}

std::string Fighter::HitSound() const {
    return mActor != nullptr ? mActor->HitSound() : std::string();
}

engine::Vector3 Fighter::EulerAngle() const {
    const FighterGoCtrl* ctrl = Ctrl();
    if (ctrl == nullptr) {
        return engine::Vector3::zero();
    }
    engine::Vector3 angles = ctrl->transform()->eulerAngles();
    // Negative angles are raised by one full turn, so -90 becomes 270 while 45 stays as it is. The
    // angles come from the scene object, not from the logic transform.
    for (int axis = 0; axis < 3; ++axis) {
        if (angles[axis] < 0.0f) {
            angles[axis] += 360.0f;
        }
    }
    return angles;
}

float Fighter::FloorY() const {
    const std::shared_ptr<BattleField> field = CurrentBattleField();
    // Without a field the fighter's own height serves as the floor, so its height above the floor
    // comes out as 0.
    return field != nullptr ? field->FloorY() : mPosition.y;
}

// --- life and state ---

float Fighter::DyingTime() const noexcept {
    return mStateData->StateId() == FighterStateType::Die ? mStateData->DyingTime() : 0.0f;
}

bool Fighter::IsTargetable() const noexcept {
    // A dying fighter can still be targeted until its dying time passes 2: at 1.5 it can, at 2.1
    // it cannot. DyingTime is 0 outside the Die state, so the limit applies only within that
    // state.
    return IsSpawned && !IsDisposed && (IsAlive() || DyingTime() <= 2.0f);
}

bool Fighter::IsVisible() const {
    const FighterGoCtrl* ctrl = Ctrl();
    return ctrl != nullptr && ctrl->IsVisible();
}

void Fighter::set_IsVisible(bool value) {
    if (FighterGoCtrl* ctrl = Ctrl()) {
        ctrl->set_IsVisible(value);
    }
}

int Fighter::NegativeBuffCnt() const noexcept {
    const std::shared_ptr<FighterBuffFunctionMgr>& functions = FuncMgr();
    return functions != nullptr ? functions->NegativeFunCnt() : 0;
}

// --- battle entry, steps and exit ---

void Fighter::OnEnterField(BattleField& field) {
    // The link is weak: being in a field does not keep that field alive. The record's data is read
    // again on entry, as it was in Initialize.
    mCurrentBattleField = field.weak_from_this();
    SyncActorData();
}

void Fighter::OnLeaveField(BattleField& field) {
    // Only the current field may clear this fighter. A late call from a field it has already left
    // must not wipe what it has set up in the next one; an expired link is ignored in the same
    // way.
    if (mCurrentBattleField.lock().get() != &field) {
        return;
    }
    const std::shared_ptr<Fighter> self = weak_from_this().lock();
    // This runs before the state data is cleared because it still needs the rage flag and both
    // buff managers. For a disposed fighter it returns at once, which is why the AI, the fighting
    // flag and the damage total are reset again below.
    OnFightingEnd();
    mStateData->Clear();
    set_AIEnable(false);
    IsFighting = false;
    mTotalTakeDamage = 0;
    if (IsAlive() && !IsDisposed) {
        ForceIdle();
    }
    mCurrentBattleField.reset();
    mRecordJson.reset();
}

void Fighter::FixedUpdate(float deltaTime) {
    const std::shared_ptr<BattleField> field = CurrentBattleField();
    if (!IsSpawned || IsDisposed || (mActor != nullptr && mActor->IsDisposed()) || field == nullptr) {
        return;
    }
    const std::shared_ptr<Fighter> self = weak_from_this().lock();
    // The field's state is read once, so the fight start and the state update of one step work
    // from the same value. A fighter that is not yet fighting joins before the update, which then
    // finds it idle with its AI set.
    const bool fighting = field->IsFightingState();
    if (!IsFighting && fighting) {
        OnFightingStart();
    }
    mStateData->Update(deltaTime, fighting);
    // The local pointer keeps the mover alive through its own update, even if that update leads to
    // Destroy, which resets mPassiveMove.
    if (const std::shared_ptr<PassiveMove> mover = mPassiveMove) {
        mover->Update(deltaTime);
    }
    // A listener of the step may have torn the HUDs down: each is read again.
    if (mHpBarHud != nullptr) {
        mHpBarHud->LateUpdate(deltaTime);
    }
    if (mSkillNameHud != nullptr) {
        mSkillNameHud->LateUpdate(deltaTime);
    }
    if (mRageEffectHud != nullptr) {
        mRageEffectHud->LateUpdate();
    }
}

void Fighter::OnFightingStart() {
    // A dead or disposed fighter is refused before anything changes, so IsFighting stays false and
    // neither the recorder nor the listeners hear of a start.
    if (!IsAlive() || IsDisposed) {
        DebugHelper::LogError(Name());
        return;
    }
    const std::shared_ptr<Fighter> self = weak_from_this().lock();
    ForceIdle();
    // bAIEnabled is the stored wish and set_AIEnable applies it, creating the AI if it is wanted
    // and does not exist yet. OnFightingEnd switches the AI off without touching the wish, so the
    // next fight starts with the same setting.
    set_AIEnable(bAIEnabled);
    IsFighting = true;
    mTotalTakeDamage = 0;
    if (BattleRecorder* recorder = RecordingRecorder(Battle())) {
        recorder->RecordFighterStartFighting(*this);
    }
    HudsFight();
    if (const std::shared_ptr<FighterSkillStateData> skillState = mStateData->SkillStateData()) {
        skillState->OnFightingStart();
    }
    if (FighterGoCtrl* ctrl = Ctrl()) {
        // Navigation is off for the length of the fight and is switched on again in OnFightingEnd.
        // A change to one of the two calls needs the matching change to the other.
        ctrl->EnableNavAgent(false);
    }
    EventMgr::DispatchEvent(FighterEvent(ECoreEventType::EID_FIGHTER_ENTERCOMBAT, self));
    RefreshLife();
    RefreshSp();
}

void Fighter::OnFightingEnd() {
    if (IsDisposed) {
        return;
    }
    const std::shared_ptr<Fighter> self = weak_from_this().lock();
    // Testing the flag first means the end of rage is reported only for a fighter that was raging,
    // not at each fight's end.
    if (mStateData->IsRageStatus) {
        SetRageStatus(false);
    }
    mTotalTakeDamage = 0;
    set_AIEnable(false);
    IsFighting = false;
    HudsDeactive();
    if (mAi != nullptr) {
        mAi->Reset();
    }
    // BuffMgr and FuncMgr return references to pointers owned by the state data. The copies here
    // keep each manager alive while it runs its own end steps.
    if (const std::shared_ptr<FighterBuffManager> buffs = BuffMgr()) {
        buffs->OnFightingEnd();
    }
    if (const std::shared_ptr<FighterBuffFunctionMgr> functions = FuncMgr()) {
        functions->OnFightingEnd();
    }
    if (FighterGoCtrl* ctrl = Ctrl()) {
        ctrl->EnableNavAgent(true);
    }
}

void Fighter::CheckPassiveSkill() {
    const std::shared_ptr<BaseBattle> battle = Battle();
    // A replay takes the passive skills from its frame records, not from the record's skills.
    if (battle != nullptr && battle->IsPlayRecord) {
        if (const std::shared_ptr<BattleRecorder> recorder = battle->Recorder) {
            recorder->ProcessFrameRecord(BattleRecorder::RecordType::FighterPassiveSkill, this);
        }
        return;
    }
    if (mActor == nullptr || mActor->mSkillMgr == nullptr) {
        return;
    }
    // A cast may change the record's skills or drop them: walk by index, reading the list again,
    // and stop once the skill manager is no longer the record's.
    const std::shared_ptr<Fighter> self = weak_from_this().lock();
    const std::shared_ptr<SkillManager> skills = mActor->mSkillMgr;
    // The loop condition is checked anew after each skill, so a cast that clears the record or
    // swaps its skill manager ends the walk before the next index is used.
    for (std::size_t i = 0; mActor != nullptr && mActor->mSkillMgr == skills && i < skills->mPassiveSkills.size();
         ++i) {
        const std::shared_ptr<BaseSkill> skill = skills->mPassiveSkills[i];
        if (skill == nullptr) {
            continue;
        }
        // The size is read again on each pass, and skill and buff are held by local pointers, so a
        // cast that changes the list leaves no dangling reference.
        for (std::size_t b = 0; b < skill->mBuffList.size(); ++b) {
            const std::shared_ptr<BuffData> buff = skill->mBuffList[b];
            CastBuff(skill, buff);
        }
        // The skill is recorded after its buffs are cast, even when its buff list is empty. The
        // recorder is looked up anew for each skill because a cast may have changed the battle in
        // between.
        if (BattleRecorder* recorder = RecordingRecorder(Battle())) {
            recorder->RecordFighterPassiveSkill(*this, skill->Id());
        }
    }
}

void Fighter::Dispose() {
    // Disposal can be undone: the scene object, the state data, the AI and the passive mover stay,
    // and a later Spawn clears IsDisposed again. Destroy is the final step. A second call does
    // nothing.
    if (IsDisposed) {
        return;
    }
    // Kept: IsDisposed is set before the field removes the fighter, so a fighting fighter skips
    // the fighting-end steps (a raging boss keeps its rage flag, no event 314); replays of a
    // record depend on the order.
    const std::shared_ptr<Fighter> self = weak_from_this().lock();
    ClearSkillBuffPoints();
    ClearTriggerBuff();
    SeatId = 0;
    mNormalAttackCdRatio = 1.0f;
    IsDisposed = true;
    set_IsVisible(false);
    IsSpawned = false;
    bIsCloned = false;
    mUsedPetId = 0;
    mOwnerId = 0;
    // Removal needs a shared pointer to the fighter, so it is skipped when none owns it. The local
    // field pointer keeps the field alive during the call, and the link is reset below whatever
    // the removal did.
    if (const std::shared_ptr<BattleField> field = CurrentBattleField(); field != nullptr && self != nullptr) {
        field->RemoveFighter(self);
    }
    HudsDispose();
    mStateData->Clear();
    if (FighterGoCtrl* ctrl = Ctrl()) {
        ctrl->OnDisposed(false);
    }
    mCurrentBattleField.reset();
    mSelectTarget.reset();
    mHitTarget.reset();
}

void Fighter::Destroy() {
    // This has its own guard, so a fighter that was only disposed can still be destroyed.
    // IsDestroy is set before the HUDs and the field are told; a call that comes back here returns
    // at once, and SetRageStatus stays silent.
    if (IsDestroy) {
        return;
    }
    const std::shared_ptr<Fighter> self = weak_from_this().lock();
    ClearSkillBuffPoints();
    ClearTriggerBuff();
    SeatId = 0;
    IsDisposed = true;
    IsDestroy = true;
    set_IsVisible(false);
    IsSpawned = false;
    bIsCloned = false;
    mAi.reset();
    mUsedPetId = 0;
    mOwnerId = 0;
    mPassiveMove.reset();
    mSelectTarget.reset();
    mHitTarget.reset();
    HudsDestroy();
    if (const std::shared_ptr<BattleField> field = CurrentBattleField(); field != nullptr && self != nullptr) {
        field->RemoveFighter(self);
    }
    mCurrentBattleField.reset();
    // The state data is disposed of but not released. BuffMgr, FuncMgr, DyingTime and others go
    // through mStateData without a null test, so resetting it here would crash any later call on a
    // fighter that someone still holds.
    mStateData->Dispose();
    FighterState::UnregistCacheFighterState(*this);
    if (FighterGoCtrl* ctrl = Ctrl()) {
        // The controller's link back is cut before the controller is destroyed, so it no longer
        // leads to a fighter that has been torn down.
        ctrl->set_Fighter(nullptr);
        engine::Object::Destroy(ctrl);
    }
    mCtrl.reset();
    if (engine::GameObject* go = mGo.get()) {
        engine::Object::Destroy(go);
    }
    mGo.reset();
}

void Fighter::OnGoDestroy() {
    // The scene object is already going, so the links are dropped without destroying anything.
    // From here on Ctrl returns null, and the view calls throughout the class do nothing while the
    // logic keeps working.
    mGo.reset();
    mCtrl.reset();
}

// --- pose ---

void Fighter::SetPosition(engine::Vector3 position) {
    const std::shared_ptr<BattleField> field = CurrentBattleField();
    float floor = 0.0f;
    if (field != nullptr) {
        floor = field->FloorY();
        // A fighter cannot sink below the floor, and up to 0.5 above it still counts as grounded.
        // With the floor at 2, a height of 1 is raised to 2 and is grounded, 2.4 is grounded, and
        // 3 is not. Without a field the height is taken as given and the fighter counts as
        // grounded.
        position.y = std::max(position.y, floor);
    }
    LogicTransform::SetPosition(position);
    mStateData->set_IsGround(field == nullptr || std::fabs(position.y - floor) <= 0.5f);
}

void Fighter::SetRotation(engine::Quaternion rotation) {
    LogicTransform::SetRotation(rotation);
    if (FighterGoCtrl* ctrl = Ctrl()) {
        ctrl->OnRotationChanged(rotation);
    }
}

void Fighter::LookForward(engine::Vector3 forward, engine::Vector3 up) {
    LogicTransform::LookForward(forward, up);
    if (FighterGoCtrl* ctrl = Ctrl()) {
        // This callback carries no direction, so it has to follow the change of the logic
        // transform; called earlier, it could only find the old one.
        ctrl->OnForwardChanged();
    }
}

void Fighter::SyncPosition(engine::Vector3 position) {
    SetPosition(position);
    if (FighterGoCtrl* ctrl = Ctrl()) {
        // Unlike SetPosition alone, this moves the scene object at once. The shadow depends on the
        // ground flag that SetPosition has just worked out, so it must come after it.
        ForceSync(ctrl->transform());
        ctrl->SetShadowVisible(IsGround());
    }
}

void Fighter::ForceGround() {
    if (const std::shared_ptr<BattleField> field = CurrentBattleField()) {
        // The height is exactly the floor's, so SetPosition also marks the fighter as grounded.
        // Without a field there is no floor to drop to and nothing happens.
        SetPosition(engine::Vector3(mPosition.x, field->FloorY(), mPosition.z));
    }
}

void Fighter::InitScale() {
    if (!IsPet() || mActor == nullptr) {
        return;
    }
    SetScale(mActor->GetScale());
    if (FighterGoCtrl* ctrl = Ctrl()) {
        ForceSync(ctrl->transform());
    }
}

// --- movement ---

bool Fighter::ChaseTo(const std::shared_ptr<Fighter>& target, float stopDist) {
    if (target == nullptr) {
        return false;
    }
    // The request carries the target and the place where it stood at the moment of the call. It is
    // a trigger, not a forced change, so the caller must look at the result to learn whether the
    // chase was taken up.
    return mStateData->ProcessTrigger(FighterStateTriggerType::Run,
                                      FighterStateRunParam{target, target->Position(), stopDist}, 0);
}

bool Fighter::AutoMoveTo(engine::Vector3 position, bool force) {
    // The destination is stored before anything else, so it changes even when the request is then
    // turned down.
    mDestPosition = position;
    if (FighterGoCtrl* ctrl = Ctrl()) {
        ctrl->SetStopDistance(0.0f);
    }
    // A fighter already running this way is steered anew without entering the state again.
    // Otherwise an unforced request goes through the trigger, which may refuse it, while a forced
    // one changes the state directly and reports true.
    if (mStateData->StateId() == FighterStateType::NavRun) {
        if (const std::shared_ptr<FighterState> current = mStateData->State()) {
            current->OnDataChanged();
        }
        RunToWithNav(mDestPosition);
        return true;
    }
    const FighterStateRunParam param{{}, position, 0.0f};
    if (!force) {
        return mStateData->ProcessTrigger(FighterStateTriggerType::NavRun, param, 0);
    }
    mStateData->ChangeState(FighterStateType::NavRun, param);
    return true;
}

void Fighter::RunToWithNav(engine::Vector3 position) {
    LookAt(position, engine::Vector3::up());
    if (FighterGoCtrl* ctrl = Ctrl()) {
        ctrl->RunToWithNav(position);
    }
}

void Fighter::ForceIdle() {
    mStateData->ChangeState(FighterStateType::Idle);
}

void Fighter::ForceComing(float comingTime) {
    // The time is stored before the state change, so the new state can already find it on entry.
    ComingTime = comingTime;
    mStateData->ChangeState(FighterStateType::Coming);
}

void Fighter::ForceBreak() {
    if (IsAlive()) {
        mStateData->ChangeState(FighterStateType::Break);
        if (mSkillNameHud != nullptr) {
            mSkillNameHud->OnSkillBreak();
        }
    }
}

// --- AI ---

bool Fighter::AIEnable() const noexcept {
    return mAi != nullptr && mAi->Enabled();
}

void Fighter::set_AIEnable(bool value) {
    // AIEnable is false when there is no AI, so switching off a fighter that never had one creates
    // nothing. The AI is made on the first switch on and kept when switched off; Destroy drops it.
    if (value == AIEnable()) {
        return;
    }
    if (value && mAi == nullptr) {
        mAi = std::make_shared<FighterAi>(*this);
    }
    if (mAi != nullptr) {
        mAi->set_Enabled(value);
    }
}

// --- skills, sing and looks ---

std::shared_ptr<BaseSkill> Fighter::GetSkill(int seqId) const {
    // A slot below 0 (a record's, say) has no skill, for pets as for the others.
    if (seqId < 0 || mActor == nullptr || mActor->mSkillMgr == nullptr) {
        return nullptr;
    }
    // Pets and pet bosses take their skill from the manager's random lookup, all others from the
    // fixed slot. The overload with a skill id makes the same choice, so the two must be changed
    // together.
    return IsPet() || IsPetHero() ? mActor->mSkillMgr->GetRandomSkill(seqId) : mActor->mSkillMgr->GetSkill(seqId);
}

std::shared_ptr<BaseSkill> Fighter::GetSkill(int seqId, int skillId) const {
    if (seqId < 0 || mActor == nullptr || mActor->mSkillMgr == nullptr) {
        return nullptr;
    }
    return IsPet() || IsPetHero() ? mActor->mSkillMgr->GetRandomSkillById(seqId, skillId)
                                  : mActor->mSkillMgr->GetSkill(seqId, skillId);
}

void Fighter::EndSkill(bool breakFlag) {
    const std::shared_ptr<Fighter> self = weak_from_this().lock();
    // A break is reported before the state data ends the skill, because the skill in progress is
    // read from there. With no skill in progress, neither the statistics nor the listeners hear of
    // it.
    if (breakFlag) {
        if (const std::shared_ptr<BaseSkill> skill = mStateData->CurrentSkill()) {
            if (const std::shared_ptr<FighterStatistics> statistics = Statistics()) {
                statistics->OnBreakSkill(self, skill->mTypeId);
            }
            EventMgr::DispatchEvent(FighterSkillEvent(ECoreEventType::EID_Fighter_Skill_Broken, self, skill));
        }
    }
    if (mSkillNameHud != nullptr) {
        mSkillNameHud->OnSkillBreak();
    }
    mStateData->EndSkill();
}

void Fighter::SetRageStatus(bool inRage) {
    // The flag is stored in every case; only the event can be held back. With no battle at all the
    // event still goes out, unless the fighter is destroyed.
    mStateData->IsRageStatus = inRage;
    // A destroyed fighter, or one of a battle that has ended (Lua may end it from any report),
    // tells no one: the next battle's table would hear it.
    if (const std::shared_ptr<BaseBattle> battle = Battle(); IsDestroy || (battle != nullptr && !battle->IsLive())) {
        return;
    }
    EventMgr::DispatchEvent(CoreEvent<bool>(ECoreEventType::EID_BOSS_IN_RAGE, inRage));
}

void Fighter::ShowSkillName(const std::string& skillName) {
    if (!skillName.empty() && mSkillNameHud != nullptr) {
        mSkillNameHud->OnShowSkillName(skillName);
    }
}

void Fighter::BeginSing(std::string_view animName, int effectId) {
    // The state data goes first because the length shown by the HUD is read back from it. The cast
    // keeps fractions when frames are turned into time: were the constant 30, 45 frames would give
    // 1.5.
    mStateData->BeginSing(animName);
    if (mSkillNameHud != nullptr) {
        mSkillNameHud->OnBeginSing(static_cast<float>(mStateData->mSingTotalFrame) / Constants::frame_to_time);
    }
    // An instance id of 0 means that no sing effect is playing. A second BeginSing keeps the
    // running effect instead of starting another whose predecessor could no longer be removed;
    // EndSing removes it and sets the id back to 0.
    if (effectId > 0 && mSingEffectInstanceId == 0) {
        mSingEffectInstanceId = EffectManager::Instance().PlayEffect(effectId, this, this);
    }
}

void Fighter::RefreshSingProgress(float totalTime, float leftTime) {
    if (mSkillNameHud != nullptr) {
        mSkillNameHud->OnUpdateSing(totalTime, leftTime);
    }
}

void Fighter::EndSing() {
    if (mSkillNameHud != nullptr) {
        mSkillNameHud->OnEndSing();
    }
    if (mSingEffectInstanceId != 0) {
        EffectManager::Instance().RemoveEffectByInstanceID(mSingEffectInstanceId, false);
        mSingEffectInstanceId = 0;
    }
}

void Fighter::ShowCasting(float time, bool vis) {
    if (mSkillNameHud != nullptr) {
        mSkillNameHud->OnCasting(time, vis);
    }
}

void Fighter::ShowSkillBreak() {
    if (mSkillNameHud != nullptr) {
        mSkillNameHud->OnSkillBreak();
    }
}

void Fighter::ProcessStiff(bool stiff) {
    if (FighterGoCtrl* ctrl = Ctrl()) {
        ctrl->ProcessStiff(stiff);
    }
}

void Fighter::ProcessVertigo(bool grey) {
    if (FighterGoCtrl* ctrl = Ctrl()) {
        ctrl->ProcessVertigo(grey);
    }
}

void Fighter::ProcessSlow(bool bSlow) {
    if (FighterGoCtrl* ctrl = Ctrl()) {
        // Only the colour changes here; the move speed is not touched.
        ctrl->ProcesssSpecularColor(bSlow, kSlowColor);
    }
}

bool Fighter::HasSkillBuffPoint(int buffId) const {
    // A count of 0 means the same as no entry. Looking up with find adds no entry for an unknown
    // buff, which operator[] would do.
    const auto it = mSkillBuffPoints.find(buffId);
    return it != mSkillBuffPoints.end() && it->second > 0;
}

// --- trigger buffs ---

void Fighter::ProcessTriggerBuff(const std::shared_ptr<Fighter>& caster, int type) {
    if (!mTriggerBuffs) {
        return;
    }
    const std::shared_ptr<BaseBattle> battle = Battle();
    const std::shared_ptr<BattleField> field = battle != nullptr ? battle->CurBattleField() : nullptr;
    if (field == nullptr) {
        return;
    }
    // A cast may end this fighter or change its list: hold both, walk by index.
    const std::shared_ptr<Fighter> self = weak_from_this().lock();
    // The frame comes from the battle's current field, not from the fighter's own link, and is
    // read once so that all entries of this pass are judged by the same frame.
    const int curFrame = field->mCurrentStateFrame;
    for (std::size_t i = 0; mTriggerBuffs && i < mTriggerBuffs->size(); ++i) {
        const std::shared_ptr<TriggerBuffData> entry = (*mTriggerBuffs)[i];
        if (entry == nullptr || entry->mTriggerType != type || !CheckPassiveBuffCaster(*entry, caster.get())) {
            continue;
        }
        // Fixed-time entries are handed over whole: neither CanTrigger nor CanCheckCondition is
        // asked here.
        if (type == static_cast<int>(BuffTriggerType::Trigger_FixedTime)) {
            entry->DoUpdateTrigger(*this, curFrame);
            continue;
        }
        // A begin-fighting entry skips the CanTrigger test but must still meet its condition; the
        // remaining types need both.
        if ((entry->mTriggerType == static_cast<int>(BuffTriggerType::Trigger_Begin_Fighting) ||
             entry->CanTrigger(curFrame)) &&
            entry->CanCheckCondition(caster.get())) {
            entry->DoTrigger(*this, curFrame);
            // The caster cannot be null at this point, since CheckPassiveBuffCaster turns a null
            // caster away for every entry.
            if (battle->CanPrintLog()) {
                DebugHelper::LogError("{0} trigger passivebuff {1} caster：{2}, frame:{3}", Name(), entry->mBuffId,
                                      caster->Name(), curFrame);
            }
        }
    }
}

void Fighter::ProcessTriggerSkillBuff(const std::shared_ptr<Fighter>& caster, const std::shared_ptr<BaseSkill>& skill,
                                      int type) {
    // Only the fighter's own skills count. The ratio test is written as a negation so that NaN is
    // refused along with 0 and below, and no random number is drawn when there is nothing to cast.
    // With a ratio of 0.25, a draw of 0.25 still casts and 0.26 does not.
    if (caster.get() != this || skill == nullptr) {
        return;
    }
    const SkillTriggerBuffInfo info = skill->GetTriggerBuffByType(type);
    if (info.buffId < 1 || !(info.ratio > 0.0f)) {
        return;
    }
    const std::shared_ptr<BaseBattle> battle = Battle();
    if (battle != nullptr && battle->RandomValue(true) <= info.ratio) {
        // The level is passed on its own because no skill is handed over; the overload without a
        // level would fall back to 1.
        CastBuff(nullptr, info.buffId, skill->mSkillLv);
    }
}

bool Fighter::CheckPassiveBuffCaster(const TriggerBuffData& data, const Fighter* caster) const {
    if (caster == nullptr) {
        return false;
    }
    // Friends includes the fighter itself. Target cannot match an expired selection, as the caster
    // is known not to be null. Host compares the owner with the caster's record id rather than its
    // instance id, so the side is compared as well.
    switch (static_cast<BuffTriggerCasterType>(data.mCasterType)) {
    case BuffTriggerCasterType::Self: return caster == this;
    case BuffTriggerCasterType::Target: return caster == mSelectTarget.lock().get();
    case BuffTriggerCasterType::Friends: return caster->mTeamSide == mTeamSide;
    case BuffTriggerCasterType::Enemies: return caster->mTeamSide != mTeamSide;
    case BuffTriggerCasterType::Host: return IsPet() && caster->mTeamSide == mTeamSide && mOwnerId == caster->Id();
    default: return false;
    }
}

void Fighter::AddTriggerBuffData(std::shared_ptr<TriggerBuffData> data) {
    // The list is created on first use; until then its absence means that there are no trigger
    // buffs.
    if (!mTriggerBuffs) {
        mTriggerBuffs.emplace();
    }
    mTriggerBuffs->push_back(std::move(data));
}

void Fighter::RemoveTriggerBuffData(int buffId) {
    if (!mTriggerBuffs) {
        return;
    }
    // Walking backwards keeps the indexes still to be visited valid after an erase. With three
    // entries it visits 2, 1 and 0, and every entry with this buff id goes, not just the first.
    for (auto i = mTriggerBuffs->size(); i-- > 0;) {
        if ((*mTriggerBuffs)[i] != nullptr && (*mTriggerBuffs)[i]->mBuffId == buffId) {
            mTriggerBuffs->erase(mTriggerBuffs->begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
}

void Fighter::ClearTriggerBuff() noexcept {
    // The attribute snapshot holds the same list: it is emptied too.
    if (mTriggerBuffs) {
        mTriggerBuffs->clear();
    }
    // A ProcessTriggerBuff pass that is still running tests the list before each entry, so it
    // stops after this reset.
    mTriggerBuffs.reset();
}

std::shared_ptr<BattleBuff> Fighter::CastBuff(const std::shared_ptr<BaseSkill>& skill,
                                              const std::shared_ptr<BuffData>& buffData) {
    // The other two overloads end here, so these are the conditions for every cast: data, a field
    // and a buff manager. The buff lands on this fighter, and null tells the caller that nothing
    // was added.
    if (buffData == nullptr || CurrentBattleField() == nullptr) {
        return nullptr;
    }
    const std::shared_ptr<FighterBuffManager> buffs = BuffMgr();
    return buffs != nullptr ? buffs->AddBuff(skill, buffData) : nullptr;
}

std::shared_ptr<BattleBuff> Fighter::CastBuff(const std::shared_ptr<BaseSkill>& skill, int buffId) {
    return CastBuff(skill, buffId, skill != nullptr ? skill->mSkillLv : 1);
}

std::shared_ptr<BattleBuff> Fighter::CastBuff(const std::shared_ptr<BaseSkill>& skill, int buffId, int skillLv) {
    // The field is tested before PopBuffData, so no data is taken for a fighter that could not
    // receive the buff. The level is then set before the data reaches the buff manager.
    if (CurrentBattleField() == nullptr) {
        return nullptr;
    }
    // Only what the battle precached can be cast.
    const std::shared_ptr<BuffData> data = BattlePrepareManager::Instance().PopBuffData(buffId, false);
    if (data == nullptr) {
        DebugHelper::LogError("buffId:" + std::to_string(buffId) + " 配置不存在");
        return nullptr;
    }
    data->SetLevel(skillLv);
    return CastBuff(skill, data);
}

// ==== life cycle (Fighter II) ====

void Fighter::Spawn(engine::Vector3 position, engine::Vector3 forward, engine::Quaternion rotation,
                    bool enterBattleField) {
    const std::shared_ptr<Fighter> self = weak_from_this().lock();
    // A fighter that is already spawned is only moved and turned to the given direction. The
    // rotation and the wish to enter the field are not used in this case, and no second spawn is
    // announced or recorded.
    if (IsSpawned) {
        SetPosition(position);
        LookForward(forward, engine::Vector3::zero());
        if (FighterGoCtrl* ctrl = Ctrl()) {
            ForceSync(ctrl->transform());
        }
        return;
    }
    if (FighterGoCtrl* ctrl = Ctrl(); ctrl != nullptr && !ctrl->IsLoaded()) {
        ctrl->Load();
    }
    // The flags are set before the HUDs, the roster and the controller are told, so whoever reacts
    // to the spawn already finds the fighter spawned and not disposed.
    IsSpawned = true;
    IsDisposed = false;
    HudsPrepare();
    if (const std::shared_ptr<FighterManager> roster = FighterMgr()) {
        roster->OnFighterSpawned(self);
    }
    SetPosition(position);
    LookForward(forward, engine::Vector3::zero());
    if (FighterGoCtrl* ctrl = Ctrl()) {
        ctrl->OnSpawned();
    }
    // A listener of the spawn may have disposed the fighter: it enters no field, where it would
    // count as not yet spawned, and so alive, for good.
    if (IsDisposed) {
        return;
    }
    const std::shared_ptr<BaseBattle> battle = Battle();
    if (enterBattleField && battle != nullptr && self != nullptr) {
        if (const std::shared_ptr<BattleField> field = battle->CurBattleField()) {
            field->AddFighter(self);
        }
    }
    if (FighterGoCtrl* ctrl = Ctrl()) {
        ForceSync(ctrl->transform());
    }
    // Attributes, idle state and rotation are settled before the spawn is recorded, so the
    // recorder sees the finished fighter. SetRotation comes after LookForward, so the given
    // rotation is the one that remains.
    InitFighterBattleAttr();
    ForceIdle();
    SetRotation(rotation);
    if (BattleRecorder* recorder = RecordingRecorder(Battle())) {
        recorder->RecordFighterSpawn(*this);
    }
}

bool Fighter::AutoChaseTo(const std::shared_ptr<Fighter>& target, float stopDist) {
    if (target == nullptr) {
        return false;
    }
    // The order is recorded before it is tried, so it is in the record even if the state machine
    // then refuses it. ChaseTo on its own records nothing.
    if (BattleRecorder* recorder = RecordingRecorder(Battle())) {
        recorder->RecordFighterMove(*this, target.get(), stopDist);
    }
    return ChaseTo(target, stopDist);
}

void Fighter::SyncPetPosition(engine::Vector3 petPos, bool syncNavAgent, bool enableNavAgent) {
    const std::shared_ptr<FighterManager> roster = FighterMgr();
    if (mUsedPetId <= 0 || roster == nullptr) {
        return;
    }
    // The pet is found by its record id on the fighter's own side. An id of 0 or below means no
    // pet, which is also what Dispose and Destroy leave behind.
    const std::shared_ptr<Fighter> pet = roster->GetFighterByID(mUsedPetId, mTeamSide, 0);
    if (pet == nullptr) {
        return;
    }
    if (syncNavAgent) {
        if (FighterGoCtrl* ctrl = pet->Ctrl()) {
            ctrl->EnableNavAgent(enableNavAgent);
        }
    }
    pet->SyncPosition(petPos);
}

void Fighter::SyncPetMoveDestPos(engine::Vector3 petPos, bool syncNavAgent, bool enableNavAgent) {
    const std::shared_ptr<FighterManager> roster = FighterMgr();
    if (mUsedPetId <= 0 || roster == nullptr) {
        return;
    }
    const std::shared_ptr<Fighter> pet = roster->GetFighterByID(mUsedPetId, mTeamSide, 0);
    if (pet == nullptr) {
        return;
    }
    if (syncNavAgent) {
        if (FighterGoCtrl* ctrl = pet->Ctrl()) {
            ctrl->EnableNavAgent(enableNavAgent);
        }
    }
    // Here the pet runs to the place, where SyncPetPosition puts it there at once. The request is
    // not forced, so the pet's state machine may refuse it, and the answer is dropped.
    pet->AutoMoveTo(petPos, false);
}

bool Fighter::CanMove() const {
    const std::shared_ptr<FighterBuffFunctionMgr>& functions = FuncMgr();
    // Either function alone is enough to hold the fighter. Without a function manager nothing can
    // hold it, so it may move.
    return functions == nullptr ||
           !(functions->HaveBuffFunction(kFrozenFunction) || functions->HaveBuffFunction(kStiffFunction));
}

std::shared_ptr<FighterStatistics> Fighter::Statistics() const {
    const std::shared_ptr<FighterSkillStateData>& skillState = mStateData->SkillStateData();
    return skillState != nullptr ? skillState->mStatistics : nullptr;
}

void Fighter::HudsPrepare() {
    ForEachHud([](auto& hud) { hud.Prepare(); });
}

void Fighter::HudsFight() {
    ForEachHud([](auto& hud) { hud.Fight(); });
}

void Fighter::HudsDeactive() {
    ForEachHud([](auto& hud) { hud.Deactive(); });
}

void Fighter::HudsDispose() {
    ForEachHud([](auto& hud) { hud.Dispose(); });
}

void Fighter::HudsDestroy() {
    // The exchange empties the member before Destroy runs, so a call that comes back from the HUD
    // finds none. The temporary owner then deletes the HUD at the end of the statement.
    if (mHpBarHud != nullptr) {
        std::exchange(mHpBarHud, nullptr)->Destroy();
    }
    if (mSkillNameHud != nullptr) {
        std::exchange(mSkillNameHud, nullptr)->Destroy();
    }
    if (mRageEffectHud != nullptr) {
        std::exchange(mRageEffectHud, nullptr)->Destroy();
    }
}

void Fighter::HudsDead() {
    ForEachHud([](auto& hud) { hud.OnActorDead(); });
}

void Fighter::Prepare() {
    if (mActor == nullptr) {
        return;
    }
    // A preparation may reach back into the record: walk copies.
    const std::shared_ptr<Fighter> self = weak_from_this().lock();
    if (const std::shared_ptr<SkillManager> skills = mActor->mSkillMgr) {
        // The braces copy the three lists, which gives the copies spoken of above. Disabled skills
        // are skipped in these lists, whereas the passive and alternative skills are prepared
        // whether enabled or not.
        for (const auto& list : {skills->mSkills, skills->mNormalSkills, skills->mRandomSkills}) {
            for (const std::shared_ptr<BaseSkill>& skill : list) {
                if (skill != nullptr && skill->IsEnabled()) {
                    skill->Prepare(*this);
                }
            }
        }
        for (const std::shared_ptr<BaseSkill>& skill : std::vector(skills->mPassiveSkills)) {
            if (skill != nullptr) {
                skill->Prepare(*this);
            }
        }
    }
    // CastBuff by id finds only buffs that were precached, so a buff that a trigger may cast later
    // has to be requested here.
    BattlePrepareManager& prepare = BattlePrepareManager::Instance();
    if (mActor->RageId() > 0) {
        if (const std::shared_ptr<BuffData> rage =
                prepare.PrecacheBuff(mActor->RageId(), Gender(), ProfType(), JobStage(), JobBranch())) {
            RageCloneBossId = rage->cloneBossId;
        }
    }
    if (const auto& triggers = mActor->TriggerBuffs()) {
        for (const std::shared_ptr<TriggerBuffData>& entry : std::vector(*triggers)) {
            if (entry != nullptr) {
                prepare.PrecacheBuff(entry->mBuffId, Gender(), ProfType(), JobStage(), JobBranch());
            }
        }
    }
    if (const auto& drops = mActor->DropBuffList()) {
        for (const std::shared_ptr<TriggerBuffData>& entry : std::vector(*drops)) {
            if (entry == nullptr) {
                continue;
            }
            // A drop entry brings its own function parameters, which are written into the data
            // that the precache returns. An entry whose buff yields no data is passed over.
            if (const std::shared_ptr<BuffData> data =
                    prepare.PrecacheBuff(entry->mBuffId, Gender(), ProfType(), JobStage(), JobBranch())) {
                data->SetFunData(entry->mFunParamStr);
            }
        }
    }
    // The skill manager is read from the record again instead of being reused from above, because
    // the preparations in between may have replaced it.
    if (const std::shared_ptr<SkillManager> skills = mActor->mSkillMgr) {
        for (const std::shared_ptr<BaseSkill>& skill : std::vector(skills->mAlternativeSkills)) {
            if (skill != nullptr) {
                skill->Prepare(*this);
            }
        }
    }
}

// ==== end life cycle (Fighter II) ====

} // namespace rpg
