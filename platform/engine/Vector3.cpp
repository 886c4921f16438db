#include "platform/engine/Vector3.h"

namespace engine {
namespace {

// Rodrigues' rotation of v about the unit axis k by angle radians.
Vector3 RotateAbout(Vector3 v, Vector3 k, float angle) {
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    return v * c + Vector3::Cross(k, v) * s + k * (Vector3::Dot(k, v) * (1.0f - c));
}

// The axis that turns unit vector a toward unit vector b; for opposite vectors any perpendicular.
Vector3 TurnAxis(Vector3 a, Vector3 b, float dot) {
    if (dot < -1.0f + 1e-6f) return Vector3::OrthoNormal(a);
    return Vector3::Cross(a, b).normalized();
}

} // namespace

Vector3 Vector3::MoveTowards(Vector3 current, Vector3 target, float maxDistanceDelta) noexcept {
    const Vector3 d = target - current;
    const float sq = d.sqrMagnitude();
    if (sq == 0.0f || (maxDistanceDelta >= 0.0f && sq <= maxDistanceDelta * maxDistanceDelta)) return target;
    return current + d / std::sqrt(sq) * maxDistanceDelta;
}

float Vector3::Angle(Vector3 from, Vector3 to) noexcept {
    const float denom = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
    if (denom < 1e-15f) return 0.0f;
    return std::acos(Mathf::Clamp(Dot(from, to) / denom, -1.0f, 1.0f)) * Mathf::Rad2Deg;
}

float Vector3::SignedAngle(Vector3 from, Vector3 to, Vector3 axis) noexcept {
    return Angle(from, to) * Mathf::Sign(Dot(axis, Cross(from, to)));
}

Vector3 Vector3::Project(Vector3 vector, Vector3 onNormal) noexcept {
    const float sq = onNormal.sqrMagnitude();
    if (sq < Mathf::Epsilon) return zero();
    return onNormal * (Dot(vector, onNormal) / sq);
}

Vector3 Vector3::ProjectOnPlane(Vector3 vector, Vector3 planeNormal) noexcept {
    const float sq = planeNormal.sqrMagnitude();
    if (sq < Mathf::Epsilon) return vector;
    return vector - planeNormal * (Dot(vector, planeNormal) / sq);
}

Vector3 Vector3::ClampMagnitude(Vector3 v, float maxLength) noexcept {
    const float sq = v.sqrMagnitude();
    if (sq > maxLength * maxLength) return v / std::sqrt(sq) * maxLength;
    return v;
}

Vector3 Vector3::OrthoNormal(Vector3 v) noexcept {
    // Build the perpendicular from the two largest components, which keeps it well conditioned.
    const float sq = v.sqrMagnitude();
    if (v.z * v.z > 0.5f * sq) {
        const float k = 1.0f / std::sqrt(v.y * v.y + v.z * v.z);
        return {0.0f, -v.z * k, v.y * k};
    }
    const float xy = v.x * v.x + v.y * v.y;
    if (xy == 0.0f) return right();
    const float k = 1.0f / std::sqrt(xy);
    return {-v.y * k, v.x * k, 0.0f};
}

Vector3 Vector3::Slerp(Vector3 a, Vector3 b, float t) noexcept {
    return SlerpUnclamped(a, b, Mathf::Clamp01(t));
}

Vector3 Vector3::SlerpUnclamped(Vector3 a, Vector3 b, float t) noexcept {
    const float la = a.magnitude();
    const float lb = b.magnitude();
    if (la < 1e-6f || lb < 1e-6f) return LerpUnclamped(a, b, t);
    const Vector3 ua = a / la;
    const Vector3 ub = b / lb;
    const float dot = Mathf::Clamp(Dot(ua, ub), -1.0f, 1.0f);
    if (dot > 1.0f - 1e-6f) return LerpUnclamped(a, b, t);
    const float length = la + (lb - la) * t;
    return RotateAbout(ua, TurnAxis(ua, ub, dot), std::acos(dot) * t) * length;
}

Vector3 Vector3::RotateTowards(Vector3 current, Vector3 target, float maxRadiansDelta,
                               float maxMagnitudeDelta) noexcept {
    const float lc = current.magnitude();
    const float lt = target.magnitude();
    if (lc < 1e-6f || lt < 1e-6f) return MoveTowards(current, target, maxMagnitudeDelta);
    const Vector3 uc = current / lc;
    const Vector3 ut = target / lt;
    const float length = Mathf::MoveTowards(lc, lt, maxMagnitudeDelta);
    const float dot = Mathf::Clamp(Dot(uc, ut), -1.0f, 1.0f);
    if (dot > 1.0f - 1e-6f) return ut * length;
    const float angle = std::acos(dot);
    if (maxRadiansDelta >= angle) return ut * length;
    return RotateAbout(uc, TurnAxis(uc, ut, dot), Mathf::Min(maxRadiansDelta, angle)) * length;
}

} // namespace engine
