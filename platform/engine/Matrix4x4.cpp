/*
 * Builds, multiplies, inverts and takes apart 4x4 matrices for object transforms and camera
 * projections. The builders start from the all-zero default matrix and write just the elements
 * that matter. Determinant and inverse share one cofactor pass in double and narrow to float at
 * the end. Rotation and scale are read back from the three upper-left columns, which TRS fills
 * with scaled axes.
 */
#include "platform/engine/Matrix4x4.h"

namespace engine {

Matrix4x4 Matrix4x4::TRS(Vector3 t, Quaternion q, Vector3 s) noexcept {
    // Expects a unit quaternion; another length would distort the axes. For 90 degrees about z, z
    // and w are about 0.7071, so zz and wz are 1: m00 becomes 0 and m10 becomes 1, turning x into
    // y.
    const float x2 = q.x * 2.0f, y2 = q.y * 2.0f, z2 = q.z * 2.0f;
    const float xx = q.x * x2, yy = q.y * y2, zz = q.z * z2;
    const float xy = q.x * y2, xz = q.x * z2, yz = q.y * z2;
    const float wx = q.w * x2, wy = q.w * y2, wz = q.w * z2;
    Matrix4x4 m;
    // Each column takes one scale component, which is what makes scaling act before rotation.
    m.m00 = (1.0f - (yy + zz)) * s.x;
    m.m10 = (xy + wz) * s.x;
    m.m20 = (xz - wy) * s.x;
    m.m01 = (xy - wz) * s.y;
    m.m11 = (1.0f - (xx + zz)) * s.y;
    m.m21 = (yz + wx) * s.y;
    m.m02 = (xz + wy) * s.z;
    m.m12 = (yz - wx) * s.z;
    m.m22 = (1.0f - (xx + yy)) * s.z;
    m.m03 = t.x;
    m.m13 = t.y;
    m.m23 = t.z;
    m.m33 = 1.0f;
    return m;
}

Matrix4x4 Matrix4x4::Perspective(float fovDeg, float aspect, float zNear, float zFar) noexcept {
    // fovDeg is the full vertical angle, hence the half: 60 degrees gives 1 / tan(30°), about
    // 1.732.
    const float cot = 1.0f / std::tan(fovDeg * Mathf::Deg2Rad * 0.5f);
    // Negative when zNear < zFar. With 1 and 3, m22 is -2 and m23 is -3: view z = -1 gives -1 / 1
    // = -1, and z = -3 gives 3 / 3 = 1.
    const float depth = zNear - zFar;
    Matrix4x4 m;
    m.m00 = cot / aspect;
    m.m11 = cot;
    m.m22 = (zFar + zNear) / depth;
    m.m23 = 2.0f * zFar * zNear / depth;
    // Copies -z into w, so the later divide shrinks distant points; m33 must stay 0.
    m.m32 = -1.0f;
    return m;
}

Matrix4x4 Matrix4x4::Ortho(float left, float right, float bottom, float top, float zNear, float zFar) noexcept {
    Matrix4x4 m;
    m.m00 = 2.0f / (right - left);
    m.m11 = 2.0f / (top - bottom);
    // Negative because the view looks down -z: with planes 1 and 3, m22 is -1 and m23 is -2,
    // taking z = -1 to -1 and z = -3 to 1. Each pair of bounds must differ, or the divisions are
    // by zero.
    m.m22 = -2.0f / (zFar - zNear);
    m.m03 = -(right + left) / (right - left);
    m.m13 = -(top + bottom) / (top - bottom);
    m.m23 = -(zFar + zNear) / (zFar - zNear);
    m.m33 = 1.0f;
    return m;
}

namespace {

// Cofactors of a 4x4 matrix, in double; returns the determinant and fills the adjugate (row-major).
double Adjugate(const Matrix4x4& m, double adj[16]) {
    double a[16];
    // Copies through the row and column accessor, since the matrix stores columns while the
    // formulas below index by rows.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) a[r * 4 + c] = m(r, c);
    // 2x2 minors of the two lower rows (s) and the two upper rows (t).
    const double s0 = a[8] * a[13] - a[9] * a[12], s1 = a[8] * a[14] - a[10] * a[12];
    const double s2 = a[8] * a[15] - a[11] * a[12], s3 = a[9] * a[14] - a[10] * a[13];
    const double s4 = a[9] * a[15] - a[11] * a[13], s5 = a[10] * a[15] - a[11] * a[14];
    const double t0 = a[0] * a[5] - a[1] * a[4], t1 = a[0] * a[6] - a[2] * a[4];
    const double t2 = a[0] * a[7] - a[3] * a[4], t3 = a[1] * a[6] - a[2] * a[5];
    const double t4 = a[1] * a[7] - a[3] * a[5], t5 = a[2] * a[7] - a[3] * a[6];
    // The entries are signed cofactors already transposed, so dividing them by the determinant
    // gives the inverse directly.
    adj[0] = a[5] * s5 - a[6] * s4 + a[7] * s3;
    adj[1] = -a[1] * s5 + a[2] * s4 - a[3] * s3;
    adj[2] = a[13] * t5 - a[14] * t4 + a[15] * t3;
    adj[3] = -a[9] * t5 + a[10] * t4 - a[11] * t3;
    adj[4] = -a[4] * s5 + a[6] * s2 - a[7] * s1;
    adj[5] = a[0] * s5 - a[2] * s2 + a[3] * s1;
    adj[6] = -a[12] * t5 + a[14] * t2 - a[15] * t1;
    adj[7] = a[8] * t5 - a[10] * t2 + a[11] * t1;
    adj[8] = a[4] * s4 - a[5] * s2 + a[7] * s0;
    adj[9] = -a[0] * s4 + a[1] * s2 - a[3] * s0;
    adj[10] = a[12] * t4 - a[13] * t2 + a[15] * t0;
    adj[11] = -a[8] * t4 + a[9] * t2 - a[11] * t0;
    adj[12] = -a[4] * s3 + a[5] * s1 - a[6] * s0;
    adj[13] = a[0] * s3 - a[1] * s1 + a[2] * s0;
    adj[14] = -a[12] * t3 + a[13] * t1 - a[14] * t0;
    adj[15] = a[8] * t3 - a[9] * t1 + a[10] * t0;
    // Pairs each 2x2 minor of the upper rows with the complementary one of the lower rows. For
    // identity only t0 and s5 are nonzero, giving 1.
    return t0 * s5 - t1 * s4 + t2 * s3 + t3 * s2 - t4 * s1 + t5 * s0;
}

} // namespace

float Matrix4x4::determinant() const noexcept {
    double adj[16];
    return static_cast<float>(Adjugate(*this, adj));
}

Matrix4x4 Matrix4x4::inverse() const noexcept {
    double adj[16];
    const double det = Adjugate(*this, adj);
    // Non-finite determinants, from NaN or infinite elements, also end here. Nearly singular
    // matrices pass and give large elements.
    if (det == 0.0 || !std::isfinite(det)) return zero();
    Matrix4x4 r;
    for (int row = 0; row < 4; ++row)
        for (int c = 0; c < 4; ++c) r(row, c) = static_cast<float>(adj[row * 4 + c] / det);
    return r;
}

Matrix4x4 Matrix4x4::transpose() const noexcept {
    Matrix4x4 r;
    for (int row = 0; row < 4; ++row)
        for (int c = 0; c < 4; ++c) r(row, c) = (*this)(c, row);
    return r;
}

Quaternion Matrix4x4::rotation() const noexcept {
    const Vector3 r = Vector3(m00, m10, m20).normalized();
    const Vector3 u = Vector3(m01, m11, m21).normalized();
    const Vector3 f = Vector3(m02, m12, m22).normalized();
    // An axis that normalizes to zero leaves no full basis to convert.
    if (r == Vector3::zero() || u == Vector3::zero() || f == Vector3::zero()) return Quaternion::identity();
    return internal::QuaternionFromBasis(r, u, f);
}

Vector3 Matrix4x4::lossyScale() const noexcept {
    // Lengths carry no sign, so a scale of -2 reads back as 2.
    return {Vector3(m00, m10, m20).magnitude(), Vector3(m01, m11, m21).magnitude(), Vector3(m02, m12, m22).magnitude()};
}

Vector3 Matrix4x4::MultiplyPoint(Vector3 p) const noexcept {
    const Vector3 a = MultiplyPoint3x4(p);
    // For an affine matrix w is 1 and the divide changes nothing.
    const float w = m30 * p.x + m31 * p.y + m32 * p.z + m33;
    // A point on the camera plane has no projection; keep it finite.
    if (w == 0.0f) return a;
    return a / w;
}

// With column vectors, a * b applies b first, then a.
Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b) noexcept {
    Matrix4x4 r;
    for (int row = 0; row < 4; ++row)
        for (int c = 0; c < 4; ++c)
            r(row, c) = a(row, 0) * b(0, c) + a(row, 1) * b(1, c) + a(row, 2) * b(2, c) + a(row, 3) * b(3, c);
    return r;
}

bool operator==(const Matrix4x4& a, const Matrix4x4& b) noexcept {
    // By float rules 0 equals -0, and a matrix holding NaN differs even from itself.
    for (int i = 0; i < 16; ++i)
        if (a[i] != b[i]) return false;
    return true;
}

} // namespace engine
