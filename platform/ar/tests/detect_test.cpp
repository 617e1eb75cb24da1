// Detection and pose on pictures of our markers at known poses: the right pattern and
// direction, corners and pose close to the truth; nothing in pictures without markers;
// two markers at once; a bent lens; the pose followed from frame to frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <string>
#include <vector>

#include <opencv2/imgproc.hpp>

#include "ar/ar.h"
#include "ar_test_support.h"

namespace {

using ar::synth::placed_marker;
using ar::synth::pose_at;

// Each test gets the 320x240 synthetic camera initialised and the sun, fish and kanji patterns
// loaded into the pattern table. The ids are kept by name, and TearDown frees each of them.
class Detect : public testing::Test {
protected:
    void SetUp() override {
        // Detection and pose use the parameters set here, so this must run before any
        // arDetectMarker call.
        ASSERT_EQ(arInitCparam(&camera), 0) << ar::last_error();
        for (const char* name : {"sun", "fish", "kanji"}) {
            // Writes the design's pattern file into the scratch folder; an empty name means it
            // could not be made.
            const std::string file = ar_test::design_pattern_file(folder, name);
            ASSERT_FALSE(file.empty()) << name;
            const int id = arLoadPatt(file.c_str());
            ASSERT_GE(id, 0) << ar::last_error();
            ids[name] = id;
        }
    }
    void TearDown() override {
        for (const auto& [name, id] : ids) arFreePatt(id);
    }

    // The recognised markers (id >= 0) of a picture.
    std::vector<ARMarkerInfo> detect(const cv::Mat& picture, int threshold = 100) {
        // arDetectMarker receives only the data pointer, not the size, so the picture must have
        // the camera's width and no row padding.
        EXPECT_EQ(picture.cols, camera.xsize);
        EXPECT_TRUE(picture.isContinuous());
        ARMarkerInfo* found = nullptr;
        // Starts at -1, so a failed call that leaves count untouched runs the loop zero times.
        int count = -1;
        EXPECT_EQ(arDetectMarker(picture.data, threshold, &found, &count), 0) << ar::last_error();
        std::vector<ARMarkerInfo> out;
        for (int i = 0; i < count; ++i)
            if (found[i].id >= 0) out.push_back(found[i]);
        return out;
    }

    // The marker's corners as found, the pattern's top-left first.
    static std::array<cv::Point2d, 4> corners_found(const ARMarkerInfo& m) {
        std::array<cv::Point2d, 4> c;
        // Rotates the vertex list by dir. With dir 1, for example, c[0] is vertex[3], c[1] is
        // vertex[0] and so on, putting the pattern's top-left first.
        for (int i = 0; i < 4; ++i) c[static_cast<size_t>(i)] = {m.vertex[(4 - m.dir + i) % 4][0], m.vertex[(4 - m.dir + i) % 4][1]};
        return c;
    }

    ar_test::scratch_folder folder;
    ARParam camera = ar::synth::camera_320x240();
    std::map<std::string, int> ids;
};

// The arguments given to pose_at, in its order, plus the design to place.
struct view {
    const char* design;
    double distance, tilt_x, tilt_y, roll, shift_x, shift_y;
};

TEST_F(Detect, MarkersAtSeveralDistancesAndAnglesGiveTheirIdDirectionAndPose) {
    // Eight views over three designs, with distances from 250 to 600, tilts up to 50 either way,
    // and rolls spread round the full turn.
    const view views[] = {
        {"sun", 250, 0, 0, 0, 0, 0},       {"sun", 400, 30, 0, 20, -40, 10},  {"sun", 600, 0, 35, -60, 30, -20},
        {"fish", 300, -45, 0, 135, 20, 0}, {"fish", 500, 20, 25, 90, -60, 30}, {"fish", 350, 0, -50, 180, 0, 0},
        {"kanji", 280, 40, -20, 270, 0, 0}, {"kanji", 450, -25, 30, -15, 50, -30},
    };
    for (const view& v : views) {
        SCOPED_TRACE(testing::Message() << v.design << " at " << v.distance << " tilted " << v.tilt_x << "/" << v.tilt_y
                                        << " rolled " << v.roll);
        const placed_marker m = ar_test::marker(v.design, pose_at(v.distance, v.tilt_x, v.tilt_y, v.roll, v.shift_x, v.shift_y));
        ar::synth::picture_options options;
        // Light blur and noise, so edges are not perfectly sharp.
        options.blur_sigma = 0.5;
        options.noise = 2.0;
        const std::vector<ARMarkerInfo> found = detect(ar::synth::camera_picture(camera, {m}, options));
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0].id, ids[v.design]);
        // cf is the pattern match confidence.
        EXPECT_GT(found[0].cf, 0.8);

        // The direction puts the pattern's top-left where the camera sees it.
        const auto truth = ar::synth::projected_corners(m, camera);
        const auto corners = corners_found(found[0]);
        for (size_t k = 0; k < 4; ++k) {
            // The corners are compared in pattern order, so a wrong dir fails here even when the
            // outline itself is found exactly.
            EXPECT_NEAR(corners[k].x, truth[k].x, 0.75) << "corner " << k;
            EXPECT_NEAR(corners[k].y, truth[k].y, 0.75) << "corner " << k;
        }

        double pose[3][4];
        const double centre[2] = {0.0, 0.0};
        // Centre (0, 0) and width 80 for the marker; the return value is the fit error, negative
        // on failure.
        const double error = arGetTransMat(&found[0], centre, 80.0, pose);
        EXPECT_GE(error, 0.0);
        EXPECT_LT(error, 1.0);
        // A 3% translation error allows 12 at distance 400.
        EXPECT_LT(ar_test::relative_translation_error(pose, m.where), 0.03);
        EXPECT_LT(ar_test::rotation_difference(pose, m.where), 4.0);
    }
}

TEST_F(Detect, TheCentreAndWidthSetTheMarkersFrame) {
    // The marker is drawn 60 wide, matching the width declared below.
    const placed_marker m = ar_test::marker("fish", pose_at(400, 20, -30, 10, 10, 5), 60.0);
    const std::vector<ARMarkerInfo> found = detect(ar::synth::camera_picture(camera, {m}, {}));
    ASSERT_EQ(found.size(), 1u);
    // Declared as 60 mm centred at (15, -25): the marker's origin is 15 along its x and 25
    // down its y from the centre.
    double pose[3][4];
    const double centre[2] = {15.0, -25.0};
    ASSERT_GE(arGetTransMat(&found[0], centre, 60.0, pose), 0.0);
    for (int i = 0; i < 3; ++i) {
        const auto& r = m.where[static_cast<size_t>(i)];
        // The expected origin is the true translation minus the rotation applied to (15, -25, 0).
        // The tolerance 0.03 * 400 = 12 matches the 3% used elsewhere.
        const double origin = r[3] - (r[0] * 15.0 - r[1] * 25.0);
        EXPECT_NEAR(pose[i][3], origin, 0.03 * 400) << i;
    }
    // Twice the width, twice as far.
    double twice[3][4];
    const double none[2] = {0.0, 0.0};
    // Declaring 120 for a 60-wide marker doubles every length, so the depth becomes about 800,
    // within 24.
    ASSERT_GE(arGetTransMat(&found[0], none, 120.0, twice), 0.0);
    EXPECT_NEAR(twice[2][3], 2 * 400, 0.03 * 800);
}

TEST_F(Detect, PicturesWithoutMarkersGiveNone) {
    struct row {
        const char* what;
        cv::Mat picture;
        bool squares_allowed;  // outlines may be found, but none taken for a pattern
    };
    ar::synth::picture_options plain;
    // A plain backdrop without shapes, and a busy one with seed 11 and noise 6.
    plain.backdrop_shapes = false;
    ar::synth::picture_options busy;
    busy.seed = 11;
    busy.noise = 6.0;
    cv::Mat shapes = ar::synth::backdrop(320, 240, plain);
    // A circle and a triangle are dark but not four-sided, so no square may come from them.
    cv::circle(shapes, {80, 80}, 30, cv::Scalar(20, 20, 20), cv::FILLED);
    cv::fillConvexPoly(shapes, std::vector<cv::Point>{{200, 40}, {280, 60}, {230, 130}}, cv::Scalar(10, 10, 10));
    cv::Mat black_square = ar::synth::backdrop(320, 240, plain);
    // A filled square and a 25-px thick frame are quadrilaterals and may be reported, but only
    // with id -1.
    cv::rectangle(black_square, cv::Rect(120, 80, 70, 70), cv::Scalar(0, 0, 0), cv::FILLED);
    cv::Mat frame_only = ar::synth::backdrop(320, 240, plain);
    cv::rectangle(frame_only, cv::Rect(100, 60, 100, 100), cv::Scalar(0, 0, 0), 25);
    const row rows[] = {
        {"white", cv::Mat(240, 320, CV_8UC3, cv::Scalar(255, 255, 255)), false},
        {"black", cv::Mat(240, 320, CV_8UC3, cv::Scalar(0, 0, 0)), false},
        {"backdrop", ar::synth::camera_picture(camera, {}, busy), false},
        {"dark shapes", shapes, false},
        {"a black square", black_square, true},
        {"an empty frame", frame_only, true},
    };
    for (const row& r : rows) {
        ARMarkerInfo* found = nullptr;
        int count = -1;
        // Calls arDetectMarker directly rather than detect(), so unmatched squares stay in the
        // result and can be checked.
        ASSERT_EQ(arDetectMarker(r.picture.data, 100, &found, &count), 0) << r.what;
        if (!r.squares_allowed) {
            EXPECT_EQ(count, 0) << r.what;
        }
        for (int i = 0; i < count; ++i) EXPECT_EQ(found[i].id, -1) << r.what;
    }
}

TEST_F(Detect, TwoMarkersInOnePictureAreBothFound) {
    const placed_marker sun = ar_test::marker("sun", pose_at(420, 15, -20, 10, -75, 0));
    const placed_marker fish = ar_test::marker("fish", pose_at(380, -10, 30, -100, 80, 15));
    ar::synth::picture_options options;
    options.blur_sigma = 0.6;
    const std::vector<ARMarkerInfo> found = detect(ar::synth::camera_picture(camera, {sun, fish}, options));
    ASSERT_EQ(found.size(), 2u);
    for (const placed_marker* m : {&sun, &fish}) {
        const int want = m == &sun ? ids["sun"] : ids["fish"];
        // Matched by id, not by position in found, because the order of detections is not fixed.
        const auto it = std::find_if(found.begin(), found.end(), [&](const ARMarkerInfo& f) { return f.id == want; });
        ASSERT_NE(it, found.end()) << want;
        double pose[3][4];
        const double centre[2] = {0.0, 0.0};
        ASSERT_GE(arGetTransMat(&*it, centre, 80.0, pose), 0.0);
        EXPECT_LT(ar_test::relative_translation_error(pose, m->where), 0.03) << want;
        EXPECT_LT(ar_test::rotation_difference(pose, m->where), 4.0) << want;
    }
}

TEST_F(Detect, ABentLensIsStraightenedWithItsParameters) {
    // The bent copy has lens factor 250. Initialising it makes detection use the bent model, and
    // the picture is drawn through the same lens.
    ARParam bent = camera;
    bent.dist_factor[2] = 250.0;  // barrel
    ASSERT_EQ(arInitCparam(&bent), 0);
    const placed_marker m = ar_test::marker("kanji", pose_at(330, 25, 20, 30, 70, 45));
    ar::synth::picture_options options;
    options.lens = true;
    const std::vector<ARMarkerInfo> found = detect(ar::synth::camera_picture(bent, {m}, options));
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].id, ids["kanji"]);
    double pose[3][4];
    const double centre[2] = {0.0, 0.0};
    ASSERT_GE(arGetTransMat(&found[0], centre, 80.0, pose), 0.0);
    EXPECT_LT(ar_test::relative_translation_error(pose, m.where), 0.03);
    EXPECT_LT(ar_test::rotation_difference(pose, m.where), 4.0);
}

TEST_F(Detect, ThePoseFollowedFromTheFrameBeforeStaysWithTheMarker) {
    double previous[3][4];
    const double centre[2] = {0.0, 0.0};
    for (int frame = 0; frame < 6; ++frame) {
        // Each frame moves the marker 10 further away, tilts it 4 less, rolls it 5 more and shifts
        // it 6, so consecutive poses stay close.
        const placed_marker m = ar_test::marker("sun", pose_at(380 + 10 * frame, 30 - 4 * frame, 10, 5 * frame, -20 + 6 * frame, 0));
        const std::vector<ARMarkerInfo> found = detect(ar::synth::camera_picture(camera, {m}, {}));
        ASSERT_EQ(found.size(), 1u) << frame;
        double pose[3][4];
        // The first frame has no earlier pose, so it uses the plain fit; later frames start from
        // the previous frame's pose.
        const double error = frame == 0 ? arGetTransMat(&found[0], centre, 80.0, pose)
                                        : arGetTransMatCont(&found[0], previous, centre, 80.0, pose);
        ASSERT_GE(error, 0.0) << frame;
        EXPECT_LT(ar_test::relative_translation_error(pose, m.where), 0.03) << frame;
        EXPECT_LT(ar_test::rotation_difference(pose, m.where), 4.0) << frame;
        // Keeps all 12 values for the next frame.
        std::copy(&pose[0][0], &pose[0][0] + 12, &previous[0][0]);
    }
}

// Seen nearly face on, a square fits two poses tilted opposite ways; the continued form
// keeps the one the marker came from.
TEST_F(Detect, TheContinuedPoseKeepsTheSideTheMarkerCameFrom) {
    // Tilted only 4 at distance 700, the square is nearly face on, so the two mirrored fits are
    // hard to tell apart from the corners alone.
    const placed_marker m = ar_test::marker("fish", pose_at(700, 4, 0, 0, 0, 0));
    ar::synth::picture_options options;
    options.noise = 1.0;
    const std::vector<ARMarkerInfo> found = detect(ar::synth::camera_picture(camera, {m}, options));
    ASSERT_EQ(found.size(), 1u);
    const double centre[2] = {0.0, 0.0};
    // Seeds the continued fit with a pose tilted 8 to one side, then 8 to the other. Each result
    // must lie nearer its own seed than the mirrored pose.
    for (const double tilt : {-8.0, 8.0}) {
        const ar::synth::pose before = pose_at(700, tilt, 0, 0, 0, 0);
        double previous[3][4], pose[3][4];
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 4; ++j) previous[i][j] = before[static_cast<size_t>(i)][static_cast<size_t>(j)];
        ASSERT_GE(arGetTransMatCont(&found[0], previous, centre, 80.0, pose), 0.0);
        EXPECT_LT(ar_test::rotation_difference(pose, before), ar_test::rotation_difference(pose, pose_at(700, -tilt, 0, 0, 0, 0)))
            << tilt;
    }
}

// A lens scale so small that the lens sends every sample point to infinity (or to no
// number at all) still gives a detection: the squares are found, and nothing reads outside
// the picture.
TEST_F(Detect, ALensThatSendsSamplesToInfinityStillDetects) {
    const placed_marker m = ar_test::marker("sun", pose_at(400, 20, -15, 10));
    const cv::Mat picture = ar::synth::camera_picture(camera, {m}, {});
    ARParam extreme = camera;
    // 1e-310 is a subnormal double: non-zero, so the zero-scale refusal does not apply. Only a
    // count of at least one is required, not a recognised id.
    extreme.dist_factor[3] = 1e-310;
    ASSERT_EQ(arInitCparam(&extreme), 0) << ar::last_error();
    ARMarkerInfo* found = nullptr;
    int count = -1;
    EXPECT_EQ(arDetectMarker(picture.data, 100, &found, &count), 0) << ar::last_error();
    EXPECT_GE(count, 1);
}

TEST_F(Detect, CallsWithoutWhatTheyNeedFailSayingWhy) {
    ARMarkerInfo* found = nullptr;
    int count = 0;
    const cv::Mat picture(240, 320, CV_8UC3, cv::Scalar(255, 255, 255));
    // A null image, threshold 300 and a null output pointer are each refused with a negative
    // result; the threshold message quotes the value.
    EXPECT_LT(arDetectMarker(nullptr, 100, &found, &count), 0);
    EXPECT_NE(ar::last_error().find("no image"), std::string::npos);
    EXPECT_LT(arDetectMarker(picture.data, 300, &found, &count), 0);
    EXPECT_NE(ar::last_error().find("threshold 300"), std::string::npos);
    EXPECT_LT(arDetectMarker(picture.data, 100, nullptr, &count), 0);

    ARMarkerInfo m{};
    m.dir = 0;
    // A hand-made 50-px square with dir 0 gives a pose at width 80, but width 0 and dir 4 (outside
    // 0..3) are refused.
    const double square[4][2] = {{100, 100}, {150, 100}, {150, 150}, {100, 150}};
    std::copy(&square[0][0], &square[0][0] + 8, &m.vertex[0][0]);
    double pose[3][4];
    const double centre[2] = {0.0, 0.0};
    EXPECT_GE(arGetTransMat(&m, centre, 80.0, pose), 0.0);
    EXPECT_LT(arGetTransMat(&m, centre, 0.0, pose), 0.0);
    EXPECT_NE(ar::last_error().find("width"), std::string::npos);
    m.dir = 4;
    EXPECT_LT(arGetTransMat(&m, centre, 80.0, pose), 0.0);
    EXPECT_NE(ar::last_error().find("direction"), std::string::npos);
}

}  // namespace
