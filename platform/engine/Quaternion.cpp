/*
 * Converts rotations between Euler angles, axis and angle, basis vectors and quaternions, and
 * blends between them. LookRotation builds a basis for QuaternionFromBasis, or falls back to
 * FromToRotation when its up vector gives no side direction. Slerp and RotateTowards both go
 * through SlerpUnclamped, which hands close rotations to the same normalised blend the Lerp pair
 * uses. No function keeps state between calls.
 */
#include "platform/engine/Quaternion.h"

namespace engine {
namespace {

// Below this cosine of the pitch the yaw and roll axes are treated as aligned. It balances
// the float noise of the matrix terms (~6e-8 / cos) against the folded roll (~cos).
constexpr double kGimbalCos = 3e-4;

// Wraps into [0, 360): fmod keeps the sign, so -30 becomes 330.
float NormalizeDegrees(double deg) {
    deg = std::fmod(deg, 360.0);
    if (deg < 0.0) deg += 360.0;
    float f = static_cast<float>(deg + 0.0); // + 0.0 turns -0 into 0
    // A tiny negative such as -1e-9 becomes just under 360 in double and rounds to 360 in float,
    // outside the range.
    if (f >= 360.0f) f = 0.0f;
    return f;
}

Quaternion Scaled(Quaternion q, float s) {
    return {q.x * s, q.y * s, q.z * s, q.w * s};
}

Quaternion NlerpUnclamped(Quaternion a, Quaternion b, float t) {
    if (Quaternion::Dot(a, b) < 0.0f) b = Scaled(b, -1.0f);
    return Quaternion::Normalize(
        {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t});
}

} // namespace

Quaternion Quaternion::Euler(float xDeg, float yDeg, float zDeg) noexcept {
    // A quaternion holds the sine and cosine of half the turn: y = 90 alone gives (0, 0.707, 0,
    // 0.707).
    const float hx = xDeg * Mathf::Deg2Rad * 0.5f;
    const float hy = yDeg * Mathf::Deg2Rad * 0.5f;
    const float hz = zDeg * Mathf::Deg2Rad * 0.5f;
    const Quaternion qx(std::sin(hx), 0.0f, 0.0f, std::cos(hx));
    const Quaternion qy(0.0f, std::sin(hy), 0.0f, std::cos(hy));
    const Quaternion qz(0.0f, 0.0f, std::sin(hz), std::cos(hz));
    return qy * qx * qz;
}

Vector3 Quaternion::eulerAngles() const noexcept {
    // Terms of the rotation matrix R = Ry * Rx * Rz, in double; s tolerates a non-unit quaternion.
    const double qx = x, qy = y, qz = z, qw = w;
    const double n = qx * qx + qy * qy + qz * qz + qw * qw;
    if (n == 0.0) return Vector3::zero();
    const double s = 2.0 / n;
    const double m00 = 1.0 - s * (qy * qy + qz * qz);
    const double m02 = s * (qx * qz + qw * qy);
    const double m10 = s * (qx * qy + qw * qz);
    const double m11 = 1.0 - s * (qx * qx + qz * qz);
    const double m12 = s * (qy * qz - qw * qx);
    const double m20 = s * (qx * qz - qw * qy);
    const double m22 = 1.0 - s * (qx * qx + qy * qy);
    const double cosX = std::sqrt(m02 * m02 + m22 * m22);
    // cosX is never negative, so pitch stays within -90 to 90 before wrapping; Euler(100, 0, 0)
    // reads back as (80, 180, 180), the same rotation.
    const double rx = std::atan2(-m12, cosX);
    double ry, rz;
    if (cosX > kGimbalCos) {
        ry = std::atan2(m02, m22);
        rz = std::atan2(m10, m11);
    } else {
        // With cosX near 0 the terms used above are mostly noise, while m00 and m20 still hold the
        // combined turn: Euler(90, 50, 20) reads back as (90, 30, 0).
        ry = std::atan2(-m20, m00);
        rz = 0.0;
    }
    constexpr double toDeg = 180.0 / 3.14159265358979323846;
    return {NormalizeDegrees(rx * toDeg), NormalizeDegrees(ry * toDeg), NormalizeDegrees(rz * toDeg)};
}

Quaternion Quaternion::AngleAxis(float angleDeg, Vector3 axis) noexcept {
    const float m = axis.magnitude();
    if (m < 1e-6f) return identity();
    const float h = angleDeg * Mathf::Deg2Rad * 0.5f;
    // Dividing by the length here normalises the axis, so callers may pass one of any length from
    // 1e-6 up.
    const float s = std::sin(h) / m;
    return {axis.x * s, axis.y * s, axis.z * s, std::cos(h)};
}

void Quaternion::ToAngleAxis(float& angleDeg, Vector3& axis) const noexcept {
    const Quaternion q = normalized();
    // Rounding can push w just past 1, which would make acos and the square root below return NaN.
    const float cw = Mathf::Clamp(q.w, -1.0f, 1.0f);
    angleDeg = 2.0f * std::acos(cw) * Mathf::Rad2Deg;
    const float s = std::sqrt(1.0f - cw * cw);
    // s is the sine of the half angle; near 0 or 360 degrees it is too small to divide by, and any
    // axis will do.
    if (s < 1e-6f)
        axis = Vector3::right();
    else
        axis = Vector3(q.x / s, q.y / s, q.z / s);
}

Quaternion internal::QuaternionFromBasis(Vector3 r, Vector3 u, Vector3 f) noexcept {
    // Columns r, u, f; the branch on the largest diagonal term keeps the square root well away from 0.
    const float m00 = r.x, m10 = r.y, m20 = r.z;
    const float m01 = u.x, m11 = u.y, m21 = u.z;
    const float m02 = f.x, m12 = f.y, m22 = f.z;
    const float trace = m00 + m11 + m22;
    Quaternion q;
    // In each branch s is four times the component taken as 0.25 * s, and the others are divided
    // by it. The identity has trace 3, so s = 4 and w = 1; a half turn about up has trace -1 and w
    // = 0, so y is solved first instead.
    if (trace > 0.0f) {
        const float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        const float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        const float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        const float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return Quaternion::Normalize(q);
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 upwards) noexcept {
    const Vector3 f = forward.normalized();
    if (f == Vector3::zero()) return identity();
    const Vector3 r = Vector3::Cross(upwards, f);
    if (r.sqrMagnitude() < 1e-12f) return FromToRotation(Vector3::forward(), f);
    const Vector3 rn = r.normalized();
    // f and rn are perpendicular unit vectors, so their cross product is already a unit up vector.
    return internal::QuaternionFromBasis(rn, Vector3::Cross(f, rn), f);
}

Quaternion Quaternion::FromToRotation(Vector3 from, Vector3 to) noexcept {
    const Vector3 a = from.normalized();
    const Vector3 b = to.normalized();
    if (a.sqrMagnitude() == 0.0f || b.sqrMagnitude() == 0.0f) return identity();
    const float d = Vector3::Dot(a, b);
    if (d >= 1.0f - 1e-6f) return identity();
    // Near opposite, the cross product and s below both approach 0 and give no usable axis; w = 0
    // makes a half turn.
    if (d <= -1.0f + 1e-6f) {
        const Vector3 axis = Vector3::OrthoNormal(a);
        return {axis.x, axis.y, axis.z, 0.0f};
    }
    const Vector3 c = Vector3::Cross(a, b);
    // s is twice the cosine of the half angle, which turns the cross product into axis times
    // half-angle sine without trigonometry. For perpendicular vectors d = 0, s = 1.414 and w =
    // 0.707, a 90 degree turn.
    const float s = std::sqrt((1.0f + d) * 2.0f);
    return Normalize({c.x / s, c.y / s, c.z / s, s * 0.5f});
}

// Conjugate over squared length, so it also inverts non-unit quaternions; a zero one gives zero,
// not the identity.
Quaternion Quaternion::Inverse(Quaternion q) noexcept {
    const float n = Dot(q, q);
    const float k = n > 0.0f ? 1.0f / n : 0.0f;
    return {-q.x * k, -q.y * k, -q.z * k, q.w * k};
}

float Quaternion::Angle(Quaternion a, Quaternion b) noexcept {
    const float d = Dot(a, b);
    // Unit quaternions less than about 0.16 degrees apart count as equal; RotateTowards relies on
    // this 0 to finish on its target.
    if (d > 0.999999f) return 0.0f;
    return std::acos(Mathf::Min(Mathf::Abs(d), 1.0f)) * 2.0f * Mathf::Rad2Deg;
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) noexcept {
    return SlerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quaternion Quaternion::SlerpUnclamped(Quaternion a, Quaternion b, float t) noexcept {
    float d = Dot(a, b);
    if (d < 0.0f) {
        // q and -q are the same rotation, so flipping one selects the shorter arc.
        b = Scaled(b, -1.0f);
        d = -d;
    }
    // Close rotations: the arc is nearly straight and sin(theta) would lose precision.
    if (d > 0.9995f) return NlerpUnclamped(a, b, t);
    const float theta = std::acos(Mathf::Min(d, 1.0f));
    const float sinTheta = std::sin(theta);
    // d is at most 0.9995 here, so sinTheta stays above 0.03. At t = 0 the weights are 1 and 0.
    const float wa = std::sin((1.0f - t) * theta) / sinTheta;
    const float wb = std::sin(t * theta) / sinTheta;
    return Normalize({a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb});
}

Quaternion Quaternion::Lerp(Quaternion a, Quaternion b, float t) noexcept {
    return NlerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quaternion Quaternion::LerpUnclamped(Quaternion a, Quaternion b, float t) noexcept {
    return NlerpUnclamped(a, b, t);
}

Quaternion Quaternion::RotateTowards(Quaternion from, Quaternion to, float maxDegreesDelta) noexcept {
    const float angle = Angle(from, to);
    // Also avoids dividing by zero below. Otherwise the step is a fraction of the arc: 30 of 90
    // degrees gives t = 1/3, and a negative delta turns away from the target.
    if (angle == 0.0f) return to;
    return SlerpUnclamped(from, to, Mathf::Min(1.0f, maxDegreesDelta / angle));
}

Quaternion Quaternion::Normalize(Quaternion q) noexcept {
    const float m = std::sqrt(Dot(q, q));
    // Components below about 1e-23 square to 0 in float, so such quaternions become the identity
    // too.
    if (m < 1e-30f) return identity();
    return Scaled(q, 1.0f / m);
}

} // namespace engine
