// The pose refinement against OpenCV's Levenberg-Marquardt on the same corners: from the
// square method's start, on noisy corners of squares at many poses, it reaches a fit at
// least as close and the same pose; a start behind the camera is left as it is.
#include <gtest/gtest.h>

#include <array>
#include <random>
#include <vector>

#include <opencv2/calib3d.hpp>

#include "pose_refine.h"

namespace {

// Sum of squared pixel distances between the corners projected from the pose and the observed
// corners, with no lens distortion; projectPoints gives one point per object point, so image must
// be as long as object.
double squared_error(const std::vector<cv::Point3d>& object, const std::vector<cv::Point2d>& image, const cv::Matx33d& k,
                     const cv::Vec3d& rotation, const cv::Vec3d& translation) {
    std::vector<cv::Point2d> projected;
    cv::projectPoints(object, rotation, translation, k, cv::noArray(), projected);
    double sum = 0;
    for (size_t i = 0; i < image.size(); ++i) sum += (projected[i] - image[i]).dot(projected[i] - image[i]);
    return sum;
}

TEST(PoseRefine, FitsAtLeastAsCloseAsOpenCvsSolverAndFindsTheSamePose) {
    const cv::Matx33d k(340, 0, 160, 0, 340, 120, 0, 0, 1);
    const std::vector<cv::Point3d> square = {{-40, 40, 0}, {40, 40, 0}, {40, -40, 0}, {-40, -40, 0}};
    // A fixed seed makes the 200 poses the same on every run, so a case number shown by
    // SCOPED_TRACE can be replayed.
    std::mt19937 random(11);
    std::uniform_real_distribution<double> angle(-0.9, 0.9), shift(-80, 80), distance(250, 900);
    std::normal_distribution<double> noise(0.0, 0.7);
    for (int n = 0; n < 200; ++n) {
        SCOPED_TRACE(n);
        // Tilts of up to 0.9 rad about x and y and up to 2.7 rad about z; the square stays 250 to
        // 900 units in front, its centre shifted up to 80 sideways.
        const cv::Vec3d true_rotation(angle(random), angle(random), angle(random) * 3);
        const cv::Vec3d true_translation(shift(random), shift(random), distance(random));
        std::vector<cv::Point2d> image;
        cv::projectPoints(square, true_rotation, true_translation, k, cv::noArray(), image);
        for (cv::Point2d& p : image) p += cv::Point2d(noise(random), noise(random));

        std::vector<cv::Mat> rotations, translations;
        // Both refiners start from the same first IPPE square solution, so any difference in the
        // result comes from the refinement alone.
        cv::solvePnPGeneric(square, image, k, cv::noArray(), rotations, translations, false, cv::SOLVEPNP_IPPE_SQUARE);
        ASSERT_FALSE(rotations.empty());
        cv::Vec3d ours_r(rotations[0]), ours_t(translations[0]), theirs_r(rotations[0]), theirs_t(translations[0]);
        ar::detail::refine_pose(square, image, k, ours_r, ours_t);
        cv::solvePnPRefineLM(square, image, k, cv::noArray(), theirs_r, theirs_t);
        const double ours = squared_error(square, image, k, ours_r, ours_t);
        const double theirs = squared_error(square, image, k, theirs_r, theirs_t);
        // A relative slack of one in a million plus 1e-9 absolute, so errors near zero on both
        // sides do not fail on rounding.
        EXPECT_LE(ours, theirs * (1 + 1e-6) + 1e-9);
        EXPECT_LT(cv::norm(ours_r - theirs_r), 1e-4);
        EXPECT_LT(cv::norm(ours_t - theirs_t), 1e-3 * cv::norm(theirs_t));
    }
}

TEST(PoseRefine, AStartWithAPointBehindTheCameraIsLeftAsItIs) {
    const cv::Matx33d k(340, 0, 160, 0, 340, 120, 0, 0, 1);
    const std::vector<cv::Point3d> square = {{-40, 40, 0}, {40, 40, 0}, {40, -40, 0}, {-40, -40, 0}};
    const std::vector<cv::Point2d> image = {{100, 60}, {220, 60}, {220, 180}, {100, 180}};
    // A z of -500 puts every corner behind the camera; the refinement must leave both vectors
    // exactly as given.
    cv::Vec3d rotation(0, 0, 0), translation(0, 0, -500);
    ar::detail::refine_pose(square, image, k, rotation, translation);
    EXPECT_EQ(translation, cv::Vec3d(0, 0, -500));
    EXPECT_EQ(rotation, cv::Vec3d(0, 0, 0));
}

}  // namespace
