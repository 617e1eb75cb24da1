/*
 * Fills the index strip by walking the grid's rings inward, emitting two indices for each step
 * along each leg.
 */
#include "water_strip.h"

namespace tavo_water {

void write_strip(std::span<std::uint16_t, strip_indices> out) {
    size_t next = 0;
    const auto emit = [&](int x, int y) { out[next++] = static_cast<std::uint16_t>(grid_side * y + x); };
    int x = 0;
    int y = 0;
    // Each ring writes 8n - 8 indices; over n = 64, 62, ..., 2 that sums to 8 x 1056 - 256 = 8192,
    // exactly filling out.
    for (int n = grid_side; n > 0; n -= 2) {
        for (int k = 0; k < n; ++k, ++x) {
            emit(x, y);
            emit(x, y + 1);
        }
        x -= 1;
        y += 1;
        for (int k = 0; k < n - 1; ++k, ++y) {
            emit(x, y);
            emit(x - 1, y);
        }
        y -= 1;
        x -= 1;
        for (int k = 0; k < n - 1; ++k, --x) {
            emit(x, y);
            emit(x, y - 1);
        }
        x += 1;
        y -= 1;
        for (int k = 0; k < n - 2; ++k, --y) {
            emit(x, y);
            emit(x + 1, y);
        }
        y += 1;
        x += 1;
    }
}

}  // namespace tavo_water
