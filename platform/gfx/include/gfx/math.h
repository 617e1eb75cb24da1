// Matrix and vector math in the device's conventions, over GLM.
//
// A `Matrix` is a glm::mat4 whose sixteen floats are laid out exactly like a row-vector
// matrix stored row by row: m[r][c] is row r, column c, and m[3] holds the translation.
// Read as GLM reads it (column-major) the same memory is the transpose, which is why a
// row-vector product p x M is `M * p` in GLM and MatrixMultiply(A, B) is `B * A`.
#pragma once

#include <glm/glm.hpp>

namespace gfx {

using Matrix = glm::mat4;
using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;

Matrix MatrixIdentity();
// A x B: applies A first, then B.
Matrix MatrixMultiply(const Matrix& a, const Matrix& b);
Matrix MatrixTranspose(const Matrix& m);
// Inverse of m; a singular matrix gives the identity and sets *ok to false when asked.
Matrix MatrixInverse(const Matrix& m, bool* ok = nullptr);

Matrix MatrixTranslation(float x, float y, float z);
Matrix MatrixScaling(float x, float y, float z);
// Rotations by `angle` radians, clockwise when looking along the axis toward the origin
// (left-handed).
Matrix MatrixRotationX(float angle);
Matrix MatrixRotationY(float angle);
Matrix MatrixRotationZ(float angle);
Matrix MatrixRotationAxis(const Vec3& axis, float angle);
// Roll about z first, then pitch about x, then yaw about y.
Matrix MatrixRotationYawPitchRoll(float yaw, float pitch, float roll);

Matrix MatrixLookAtLH(const Vec3& eye, const Vec3& at, const Vec3& up);
Matrix MatrixLookAtRH(const Vec3& eye, const Vec3& at, const Vec3& up);
// Depth maps to 0 at zn and 1 at zf.
Matrix MatrixPerspectiveFovLH(float fovy, float aspect, float zn, float zf);
Matrix MatrixPerspectiveFovRH(float fovy, float aspect, float zn, float zf);
Matrix MatrixOrthoOffCenterLH(float l, float r, float b, float t, float zn, float zf);
Matrix MatrixOrthoOffCenterRH(float l, float r, float b, float t, float zn, float zf);

// p x M with w = 1, divided by the resulting w.
Vec3 Vec3TransformCoord(const Vec3& p, const Matrix& m);
// v x M with w = 0 (directions).
Vec3 Vec3TransformNormal(const Vec3& v, const Matrix& m);
// p x M with w = 1, the four components as they come.
Vec4 Vec3Transform(const Vec3& p, const Matrix& m);

}  // namespace gfx
