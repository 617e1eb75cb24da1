// The satelite scene's geometry, which the host keeps to itself (src/scenes/satelite_mesh.h):
// this program links the host's objects rather than libtavo-host.so.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "../src/scenes/satelite_mesh.h"
#include "host/satelite.h"

namespace {

TEST(SateliteMesh, TheOptionsShapeTheMeshAndADistortedRingMovesWithTime) {
    satelite circle("mesh=circle factor=0.2 distort=1");
    satelite tiger("distort=1 mesh=tiger scale=0.8 distance=2.0 factor=0.2");

    const auto ring = host::detail::satelite_mesh(circle.current_shape(), 0.0);
    const auto knot = host::detail::satelite_mesh(tiger.current_shape(), 0.0);
    ASSERT_FALSE(ring.empty());
    EXPECT_EQ(ring.size() % 3, 0u);
    EXPECT_NE(ring.size(), knot.size());
    // The ring lies round its distance; a distorted ring moves with time.
    float far = 0;
    for (const auto& v : knot) far = std::max(far, std::hypot(v.x, v.z));
    EXPECT_GT(far, 0.8f * 2.0f * 0.6f);
    EXPECT_LT(far, 0.8f * 2.0f * 1.2f);
    const auto later_ring = host::detail::satelite_mesh(circle.current_shape(), 1.0);
    EXPECT_NE(ring[0].y, later_ring[0].y);
}

}  // namespace
