// Helpers of the tests of the picture stories and the poem: transforms to compare with,
// and a story shown by the host on a device in memory at a chosen point of its timeline.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "gfx/math.h"
#include "host/dxscene.h"
#include "menu_test_support.h"

namespace stories_test {

// Scale, then translation: what a scene placed that way and not turned has as its
// local transform.
inline gfx::Matrix placed(gfx::Vec3 scale, gfx::Vec3 at = {0, 0, 0}) {
    return gfx::MatrixMultiply(gfx::MatrixScaling(scale.x, scale.y, scale.z), gfx::MatrixTranslation(at.x, at.y, at.z));
}

inline testing::AssertionResult same_matrix(const gfx::Matrix& got, const gfx::Matrix& want, float tolerance = 1e-5f) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if (std::abs(got[r][c] - want[r][c]) > tolerance)
                return testing::AssertionFailure()
                       << "element [" << r << "][" << c << "] is " << got[r][c] << ", not " << want[r][c];
    return testing::AssertionSuccess();
}

// Moves `scene`'s timeline so that current() is `seconds` now.
inline void set_current(dxscene& scene, double seconds) { scene.interval(dxscene::now() - seconds, scene._duration); }

// The host showing one scene on a device in memory, with its own data root.
struct shown_scene {
    explicit shown_scene(dxscene* to_show) : scene(to_show) { drawn.host.show(to_show); }
    // One frame at the host's current time.
    testing::AssertionResult frame() {
        const gfx::HRESULT hr = drawn.host.frame();
        if (gfx::Failed(hr)) return testing::AssertionFailure() << "frame failed: " << hr;
        return testing::AssertionSuccess();
    }

    menu_test::scratch_root root;
    menu_test::host_on_memory_device drawn;
    dxscene* scene;
};

}  // namespace stories_test
