// The logic-side pose of a battle object: where it stands, where it faces, how large it is and
// the shape it offers to hits. Fighters and bullets derive from it; the engine object that shows
// them follows it. Single-precision floats in world units and seconds, y up, left-handed
// (right = up x forward); no fixed point here.
#pragma once

#include "platform/engine/Matrix4x4.h"
#include "platform/engine/Quaternion.h"
#include "platform/engine/Vector3.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {
class Transform;
}

namespace rpg {

enum class LogicTransformHitType : int {
    Cylinder = 0,
    Box = 1,
    Sphere = 2,
};

struct InterpolateRecord {
    float time = 0.0f; // engine clock, seconds since start
    engine::Vector3 pos;
};

// A ring of the last few timed positions, for a smoothed follow of the logic position.
struct InterpolateCache {
    static constexpr int cache_size = 5;

    std::array<InterpolateRecord, cache_size> records{};
    int last = 0; // index of the newest record

    // Every record at time 0 with pos; the newest is index 0.
    void Init(engine::Vector3 pos) noexcept;
    void Reset(engine::Vector3 pos) noexcept;
    // The next record takes the engine clock's current time and pos.
    void Add(engine::Vector3 pos) noexcept;
    // True with the newest position when the newest record is not later than time (+ 0.001);
    // otherwise a blend from the first record old enough toward the newest, or the oldest
    // position when none is, and false.
    bool Interpolate(float time, engine::Vector3& pos) const noexcept;
};

// Owned by value inside its owner (a fighter or a bullet); a parent must outlive its use by the
// child. Main thread only.
class LogicTransform {
public:
    static constexpr float interpolate_position_delay = 0.066f;

    // At the origin facing +z, up +y, scale 1, layer 0, a cylinder of radius 0.5 and height 1.8,
    // keeping a horizontal look.
    LogicTransform();
    // The four values as given (the facing is not normalised); the rest as above.
    LogicTransform(engine::Vector3 position, engine::Vector3 forward, LogicTransformHitType hitType,
                   engine::Vector3 hitSize);
    virtual ~LogicTransform() = default;
    LogicTransform(const LogicTransform&) = default;
    LogicTransform& operator=(const LogicTransform&) = default;

    // --- plain properties: the field, nothing else (the matrices are not marked stale) ---
    [[nodiscard]] engine::Vector3 Position() const noexcept { return mPosition; }
    void set_Position(engine::Vector3 value) noexcept { mPosition = value; }
    [[nodiscard]] engine::Vector3 Forward() const noexcept { return mForward; }
    void set_Forward(engine::Vector3 value) noexcept { mForward = value; }
    [[nodiscard]] engine::Vector3 Up() const noexcept { return mUp; }
    void set_Up(engine::Vector3 value) noexcept { mUp = value; }
    [[nodiscard]] float Scale() const noexcept { return mScale; }
    void set_Scale(float value) noexcept { mScale = value; }
    [[nodiscard]] int Layer() const noexcept { return mLayer; }
    void set_Layer(int value) noexcept { mLayer = value; }
    [[nodiscard]] engine::Vector3 HitSize() const noexcept { return mHitSize; }
    void set_HitSize(engine::Vector3 value) noexcept { mHitSize = value; }
    [[nodiscard]] LogicTransformHitType HitType() const noexcept { return mHitType; }
    void set_HitType(LogicTransformHitType value) noexcept { mHitType = value; }
    [[nodiscard]] bool KeepHorizontalLook() const noexcept { return mKeepHorizontalLook; }
    void set_KeepHorizontalLook(bool value) noexcept { mKeepHorizontalLook = value; }
    [[nodiscard]] LogicTransform* Parent() const noexcept { return mParent; }

    // --- derived properties ---
    // Up x Forward, not normalised again.
    [[nodiscard]] engine::Vector3 Right() const noexcept { return engine::Vector3::Cross(mUp, mForward); }
    // Forward turned half a turn about the world up axis.
    [[nodiscard]] engine::Vector3 Back() const noexcept { return {-mForward.x, mForward.y, -mForward.z}; }
    [[nodiscard]] float HitRadius() const noexcept { return mHitSize.x; }
    [[nodiscard]] float HitHeight() const noexcept { return mHitSize.y; }
    // The engine's name of the layer; setting looks the number up by name (-1 when unknown).
    [[nodiscard]] std::string LayerName() const;
    void set_LayerName(std::string_view name);
    // In the parent's space with a parent, else the world pose.
    [[nodiscard]] engine::Vector3 LocalPosition() const noexcept;
    void set_LocalPosition(engine::Vector3 value);
    [[nodiscard]] engine::Vector3 LocalForward() const noexcept;
    void set_LocalForward(engine::Vector3 value);

    // --- pose operations (virtual in this order) ---
    // The smoothed follow: the engine transform goes to the history's position of a moment ago
    // and takes the facing and scale when they changed.
    virtual void UpdateTransform(engine::Transform* transform);
    // Stores the position and records it in the history; the matrices are stale.
    virtual void SetPosition(engine::Vector3 position);
    // The rotation is not kept: facing and up stay; only the matrices are marked stale.
    virtual void SetRotation(engine::Quaternion rotation);
    // Nothing when the facing is already within 0.001 per axis. Keeping a horizontal look, the
    // facing loses its vertical part and up is the world up (the up argument is ignored);
    // otherwise up, when given, is made perpendicular to the facing.
    virtual void LookForward(engine::Vector3 forward, engine::Vector3 up);
    virtual void SetScale(float s);

    // Nothing when the point is within 0.01 per axis of the position.
    void LookAt(engine::Vector3 point, engine::Vector3 up);
    // With keepWorldTransform the world pose stays and the local pose is derived; otherwise the
    // object moves onto the parent (local position zero, local facing +z).
    void SetParent(LogicTransform* parent, bool keepWorldTransform);
    // The world pose from the parent and the local pose.
    void UpdateFromParent();
    // The local pose from the parent and the world pose.
    void UpdateLocal();

    // --- space conversions (the matrices are rebuilt first when stale; they carry the scale) ---
    [[nodiscard]] engine::Vector3 TransformPoint(engine::Vector3 v) const noexcept;
    [[nodiscard]] engine::Vector3 TransformDirection(engine::Vector3 d) const noexcept;
    [[nodiscard]] engine::Vector3 InverseTransformPoint(engine::Vector3 v) const noexcept;
    [[nodiscard]] engine::Vector3 InverseTransformDirection(engine::Vector3 d) const noexcept;
    [[nodiscard]] const engine::Matrix4x4& LocalToWorld() const noexcept;
    // The zero matrix while the pose is singular (a facing without a horizontal part).
    [[nodiscard]] const engine::Matrix4x4& WorldToLocal() const noexcept;

    // --- hit tests: this object is the target, the other shape is in world space ---
    // A box centred on pos, its length size.z along the unit dir, its width size.x across it and
    // its height size.y centred on pos, against this object's span from its foot to its height
    // and a square footprint of half-side HitRadius.
    [[nodiscard]] bool CheckHitBox(engine::Vector3 pos, engine::Vector3 dir, engine::Vector3 size) const noexcept;
    // The same, with both sides of each comparison in whole 0.00001 units (half to even), so
    // that differences below that do not decide a hit.
    [[nodiscard]] bool CheckHitBoxUnscrict(engine::Vector3 pos, engine::Vector3 dir,
                                           engine::Vector3 size) const noexcept;
    // Measured from linkPos, a point on this object, instead of its position.
    [[nodiscard]] bool CheckHitBoxUnscrict(engine::Vector3 linkPos, engine::Vector3 pos, engine::Vector3 dir,
                                           engine::Vector3 size) const noexcept;
    [[nodiscard]] bool CheckHitCylinder(engine::Vector3 pos, float radius, float height) const noexcept;

    // Puts the engine transform on the pose at once and resets the history.
    void ForceSync(engine::Transform* transform);

    // Below 1e-5 long: zero.
    [[nodiscard]] static engine::Vector3 Normalize(engine::Vector3 v) noexcept;
    // Within tolerance on every axis.
    [[nodiscard]] static bool Near(engine::Vector3 a, engine::Vector3 b, float tolerance) noexcept;

    // --- fields ---
    bool mGoDirty = true;
    mutable bool mMatrixDirty = true;
    bool mPositionDirty = true;
    mutable engine::Matrix4x4 mLocalToWorld;
    mutable engine::Matrix4x4 mWorldToLocal;
    InterpolateCache mPositionCache;
    LogicTransform* mParent = nullptr;
    engine::Vector3 mLocalPosition;
    engine::Vector3 mLocalForward;
    bool mIsSettingFromParent = false;
    engine::Vector3 mPosition = engine::Vector3::zero();
    engine::Vector3 mForward = engine::Vector3::forward();
    engine::Vector3 mUp = engine::Vector3::up();
    float mScale = 1.0f;
    int mLayer = 0;
    engine::Vector3 mHitSize{0.5f, 1.8f, 0.0f};
    LogicTransformHitType mHitType = LogicTransformHitType::Cylinder;
    bool mKeepHorizontalLook = true;

private:
    void UpdateMatrix() const noexcept;
    void FixUpDir() noexcept;
    [[nodiscard]] bool HitBoxUnscrict(engine::Vector3 offset, engine::Vector3 dir, engine::Vector3 size) const noexcept;
};

} // namespace rpg
