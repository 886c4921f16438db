// The frame events that bring fighters into the field (summon and clone) and the skill movement
// of the owner with its fall.
#include "skills/BattleBuff.h"

#include "actors/ActorData.h"
#include "battle/BaseBattle.h"
#include "battle/BattleField.h"
#include "fighter/Fighter.h"
#include "fighter/FighterEvents.h"
#include "fighter/FighterStateData.h"
#include "fighter/SkillMoveProcessor.h"
#include "foundation/Constants.h"
#include "foundation/DebugHelper.h"
#include "foundation/ECoreEventType.h"
#include "foundation/EventMgr.h"
#include "foundation/Fix64.h"
#include "foundation/FixVector3.h"
#include "foundation/StringUtil.h"
#include "presentation/FighterGoCtrl.h"
#include "skills/BaseSkill.h"
#include "skills/FighterBuffManager.h"
#include "skills/FighterSkillStateData.h"
#include "skills/SkillActionFrameEvent.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Layers.h"
#include "platform/engine/Quaternion.h"
#include "platform/engine/Transform.h"
#include "platform/engine/Vector3.h"

#include <cmath>
#include <cstdint>
#include <memory>

namespace rpg {

namespace {

// The fixed-point 0.01 of the move parameters (raw 40, slightly below 0.01).
constexpr Fix64 kHundredth = Fix64(0.01f);
// Speeds, accelerations and distances of skill moves are all scaled by this factor, so a build
// whose float conversion gave another raw value stops here.
static_assert(kHundredth.RawValue() == 40);

// The moveType values that start a move; SkillMove ignores all others. Only the upward one also
// has an end step, the fall in SkillMoveEnd.
constexpr int kMoveTurned = 2;
constexpr int kMoveToTarget = 3;
constexpr int kMoveUp = 4;

// Equal to zero within 0.01 on each component.
bool NearZero(const engine::Vector3& v) noexcept {
    // The bounds are inclusive and each component is tested alone, so (0, 0.005, 0) counts as zero
    // and (0, 0.02, 0) does not.
    return std::fabs(v.x) <= 0.01f && std::fabs(v.y) <= 0.01f && std::fabs(v.z) <= 0.01f;
}

// A registered summon that still exists; a destroyed one cannot take the field again.
std::shared_ptr<Fighter> LiveSummon(const std::shared_ptr<BaseSkill>& skill, std::int32_t npcId, std::int32_t npcPos) {
    // No skill, no registered summon and a destroyed summon all come back as null, so callers need
    // a single check.
    std::shared_ptr<Fighter> summon = skill != nullptr ? skill->PopSummonActor(npcId, npcPos) : nullptr;
    return summon != nullptr && !summon->IsDestroy ? summon : nullptr;
}

// The owner's skill mover, when its casting state has one.
SkillMoveProcessor* OwnerMover(Fighter& owner) {
    // The pointer is borrowed from the casting state and must not be kept beyond the current call.
    const std::shared_ptr<FighterSkillStateData>& cast = owner.StateData().SkillStateData();
    return cast != nullptr ? cast->MoveProcessor() : nullptr;
}

} // namespace

// Puts a summon already registered with the skill on the field. It returns true on every path,
// also when ids, skill, field or summon are missing and nothing is spawned.
bool BattleBuff::Summon(const SkillActionFrameEvent& event) {
    const std::int32_t npcPos = event.GetN("npcPos");
    const std::int32_t npcId = event.GetN("npcId");
    if (npcPos <= 0 || npcId <= 0 || mSkill == nullptr) {
        return true;
    }
    // Not read again: the strong reference keeps the owner alive to the end, since mFighter is
    // still used between calls into the battle and the field.
    const std::shared_ptr<Fighter> owner = mFighter->weak_from_this().lock();
    const std::shared_ptr<BattleField> field = mFighter->CurrentBattleField();
    const std::shared_ptr<Fighter> summon = LiveSummon(mSkill, npcId, npcPos);
    if (summon == nullptr || summon->Actor() == nullptr || field == nullptr) {
        return true;
    }
    // The level is set before Spawn, so the summon enters with it. Without a battle it keeps the
    // level it has.
    if (const std::shared_ptr<BaseBattle> battle = mFighter->Battle()) {
        summon->Actor()->set_Level(battle->CurLevelMonsterLv());
    }
    engine::Vector3 pos;
    engine::Vector3 rot;
    // The slot comes from the summon's own position value; the event's npcPos only served to find
    // the summon. The call fills pos and rot, the latter as Euler angles.
    field->GetFieldSummonPos(summon->PositionValue(), pos, rot);
    const engine::Quaternion rotation = engine::Quaternion::Euler(rot);
    summon->Spawn(pos, engine::Vector3::forward(), rotation, true);
    summon->SetRotation(rotation);
    // Asked for after Spawn and allowed to be null; a summon without a game object simply gets no
    // layer.
    if (engine::GameObject* go = summon->Go()) {
        go->set_layer(engine::LayerMask::NameToLayer("Fighter"));
    }
    return true;
}

// Replaces the owner by a clone. Everything that can fail is checked first, then the clone is
// prepared and spawned, and only then is the owner removed and disposed. It returns true on every
// path.
bool BattleBuff::Clone(const SkillActionFrameEvent& event) {
    const std::int32_t npcId = event.GetN("npcId");
    const std::int32_t npcPos = event.GetN("npcPos");
    const engine::Vector3 position = StringUtil::convertVector3(event.GetStr("position"));
    const engine::Vector3 rotation = StringUtil::convertVector3(event.GetStr("rotation"));
    const std::int32_t effect = event.GetN("effect");
    if (npcId <= 0 || npcPos <= 0) {
        return true;
    }
    // The owner is disposed below, which clears its buffs: owner, field and this buff are held
    // to the end.
    const std::shared_ptr<Fighter> owner = mFighter->weak_from_this().lock();
    // Null when the owner's list does not contain this buff; then nothing is held here.
    const std::shared_ptr<BattleBuff> self = HeldByOwner();
    const std::shared_ptr<BattleField> field = mFighter->CurrentBattleField();
    std::shared_ptr<Fighter> clone;
    // With a skill the clone can only be one of its summons. The rage clone is considered only for
    // a buff without a skill whose id is the actor's RageId.
    if (mSkill != nullptr) {
        clone = LiveSummon(mSkill, npcId, npcPos);
    } else if (const std::shared_ptr<ActorData>& actor = mFighter->Actor();
               actor != nullptr && BuffId() == actor->RageId()) {
        clone = mFighter->RageCloneBoss();
        if (clone != nullptr && clone->IsDestroy) {
            clone.reset();
        }
    }
    // The last exit that leaves the owner in place. The clone's state data is tested here because
    // it is dereferenced after Spawn.
    if (clone == nullptr || field == nullptr || clone->mStateData == nullptr) {
        return true;
    }
    if (clone->Actor() != nullptr && mFighter->Actor() != nullptr) {
        clone->Actor()->set_Level(mFighter->Actor()->Level());
        clone->Actor()->set_IsBoss(true);
    }
    // Set before Spawn, so both values are already in place while it runs.
    clone->mBornEffectId = effect;
    clone->bIsCloned = true;
    engine::Vector3 fieldPos;
    engine::Vector3 fieldRot;
    field->GetFieldSummonPos(npcPos, fieldPos, fieldRot);
    // Rotation and position fall back to the field slot independently: a rotation of (0, 90, 0)
    // with a position of (0, 0, 0) gives the configured facing at the slot's place. An event
    // therefore cannot ask for the exact origin.
    const engine::Quaternion turn = engine::Quaternion::Euler(NearZero(rotation) ? fieldRot : rotation);
    clone->Spawn(NearZero(position) ? fieldPos : position, engine::Vector3::forward(), turn, true);
    clone->SetRotation(turn);
    // Must be copied before the owner is disposed below, as it is read from the owner's state.
    clone->StateData().IsRageStatus = mFighter->StateData().IsRageStatus;
    if (owner != nullptr && mFighter->Battle() != nullptr) {
        field->RemoveFighter(owner);
    }
    mFighter->Dispose();
    Stop();
    // Sent last, so listeners find the clone spawned and the old owner already disposed.
    EventMgr::DispatchEvent(FighterEvent(ECoreEventType::EID_CLONE_NEW_BOSS, clone));
    return true;
}

// Turns the event's numbers into a start speed, an acceleration and a destination for the owner's
// mover. The result is notMuted on every path, whether or not a move starts.
bool BattleBuff::SkillMove(const SkillActionFrameEvent& event, bool notMuted) {
    const int moveType = event.GetN("moveType");
    // Speed, acceleration and distance are configured in hundredths: a moveDist of 500 becomes
    // just under 5. The orientation is an angle and is not scaled.
    const Fix64 initSpeed = Fix64(event.GetN("initSpeed")) * kHundredth;
    const Fix64 acceleration = Fix64(event.GetN("acceleration")) * kHundredth;
    const Fix64 distance = Fix64(event.GetN("moveDist")) * kHundredth;
    const Fix64 orientation = Fix64(event.GetN("moveOrientation"));
    const std::shared_ptr<Fighter> owner = mFighter->weak_from_this().lock();
    SkillMoveProcessor* mover = OwnerMover(*mFighter);
    // Checked before the switch, so an owner without a mover is not turned either.
    if (mover == nullptr) {
        return notMuted;
    }
    const FixVector3 start(mFighter->Position());
    FixVector3 dest;
    switch (moveType) {
    case kMoveTurned: {
        FixVector3 euler(mFighter->EulerAngle());
        euler.y = euler.y + orientation;
        const engine::Quaternion turn = engine::Quaternion::Euler(euler.ToVector3());
        // Has to precede the reading of the view's forward below. An owner at yaw 30 with an
        // orientation of 90 is turned to 120 and moves that way.
        mFighter->SetRotation(turn);
        // The logic facing stays; the view's turned facing gives the direction (without a view,
        // the same turn of the world forward).
        const FighterGoCtrl* ctrl = mFighter->Ctrl();
        const engine::Vector3 forward =
            ctrl != nullptr ? ctrl->transform()->forward() : turn * engine::Vector3::forward();
        dest = start + FixVector3(forward) * distance;
        break;
    }
    case kMoveToTarget: {
        const std::shared_ptr<Fighter> target = mTarget.lock();
        if (target == nullptr) {
            DebugHelper::LogError("buff {0}: frame event {1} moves to a main target it does not have", BuffId(),
                                  static_cast<int>(SkillActionFrameEventType::FE_Move));
            return notMuted;
        }
        // The offset follows the target's facing, not the line between the two: a positive
        // distance ends in front of the target, a negative one behind it, and 0 on its position.
        dest = FixVector3(target->Position()) + FixVector3(target->Forward()) * distance;
        break;
    }
    case kMoveUp: dest = start + FixVector3::Up() * distance; break;
    default: return notMuted;
    }
    mover->Start(initSpeed, acceleration, dest);
    return notMuted;
}

// Ends an upward move by letting the owner fall; the other move types need nothing here.
void BattleBuff::SkillMoveEnd(const SkillActionFrameEvent& event) {
    if (event.GetN("moveType") != kMoveUp) {
        return;
    }
    const std::shared_ptr<Fighter> owner = mFighter->weak_from_this().lock();
    SkillMoveProcessor* mover = OwnerMover(*mFighter);
    if (mover == nullptr) {
        return;
    }
    // Only the height is replaced, so the fall is straight down from where the owner is now,
    // starting at speed zero and accelerated by gravity.
    FixVector3 floor(mFighter->Position());
    floor.y = Fix64(mFighter->FloorY());
    mover->Start(Fix64::Zero, Fix64(Constants::gravity), floor);
}

// Finds the shared pointer that owns this buff by comparing addresses in the owner's buff list.
// Clone keeps the result so that clearing the list cannot destroy the buff while it runs.
std::shared_ptr<BattleBuff> BattleBuff::HeldByOwner() const {
    if (const std::shared_ptr<FighterBuffManager>& buffs = mFighter->BuffMgr()) {
        for (const std::shared_ptr<BattleBuff>& buff : buffs->GetBuffList()) {
            if (buff.get() == this) {
                return buff;
            }
        }
    }
    return nullptr;
}

} // namespace rpg
