/*
 * Paints the four landscape series back to front: sky gradient, glowing sun or moon, hill
 * silhouettes, then details, and a final grain pass. Each series varies with its index. t =
 * index/count shifts colours and positions. Generators seeded from the index make the clouds,
 * rain, bats and flowers differ between pictures but repeat on every run. hills gives a ridge
 * height for any column, and tree draws a bare tree from a seed.
 */
#include <cmath>
#include <numbers>
#include <random>

#include "pictures.h"

namespace tavo_data {

namespace {

constexpr float pi = std::numbers::pi_v<float>;
constexpr auto W = static_cast<float>(picture_width);
constexpr auto H = static_cast<float>(picture_height);

float hills(float x, float base, float amplitude, float phase) {
    return base - amplitude * (0.6f * std::sin(x / 37.0f + phase) + 0.4f * std::sin(x / 13.0f + 2.1f * phase));
}

// Draws a 5-wide trunk, then four branches. The same seed always gives the same tree.
void tree(canvas& c, float x, float ground, float height, rgb color, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> spread(-0.9f, 0.9f);
    c.line(x, ground, x, ground - height, 5, color);
    // Branches forking twice.
    for (int i = 0; i < 4; ++i) {
        // Branches start at 50, 62, 74 and 86 percent of the height; with height 90 the last is
        // 77.4 above ground.
        const float y = ground - height * (0.5f + 0.12f * static_cast<float>(i));
        // Even branches lean left and odd ones right, each tilted randomly by up to 0.9 radians.
        const float angle = spread(random) + (i % 2 ? 0.6f : -0.6f);
        // The angle is measured from vertical, so sin gives the sideways reach and cos the rise; 0
        // points straight up.
        const float ex = x + std::sin(angle) * height * 0.45f, ey = y - std::cos(angle) * height * 0.45f;
        c.line(x, y, ex, ey, 2.5f, color);
        c.line(ex, ey, ex + std::sin(angle + 0.5f) * height * 0.2f, ey - height * 0.18f, 1.5f, color);
    }
}

}  // namespace

canvas katrel_picture() {
    canvas c(picture_width, picture_height);
    c.vertical_gradient({0.14f, 0.10f, 0.32f}, {0.98f, 0.55f, 0.30f});
    c.glow(W * 0.62f, H * 0.58f, 150, {1.0f, 0.6f, 0.25f}, 0.6f);
    c.disc(W * 0.62f, H * 0.58f, 24, {1.0f, 0.86f, 0.55f});
    c.fill_below([](float x) { return hills(x, H * 0.60f, 10, 0.7f); }, {0.22f, 0.12f, 0.28f});
    c.fill_below([](float) { return H * 0.66f; }, {0.16f, 0.22f, 0.42f});
    // Bars 7 px apart from 0.69 H narrow by 4 px a step, from 60 wide at i = 0 to 28 at i = 8,
    // centred under the sun.
    for (int i = 0; i < 9; ++i) {  // the sun's path on the water
        const float y = H * 0.69f + static_cast<float>(i) * 7.0f;
        c.rect(W * 0.62f - 30 + static_cast<float>(i) * 2, y, W * 0.62f + 30 - static_cast<float>(i) * 2, y + 2, {1.0f, 0.75f, 0.45f}, 0.55f);
    }
    // A sail.
    c.line(W * 0.30f, H * 0.78f, W * 0.30f, H * 0.52f, 2, {0.10f, 0.06f, 0.12f});
    // The sail is 24 horizontal strokes whose length grows by t × 34, forming a triangle widening
    // downward from 0.54 H.
    for (int i = 0; i < 24; ++i) {
        const float t = static_cast<float>(i) / 24.0f;
        c.line(W * 0.30f + 2, H * 0.54f + t * H * 0.2f, W * 0.30f + 2 + t * 34, H * 0.54f + t * H * 0.2f, 1.5f, {0.12f, 0.07f, 0.14f});
    }
    c.rect(W * 0.25f, H * 0.76f, W * 0.37f, H * 0.79f, {0.10f, 0.06f, 0.12f}, 1, 2);
    c.grain(0.012f, 7);
    return c;
}

canvas storm_picture(int index, int count) {
    // max guards against a zero count; main passes 1..19 of 19, so t runs from 1/19 to 1.
    const float t = static_cast<float>(index) / static_cast<float>(std::max(1, count));
    canvas c(picture_width, picture_height);
    c.vertical_gradient(mix({0.16f, 0.18f, 0.24f}, {0.30f, 0.34f, 0.42f}, t), {0.48f, 0.50f, 0.52f});
    // All random draws share this generator in order (clouds, bolt, rain), so adding a draw
    // earlier changes everything after it.
    std::mt19937 random(100u + static_cast<unsigned>(index));
    std::uniform_real_distribution<float> u(0.0f, 1.0f);
    for (int i = 0; i < 14; ++i)  // heavy clouds
        c.disc(u(random) * W, u(random) * H * 0.35f, 26 + u(random) * 30, mix({0.10f, 0.11f, 0.15f}, {0.36f, 0.38f, 0.44f}, u(random)), 0.75f, 12);
    // Fires for index 1, 4, 7 and so on: seven of the nineteen storm pictures.
    if (index % 3 == 1) {  // lightning
        float x = W * (0.2f + 0.6f * u(random)), y = H * 0.25f;
        c.glow(x, y, 120, {0.7f, 0.7f, 0.9f}, 0.35f);
        // The bolt falls from 60 to 168 px in steps of 12 to under 26, so it has between 5 and 9
        // segments.
        while (y < H * 0.7f) {
            const float nx = x + (u(random) - 0.5f) * 30, ny = y + 12 + u(random) * 14;
            c.line(x, y, nx, ny, 3, {0.95f, 0.95f, 1.0f});
            x = nx;
            y = ny;
        }
    }
    // The phase grows with index, so the ridge shifts from picture to picture.
    c.fill_below([&](float x) { return hills(x, H * 0.72f, 14, 0.3f * static_cast<float>(index)); }, {0.16f, 0.22f, 0.18f});
    for (int i = 0; i < 160; ++i) {  // rain
        const float x = u(random) * W, y = u(random) * H;
        c.line(x, y, x - 6, y + 16, 1, {0.72f, 0.76f, 0.84f}, 0.35f);
    }
    c.grain(0.015f, 200u + static_cast<unsigned>(index));
    return c;
}

canvas horror_picture(int index, int count) {
    const float t = static_cast<float>(index) / static_cast<float>(std::max(1, count));
    canvas c(picture_width, picture_height);
    c.vertical_gradient({0.05f, 0.02f, 0.10f}, mix({0.30f, 0.06f, 0.10f}, {0.18f, 0.05f, 0.22f}, t));
    // The moon crosses from 0.15 W to 0.85 W and peaks at t = 0.5, at 0.18 H (43.2 px).
    const float moon_x = W * (0.15f + 0.7f * t), moon_y = H * (0.30f - 0.12f * std::sin(pi * t));
    c.glow(moon_x, moon_y, 90, {0.55f, 0.45f, 0.40f}, 0.45f);
    c.disc(moon_x, moon_y, 20, {0.93f, 0.90f, 0.78f});
    c.fill_below([&](float x) { return hills(x, H * 0.80f, 8, 1.3f); }, {0.04f, 0.02f, 0.05f});
    const rgb black{0.03f, 0.01f, 0.04f};
    // Different seed bases make the two trees differ from each other and between pictures.
    tree(c, W * 0.22f, H * 0.82f, 90, black, 300u + static_cast<unsigned>(index));
    tree(c, W * 0.78f, H * 0.84f, 70, black, 400u + static_cast<unsigned>(index));
    std::mt19937 random(500u + static_cast<unsigned>(index));
    std::uniform_real_distribution<float> u(0.0f, 1.0f);
    // There are 3 to 6 bats, each a raised V of two strokes with a span of 4 to 8.
    for (int i = 0; i < 3 + index % 4; ++i) {  // bats
        const float x = u(random) * W, y = u(random) * H * 0.5f, s = 4 + u(random) * 4;
        c.line(x - s, y - s * 0.5f, x, y, 1.8f, black);
        c.line(x, y, x + s, y - s * 0.5f, 1.8f, black);
    }
    c.grain(0.02f, 600u + static_cast<unsigned>(index));
    return c;
}

canvas life_picture(int index, int count) {
    // Dividing by count − 1 lets index 0..count−1 span 0..1; max guards a count of 1 or less.
    const float t = static_cast<float>(index) / static_cast<float>(std::max(1, count - 1));  // morning to evening
    // day is 0 at both ends and 1 at midday. The sun then climbs from 0.62 H (148.8 px) to 0.17 H
    // (40.8 px).
    const float day = std::sin(pi * t);
    canvas c(picture_width, picture_height);
    c.vertical_gradient(mix({0.45f, 0.38f, 0.62f}, {0.30f, 0.58f, 0.92f}, day), mix({0.98f, 0.72f, 0.48f}, {0.78f, 0.90f, 0.98f}, day));
    const float sun_x = W * (0.1f + 0.8f * t), sun_y = H * (0.62f - 0.45f * day);
    c.glow(sun_x, sun_y, 110, {1.0f, 0.9f, 0.6f}, 0.4f);
    c.disc(sun_x, sun_y, 18, {1.0f, 0.95f, 0.72f});
    c.fill_below([](float x) { return hills(x, H * 0.62f, 16, 2.0f); }, mix({0.30f, 0.48f, 0.26f}, {0.36f, 0.64f, 0.30f}, day));
    c.fill_below([](float x) { return hills(x, H * 0.74f, 10, 4.0f); }, mix({0.24f, 0.40f, 0.18f}, {0.42f, 0.72f, 0.28f}, day));
    std::mt19937 random(700u + static_cast<unsigned>(index));
    std::uniform_real_distribution<float> u(0.0f, 1.0f);
    // The count grows by one per picture.
    const int flowers = 10 + index;  // the meadow flowers as the day goes on
    for (int i = 0; i < flowers; ++i) {
        const float x = u(random) * W, y = H * (0.78f + 0.2f * u(random));
        const rgb petal = hsv(u(random), 0.55f, 0.95f);
        c.line(x, y, x, y + 8, 1.2f, {0.2f, 0.45f, 0.16f});
        // Five petals sit 72° apart on a circle of radius 3; the yellow centre drawn afterwards
        // covers their inner edges.
        for (int k = 0; k < 5; ++k) {
            const float a = 2 * pi * static_cast<float>(k) / 5;
            c.disc(x + 3 * std::cos(a), y + 3 * std::sin(a), 2.2f, petal);
        }
        c.disc(x, y, 1.6f, {0.98f, 0.85f, 0.3f});
    }
    c.grain(0.01f, 800u + static_cast<unsigned>(index));
    return c;
}

}  // namespace tavo_data
