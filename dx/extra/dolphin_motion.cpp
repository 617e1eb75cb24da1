/*
 * Computes the numbers the dolphin's vertex programs need each frame from host time t: a fixed
 * camera, the swim path as a model-to-world matrix, and the blend weights of the three key poses.
 * registers_at combines them: it takes the weights from sin(2t), multiplies model, view and
 * projection, and writes each matrix transposed into four consecutive registers of a 32-register
 * block.
 */
#include "dolphin_motion.h"

#include <cmath>
#include <numbers>

namespace dolphin_motion {

namespace {

// Registers 4n .. 4n + 3 = the rows of the transpose of m.
void put_transposed(std::array<gfx::Vec4, 32>& c, int first, const gfx::Matrix& m) {
    const gfx::Matrix t = gfx::MatrixTranspose(m);
    // Writes four registers, so first may be at most 28; register first + row receives column row
    // of m.
    for (int row = 0; row < 4; ++row) c[static_cast<std::size_t>(first + row)] = {t[row][0], t[row][1], t[row][2], t[row][3]};
}

}  // namespace

gfx::Matrix camera_view() { return gfx::MatrixLookAtLH({0.0f, 0.0f, -4.0f}, {0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}); }

gfx::Matrix camera_projection() { return gfx::MatrixPerspectiveFovLH(std::numbers::pi_v<float> / 3.0f, 4.0f / 3.0f, 1.0f, 10000.0f); }

blend_weights weights_for(float s) {
    // The weights sum to one for any s in -1..1: s = 0.6 gives (0.6, 0.4, 0), s = -0.3 gives (0,
    // 0.7, 0.3), and s = 0 takes the second branch, giving (0, 1, 0).
    if (s > 0.0f) return {s, 1.0f - s, 0.0f};
    return {0.0f, 1.0f - std::abs(s), std::abs(s)};
}

gfx::Matrix swim_transform(float t) {
    const float kick = 2.0f * t, phase = t / 3.0f;
    gfx::Matrix m = gfx::MatrixScaling(0.01f, 0.01f, 0.01f);
    m = gfx::MatrixMultiply(m, gfx::MatrixRotationZ(-std::cos(kick) / 6.0f));
    m = gfx::MatrixMultiply(m, gfx::MatrixRotationY(phase));
    return gfx::MatrixMultiply(m, gfx::MatrixTranslation(-5.0f * std::sin(phase), std::sin(kick) / 2.0f, 10.0f - 10.0f * std::cos(phase)));
}

gfx::Vec4 light_in_model(const gfx::Matrix& model) {
    // A row vector times the inverse: in GLM's reading of our matrices, inverse * v.
    const gfx::Vec4 l = gfx::MatrixInverse(model) * gfx::Vec4(0.0f, 1.0f, 0.0f, 0.0f);
    const float length = glm::length(l);
    // A zero-length result is returned unchanged instead of being divided by zero.
    return length > 0.0f ? l / length : l;
}

frame_registers registers_at(float t, const gfx::Matrix& view, const gfx::Matrix& projection) {
    frame_registers r;
    r.model = swim_transform(t);
    r.weights = weights_for(std::sin(2.0f * t));
    const gfx::Matrix model_view = gfx::MatrixMultiply(r.model, view);
    auto& c = r.c;
    // The blocks set here (0-2, 4-15, 19-24, 28-31) match the runs in frame_runs; registers 3,
    // 16-18 and 25-27 keep their zero initial value.
    c[0] = {0.0f, 0.0f, 0.0f, 0.0f};
    c[1] = {1.0f, 0.5f, 0.2f, 0.05f};
    c[2] = {r.weights.first, r.weights.middle, r.weights.last, 0.0f};
    put_transposed(c, 4, gfx::MatrixMultiply(model_view, projection));
    put_transposed(c, 8, model_view);
    put_transposed(c, 12, view);
    c[19] = light_in_model(r.model);
    c[20] = {0.0f, 1.0f, 0.0f, 0.0f};
    c[21] = {1.0f, 1.0f, 1.0f, 1.0f};
    c[22] = main_pass_ambient;
    c[23] = {0.5f, 50.0f, 1.0f / 49.0f, 1.0f};
    c[24] = {0.05f, 0.05f, std::sin(t) / 8.0f, std::cos(t) / 10.0f};
    put_transposed(c, 28, projection);
    return r;
}

}  // namespace dolphin_motion
