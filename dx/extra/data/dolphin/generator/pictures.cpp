#include "pictures.h"

#include "skin_layout.h"

#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace dolphin_data {

namespace {

constexpr float two_pi = 2.0f * std::numbers::pi_v<float>;

struct rgb {
    float r, g, b;
};

rgb mix(const rgb& a, const rgb& b, float t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }

// A hash of a lattice point into 0..1.
float lattice(int x, int y, unsigned seed) {
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>((h ^ (h >> 16)) & 0xFFFFu) / 65535.0f;
}

// Smooth value noise in 0..1 with lattice cells `cell` pixels wide, repeating every
// `period` cells.
float noise(float x, float y, float cell, int period, unsigned seed) {
    const float fx = x / cell, fy = y / cell;
    const int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
    const float tx = fx - static_cast<float>(x0), ty = fy - static_cast<float>(y0);
    const auto wrap = [period](int v) { return ((v % period) + period) % period; };
    const auto at = [&](int dx, int dy) { return lattice(wrap(x0 + dx), wrap(y0 + dy), seed); };
    const float sx = tx * tx * (3 - 2 * tx), sy = ty * ty * (3 - 2 * ty);
    return (at(0, 0) * (1 - sx) + at(1, 0) * sx) * (1 - sy) + (at(0, 1) * (1 - sx) + at(1, 1) * sx) * sy;
}

// The skin's colour from the back (0) to the belly (1).
rgb skin_colour(float v) {
    struct stop {
        float v;
        rgb colour;
    };
    static constexpr stop stops[] = {
        {0.00f, {34, 46, 64}},    {0.28f, {52, 68, 92}},    {0.42f, {96, 114, 138}},
        {0.58f, {150, 162, 178}}, {0.72f, {200, 205, 212}}, {1.00f, {222, 224, 228}},
    };
    if (v <= stops[0].v) return stops[0].colour;
    for (std::size_t i = 1; i < std::size(stops); ++i)
        if (v <= stops[i].v) return mix(stops[i - 1].colour, stops[i].colour, (v - stops[i - 1].v) / (stops[i].v - stops[i - 1].v));
    return stops[std::size(stops) - 1].colour;
}

}  // namespace

void picture::set(int x, int y, float r, float g, float b) {
    const std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 3;
    rgb[at] = static_cast<std::uint8_t>(std::clamp(r, 0.0f, 255.0f));
    rgb[at + 1] = static_cast<std::uint8_t>(std::clamp(g, 0.0f, 255.0f));
    rgb[at + 2] = static_cast<std::uint8_t>(std::clamp(b, 0.0f, 255.0f));
}

picture dolphin_skin() {
    constexpr int size = 256;
    picture p(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float u = (static_cast<float>(x) + 0.5f) / size, v = (static_cast<float>(y) + 0.5f) / size;
            // The dark cape along the back reaches lower behind the dorsal fin.
            const float cape = 0.04f * std::sin(two_pi * u * 1.5f) + 0.05f * (noise(static_cast<float>(x), static_cast<float>(y), 32, 8, 1) - 0.5f);
            const float round = (v - skin_margin) / (1.0f - 2.0f * skin_margin);
            rgb c = skin_colour(round + cape);
            const float mottle = 10.0f * (noise(static_cast<float>(x), static_cast<float>(y), 6, 43, 2) - 0.5f);
            c = {c.r + mottle, c.g + mottle, c.b + mottle};
            // The eye, on the side of the head behind the melon, with a dark patch round it.
            const float eye = std::hypot((u - skin_u(eye_x)) / 0.015f, (v - skin_v(eye_round)) / 0.025f);
            if (eye < 2.2f) c = mix(c, {40, 44, 52}, std::clamp(2.2f - eye, 0.0f, 1.0f) * 0.45f);
            if (eye < 1.0f) c = mix(c, {12, 12, 16}, std::clamp((1.0f - eye) * 4.0f, 0.0f, 1.0f));
            // The mouth: a thin dark line along the beak into the cheek.
            const float along = (u - skin_u(-100.0f)) / (skin_u(mouth_end_x) - skin_u(-100.0f));
            const float mouth_v = skin_v(mouth_round + 0.03f * along);
            if (along >= 0.0f && along < 1.0f && std::abs(v - mouth_v) < 0.006f) c = mix(c, {30, 34, 40}, 0.8f);
            p.set(x, y, c.r, c.g, c.b);
        }
    return p;
}

picture sand() {
    constexpr int size = 256;
    picture p(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float fx = static_cast<float>(x), fy = static_cast<float>(y);
            const float coarse = noise(fx, fy, 64, 4, 3), fine = noise(fx, fy, 4, 64, 4), grain = lattice(x, y, 5);
            // Ripples across the tile, wavering with the coarse noise; whole periods, so the
            // tile repeats without a seam.
            const float ripple = std::sin(two_pi * (3.0f * fx / size + 2.0f * fy / size) + 3.0f * coarse);
            const float light = 1.0f + 0.08f * ripple + 0.10f * (coarse - 0.5f) + 0.08f * (fine - 0.5f) + 0.10f * (grain - 0.5f);
            p.set(x, y, 196.0f * light, 172.0f * light, 128.0f * light);
        }
    return p;
}

picture caustic(int frame, int frames) {
    constexpr int size = 128;
    picture p(size, size);
    const float time = two_pi * static_cast<float>(frame) / static_cast<float>(frames);
    // Waves with whole numbers of periods across the tile and over the loop.
    struct wave {
        float kx, ky, speed;
    };
    static constexpr wave layers[2][3] = {
        {{2, 1, 1}, {-1, 2, -1}, {1, -3, 2}},
        {{3, 2, -1}, {-2, 1, 2}, {1, 1, 1}},
    };
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float u = static_cast<float>(x) / size, v = static_cast<float>(y) / size;
            float light = 0.0f;
            for (const auto& layer : layers) {
                // The zero lines of a sum of warped waves form a net; light gathers there.
                float sum = 0.0f;
                for (const wave& w : layer) {
                    const float warp = 0.6f * std::sin(two_pi * (w.ky * u - w.kx * v) + time * w.speed);
                    sum += std::sin(two_pi * (w.kx * u + w.ky * v) + time * w.speed + warp);
                }
                light += std::pow(std::max(0.0f, 1.0f - std::abs(sum) / 1.4f), 5.0f);
            }
            light = std::min(light, 1.0f);
            p.set(x, y, 24.0f + 210.0f * light, 64.0f + 180.0f * light, 96.0f + 155.0f * light);
        }
    return p;
}

bool write_bmp(const picture& p, const std::string& path) { return stbi_write_bmp(path.c_str(), p.width, p.height, 3, p.rgb.data()) != 0; }

bool write_tga(const picture& p, const std::string& path) { return stbi_write_tga(path.c_str(), p.width, p.height, 3, p.rgb.data()) != 0; }

}  // namespace dolphin_data
