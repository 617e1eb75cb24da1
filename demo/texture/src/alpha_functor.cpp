/*
 * Implements the colour-key alpha test.
 */
#include "texture/alpha_functor.h"

#include <cstdlib>

unsigned char ColorKeyAlpha::operator()(unsigned char r, unsigned char g, unsigned char b) const {
    // Bytes promote to int, so abs sees signed differences.
    const bool keyed = std::abs(r - red) <= tolerance && std::abs(g - green) <= tolerance && std::abs(b - blue) <= tolerance;
    return keyed ? 0 : 255;
}
