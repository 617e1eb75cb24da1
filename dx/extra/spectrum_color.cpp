/*
 * Converts colours between 0xAARRGGBB words and four floats, mixes the colour a ring's block is
 * launched with, and steps the drifting colour. `drift` goes through `argb_of` to work on whole
 * bytes, moves each of red, green and blue by its entry in `steps`, and returns through
 * `color_of`. The caller owns `steps` and passes the same array on every call, so the direction
 * and speed of each component carry over from frame to frame.
 */
#include "spectrum_color.h"

namespace spectrum {

namespace {

// Clamps first so out-of-range floats never wrap. Inside the range, adding 0.5 before truncating
// rounds to nearest: 0.5 gives 127.5 + 0.5 = 128.
gfx::DWORD byte_of(float value) {
    if (value >= 1.0f) return 0xFF;
    if (value <= 0.0f) return 0;
    return static_cast<gfx::DWORD>(value * 255.0f + 0.5f);
}

float unit_of(gfx::DWORD argb, int shift) { return static_cast<float>((argb >> shift) & 0xFF) / 255.0f; }

}  // namespace

gfx::ColorValue color_of(gfx::DWORD argb) { return {unit_of(argb, 16), unit_of(argb, 8), unit_of(argb, 0), unit_of(argb, 24)}; }

gfx::DWORD argb_of(const gfx::ColorValue& color) {
    return byte_of(color.a) << 24 | byte_of(color.r) << 16 | byte_of(color.g) << 8 | byte_of(color.b);
}

gfx::ColorValue ring_color(int ring, const gfx::ColorValue& base, const gfx::ColorValue& rim) {
    // Ring 0 mixes 12% of the way to `rim`, and ring 6 about 89%.
    const float x = static_cast<float>(ring) * 0.12857142f + 0.12f;  // the ring's inner radius
    const auto mix = [x](float from, float to) { return from * (1.0f - x) + to * x; };
    return {mix(base.r, rim.r), mix(base.g, rim.g), mix(base.b, rim.b), mix(base.a, rim.a)};
}

gfx::ColorValue drift(const gfx::ColorValue& base, int (&steps)[3], float step, random_source random) {
    const gfx::DWORD argb = argb_of(base);
    int value[3] = {static_cast<int>(argb >> 16 & 0xFF), static_cast<int>(argb >> 8 & 0xFF), static_cast<int>(argb & 0xFF)};
    for (int k = 0; k < 3; ++k) {
        // The speed is drawn every time, used or not, so the generator moves on alike.
        const int speed = 1 + static_cast<int>(static_cast<float>(random(0, 4)) * 30.0f * step);
        // The new speed is positive on overflow, so the value passes 255 and the mask below wraps
        // it. For example, 250 with step 10 and speed 13 becomes 263, which masks to 7. Going
        // below zero works the same way: 3 with step -5 becomes -10, which masks to 246.
        if (value[k] + steps[k] > 255)
            steps[k] = speed;
        else if (value[k] + steps[k] < 0)
            steps[k] = -speed;
        value[k] += steps[k];
    }
    // Alpha is forced to 0xFF, whatever `base` had.
    const gfx::DWORD wrapped = 0xFF000000u | static_cast<gfx::DWORD>(value[0] & 0xFF) << 16 |
                               static_cast<gfx::DWORD>(value[1] & 0xFF) << 8 | static_cast<gfx::DWORD>(value[2] & 0xFF);
    return color_of(wrapped);
}

}  // namespace spectrum
