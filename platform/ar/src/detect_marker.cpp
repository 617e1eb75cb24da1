/*
 * Finds the markers in one image. Each square found at the threshold is sampled, matched against
 * the loaded patterns, and recorded with its corners, edge lines, centre and area. A marker whose
 * centre lies inside a larger recognised marker is then dropped, and the list is capped at
 * AR_SQUARE_MAX. The returned pointer refers to the tracker state's vector, so it stays valid only
 * until that vector next changes, as it does on the next call.
 */
#include <algorithm>
#include <string>

#include <opencv2/imgproc.hpp>

#include "ar/ar.h"
#include "pattern_sampler.h"
#include "tracker_state.h"

namespace {

using ar::detail::fail;

// True only when p lies strictly inside the marker's four vertices; a point on the outline does
// not count.
bool inside(const ARMarkerInfo& m, cv::Point2d p) {
    std::vector<cv::Point2f> outline;
    for (const auto& v : m.vertex) outline.emplace_back(static_cast<float>(v[0]), static_cast<float>(v[1]));
    return cv::pointPolygonTest(outline, cv::Point2f(static_cast<float>(p.x), static_cast<float>(p.y)), false) > 0;
}

}  // namespace

int arDetectMarker(const ARUint8* dataPtr, int thresh, ARMarkerInfo** marker_info, int* marker_num) {
    auto& s = ar::detail::state();
    if (!marker_info || !marker_num) return fail("arDetectMarker: nowhere to put the markers");
    *marker_info = nullptr;
    *marker_num = 0;
    // The outputs were cleared just above, so this and every later failure report no markers.
    if (!s.has_param) return fail("arDetectMarker: no camera parameters are current (arInitCparam)");
    if (!dataPtr) return fail("arDetectMarker: no image");
    if (thresh < 0 || thresh > 255) return fail("arDetectMarker: threshold " + std::to_string(thresh) + " is not in 0..255");

    // The image is taken as tightly packed 3-byte pixels at the size of the current camera
    // parameters.
    const ar::detail::bgr_view image{dataPtr, s.param.xsize, s.param.ysize, 3 * s.param.xsize};
    const auto& squares = s.squares.find(image, thresh, s.param.dist_factor, s.lens_identity);
    s.markers.clear();
    for (const auto& square : squares) {
        const ar::pattern_picture sample = ar::detail::sample_inside(image, square, s.param.dist_factor, s.lens_identity);
        const auto match = s.patterns.best_match(sample);
        ARMarkerInfo m{};
        m.area = square.area;
        m.id = match.id;
        m.dir = match.dir;
        m.cf = match.cf;
        m.pos[0] = square.centre.x;
        m.pos[1] = square.centre.y;
        for (size_t k = 0; k < 4; ++k) {
            for (int c = 0; c < 3; ++c) m.line[k][c] = square.line[k][c];
            m.vertex[k][0] = square.vertex[k].x;
            m.vertex[k][1] = square.vertex[k].y;
        }
        s.markers.push_back(m);
    }
    // Nothing inside a recognised marker is another marker: a square of its picture, say.
    std::vector<ARMarkerInfo> kept;
    for (const ARMarkerInfo& m : s.markers) {
        const bool within = std::any_of(s.markers.begin(), s.markers.end(), [&](const ARMarkerInfo& other) {
            // Only a recognised marker (id >= 0) of strictly larger area can hide another, so two
            // markers of equal area both stay.
            return &other != &m && other.id >= 0 && other.area > m.area && inside(other, {m.pos[0], m.pos[1]});
        });
        if (!within) kept.push_back(m);
        // Markers past the cap are dropped in detection order.
        if (static_cast<int>(kept.size()) == AR_SQUARE_MAX) break;
    }
    s.markers.swap(kept);
    *marker_info = s.markers.data();
    *marker_num = static_cast<int>(s.markers.size());
    return 0;
}
