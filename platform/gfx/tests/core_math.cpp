// Matrix helpers against points whose images follow from the geometry alone.
#include <gtest/gtest.h>

#include <numbers>
#include <string>

#include "gfx/math.h"

namespace gfx {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

void ExpectNear(const Vec3& actual, const Vec3& expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-5f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-5f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-5f) << what;
}

struct PointCase {
    const char* what;
    Matrix matrix;
    Vec3 point;
    Vec3 expected;  // after the divide by w
};

TEST(Math, PointsThroughMatrices) {
    const Vec3 up(0, 1, 0);
    const PointCase cases[] = {
        // The demo's camera: eye at z = -2.5 looking at the origin, which lies 2.5 ahead.
        {"LookAtLH origin", MatrixLookAtLH({0, 0, -2.5f}, {0, 0, 0}, up), {0, 0, 0}, {0, 0, 2.5f}},
        {"LookAtLH eye", MatrixLookAtLH({0, 0, -2.5f}, {0, 0, 0}, up), {0, 0, -2.5f}, {0, 0, 0}},
        {"LookAtLH right", MatrixLookAtLH({0, 0, -2.5f}, {0, 0, 0}, up), {1, 1, 0}, {1, 1, 2.5f}},
        // Looking from +x toward the origin, left-handed: +z is to the right.
        {"LookAtLH side", MatrixLookAtLH({2, 0, 0}, {0, 0, 0}, up), {0, 0, 1}, {1, 0, 2}},
        // Right-handed: the camera looks down -z, so the point ahead has negative depth.
        {"LookAtRH origin", MatrixLookAtRH({0, 0, 2.5f}, {0, 0, 0}, up), {0, 0, 0}, {0, 0, -2.5f}},
        {"LookAtRH right", MatrixLookAtRH({0, 0, 2.5f}, {0, 0, 0}, up), {1, 0, 0}, {1, 0, -2.5f}},
        // 90 degrees of vertical view: at distance z the picture spans -z..z.
        {"PerspectiveLH near", MatrixPerspectiveFovLH(kPi / 2, 1, 1, 10), {0, 0, 1}, {0, 0, 0}},
        {"PerspectiveLH far", MatrixPerspectiveFovLH(kPi / 2, 1, 1, 10), {0, 0, 10}, {0, 0, 1}},
        {"PerspectiveLH edge", MatrixPerspectiveFovLH(kPi / 2, 1, 1, 10), {2, -2, 2}, {1, -1, 10.0f / 18.0f}},
        {"PerspectiveLH aspect", MatrixPerspectiveFovLH(kPi / 2, 2, 1, 10), {2, 1, 2}, {0.5f, 0.5f, 10.0f / 18.0f}},
        {"PerspectiveRH near", MatrixPerspectiveFovRH(kPi / 2, 1, 1, 10), {1, 0, -1}, {1, 0, 0}},
        {"PerspectiveRH far", MatrixPerspectiveFovRH(kPi / 2, 1, 1, 10), {0, 10, -10}, {0, 1, 1}},
        // The wet pass: bottom 1 and top -1 put y = -1 (texture v = 0) on the top row.
        {"OrthoLH flipped top", MatrixOrthoOffCenterLH(-1, 1, 1, -1, -1, 1), {-1, -1, 0}, {-1, 1, 0.5f}},
        {"OrthoLH flipped bottom", MatrixOrthoOffCenterLH(-1, 1, 1, -1, -1, 1), {1, 1, 1}, {1, -1, 1}},
        {"OrthoLH pixels", MatrixOrthoOffCenterLH(0, 400, 300, 0, 0, 1), {100, 75, 0}, {-0.5f, 0.5f, 0}},
        {"OrthoRH near", MatrixOrthoOffCenterRH(-2, 2, -1, 1, 1, 10), {2, 1, -1}, {1, 1, 0}},
        {"OrthoRH far", MatrixOrthoOffCenterRH(-2, 2, -1, 1, 1, 10), {-2, -1, -10}, {-1, -1, 1}},
        {"RotationZ", MatrixRotationZ(kPi / 2), {1, 0, 0}, {0, 1, 0}},
        {"RotationX", MatrixRotationX(kPi / 2), {0, 1, 0}, {0, 0, 1}},
        {"RotationY", MatrixRotationY(kPi / 2), {0, 0, 1}, {1, 0, 0}},
        {"RotationAxis z", MatrixRotationAxis({0, 0, 3}, kPi / 2), {1, 0, 0}, {0, 1, 0}},
        {"RotationAxis diagonal", MatrixRotationAxis({1, 1, 1}, 2 * kPi / 3), {1, 0, 0}, {0, 1, 0}},
        {"RotationAxis diagonal y", MatrixRotationAxis({1, 1, 1}, 2 * kPi / 3), {0, 1, 0}, {0, 0, 1}},
        // Pitch is applied before yaw: y -> z -> x. The other order would leave (0, 0, 1).
        {"YawPitch", MatrixRotationYawPitchRoll(kPi / 2, kPi / 2, 0), {0, 1, 0}, {1, 0, 0}},
        // Roll is applied before pitch: x -> y -> z. The other order would give (0, 1, 0).
        {"PitchRoll", MatrixRotationYawPitchRoll(0, kPi / 2, kPi / 2), {1, 0, 0}, {0, 0, 1}},
        {"Translation", MatrixTranslation(1, 2, 3), {1, 1, 1}, {2, 3, 4}},
        {"Scaling", MatrixScaling(2, 3, 4), {1, 1, -1}, {2, 3, -4}},
        // A x B applies A first.
        {"Translate then rotate", MatrixMultiply(MatrixTranslation(1, 0, 0), MatrixRotationZ(kPi / 2)), {0, 0, 0}, {0, 1, 0}},
        {"Rotate then translate", MatrixMultiply(MatrixRotationZ(kPi / 2), MatrixTranslation(1, 0, 0)), {0, 0, 0}, {1, 0, 0}},
        {"Rotate then translate x", MatrixMultiply(MatrixRotationZ(kPi / 2), MatrixTranslation(1, 0, 0)), {1, 0, 0}, {1, 1, 0}},
    };
    for (const auto& c : cases) ExpectNear(Vec3TransformCoord(c.point, c.matrix), c.expected, c.what);
}

TEST(Math, RowsAreStoredRowByRow) {
    // Programs and files receive the sixteen floats in memory order; the translation is 12..14.
    const Matrix m = MatrixTranslation(5, 6, 7);
    const float* f = &m[0][0];
    EXPECT_EQ(f[12], 5);
    EXPECT_EQ(f[13], 6);
    EXPECT_EQ(f[14], 7);
    EXPECT_EQ(f[3], 0);
    const Matrix t = MatrixTranspose(m);
    EXPECT_EQ((&t[0][0])[3], 5);
    EXPECT_EQ((&t[0][0])[12], 0);
}

TEST(Math, PerspectiveKeepsViewDepthInW) {
    const Vec4 v = Vec3Transform({0, 0, 4}, MatrixPerspectiveFovLH(kPi / 2, 1, 1, 10));
    EXPECT_NEAR(v.w, 4, 1e-6f);
    const Vec4 r = Vec3Transform({0, 0, -4}, MatrixPerspectiveFovRH(kPi / 2, 1, 1, 10));
    EXPECT_NEAR(r.w, 4, 1e-6f);
}

TEST(Math, NormalsIgnoreTranslation) {
    const Matrix m = MatrixMultiply(MatrixRotationZ(kPi / 2), MatrixTranslation(5, 5, 5));
    ExpectNear(Vec3TransformNormal({1, 0, 0}, m), {0, 1, 0}, "normal");
}

TEST(Math, InverseUndoesTheMatrix) {
    const Matrix m = MatrixMultiply(MatrixMultiply(MatrixRotationYawPitchRoll(0.3f, -0.7f, 1.1f), MatrixTranslation(1, -2, 3)),
                                    MatrixLookAtLH({1, 2, -3}, {0, 0, 0}, {0, 1, 0}));
    bool ok = false;
    const Matrix product = MatrixMultiply(MatrixInverse(m, &ok), m);
    EXPECT_TRUE(ok);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(product[r][c], r == c ? 1.0f : 0.0f, 1e-5f) << r << "," << c;
    const Vec3 p(0.5f, -1.5f, 2.0f);
    ExpectNear(Vec3TransformCoord(Vec3TransformCoord(p, m), MatrixInverse(m)), p, "round trip");
}

TEST(Math, SingularInverseGivesIdentity) {
    bool ok = true;
    const Matrix inv = MatrixInverse(MatrixScaling(1, 0, 1), &ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(inv, MatrixIdentity());
}

}  // namespace
}  // namespace gfx
