/*
 * Keeps a logic pose that changes at once, while the engine transform trails it through a short
 * timed history. SetPosition, LookForward and SetScale only raise flags: the matrices are rebuilt
 * at the next conversion, and UpdateTransform later copies position, facing and scale to the
 * engine. A child stores both a world and a local pose, and a change to one rederives the other. A
 * parent keeps no list of children, so UpdateFromParent must be called on a child after its parent
 * moves. The hit tests work from the logic pose, not the delayed one, and do not read mHitType.
 */
#include "fighter/LogicTransform.h"

#include "foundation/NumericUtil.h"

#include "platform/engine/Layers.h"
#include "platform/engine/Mathf.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/engine/Vector4.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace rpg {

using engine::Vector3;

// --- InterpolateCache ---

void InterpolateCache::Init(Vector3 pos) noexcept {
    Reset(pos);
}

// Filling all the slots leaves no older position to blend from.
void InterpolateCache::Reset(Vector3 pos) noexcept {
    for (InterpolateRecord& record : records) {
        record = {0.0f, pos};
    }
    last = 0;
}

void InterpolateCache::Add(Vector3 pos) noexcept {
    // The slot after the newest holds the oldest record, so the ring overwrites that one.
    last = (last + 1) % cache_size;
    records[static_cast<std::size_t>(last)] = {engine::Time::time(), pos};
}

bool InterpolateCache::Interpolate(float time, Vector3& pos) const noexcept {
    const InterpolateRecord& newest = records[static_cast<std::size_t>(last)];
    if (newest.time <= time + 0.001f) {
        pos = newest.pos;
        return true;
    }
    // Walks from newer to older records. With records at 1.03, 1.06 and 1.09 and a time of 1.05,
    // the one at 1.03 is picked and t = 0.02 / 0.06, a third of the way to the newest. The divisor
    // cannot be zero, since the newest record is later than time and the picked one is not.
    for (int back = 1; back < cache_size; ++back) {
        const InterpolateRecord& record = records[static_cast<std::size_t>((last - back + cache_size) % cache_size)];
        if (record.time <= time) {
            const float t = engine::Mathf::Clamp01((time - record.time) / (newest.time - record.time));
            pos = record.pos + (newest.pos - record.pos) * t;
            return false;
        }
    }
    // Reached when all five records are later than time, as after many quick moves; the slot after
    // the newest is the oldest.
    pos = records[static_cast<std::size_t>((last + 1) % cache_size)].pos;
    return false;
}

// --- LogicTransform ---

LogicTransform::LogicTransform() {
    mPositionCache.Init(mPosition);
    UpdateMatrix();
}

LogicTransform::LogicTransform(Vector3 position, Vector3 forward, LogicTransformHitType hitType, Vector3 hitSize)
    : mPosition(position), mForward(forward), mHitSize(hitSize), mHitType(hitType) {
    mPositionCache.Init(mPosition);
    UpdateMatrix();
}

Vector3 LogicTransform::Normalize(Vector3 v) noexcept {
    const float length = v.magnitude();
    // The length limit avoids dividing by zero or by a length too small to give a direction.
    return length > 1e-5f ? v / length : Vector3::zero();
}

bool LogicTransform::Near(Vector3 a, Vector3 b, float tolerance) noexcept {
    return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance && std::fabs(a.z - b.z) <= tolerance;
}

std::string LogicTransform::LayerName() const {
    return engine::LayerMask::LayerToName(mLayer);
}

void LogicTransform::set_LayerName(std::string_view name) {
    mLayer = engine::LayerMask::NameToLayer(name);
}

Vector3 LogicTransform::LocalPosition() const noexcept {
    return mParent != nullptr ? mLocalPosition : mPosition;
}

// Without a parent the local pose is the world pose, so the value goes through SetPosition and
// enters the history as well.
void LogicTransform::set_LocalPosition(Vector3 value) {
    if (mParent == nullptr) {
        SetPosition(value);
        return;
    }
    mLocalPosition = value;
    UpdateFromParent();
}

Vector3 LogicTransform::LocalForward() const noexcept {
    return mParent != nullptr ? mLocalForward : mForward;
}

void LogicTransform::set_LocalForward(Vector3 value) {
    if (mParent == nullptr) {
        LookForward(value, Vector3::zero());
        return;
    }
    mLocalForward = value;
    UpdateFromParent();
}

void LogicTransform::UpdateTransform(engine::Transform* transform) {
    // The flags stay raised on null, so a transform passed later still receives the pending
    // changes.
    if (transform == nullptr) {
        return;
    }
    if (mPositionDirty) {
        Vector3 pos;
        // The flag stays up until the delayed time reaches the newest record, so the object keeps
        // gliding after the last SetPosition. A move at 10.00 is still being blended at 10.03 and
        // is finished at 10.07.
        mPositionDirty = !mPositionCache.Interpolate(engine::Time::time() - interpolate_position_delay, pos);
        transform->set_position(pos);
    }
    if (mGoDirty) {
        transform->LookAt(transform->position() + mForward, mUp);
        transform->set_localScale(Vector3(mScale, mScale, mScale));
        mGoDirty = false;
    }
}

void LogicTransform::SetPosition(Vector3 position) {
    mPosition = position;
    mPositionCache.Add(position);
    mMatrixDirty = true;
    mPositionDirty = true;
    if (mParent != nullptr && !mIsSettingFromParent) {
        UpdateLocal();
    }
}

void LogicTransform::SetRotation(engine::Quaternion) {
    mMatrixDirty = true;
    if (mParent != nullptr && !mIsSettingFromParent) {
        UpdateLocal();
    }
}

void LogicTransform::LookForward(Vector3 forward, Vector3 up) {
    if (mKeepHorizontalLook) {
        const Vector3 flat = Normalize(Vector3(forward.x, 0.0f, forward.z));
        // Straight up or down has no horizontal part: the facing stays, rather than turning into
        // the zero vector that hit boxes along it would reach past.
        if (flat == Vector3::zero() || Near(flat, mForward, 0.001f)) {
            return;
        }
        mForward = flat;
        mUp = Vector3::up();
    } else {
        if (Near(forward, mForward, 0.001f)) {
            return;
        }
        mForward = Normalize(forward);
        // A zero up means keep the current one. The limit is the square of the 1e-5 below which
        // Normalize would return zero.
        if (up.sqrMagnitude() >= 1e-10f) {
            mUp = Normalize(up);
        }
        FixUpDir();
    }
    mGoDirty = true;
    mMatrixDirty = true;
    if (mParent != nullptr && !mIsSettingFromParent) {
        UpdateLocal();
    }
}

// The local pose holds no scale, so a parented object needs no UpdateLocal here.
void LogicTransform::SetScale(float s) {
    mScale = s;
    mGoDirty = true;
    mMatrixDirty = true;
}

void LogicTransform::LookAt(Vector3 point, Vector3 up) {
    // A point this close gives no dependable direction, so the facing stays.
    if (Near(point, mPosition, 0.01f)) {
        return;
    }
    LookForward(Normalize(point - mPosition), up);
}

void LogicTransform::SetParent(LogicTransform* parent, bool keepWorldTransform) {
    mParent = parent;
    if (mParent == nullptr) {
        return;
    }
    if (keepWorldTransform) {
        UpdateLocal();
        return;
    }
    // Each of these setters refreshes the whole world pose, so the facing is final only after the
    // second, and the history gains two records.
    set_LocalPosition(Vector3::zero());
    set_LocalForward(Vector3::forward());
}

void LogicTransform::UpdateFromParent() {
    if (mParent == nullptr) {
        return;
    }
    // Without this guard SetPosition would call UpdateLocal, which would overwrite mLocalForward
    // from the old facing before LookForward reads it.
    mIsSettingFromParent = true;
    SetPosition(mParent->TransformPoint(mLocalPosition));
    LookForward(mParent->TransformDirection(mLocalForward), Vector3::zero());
    mIsSettingFromParent = false;
}

void LogicTransform::UpdateLocal() {
    if (mParent == nullptr) {
        return;
    }
    mLocalPosition = mParent->InverseTransformPoint(mPosition);
    // The matrix carries the parent's scale. Under a parent of scale 2 a unit facing is stored
    // with length 0.5, and UpdateFromParent brings it back to 1.
    mLocalForward = mParent->InverseTransformDirection(mForward);
}

// Const because it only refreshes the mutable cache. The scale goes into the axes but not into the
// position.
void LogicTransform::UpdateMatrix() const noexcept {
    const Vector3 right = Right();
    mLocalToWorld = engine::Matrix4x4(engine::Vector4(right * mScale, 0.0f), engine::Vector4(mUp * mScale, 0.0f),
                                      engine::Vector4(mForward * mScale, 0.0f), engine::Vector4(mPosition, 1.0f));
    mWorldToLocal = mLocalToWorld.inverse();
    mMatrixDirty = false;
}

const engine::Matrix4x4& LogicTransform::LocalToWorld() const noexcept {
    if (mMatrixDirty) {
        UpdateMatrix();
    }
    return mLocalToWorld;
}

const engine::Matrix4x4& LogicTransform::WorldToLocal() const noexcept {
    if (mMatrixDirty) {
        UpdateMatrix();
    }
    return mWorldToLocal;
}

Vector3 LogicTransform::TransformPoint(Vector3 v) const noexcept {
    return LocalToWorld().MultiplyPoint3x4(v);
}

Vector3 LogicTransform::TransformDirection(Vector3 d) const noexcept {
    return LocalToWorld().MultiplyVector(d);
}

Vector3 LogicTransform::InverseTransformPoint(Vector3 v) const noexcept {
    return WorldToLocal().MultiplyPoint3x4(v);
}

Vector3 LogicTransform::InverseTransformDirection(Vector3 d) const noexcept {
    return WorldToLocal().MultiplyVector(d);
}

void LogicTransform::FixUpDir() noexcept {
    const float d = std::fabs(Vector3::Dot(mForward, mUp));
    // Facing and up are nearly parallel here, so their cross product gives no usable side and
    // another axis must stand in. Facing straight up takes (0, 0, -1) as its up.
    if (d > 0.9999f) {
        if (Near(mForward, Vector3::up(), 1e-5f)) {
            mUp = Vector3::Cross(mForward, Vector3::right());
            return;
        }
        const Vector3 side = Vector3::Cross(Vector3::up(), mForward);
        mUp = Vector3::Cross(mForward, side);
    } else if (d > std::numeric_limits<float>::denorm_min()) {
        // Two cross products remove the part of up that lies along the facing: up (0, 0.8, 0.6)
        // with facing (0, 0, 1) becomes (0, 0.8, 0). An up already perpendicular skips this.
        const Vector3 side = Vector3::Cross(mUp, mForward);
        mUp = Vector3::Cross(mForward, side);
    }
}

bool LogicTransform::CheckHitBox(Vector3 pos, Vector3 dir, Vector3 size) const noexcept {
    const Vector3 o = mPosition - pos;
    const float r = HitRadius();
    const float h = HitHeight();
    // Adding h / 2 moves from the foot to the middle of the target, so centre distance is compared
    // with the sum of half heights. A foot at 0, h = 1.8 and a box 2 high centred on y = 1 give
    // 0.1 <= 1.9. The negated test makes NaN a miss.
    if (!(std::fabs(Vector3::Dot(o, mUp) + h / 2.0f) <= (size.y + h) / 2.0f)) {
        return false;
    }
    if (!(std::fabs(Vector3::Dot(o, dir)) <= size.z / 2.0f + r)) {
        return false;
    }
    return std::fabs(Vector3::Dot(o, Vector3::Cross(mUp, dir))) <= size.x / 2.0f + r;
}

namespace {

// One side of a tolerant comparison in whole 0.00001 units. 64 bits hold every finite float
// side of a battle field; NaN reads as 0 and compares equal, which the strict test refuses.
std::int64_t Units(float value) noexcept {
    return RoundToInt64(static_cast<double>(value * 100000.0f));
}

} // namespace

// Rounding lets near ties hit: a distance of 1.300004 against a reach of 1.3 is 130000 on both
// sides, where CheckHitBox would refuse it.
bool LogicTransform::HitBoxUnscrict(Vector3 o, Vector3 dir, Vector3 size) const noexcept {
    const float r = HitRadius();
    const float h = HitHeight();
    if (Units(std::fabs(Vector3::Dot(o, mUp) + h / 2.0f)) > Units((size.y + h) / 2.0f)) {
        return false;
    }
    if (Units(std::fabs(Vector3::Dot(o, dir))) > Units(size.z / 2.0f + r)) {
        return false;
    }
    return Units(std::fabs(Vector3::Dot(o, Vector3::Cross(mUp, dir)))) <= Units(size.x / 2.0f + r);
}

bool LogicTransform::CheckHitBoxUnscrict(Vector3 pos, Vector3 dir, Vector3 size) const noexcept {
    return HitBoxUnscrict(mPosition - pos, dir, size);
}

// The height span is still counted upward from the given point, so linkPos takes the place of the
// foot.
bool LogicTransform::CheckHitBoxUnscrict(Vector3 linkPos, Vector3 pos, Vector3 dir, Vector3 size) const noexcept {
    return HitBoxUnscrict(linkPos - pos, dir, size);
}

bool LogicTransform::CheckHitCylinder(Vector3 pos, float radius, float height) const noexcept {
    const Vector3 o = mPosition - pos;
    const float h = HitHeight();
    if (!(Vector3(o.x, 0.0f, o.z).magnitude() <= HitRadius() + radius)) {
        return false;
    }
    return std::fabs(o.y + h / 2.0f) <= (h + height) / 2.0f;
}

void LogicTransform::ForceSync(engine::Transform* transform) {
    if (transform != nullptr) {
        transform->set_position(mPosition);
        transform->LookAt(mPosition + mForward, mUp);
        transform->set_localScale(Vector3(mScale, mScale, mScale));
    }
    // Old records would otherwise be blended into the next move. This and the flags are reset even
    // for a null transform, so one passed to UpdateTransform later waits for a new change.
    mPositionCache.Reset(mPosition);
    mGoDirty = false;
    mPositionDirty = false;
}

} // namespace rpg
