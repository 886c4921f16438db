// 4x4 float matrix of the engine: transforms (column vectors, M * v) and camera projections.
#pragma once

#include "platform/engine/Quaternion.h"
#include "platform/engine/Vector3.h"
#include "platform/engine/Vector4.h"

namespace engine {

// Fields are named m<row><column>; storage is column after column.
struct Matrix4x4 {
    float m00 = 0, m10 = 0, m20 = 0, m30 = 0;
    float m01 = 0, m11 = 0, m21 = 0, m31 = 0;
    float m02 = 0, m12 = 0, m22 = 0, m32 = 0;
    float m03 = 0, m13 = 0, m23 = 0, m33 = 0;

    constexpr Matrix4x4() noexcept = default;
    constexpr Matrix4x4(Vector4 c0, Vector4 c1, Vector4 c2, Vector4 c3) noexcept
        : m00(c0.x),
          m10(c0.y),
          m20(c0.z),
          m30(c0.w),
          m01(c1.x),
          m11(c1.y),
          m21(c1.z),
          m31(c1.w),
          m02(c2.x),
          m12(c2.y),
          m22(c2.z),
          m32(c2.w),
          m03(c3.x),
          m13(c3.y),
          m23(c3.z),
          m33(c3.w) {}

    [[nodiscard]] static constexpr Matrix4x4 zero() noexcept { return {}; }
    [[nodiscard]] static constexpr Matrix4x4 identity() noexcept {
        return {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    }

    // Element by row and column (0..3); indices are masked into range.
    [[nodiscard]] float& operator()(int row, int column) noexcept {
        return this->*kElements[(column & 3) * 4 + (row & 3)];
    }
    [[nodiscard]] float operator()(int row, int column) const noexcept {
        return this->*kElements[(column & 3) * 4 + (row & 3)];
    }
    // Element by storage index, column after column (0..15, masked).
    [[nodiscard]] float& operator[](int index) noexcept { return this->*kElements[index & 15]; }
    [[nodiscard]] float operator[](int index) const noexcept { return this->*kElements[index & 15]; }
    [[nodiscard]] Vector4 GetColumn(int i) const noexcept {
        return {(*this)(0, i), (*this)(1, i), (*this)(2, i), (*this)(3, i)};
    }
    [[nodiscard]] Vector4 GetRow(int i) const noexcept {
        return {(*this)(i, 0), (*this)(i, 1), (*this)(i, 2), (*this)(i, 3)};
    }
    void SetColumn(int i, Vector4 v) noexcept {
        (*this)(0, i) = v.x;
        (*this)(1, i) = v.y;
        (*this)(2, i) = v.z;
        (*this)(3, i) = v.w;
    }
    void SetRow(int i, Vector4 v) noexcept {
        (*this)(i, 0) = v.x;
        (*this)(i, 1) = v.y;
        (*this)(i, 2) = v.z;
        (*this)(i, 3) = v.w;
    }
    [[nodiscard]] Vector3 GetPosition() const noexcept { return {m03, m13, m23}; }

    // Translation * rotation * scale: scales first, then rotates, then moves.
    [[nodiscard]] static Matrix4x4 TRS(Vector3 position, Quaternion rotation, Vector3 scale) noexcept;
    [[nodiscard]] static Matrix4x4 Translate(Vector3 v) noexcept {
        return TRS(v, Quaternion::identity(), Vector3::one());
    }
    [[nodiscard]] static Matrix4x4 Rotate(Quaternion q) noexcept { return TRS(Vector3::zero(), q, Vector3::one()); }
    [[nodiscard]] static Matrix4x4 Scale(Vector3 v) noexcept { return TRS(Vector3::zero(), Quaternion::identity(), v); }
    // Projection onto clip space x, y, z in [-1, 1], camera looking down -z of its view space.
    [[nodiscard]] static Matrix4x4 Perspective(float fovDeg, float aspect, float zNear, float zFar) noexcept;
    [[nodiscard]] static Matrix4x4 Ortho(float left, float right, float bottom, float top, float zNear,
                                         float zFar) noexcept;

    [[nodiscard]] float determinant() const noexcept;
    // A singular matrix gives the zero matrix.
    [[nodiscard]] Matrix4x4 inverse() const noexcept;
    [[nodiscard]] Matrix4x4 transpose() const noexcept;
    [[nodiscard]] static float Determinant(const Matrix4x4& m) noexcept { return m.determinant(); }
    [[nodiscard]] static Matrix4x4 Inverse(const Matrix4x4& m) noexcept { return m.inverse(); }
    [[nodiscard]] static Matrix4x4 Transpose(const Matrix4x4& m) noexcept { return m.transpose(); }
    [[nodiscard]] bool isIdentity() const noexcept { return *this == identity(); }
    // Rotation and scale read back from a TRS matrix (no shear, positive scale).
    [[nodiscard]] Quaternion rotation() const noexcept;
    [[nodiscard]] Vector3 lossyScale() const noexcept;

    // Full projective transform of a point: divides by the resulting w.
    [[nodiscard]] Vector3 MultiplyPoint(Vector3 p) const noexcept;
    // Affine transform of a point: the bottom row is ignored.
    [[nodiscard]] constexpr Vector3 MultiplyPoint3x4(Vector3 p) const noexcept {
        return {m00 * p.x + m01 * p.y + m02 * p.z + m03, m10 * p.x + m11 * p.y + m12 * p.z + m13,
                m20 * p.x + m21 * p.y + m22 * p.z + m23};
    }
    // Direction: no translation.
    [[nodiscard]] constexpr Vector3 MultiplyVector(Vector3 v) const noexcept {
        return {m00 * v.x + m01 * v.y + m02 * v.z, m10 * v.x + m11 * v.y + m12 * v.z,
                m20 * v.x + m21 * v.y + m22 * v.z};
    }

    friend Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b) noexcept;
    friend constexpr Vector4 operator*(const Matrix4x4& m, Vector4 v) noexcept {
        return {m.m00 * v.x + m.m01 * v.y + m.m02 * v.z + m.m03 * v.w,
                m.m10 * v.x + m.m11 * v.y + m.m12 * v.z + m.m13 * v.w,
                m.m20 * v.x + m.m21 * v.y + m.m22 * v.z + m.m23 * v.w,
                m.m30 * v.x + m.m31 * v.y + m.m32 * v.z + m.m33 * v.w};
    }
    // Exact comparison of every element.
    friend bool operator==(const Matrix4x4& a, const Matrix4x4& b) noexcept;

private:
    static constexpr float Matrix4x4::*kElements[16] = {
        &Matrix4x4::m00, &Matrix4x4::m10, &Matrix4x4::m20, &Matrix4x4::m30, &Matrix4x4::m01, &Matrix4x4::m11,
        &Matrix4x4::m21, &Matrix4x4::m31, &Matrix4x4::m02, &Matrix4x4::m12, &Matrix4x4::m22, &Matrix4x4::m32,
        &Matrix4x4::m03, &Matrix4x4::m13, &Matrix4x4::m23, &Matrix4x4::m33};
};

} // namespace engine
