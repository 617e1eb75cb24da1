// Matrix helpers in the row-vector, left-handed, depth 0..1 conventions of the device.
//
// A Matrix is built here from its four rows: glm::mat4's constructor takes four column
// vectors, and what GLM calls a column is, in our reading of the same memory, a row.
#include "gfx/math.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

namespace gfx {
namespace {

Matrix FromRows(const Vec4& r0, const Vec4& r1, const Vec4& r2, const Vec4& r3) { return Matrix(r0, r1, r2, r3); }

Matrix LookAt(const Vec3& eye, const Vec3& forward, const Vec3& up) {
    const Vec3 z = glm::normalize(forward);
    const Vec3 x = glm::normalize(glm::cross(up, z));
    const Vec3 y = glm::cross(z, x);
    return FromRows({x.x, y.x, z.x, 0.0f}, {x.y, y.y, z.y, 0.0f}, {x.z, y.z, z.z, 0.0f},
                    {-glm::dot(x, eye), -glm::dot(y, eye), -glm::dot(z, eye), 1.0f});
}

}  // namespace

Matrix MatrixIdentity() { return Matrix(1.0f); }

Matrix MatrixMultiply(const Matrix& a, const Matrix& b) { return b * a; }

Matrix MatrixTranspose(const Matrix& m) { return glm::transpose(m); }

Matrix MatrixInverse(const Matrix& m, bool* ok) {
    const float det = glm::determinant(m);
    const bool invertible = det != 0.0f && std::isfinite(det);
    if (ok) *ok = invertible;
    // The inverse of the transpose is the transpose of the inverse, so GLM's inverse is ours.
    return invertible ? glm::inverse(m) : MatrixIdentity();
}

Matrix MatrixTranslation(float x, float y, float z) {
    Matrix m(1.0f);
    m[3] = Vec4(x, y, z, 1.0f);
    return m;
}

Matrix MatrixScaling(float x, float y, float z) { return glm::scale(Matrix(1.0f), Vec3(x, y, z)); }

Matrix MatrixRotationX(float angle) {
    const float c = std::cos(angle), s = std::sin(angle);
    return FromRows({1, 0, 0, 0}, {0, c, s, 0}, {0, -s, c, 0}, {0, 0, 0, 1});
}

Matrix MatrixRotationY(float angle) {
    const float c = std::cos(angle), s = std::sin(angle);
    return FromRows({c, 0, -s, 0}, {0, 1, 0, 0}, {s, 0, c, 0}, {0, 0, 0, 1});
}

Matrix MatrixRotationZ(float angle) {
    const float c = std::cos(angle), s = std::sin(angle);
    return FromRows({c, s, 0, 0}, {-s, c, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1});
}

Matrix MatrixRotationAxis(const Vec3& axis, float angle) {
    if (glm::length(axis) == 0.0f) return MatrixIdentity();
    // GLM builds the column-vector rotation; read row by row it is the row-vector matrix
    // that turns points the same way, which is what RotationX/Y/Z above give for the axes.
    return glm::rotate(Matrix(1.0f), angle, glm::normalize(axis));
}

Matrix MatrixRotationYawPitchRoll(float yaw, float pitch, float roll) {
    return MatrixMultiply(MatrixMultiply(MatrixRotationZ(roll), MatrixRotationX(pitch)), MatrixRotationY(yaw));
}

Matrix MatrixLookAtLH(const Vec3& eye, const Vec3& at, const Vec3& up) { return LookAt(eye, at - eye, up); }

Matrix MatrixLookAtRH(const Vec3& eye, const Vec3& at, const Vec3& up) { return LookAt(eye, eye - at, up); }

Matrix MatrixPerspectiveFovLH(float fovy, float aspect, float zn, float zf) {
    const float ys = 1.0f / std::tan(fovy / 2.0f);
    const float xs = ys / aspect;
    const float q = zf / (zf - zn);
    return FromRows({xs, 0, 0, 0}, {0, ys, 0, 0}, {0, 0, q, 1}, {0, 0, -zn * q, 0});
}

Matrix MatrixPerspectiveFovRH(float fovy, float aspect, float zn, float zf) {
    const float ys = 1.0f / std::tan(fovy / 2.0f);
    const float xs = ys / aspect;
    const float q = zf / (zn - zf);
    return FromRows({xs, 0, 0, 0}, {0, ys, 0, 0}, {0, 0, q, -1}, {0, 0, zn * q, 0});
}

Matrix MatrixOrthoOffCenterLH(float l, float r, float b, float t, float zn, float zf) {
    return FromRows({2.0f / (r - l), 0, 0, 0}, {0, 2.0f / (t - b), 0, 0}, {0, 0, 1.0f / (zf - zn), 0},
                    {(l + r) / (l - r), (t + b) / (b - t), zn / (zn - zf), 1});
}

Matrix MatrixOrthoOffCenterRH(float l, float r, float b, float t, float zn, float zf) {
    return FromRows({2.0f / (r - l), 0, 0, 0}, {0, 2.0f / (t - b), 0, 0}, {0, 0, 1.0f / (zn - zf), 0},
                    {(l + r) / (l - r), (t + b) / (b - t), zn / (zn - zf), 1});
}

Vec3 Vec3TransformCoord(const Vec3& p, const Matrix& m) {
    const Vec4 v = m * Vec4(p, 1.0f);
    return Vec3(v) / v.w;
}

Vec3 Vec3TransformNormal(const Vec3& v, const Matrix& m) { return Vec3(m * Vec4(v, 0.0f)); }

Vec4 Vec3Transform(const Vec3& p, const Matrix& m) { return m * Vec4(p, 1.0f); }

}  // namespace gfx
