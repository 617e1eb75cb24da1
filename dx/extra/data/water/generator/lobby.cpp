/*
 * Draws the lobby and water pictures pixel by pixel from fixed seeds: lattice hashes a cell to
 * 0..1, smooth_noise blends four lattice values, and turbulence adds octaves of that. Each wall
 * lays two bands of tiles, a border and a skirting, then draws one feature chosen by kind over
 * them. Floor, ceiling and water are single passes over every pixel. Most lengths are fractions of
 * size, so the layout scales with it.
 */
#include "lobby.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace water_data {

namespace {

constexpr float pi = std::numbers::pi_v<float>;

// A smooth pseudo-random value in 0..1 on a lattice of cells `scale` pixels wide.
float lattice(int x, int y, unsigned seed) {
    // The low 16 bits of the hash, divided by 65535, give a value from 0 to 1 inclusive; the same
    // x, y and seed always give the same value.
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>((h ^ (h >> 16)) & 0xFFFFu) / 65535.0f;
}

float smooth_noise(float x, float y, unsigned seed) {
    const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    const float fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0);
    // Smoothstep weights: fx 0.25 gives 0.15625 and fx 0.5 gives 0.5. The slope is zero at both
    // ends, so neighbouring cells join without creases.
    const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    const float top = lattice(x0, y0, seed) + (lattice(x0 + 1, y0, seed) - lattice(x0, y0, seed)) * sx;
    const float bottom = lattice(x0, y0 + 1, seed) + (lattice(x0 + 1, y0 + 1, seed) - lattice(x0, y0 + 1, seed)) * sx;
    return top + (bottom - top) * sy;
}

// Noise of a few octaves, 0..1.
float turbulence(float x, float y, unsigned seed) {
    float sum = 0, weight = 0.5f, total = 0;
    for (int octave = 0; octave < 4; ++octave) {
        sum += weight * smooth_noise(x, y, seed + static_cast<unsigned>(octave));
        total += weight;
        x *= 2;
        y *= 2;
        weight *= 0.5f;
    }
    // The weights sum to 0.9375; dividing by it maps the result back onto 0..1.
    return sum / total;
}

// Square tiles of `tile` pixels with grout lines `grout` wide over [x0, x1) x [y0, y1),
// each tile's shade varied a little.
void tiles(picture& p, int x0, int y0, int x1, int y1, int tile, int grout, rgb color, rgb grout_color, unsigned seed) {
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const int tx = (x - x0) / tile, ty = (y - y0) / tile;
            const int ix = (x - x0) % tile, iy = (y - y0) % tile;
            // Grout takes the first `grout` rows and columns of each tile, so each tile carries
            // its line on its top and left sides.
            if (ix < grout || iy < grout) {
                p.at(x, y) = grout_color;
                continue;
            }
            // One lattice value per tile shifts the whole tile and finer noise mottles it. The
            // factor spans 0.92..1.09; values over 1 are clamped when the picture is written.
            const float shade = 0.92f + 0.12f * lattice(tx, ty, seed) + 0.05f * smooth_noise(x * 0.2f, y * 0.2f, seed + 7);
            // A soft highlight toward each tile's upper left, as glazed tiles catch the light.
            const float glaze = 1.0f + 0.06f * (1.0f - static_cast<float>(ix + iy) / static_cast<float>(2 * tile));
            p.at(x, y) = scaled(color, shade * glaze);
        }
}

// The four bands lie inside the rectangle, and fill clips them to the picture.
void frame_rect(picture& p, int x0, int y0, int x1, int y1, int width, rgb color) {
    p.fill(x0, y0, x1, y0 + width, color);
    p.fill(x0, y1 - width, x1, y1, color);
    p.fill(x0, y0, x0 + width, y1, color);
    p.fill(x1 - width, y0, x1, y1, color);
}

}  // namespace

picture lobby_wall(int size, wall kind) {
    const rgb cream{0.93f, 0.89f, 0.78f};
    const rgb green{0.16f, 0.40f, 0.34f};
    const rgb grout{0.62f, 0.60f, 0.55f};
    const rgb border{0.55f, 0.18f, 0.14f};
    picture p(size, size);
    // At size 256: dado 160, tiles of 16 pixels, border rows 156..164 and a skirting over the last
    // 8 rows, both drawn over the tiles.
    const int dado = size * 5 / 8;  // where the dark tiles start
    const int tile = std::max(size / 16, 4);
    // Each kind gets its own seed (5, 36, 67 or 98 in enum order), so the walls' tile shading
    // differs.
    const unsigned seed = static_cast<unsigned>(kind) * 31u + 5u;
    tiles(p, 0, 0, size, dado, tile, 1, cream, grout, seed);
    tiles(p, 0, dado, size, size, tile, 1, green, scaled(grout, 0.7f), seed + 1);
    p.fill(0, dado - size / 64, size, dado + size / 64, border);
    p.fill(0, size - size / 32, size, size, scaled(green, 0.5f));  // the skirting

    const int mid = size / 2;
    switch (kind) {
    case wall::doorway: {
        const rgb wood{0.42f, 0.27f, 0.15f};
        // At size 256 the door spans x 92..164 from y 64 down to the skirting, and its 6-pixel
        // frame lies outside it at the top and sides.
        const int x0 = mid - size / 7, x1 = mid + size / 7, y0 = size / 4;
        for (int y = y0; y < size - size / 32; ++y)
            for (int x = x0; x < x1; ++x) {
                const float grain = 0.85f + 0.25f * turbulence(x * 0.05f, y * 0.4f, 3);
                p.at(x, y) = scaled(wood, grain);
            }
        p.fill(mid - 1, y0, mid + 1, size - size / 32, scaled(wood, 0.5f));  // two leaves
        frame_rect(p, x0 - size / 40, y0 - size / 40, x1 + size / 40, size - size / 32, size / 40, scaled(wood, 0.6f));
        p.fill(mid - size / 20, y0 + size / 3, mid - size / 40, y0 + size / 3 + size / 80, {0.85f, 0.75f, 0.35f});
        break;
    }
    case wall::windows: {
        const rgb frame_color{0.95f, 0.95f, 0.93f};
        for (const int cx : {size / 4, size * 3 / 4}) {
            const int x0 = cx - size / 8, x1 = cx + size / 8, y0 = size / 8, y1 = dado - size / 16;
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x) {
                    const float t = static_cast<float>(y - y0) / static_cast<float>(y1 - y0);
                    // Only turbulence above 0.5 makes cloud, taking the colour at most 0.8 of the
                    // way to white.
                    const float cloud = std::max(0.0f, turbulence(x * 0.03f, y * 0.06f, 11) - 0.5f) * 1.6f;
                    p.at(x, y) = mix(mix(rgb{0.38f, 0.62f, 0.92f}, rgb{0.75f, 0.87f, 0.98f}, t), rgb{1, 1, 1}, cloud);
                }
            frame_rect(p, x0, y0, x1, y1, std::max(size / 64, 2), frame_color);
            p.fill(cx - 1, y0, cx + 1, y1, frame_color);
            p.fill(x0, (y0 + y1) / 2 - 1, x1, (y0 + y1) / 2 + 1, frame_color);
        }
        break;
    }
    case wall::counter: {
        const rgb top{0.30f, 0.20f, 0.14f};
        const rgb front{0.50f, 0.34f, 0.22f};
        // At size 256 the front spans x 42..213 from y 135 down, under a 5-pixel top that
        // overhangs it by 4 pixels on each side.
        const int x0 = size / 6, x1 = size * 5 / 6, y0 = dado - size / 10;
        p.fill(x0 - size / 60, y0 - size / 50, x1 + size / 60, y0, top);
        for (int y = y0; y < size - size / 32; ++y)
            for (int x = x0; x < x1; ++x) p.at(x, y) = scaled(front, 0.85f + 0.25f * turbulence(x * 0.4f, y * 0.05f, 17));
        for (int x = x0 + size / 10; x < x1; x += size / 10) p.fill(x - 1, y0, x + 1, size - size / 32, scaled(front, 0.6f));
        // A clock above it.
        const float r = static_cast<float>(size) / 14.0f;
        // Pixels within 2 of the radius (about 18.3 at size 256) form the dark rim, and those
        // further in form the white face.
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                const float dx = static_cast<float>(x - mid), dy = static_cast<float>(y - size / 5);
                const float d = std::sqrt(dx * dx + dy * dy);
                if (d < r) p.at(x, y) = d > r - 2.0f ? rgb{0.2f, 0.2f, 0.2f} : rgb{0.97f, 0.97f, 0.95f};
            }
        // Hands from the centre: one up, 0.7 r long, and one to the right, 0.5 r long, that is 12
        // and 9 pixels at size 256.
        p.fill(mid - 1, size / 5 - static_cast<int>(r * 0.7f), mid + 1, size / 5, {0.1f, 0.1f, 0.1f});
        p.fill(mid, size / 5 - 1, mid + static_cast<int>(r * 0.5f), size / 5 + 1, {0.1f, 0.1f, 0.1f});
        break;
    }
    case wall::notice_board: {
        const rgb cork{0.72f, 0.55f, 0.36f};
        const int x0 = size / 4, x1 = size * 3 / 4, y0 = size / 6, y1 = dado - size / 10;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) p.at(x, y) = scaled(cork, 0.8f + 0.35f * lattice(x, y, 23));
        frame_rect(p, x0, y0, x1, y1, std::max(size / 50, 2), {0.35f, 0.24f, 0.16f});
        const rgb notes[] = {{0.98f, 0.96f, 0.70f}, {0.85f, 0.93f, 0.98f}, {0.98f, 0.84f, 0.86f}, {0.95f, 0.95f, 0.95f}};
        for (int n = 0; n < 4; ++n) {
            const int nx = x0 + size / 20 + n * (x1 - x0) / 4, ny = y0 + size / 20 + (n % 2) * size / 12;
            p.fill(nx, ny, nx + size / 10, ny + size / 8, notes[n]);
            for (int line = 0; line < 4; ++line)
                p.fill(nx + size / 80, ny + size / 40 + line * size / 50, nx + size / 12, ny + size / 40 + line * size / 50 + 1,
                       {0.4f, 0.4f, 0.45f});
        }
        break;
    }
    }
    return p;
}

picture lobby_floor(int size) {
    picture p(size, size);
    // At size 256 the tiles are 32 pixels, each with a one-pixel grout line on its first row and
    // column.
    const int tile = std::max(size / 8, 4);
    const rgb light{0.86f, 0.82f, 0.74f};
    const rgb dark{0.30f, 0.28f, 0.27f};
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const int tx = x / tile, ty = y / tile;
            if (x % tile == 0 || y % tile == 0) {
                p.at(x, y) = {0.55f, 0.53f, 0.50f};
                continue;
            }
            const rgb base = (tx + ty) % 2 == 0 ? light : dark;
            // Veins: where a turbulent sine crosses zero.
            const float swirl = turbulence(x * 0.02f, y * 0.02f, static_cast<unsigned>(tx * 7 + ty));
            // |sin| is zero where (x + y) * 0.03 + 6 * swirl is a whole number, which gives
            // diagonal lines about 33 pixels apart, bent by the swirl. The 0.25 power lifts the
            // other values toward 1, so 0.1 becomes about 0.56 and the dark veins stay thin.
            const float vein = std::pow(std::fabs(std::sin((static_cast<float>(x + y) * 0.03f + swirl * 6.0f) * pi)), 0.25f);
            p.at(x, y) = scaled(base, 0.82f + 0.18f * vein);
        }
    return p;
}

picture lobby_ceiling(int size) {
    picture p(size, size, {0.90f, 0.90f, 0.88f});
    const int panel = std::max(size / 6, 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const int px = x / panel, py = y / panel;
            if (x % panel < 2 || y % panel < 2) {
                p.at(x, y) = {0.70f, 0.70f, 0.68f};
            } else if ((px + 2 * py) % 3 == 0) {
                p.at(x, y) = {1.0f, 0.99f, 0.94f};  // a light
            } else {
                p.at(x, y) = scaled({0.90f, 0.90f, 0.88f}, 0.95f + 0.05f * lattice(x, y, 41));  // mineral fibre
            }
        }
    return p;
}

picture water_surface_picture(int size) {
    picture p(size, size);
    const rgb deep{0.05f, 0.30f, 0.42f};
    const rgb shallow{0.20f, 0.62f, 0.70f};
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Caustics: bright where two wavy fields of lines meet their crests. Periodic over
            // the picture, so it tiles.
            const float u = static_cast<float>(x) / static_cast<float>(size) * 2.0f * pi;
            const float v = static_cast<float>(y) / static_cast<float>(size) * 2.0f * pi;
            // Whole-number frequencies in u and v make every term, and so the picture, repeat over
            // one width and one height.
            const float a = std::sin(3.0f * u + 1.5f * std::sin(2.0f * v));
            const float b = std::sin(4.0f * v + 1.5f * std::sin(3.0f * u + 1.0f));
            const float c = std::sin(2.0f * (u + v) + std::sin(5.0f * u));
            // crest is 1 where a + b + c is zero and 0 from |sum| 1.2 on; cubing sharpens it, so
            // |sum| 0.6 gives 0.125.
            const float crest = std::pow(std::max(0.0f, 1.0f - std::fabs(a + b + c) / 1.2f), 3.0f);
            const float depth = 0.5f + 0.5f * std::sin(u) * std::cos(v);
            p.at(x, y) = mix(mix(deep, shallow, depth), rgb{0.85f, 0.97f, 1.0f}, crest * 0.8f);
        }
    return p;
}

}  // namespace water_data
