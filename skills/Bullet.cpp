/*
 * Runs a projectile on two clocks that share one pose. Construction picks the row, the start and
 * target points and the frame of the hit; Update counts logic frames down to the hit or the end of
 * life, while FrameUpdate moves the pose through BulletMoveProcessor and only hides the effect on
 * arrival. A bullet that needs a view must be made through Create, since the view binds to a
 * shared pointer. Both endings go through Dispose, which hands the effect object back and makes
 * later steps do nothing.
 */
#include "skills/Bullet.h"

#include "battle/BattlePrepareManager.h"
#include "fighter/Fighter.h"
#include "fighter/FighterManager.h"
#include "fighter/FighterStateData.h"
#include "foundation/CommonUtil.h"
#include "foundation/Constants.h"
#include "foundation/MathUtil.h"
#include "foundation/NumericUtil.h"
#include "resources/ResourceMgr.h"
#include "skills/BattleBuff.h"
#include "skills/BulletData.h"
#include "skills/BulletGoCtrl.h"
#include "skills/FighterSkillStateData.h"
#include "skills/SkillActionAttackInfo.h"
#include "skills/SkillHitRange.h"

#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"

#include <cmath>
#include <utility>

namespace rpg {

namespace {

// Below this the start direction is none, and a re-aim along z is skipped.
constexpr float kTinyLength = 0.00001f;
// Homing stops within this of the target point, per axis.
constexpr float kArrivedDeviation = 0.01f;

} // namespace

// ---- BulletMoveProcessor ----

BulletMoveProcessor::BulletMoveProcessor(Bullet& bullet, float moveSpeed)
    : bullet_move_speed_perFrame(moveSpeed), mBullet(&bullet) {}

// Constants::frame_to_time serves as frames per second here: it divides speeds and multiplies
// durations. At 30, a speed of 15 units per second becomes 0.5 per frame, and 0.5 seconds of
// acceleration become 15 frames. The bullet's row, position and target point must be set before
// this runs, because the look at the target uses them.
void BulletMoveProcessor::InitMoveData() {
    const BulletData* data = mBullet->BulletData().get();
    const float perFrame = Constants::frame_to_time;
    if (data != nullptr) {
        mVelocity = data->initSpeedVec / perFrame;
        mAcceleration = data->accelationSpeedVec / perFrame;
        mLeftAccelerationFrame = TruncateToInt32(data->accelationDuration * perFrame);
    }
    mBullet->LookAt(mBullet->TargetPosition(), engine::Vector3::zero());
    if (mLeftAccelerationFrame <= 0) {
        mTraceTarget = true;
    }
    mEnabled = true;
}

void BulletMoveProcessor::Update(float) {
    if (!mEnabled) {
        return;
    }
    mBullet->SetPosition(mBullet->Position() + mVelocity);
    mBullet->SyncCtrlPose();
    if (mLeftAccelerationFrame > 0) {
        mVelocity += mAcceleration;
        --mLeftAccelerationFrame;
        if (mLeftAccelerationFrame == 0) {
            const engine::Vector3 target = mBullet->TargetPosition();
            mBullet->LookAt(target, engine::Vector3::zero());
            // Without a speed along z, or already level with the target along z, there is no
            // flight time to re-aim by: the velocity stays.
            if (std::fabs(mVelocity.z) >= kTinyLength) {
                const engine::Vector3 position = mBullet->Position();
                // t is the number of frames until the bullet reaches the target's z at its present
                // z speed. With 12 units to go at 0.5 per frame, t is 24, and a gap of 6 in x then
                // gives 0.25 per frame.
                const float t = (target.z - position.z) / mVelocity.z;
                if (std::fabs(t) >= kTinyLength) {
                    mVelocity.x = (target.x - position.x) / t;
                    mVelocity.y = (target.y - position.y) / t;
                }
            }
            // Homing starts in this same step, so the re-aim mainly settles the speed that homing
            // then keeps.
            mTraceTarget = true;
        }
    }
    if (mTraceTarget) {
        const engine::Vector3 target = mBullet->TargetPosition();
        const engine::Vector3 position = mBullet->Position();
        if (!MathUtil::FEqual(position, target, kArrivedDeviation)) {
            // Only the direction changes; the length of the old velocity is kept. Within the
            // deviation this is skipped and the last velocity stays.
            mVelocity = LogicTransform::Normalize(target - position) * mVelocity.magnitude();
        }
    }
}

// ---- Bullet ----

std::shared_ptr<Bullet> Bullet::Create(const std::shared_ptr<Fighter>& owner, const std::shared_ptr<Fighter>& target,
                                       std::shared_ptr<SkillActionAttackInfo> attackInfo,
                                       const std::shared_ptr<BattleBuff>& buff) {
    auto bullet = std::make_shared<Bullet>(owner, target, std::move(attackInfo), buff);
    // The view is attached after make_shared returns, because AttachView calls shared_from_this,
    // which has no owner to share inside the constructor.
    if (owner != nullptr) {
        bullet->AttachView(*owner);
    }
    return bullet;
}

Bullet::Bullet(const std::shared_ptr<Fighter>& owner, const std::shared_ptr<Fighter>& target,
               std::shared_ptr<SkillActionAttackInfo> attackInfo, const std::shared_ptr<BattleBuff>& buff)
    : mFighter(owner), mAttackInfo(std::move(attackInfo)), mBattleBuff(buff), mTarget(target) {
    set_KeepHorizontalLook(false);
    if (owner != nullptr) {
        mSkillState = owner->StateData().SkillStateData();
    }
    mData = BattlePrepareManager::Instance().PopBulletData(mAttackInfo != nullptr ? mAttackInfo->bulletID : 0, true);
    const rpg::BulletData& data = *mData;
    mLeftFrame = TruncateToInt32(data.lifeTime * Constants::frame_to_time);

    const engine::Vector3 ownerPos = owner != nullptr ? owner->Position() : engine::Vector3::zero();
    engine::Vector3 direction = engine::Vector3::forward();
    float distance = 0.0f;
    if (target != nullptr) {
        const engine::Vector3 toTarget = target->Position() - ownerPos;
        distance = toTarget.magnitude();
        direction = distance > kTinyLength ? toTarget / distance : engine::Vector3::zero();
    }
    // Despite their names, both members hold world points: a link position, or ownerPos when that
    // fighter is absent, plus the row's offset.
    mStartOffset = data.offset + (owner != nullptr ? FighterLinkPosition(*owner, data.startLink) : ownerPos);
    mTargetOffset = data.targetOffset + (target != nullptr ? FighterLinkPosition(*target, data.targetLink) : ownerPos);
    SetPosition(mStartOffset);
    // A zero direction leaves the facing as it is: the transform has no pose without one.
    if (direction.sqrMagnitude() > 0.0f) {
        LookForward(direction, engine::Vector3::zero());
    }

    const float speed = data.lifeTime != 0.0f ? distance / data.lifeTime / Constants::frame_to_time : 0.0f;
    mMoveProcessor = std::make_unique<BulletMoveProcessor>(*this, speed);
    mMoveProcessor->InitMoveData();

    // The last threshold below the distance decides; none below it leaves 0 (a hit at once).
    for (std::size_t i = data.mHurtDist.size(); i-- > 0;) {
        // The comparison is strict. With thresholds 0, 5, 10 and frames 3, 6, 9, a distance of 7
        // gives 6 frames, and so does a distance of exactly 10.
        if (data.mHurtDist[i] < distance) {
            mHurtFrame = i < data.mHurtFrames.size() ? data.mHurtFrames[i] : 0;
            break;
        }
    }
    hideEffect = false;
}

Bullet::~Bullet() {
    Dispose();
}

void Bullet::AttachView(const Fighter& owner) {
    if (owner.Ctrl() == nullptr || mData->effect.empty()) {
        return;
    }
    effectGo = BattlePrepareManager::Instance().PopAssetGo(kEffectPath, mData->effect);
    engine::GameObject* go = effectGo.get();
    if (go == nullptr) {
        return;
    }
    BulletGoCtrl* ctrl = go->GetComponent<BulletGoCtrl>();
    if (ctrl == nullptr) {
        ctrl = go->AddComponent<BulletGoCtrl>();
    }
    // effectGo is already held at this point, so Dispose still returns the object to its pool
    // although no component flies it.
    if (ctrl == nullptr) {
        return;
    }
    mCtrl = engine::Ref<BulletGoCtrl>(ctrl);
    // Binding and posing come before activation, so the object appears at the bullet's pose and
    // not where its last use left it.
    ctrl->set_Bullet(shared_from_this());
    SyncCtrlPose();
    set_LayerName("FX");
    CommonUtil::SetGameObjectLayer(go, "FX");
    go->SetActive(true);
    go->transform()->SetParent(nullptr, true);
}

BulletGoCtrl* Bullet::Ctrl() const noexcept {
    return mCtrl.get();
}

void Bullet::SetPosition(engine::Vector3 position) {
    mPosition = position;
    mMatrixDirty = true;
}

void Bullet::SyncCtrlPose() {
    BulletGoCtrl* ctrl = mCtrl.get();
    if (ctrl == nullptr) {
        return;
    }
    engine::Transform* transform = ctrl->transform();
    transform->set_position(mPosition);
    if (mForward.sqrMagnitude() > 0.0f) {
        transform->set_forward(mForward);
    }
}

engine::Vector3 Bullet::TargetPosition() const {
    const std::shared_ptr<Fighter> target = Target();
    if (target == nullptr) {
        return mTargetOffset;
    }
    return FighterLinkPosition(*target, mData->targetLink) + mData->targetOffset;
}

void Bullet::Update(float) {
    if (mIsDisposed) {
        return;
    }
    // The hit may end the battle and clear the caster's bullets, this one included: held.
    const std::shared_ptr<Bullet> self = shared_from_this();
    if (mParent != nullptr) {
        UpdateFromParent();
    }
    // The hit is tested before the life, so when both run out on the same step the bullet hits. A
    // count of 6 hits on the sixth step; 0 and 1 both hit on the first.
    mHurtFrame = WrapSub(mHurtFrame, 1);
    if (mHurtFrame <= 0) {
        ProcessHitFighter();
        Dispose();
    }
    if (!mIsDisposed) {
        mLeftFrame = WrapSub(mLeftFrame, 1);
        if (mLeftFrame <= 0) {
            Dispose();
        }
    }
}

void Bullet::FrameUpdate(float deltaTime) {
    if (mIsDisposed || mMoveProcessor == nullptr) {
        return;
    }
    mMoveProcessor->Update(deltaTime);
    CheckFlyBulletHit();
}

void Bullet::CheckFlyBulletHit() {
    if (mData->actorType != 1 || hideEffect || !CheckHitTarget()) {
        return;
    }
    if (engine::GameObject* go = effectGo.get()) {
        // The layer hides the object while leaving it active; deactivating it would run OnDisable
        // and unbind the view.
        CommonUtil::SetGameObjectLayer(go, "Hide");
    }
    hideEffect = true;
}

bool Bullet::CheckHitTarget() {
    const std::shared_ptr<Fighter> target = Target();
    const std::shared_ptr<Fighter> caster = Caster();
    const std::shared_ptr<FighterSkillStateData> skillState = mSkillState.lock();
    if (target == nullptr || caster == nullptr || skillState == nullptr || mAttackInfo == nullptr) {
        return false;
    }
    // This writes into the shared attack info, and the range below belongs to the caster's skill
    // state, so each test overwrites what an earlier user set there.
    mAttackInfo->rangeType = static_cast<int>(SkillRangeType::RangeType_Bullet);
    SkillHitRange& range = skillState->HitRange();
    range.Set(*caster, *target, *mAttackInfo, this);
    return range.CheckHitFighter(*target, mPosition, mData->targetLink);
}

std::vector<std::shared_ptr<Fighter>> Bullet::GetBeHitFighters() {
    const std::shared_ptr<Fighter> caster = Caster();
    const std::shared_ptr<FighterSkillStateData> skillState = mSkillState.lock();
    const std::shared_ptr<FighterManager> roster = caster != nullptr ? caster->FighterMgr() : nullptr;
    if (roster == nullptr || skillState == nullptr) {
        return {};
    }
    const std::shared_ptr<BattleBuff> buff = Buff();
    // The range is used as it was last set; nothing here rebuilds it for this bullet.
    return skillState->HitRange().GetSkillHitFighters(caster, buff != nullptr ? buff->Skill() : nullptr,
                                                      roster->mAllFighters, true, &mAlreadyHitList);
}

void Bullet::ProcessHitFighter() {
    // The local copy keeps the buff alive through the call: a hit that clears the bullets disposes
    // this one and resets mBattleBuff.
    if (const std::shared_ptr<BattleBuff> buff = mBattleBuff) {
        buff->PerformBullteAttackInfo(mAttackInfo, Target());
    }
}

void Bullet::Dispose() {
    if (mIsDisposed) {
        return;
    }
    mIsDisposed = true;
    const engine::Ref<BulletGoCtrl> ctrl = std::exchange(mCtrl, {});
    if (ctrl != nullptr) {
        // Unbound before recycling, so an OnDisable raised on the way into the pool finds no
        // bullet.
        ctrl->set_Bullet(nullptr);
    }
    mBattleBuff.reset();
    mAlreadyHitList.clear();
    if (engine::GameObject* go = effectGo.get(); go != nullptr && ResourceMgr::HasInstance()) {
        ResourceMgr::Instance().RecycleGO(kEffectPath, mData->effect, go);
    }
    effectGo.reset();
    // Read again: a full pool destroys the object with its components.
    if (ctrl != nullptr) {
        // Removed at once, so the next bullet to take the object from the pool does not find a
        // component that is about to vanish.
        engine::Object::DestroyImmediate(ctrl.get());
    }
}

} // namespace rpg
