// A projectile fired by a buff at one target. Its logic side counts logic frames to the hit,
// chosen by the caster-to-target distance, and to the end of its flight; its view side flies
// the effect object every rendered frame and hides it on arrival. The hit never waits for the
// view: a battle without presentation hits at the same frames.
#pragma once

#include "fighter/LogicTransform.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Vector3.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace rpg {

class BattleBuff;
class Bullet;
class BulletData;
class BulletGoCtrl;
class Fighter;
class FighterSkillStateData;
class SkillActionAttackInfo;

// The view-rate mover: an initial velocity, an acceleration phase, one re-aim at its end, then
// homing at constant speed on the target point. Per rendered frame; the frame time is not used.
class BulletMoveProcessor {
public:
    static constexpr float bullet_throw_speed = 10.0f;
    static constexpr float bullet_throw_gravity = 13.0f;

    // The bullet owns the mover.
    BulletMoveProcessor(Bullet& bullet, float moveSpeed);

    // Velocity and acceleration per rendered frame from the row, the acceleration frames, a look
    // at the target point; without acceleration frames homing starts at once.
    void InitMoveData();
    void Update(float deltaTime);

    [[nodiscard]] bool Enabled() const noexcept { return mEnabled; }
    [[nodiscard]] bool TraceTarget() const noexcept { return mTraceTarget; }
    [[nodiscard]] engine::Vector3 Velocity() const noexcept { return mVelocity; }

    float bullet_move_speed_perFrame = 0.0f; // kept, not read
    Bullet* mBullet;
    bool mEnabled = false;
    engine::Vector3 mVelocity = engine::Vector3::zero();
    engine::Vector3 mAcceleration = engine::Vector3::zero();
    bool mToward = false; // never set
    bool mTraceTarget = false;
    int mLeftAccelerationFrame = 0;
};

// Owned by the caster's bullet manager. The caster and the target are held weakly: one that is
// gone reads as none. The buff is held until the bullet is disposed: a bullet whose buff has
// stopped still performs its attack at its hurt frame (the attack event and the mark, without
// damage), as peers replaying the battle do.
class Bullet final : public LogicTransform, public std::enable_shared_from_this<Bullet> {
public:
    static inline const std::string kEffectPath = "Assets/Content/Prefabs/Effects";

    // The pose, the life and hurt frames and the mover, then the view object when the caster has
    // a view and the pool gives an instance. The row comes from the preparation cache.
    static std::shared_ptr<Bullet> Create(const std::shared_ptr<Fighter>& owner, const std::shared_ptr<Fighter>& target,
                                          std::shared_ptr<SkillActionAttackInfo> attackInfo,
                                          const std::shared_ptr<BattleBuff>& buff);
    Bullet(const std::shared_ptr<Fighter>& owner, const std::shared_ptr<Fighter>& target,
           std::shared_ptr<SkillActionAttackInfo> attackInfo, const std::shared_ptr<BattleBuff>& buff);
    ~Bullet() override;
    Bullet(const Bullet&) = delete;
    Bullet& operator=(const Bullet&) = delete;

    // Stores the position alone: a bullet keeps no position history.
    void SetPosition(engine::Vector3 position) override;

    // One logic step: the hurt frame counts down and on reaching 0 the buff performs the hit and
    // the bullet dies; else the life counts down and the bullet dies unhit at 0.
    void Update(float deltaTime);
    // One rendered frame: the mover, then the arrival test.
    void FrameUpdate(float deltaTime);
    // The bullet box, rebuilt from the attack as a bullet range, touches the target's link point.
    [[nodiscard]] bool CheckHitTarget();
    // At most the one fighter of the caster's roster nearest to the box centre.
    [[nodiscard]] std::vector<std::shared_ptr<Fighter>> GetBeHitFighters();
    // The buff performs the bullet's attack on the target; a stopped buff reports it without damage.
    void ProcessHitFighter();
    // Once: the view unbound, the buff and the except list dropped, the effect object back to its
    // pool, the view component destroyed.
    void Dispose();
    // Hides the effect (layer "Hide") the first time the bullet box reaches the target.
    void CheckFlyBulletHit();
    // Unbinds the view component, which keeps flying nothing.
    void UnbindCtrl() noexcept { mCtrl.reset(); }

    [[nodiscard]] std::shared_ptr<Fighter> Caster() const { return mFighter.lock(); }
    [[nodiscard]] std::shared_ptr<Fighter> Target() const { return mTarget.lock(); }
    [[nodiscard]] const std::shared_ptr<BattleBuff>& Buff() const noexcept { return mBattleBuff; }
    [[nodiscard]] bool IsDisposed() const noexcept { return mIsDisposed; }
    [[nodiscard]] const std::shared_ptr<rpg::BulletData>& BulletData() const noexcept { return mData; }
    [[nodiscard]] const std::shared_ptr<SkillActionAttackInfo>& AttackInfo() const noexcept { return mAttackInfo; }
    // The target's link point plus the row's target offset; the start-time target point without
    // a target.
    [[nodiscard]] engine::Vector3 TargetPosition() const;
    [[nodiscard]] BulletGoCtrl* Ctrl() const noexcept;
    [[nodiscard]] BulletMoveProcessor* MoveProcessor() const noexcept { return mMoveProcessor.get(); }
    [[nodiscard]] engine::GameObject* EffectGo() const noexcept { return effectGo.get(); }
    [[nodiscard]] int LeftFrame() const noexcept { return mLeftFrame; }
    [[nodiscard]] int HurtFrame() const noexcept { return mHurtFrame; }
    [[nodiscard]] bool HideEffect() const noexcept { return hideEffect; }
    // Puts the view object on the logic pose.
    void SyncCtrlPose();

private:
    // The view object from the pool, bound, posed, on the "FX" layer, active and unparented.
    void AttachView(const Fighter& owner);

    std::weak_ptr<Fighter> mFighter;
    std::weak_ptr<FighterSkillStateData> mSkillState;
    std::shared_ptr<SkillActionAttackInfo> mAttackInfo;
    std::shared_ptr<rpg::BulletData> mData;
    engine::Ref<BulletGoCtrl> mCtrl;
    int mLeftFrame = 0;
    engine::Vector3 mStartOffset = engine::Vector3::zero();
    engine::Vector3 mTargetOffset = engine::Vector3::zero();
    std::unique_ptr<BulletMoveProcessor> mMoveProcessor;
    std::vector<std::shared_ptr<Fighter>> mAlreadyHitList; // stays empty
    engine::Ref<engine::GameObject> effectGo;
    std::shared_ptr<BattleBuff> mBattleBuff;
    int mHurtFrame = 0;
    bool hideEffect = false;
    std::weak_ptr<Fighter> mTarget;
    bool mIsDisposed = false;
};

} // namespace rpg
