/*
 * Paints the sample pictures of two series, each picture determined by its index.
 * multimedia_picture picks one of four scenes by index modulo 4 and moves its hue by 0.09 a step;
 * vez_picture draws a receding floor grid with three objects on it, its hue and viewpoint moving
 * with the index. Both end with grain seeded from the index, so a picture depends on its index
 * alone.
 */
#include <cmath>
#include <numbers>

#include "pictures.h"

namespace tavo_data {

namespace {

constexpr float pi = std::numbers::pi_v<float>;
constexpr auto W = static_cast<float>(picture_width);
constexpr auto H = static_cast<float>(picture_height);

// A monitor: a dark rounded bezel, a glowing face inset 5 pixels, and a stand 8 pixels tall under
// the middle fifth of the bottom edge.
void screen(canvas& c, float x, float y, float w, float h, rgb glow_color) {
    c.rect(x, y, x + w, y + h, {0.08f, 0.09f, 0.12f}, 1, 6);
    c.rect(x + 5, y + 5, x + w - 5, y + h - 5, glow_color, 1, 3);
    c.rect(x + w * 0.4f, y + h, x + w * 0.6f, y + h + 8, {0.08f, 0.09f, 0.12f});
}

// A strip 36 pixels high with sprocket holes every 12 pixels along top and bottom, and frames
// every 30 pixels between them, tinted a quarter of the way to white.
void film(canvas& c, float x, float y, float w, rgb tint) {
    c.rect(x, y, x + w, y + 36, {0.1f, 0.1f, 0.1f}, 1, 2);
    for (float fx = x + 4; fx < x + w - 8; fx += 12) {
        c.rect(fx, y + 3, fx + 6, y + 7, {0.85f, 0.85f, 0.85f});
        c.rect(fx, y + 29, fx + 6, y + 33, {0.85f, 0.85f, 0.85f});
    }
    for (float fx = x + 4; fx < x + w - 30; fx += 30) c.rect(fx, y + 10, fx + 26, y + 26, mix(tint, {1, 1, 1}, 0.25f));
}

void sound(canvas& c, float x, float y, float w, float amplitude, rgb color, float phase) {
    // Bars every 5 pixels, 3 wide and centred on y; each half-height is |sin| of position and
    // phase times a slow envelope between 0 and 1, so no bar reaches past `amplitude` above or
    // below.
    for (int i = 0; i < static_cast<int>(w); i += 5) {
        const float a = amplitude * std::fabs(std::sin(static_cast<float>(i) * 0.09f + phase)) * (0.5f + 0.5f * std::sin(static_cast<float>(i) * 0.023f));
        c.rect(x + static_cast<float>(i), y - a, x + static_cast<float>(i) + 3, y + a, color, 0.9f, 1);
    }
}

}  // namespace

canvas multimedia_picture(int index) {
    // Hue grows by 0.09 per index and hsv wraps it, so index 5 has hue 1.0, the same colour as
    // 0.0.
    const float hue = 0.55f + 0.09f * static_cast<float>(index);
    canvas c(picture_width, picture_height);
    c.vertical_gradient(hsv(hue, 0.35f, 0.30f), hsv(hue + 0.05f, 0.45f, 0.12f));
    c.glow(W * 0.5f, H * 0.45f, 200, hsv(hue, 0.4f, 0.5f), 0.35f);
    // Adding 0.45 puts the accent almost opposite the background on the colour circle.
    const rgb accent = hsv(hue + 0.45f, 0.6f, 0.95f);
    switch (index % 4) {
    case 0:  // a screen and its sound
        screen(c, W * 0.18f, H * 0.16f, W * 0.64f, H * 0.46f, mix(accent, {1, 1, 1}, 0.3f));
        sound(c, W * 0.12f, H * 0.84f, W * 0.76f, 16, accent, static_cast<float>(index));
        break;
    case 1:  // film strips
        film(c, W * 0.06f, H * 0.22f, W * 0.88f, accent);
        film(c, W * 0.16f, H * 0.58f, W * 0.72f, hsv(hue + 0.2f, 0.6f, 0.9f));
        break;
    case 2:  // text and pictures on pages
        for (int p = 0; p < 3; ++p) {
            const float x = W * (0.08f + 0.3f * static_cast<float>(p)), y = H * (0.16f + 0.06f * static_cast<float>(p));
            c.rect(x, y, x + W * 0.26f, y + H * 0.62f, {0.94f, 0.94f, 0.90f}, 1, 4);
            c.rect(x + 8, y + 10, x + W * 0.26f - 8, y + 50, hsv(hue + 0.15f * static_cast<float>(p), 0.5f, 0.85f), 1, 2);
            for (int l = 0; l < 6; ++l) c.rect(x + 8, y + 60 + 12 * static_cast<float>(l), x + W * 0.26f - 8 - 10 * static_cast<float>(l % 3), y + 65 + 12 * static_cast<float>(l), {0.45f, 0.47f, 0.52f});
        }
        break;
    default:  // a network of media
        for (int n = 0; n < 7; ++n) {
            // Seven nodes evenly spaced round the centre; adding the index in radians turns the
            // whole figure from one picture to the next.
            const float a = 2 * pi * static_cast<float>(n) / 7 + static_cast<float>(index);
            const float x = W * 0.5f + W * 0.32f * std::cos(a), y = H * 0.5f + H * 0.32f * std::sin(a);
            c.line(W * 0.5f, H * 0.5f, x, y, 2, accent, 0.8f);
            c.disc(x, y, 13, hsv(hue + 0.1f * static_cast<float>(n), 0.55f, 0.95f));
        }
        c.disc(W * 0.5f, H * 0.5f, 24, {0.96f, 0.96f, 0.94f});
        break;
    }
    // Seeds from 900 here and from 1000 in vez_picture keep the two series' grain apart for the
    // first hundred indices.
    c.grain(0.01f, 900u + static_cast<unsigned>(index));
    return c;
}

canvas vez_picture(int index) {
    canvas c(picture_width, picture_height);
    const float hue = 0.6f - 0.04f * static_cast<float>(index);
    c.vertical_gradient(hsv(hue, 0.7f, 0.18f), hsv(hue + 0.08f, 0.55f, 0.55f));
    const float horizon = H * 0.55f;
    // The floor grid, in perspective from a viewer that moves along with the series.
    const float shift = static_cast<float>(index) * 0.37f;
    for (int i = -12; i <= 12; ++i) {
        const float x = W * 0.5f + static_cast<float>(i) * 60 + shift * 20;
        // Each line starts at the horizon pulled 95% of the way towards the centre and ends at the
        // bottom edge, so the lines converge like a floor seen in perspective.
        c.line(W * 0.5f + (x - W * 0.5f) * 0.05f, horizon, x, H, 1.2f, {0.3f, 0.9f, 0.95f}, 0.7f);
    }
    for (int k = 1; k < 12; ++k) {
        const float depth = static_cast<float>(k) + std::fmod(shift, 1.0f);
        // Lines crowd towards the horizon: depth 1 lands on the bottom edge and is skipped by the
        // test below, depth 5 sits halfway down, and the fractional part of shift slides them as
        // the index grows.
        const float y = horizon + (H - horizon) * 4.0f / (depth + 3.0f);
        if (y < H) c.line(0, y, W, y, 1.0f, {0.3f, 0.9f, 0.95f}, 0.6f);
    }
    c.glow(W * 0.5f, horizon, 160, {0.3f, 0.6f, 0.9f}, 0.4f);
    // Objects standing in the space.
    for (int o = 0; o < 3; ++o) {
        const float x = W * (0.25f + 0.25f * static_cast<float>(o)) + 10 * std::sin(static_cast<float>(index + o));
        // Sizes cycle through 18, 26 and 34 pixels.
        const float s = 18 + 8 * static_cast<float>((index + o) % 3);
        const rgb face = hsv(hue + 0.3f + 0.12f * static_cast<float>(o), 0.6f, 0.9f);
        // Drawn first so the object painted next covers it.
        c.disc(x, horizon + 4, s, {0, 0, 0}, 0.25f, 6);  // shadow on the floor, under the object
        // An odd index + o gives a ball with a highlight up and to the left; an even one gives a
        // box whose left half is darkened by 30%.
        if ((index + o) % 2) {
            c.disc(x, horizon - s, s, face);
            c.disc(x - s * 0.35f, horizon - s * 1.35f, s * 0.3f, mix(face, {1, 1, 1}, 0.6f), 0.8f, 4);
        } else {
            c.rect(x - s, horizon - 2 * s, x + s, horizon, face, 1, 2);
            c.rect(x - s, horizon - 2 * s, x, horizon, mix(face, {0, 0, 0}, 0.3f), 1, 2);
        }
    }
    c.grain(0.01f, 1000u + static_cast<unsigned>(index));
    return c;
}

}  // namespace tavo_data
