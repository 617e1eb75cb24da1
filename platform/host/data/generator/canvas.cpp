/*
 * Paints in floating-point RGB, one value per pixel in row-major order, starting black. The shapes
 * all pass through blend, which clips to the canvas and mixes towards a colour by a coverage each
 * shape computes as a soft edge about one pixel wide; glow and grain instead add to the pixels
 * directly and clamp. write_jpeg turns the floats into 8-bit values only at the end.
 */
#include "canvas.h"

#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>

namespace tavo_data {

namespace {

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

}  // namespace

rgb mix(rgb a, rgb b, float t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }

rgb hsv(float hue, float saturation, float value) {
    // Wraps the hue into [0, 1): 1.25 becomes 0.25 and -0.1 becomes 0.9.
    hue = hue - std::floor(hue);
    const float h = hue * 6.0f;
    // Example: hue 0.25 gives h 1.5, sector 1 and f 0.5, so the colour is {q, value, p}, a
    // yellow-green; the % 6 folds an h of exactly 6 back to sector 0.
    const int sector = static_cast<int>(h) % 6;
    const float f = h - std::floor(h);
    const float p = value * (1 - saturation), q = value * (1 - saturation * f), t = value * (1 - saturation * (1 - f));
    switch (sector) {
    case 0: return {value, t, p};
    case 1: return {q, value, p};
    case 2: return {p, value, t};
    case 3: return {p, q, value};
    case 4: return {t, p, value};
    default: return {value, p, q};
    }
}

canvas::canvas(int width, int height) : width_(width), height_(height), pixels_(static_cast<size_t>(width) * height) {}

void canvas::blend(int x, int y, rgb c, float a) {
    // Pixels outside the canvas and zero or negative coverage are skipped; coverage above 1 is
    // clamped, so the colour then replaces the pixel.
    if (x < 0 || y < 0 || x >= width_ || y >= height_ || a <= 0) return;
    rgb& p = pixels_[static_cast<size_t>(y) * width_ + x];
    p = mix(p, c, clamp01(a));
}

void canvas::vertical_gradient(rgb top, rgb bottom) {
    for (int y = 0; y < height_; ++y) {
        // t runs from 0 on the top row to 1 on the bottom; the max keeps a one-row canvas from
        // dividing by zero and paints it the top colour.
        const rgb c = mix(top, bottom, static_cast<float>(y) / static_cast<float>(std::max(1, height_ - 1)));
        for (int x = 0; x < width_; ++x) pixels_[static_cast<size_t>(y) * width_ + x] = c;
    }
}

void canvas::disc(float cx, float cy, float radius, rgb color, float opacity, float soft) {
    // The box reaches `soft` past the radius, far enough for the whole soft edge.
    const int x0 = static_cast<int>(cx - radius - soft), x1 = static_cast<int>(cx + radius + soft) + 1;
    const int y0 = static_cast<int>(cy - radius - soft), y1 = static_cast<int>(cy + radius + soft) + 1;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const float d = std::hypot(static_cast<float>(x) + 0.5f - cx, static_cast<float>(y) + 0.5f - cy);
            // Coverage is 1 inside radius minus soft/2, 0.5 at the radius and 0 from radius plus
            // soft/2; with radius 10 and soft 1.5, a pixel centre 10.75 away gets none.
            blend(x, y, color, opacity * clamp01((radius - d) / soft + 0.5f));
        }
}

void canvas::glow(float cx, float cy, float radius, rgb color, float strength) {
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) {
            // Distance is measured to pixel corners rather than centres, and in units of the
            // radius.
            const float d = std::hypot(static_cast<float>(x) - cx, static_cast<float>(y) - cy) / radius;
            if (d >= 1) continue;
            // At half the radius k is a quarter of strength; at the centre it is all of it.
            const float k = strength * (1 - d) * (1 - d);
            rgb& p = pixels_[static_cast<size_t>(y) * width_ + x];
            p = {clamp01(p.r + color.r * k), clamp01(p.g + color.g * k), clamp01(p.b + color.b * k)};
        }
}

void canvas::rect(float x0, float y0, float x1, float y1, rgb color, float opacity, float corner) {
    for (int y = static_cast<int>(y0); y <= static_cast<int>(y1); ++y)
        for (int x = static_cast<int>(x0); x <= static_cast<int>(x1); ++x) {
            const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
            // Distance outside the rounded rectangle, negative inside.
            const float dx = std::max({x0 + corner - px, 0.0f, px - (x1 - corner)});
            const float dy = std::max({y0 + corner - py, 0.0f, py - (y1 - corner)});
            const float outside = std::hypot(dx, dy) - corner;
            // Coverage ramps over one pixel: full when the centre is half a pixel inside the edge,
            // none when it is half a pixel outside.
            blend(x, y, color, opacity * clamp01(0.5f - outside));
        }
}

void canvas::line(float x0, float y0, float x1, float y1, float thickness, rgb color, float opacity) {
    const float len = std::hypot(x1 - x0, y1 - y0);
    // One disc per pixel of length, plus one: a 10-pixel line stamps 11 discs, each 60% opaque,
    // and their overlaps build the line up.
    const int steps = std::max(1, static_cast<int>(len));
    for (int i = 0; i <= steps; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(steps);
        disc(x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, thickness / 2, color, opacity * 0.6f, 1.0f);
    }
}

void canvas::fill_below(const std::function<float(float)>& top, rgb color, float opacity) {
    for (int x = 0; x < width_; ++x) {
        const float edge = top(static_cast<float>(x) + 0.5f);
        // Coverage is 0.5 where the pixel centre lies on the curve and reaches 1 half a pixel
        // below it.
        for (int y = 0; y < height_; ++y) blend(x, y, color, opacity * clamp01(static_cast<float>(y) + 0.5f - edge + 0.5f));
    }
}

void canvas::grain(float amount, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> jitter(-amount, amount);
    for (rgb& p : pixels_) {
        // One jitter per pixel, added to all three channels, so the grain is grey and does not
        // shift hue.
        const float j = jitter(random);
        p = {clamp01(p.r + j), clamp01(p.g + j), clamp01(p.b + j)};
    }
}

bool canvas::write_jpeg(const std::string& path, int quality) const {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(pixels_.size() * 3);
    for (const rgb& p : pixels_) {
        // Rounds to nearest: 0.5 becomes 128 and 1.0 becomes 255.
        bytes.push_back(static_cast<std::uint8_t>(clamp01(p.r) * 255.0f + 0.5f));
        bytes.push_back(static_cast<std::uint8_t>(clamp01(p.g) * 255.0f + 0.5f));
        bytes.push_back(static_cast<std::uint8_t>(clamp01(p.b) * 255.0f + 0.5f));
    }
    // stb_image_write returns 0 on failure, so false means the file was not written.
    return stbi_write_jpg(path.c_str(), width_, height_, 3, bytes.data(), quality) != 0;
}

}  // namespace tavo_data
