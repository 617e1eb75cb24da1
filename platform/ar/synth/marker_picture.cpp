/*
 * Draws synthetic camera pictures of markers at known poses, and gives the corners where each
 * marker lands, for comparing against what the detector finds. backdrop paints a shaded background
 * with seeded soft shapes. draw_marker maps each design through the marker plane's homography onto
 * a 4 x 4 finer grid, blends it in by a coverage mask and averages back down. camera_picture then
 * bends the result by the lens model and adds blur and noise as asked. projected_corners uses the
 * same plane-to-image mapping as the drawing, so corners and picture agree.
 */
#include "marker_picture.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <opencv2/imgproc.hpp>

namespace ar::synth {

namespace {

// Each picture pixel is drawn as 4 x 4 finer pixels and averaged back, so a pixel cut by a marker
// edge gets an in-between shade.
constexpr int supersampling = 4;

// Turns by the given degrees about the x axis in the right-handed sense; rotation_y and rotation_z
// below do the same about their axes.
cv::Matx33d rotation_x(double degrees) {
    const double a = degrees * std::numbers::pi / 180.0, c = std::cos(a), s = std::sin(a);
    return {1, 0, 0, 0, c, -s, 0, s, c};
}
cv::Matx33d rotation_y(double degrees) {
    const double a = degrees * std::numbers::pi / 180.0, c = std::cos(a), s = std::sin(a);
    return {c, 0, s, 0, 1, 0, -s, 0, c};
}
cv::Matx33d rotation_z(double degrees) {
    const double a = degrees * std::numbers::pi / 180.0, c = std::cos(a), s = std::sin(a);
    return {c, -s, 0, s, c, 0, 0, 0, 1};
}

// The left 3 x 3 of ARParam's 3 x 4 matrix; its fourth column is dropped.
cv::Matx33d camera_matrix(const ARParam& p) {
    return {p.mat[0][0], p.mat[0][1], p.mat[0][2], p.mat[1][0], p.mat[1][1], p.mat[1][2], p.mat[2][0], p.mat[2][1], p.mat[2][2]};
}

// Marker-plane point (x, y, 0) to ideal image coordinates.
cv::Matx33d plane_to_image(const pose& where, const ARParam& camera) {
    // A plane point (x, y, 0) goes to x r1 + y r2 + t, so the rotation's third column drops out
    // and [r1 r2 t] maps (x, y, 1) to camera coordinates.
    const cv::Matx33d rt(where[0][0], where[0][1], where[0][3], where[1][0], where[1][1], where[1][3], where[2][0], where[2][1],
                         where[2][3]);
    return camera_matrix(camera) * rt;
}

}  // namespace

ARParam camera_320x240() {
    ARParam p{};
    p.xsize = 320;
    p.ysize = 240;
    // Principal point at the picture's centre (160, 120), focal length 340 on both axes.
    const double mat[3][4] = {{340.0, 0.0, 160.0, 0.0}, {0.0, 340.0, 120.0, 0.0}, {0.0, 0.0, 1.0, 0.0}};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 4; ++j) p.mat[i][j] = mat[i][j];
    p.dist_factor[0] = 160.0;
    p.dist_factor[1] = 120.0;
    p.dist_factor[2] = 0.0;
    p.dist_factor[3] = 1.0;
    return p;
}

pose pose_at(double distance, double tilt_x, double tilt_y, double roll, double shift_x, double shift_y) {
    // Facing the camera, the marker's y (up) is the camera's -y and its z (towards the
    // viewer) the camera's -z.
    const cv::Matx33d facing(1, 0, 0, 0, -1, 0, 0, 0, -1);
    // Right to left: turn about the marker's x by -tilt_x, then about its y, then flip to face the
    // camera, then roll about the camera's z. For tilt_x = 30 the top (0, h, 0) ends at camera (0,
    // -0.866 h, 0.5 h), further from the camera.
    const cv::Matx33d r = rotation_z(roll) * facing * rotation_y(tilt_y) * rotation_x(-tilt_x);
    pose p{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) p[static_cast<size_t>(i)][static_cast<size_t>(j)] = r(i, j);
    p[0][3] = shift_x;
    p[1][3] = shift_y;
    p[2][3] = distance;
    return p;
}

cv::Mat backdrop(int width, int height, const picture_options& options) {
    cv::Mat picture(height, width, CV_8UC3);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Rises from 196 at the top left by up to 30 to the right and falls by up to 24
            // downward; blue sits 8 above and red 10 below it.
            const double shade = 196.0 + 30.0 * x / width - 24.0 * y / height;
            picture.at<cv::Vec3b>(y, x) = cv::Vec3b(cv::saturate_cast<std::uint8_t>(shade + 8), cv::saturate_cast<std::uint8_t>(shade),
                                                    cv::saturate_cast<std::uint8_t>(shade - 10));
        }
    if (options.backdrop_shapes) {
        // The same seed gives the same shapes; channels from 140 to 229 keep them light, and radii
        // run from height / 12 up to height / 5 (20 to 47 at 240).
        cv::RNG rng(static_cast<std::uint64_t>(options.seed));
        for (int k = 0; k < 4; ++k) {
            const cv::Point centre(rng.uniform(0, width), rng.uniform(0, height));
            const int radius = rng.uniform(height / 12, height / 5);
            const cv::Scalar colour(rng.uniform(140, 230), rng.uniform(140, 230), rng.uniform(140, 230));
            cv::circle(picture, centre, radius, colour, cv::FILLED, cv::LINE_AA);
        }
        // A grey line falling slightly from 4/5 of the height on the left to 3/4 on the right.
        cv::line(picture, cv::Point(0, height * 4 / 5), cv::Point(width, height * 3 / 4), cv::Scalar(120, 130, 140), 2, cv::LINE_AA);
    }
    return picture;
}

void draw_marker(cv::Mat& picture, const placed_marker& marker, const ARParam& camera) {
    // Only the part of the picture the marker covers is drawn again.
    const auto corners = projected_corners(marker, camera);
    double left = corners[0].x, right = left, top = corners[0].y, bottom = top;
    for (const cv::Point2d& c : corners) {
        left = std::min(left, c.x);
        right = std::max(right, c.x);
        top = std::min(top, c.y);
        bottom = std::max(bottom, c.y);
    }
    // The corners' bounds are widened by 2 pixels for the antialiased edge; `to` adds 3 because
    // cv::Rect excludes it. The clip against the picture leaves an empty area when the marker lies
    // outside it.
    const cv::Point from(static_cast<int>(std::floor(left)) - 2, static_cast<int>(std::floor(top)) - 2);
    const cv::Point to(static_cast<int>(std::ceil(right)) + 3, static_cast<int>(std::ceil(bottom)) + 3);
    const cv::Rect area = cv::Rect(from, to) & cv::Rect(0, 0, picture.cols, picture.rows);
    if (area.empty()) return;

    const int side = marker.design.cols;
    // Design pixel (u, v), centres at whole numbers, spans -0.5 .. side - 0.5; v runs down
    // the picture and y up the marker.
    const double w = marker.width, px = w / side;
    // Design pixel u goes to x = -w/2 + (u + 0.5) px. With side 128 and width 80, px = 0.625, so
    // pixel 0's centre lands at -39.6875 and its outer edge at -40.
    const cv::Matx33d design_to_plane(px, 0, -w / 2 + 0.5 * px, 0, -px, w / 2 - 0.5 * px, 0, 0, 1);
    // The area supersampled: pixel x covers [x - 0.5, x + 0.5], so x maps to
    // s (x - left) + (s - 1) / 2.
    const double s = supersampling, o = (s - 1.0) / 2.0;
    // With s = 4 and o = 1.5, picture pixel area.x lands at fine 1.5, the middle of fine pixels 0
    // to 3.
    const cv::Matx33d to_fine(s, 0, o - s * area.x, 0, s, o - s * area.y, 0, 0, 1);
    // Design to plane to image to fine grid. warpPerspective takes this forward map and inverts it
    // itself.
    const cv::Matx33d h = to_fine * plane_to_image(marker.where, camera) * design_to_plane;

    const cv::Size fine(area.width * supersampling, area.height * supersampling);
    cv::Mat colour, coverage;
    // Replicating the border keeps black from bleeding into edge colours; the coverage warp of
    // ones with a zero border decides how much of the design each fine pixel shows.
    cv::warpPerspective(marker.design, colour, h, fine, cv::INTER_LINEAR, cv::BORDER_REPLICATE);
    cv::warpPerspective(cv::Mat(marker.design.size(), CV_32FC1, cv::Scalar(1.0)), coverage, h, fine, cv::INTER_LINEAR,
                        cv::BORDER_CONSTANT, cv::Scalar(0.0));
    cv::Mat part = picture(area), fine_backdrop;
    // Each fine pixel starts with its picture pixel's colour, so after the area average an
    // uncovered pixel comes back unchanged.
    cv::resize(part, fine_backdrop, fine, 0, 0, cv::INTER_NEAREST);
    cv::Mat blended(fine, CV_8UC3);
    for (int y = 0; y < fine.height; ++y) {
        const auto* c = colour.ptr<cv::Vec3b>(y);
        const auto* b = fine_backdrop.ptr<cv::Vec3b>(y);
        const auto* a = coverage.ptr<float>(y);
        auto* out = blended.ptr<cv::Vec3b>(y);
        for (int x = 0; x < fine.width; ++x)
            for (int k = 0; k < 3; ++k) out[x][k] = cv::saturate_cast<std::uint8_t>(a[x] * c[x][k] + (1.0f - a[x]) * b[x][k]);
    }
    cv::Mat drawn;
    cv::resize(blended, drawn, area.size(), 0, 0, cv::INTER_AREA);
    // `part` shares memory with `picture`, so this writes the marker into the picture.
    drawn.copyTo(part);
}

cv::Mat camera_picture(const ARParam& camera, const std::vector<placed_marker>& markers, const picture_options& options) {
    cv::Mat picture = backdrop(camera.xsize, camera.ysize, options);
    for (const placed_marker& m : markers) draw_marker(picture, m, camera);
    if (options.lens) {
        // Each observed pixel shows what the ideal picture has where the lens takes it from.
        cv::Mat map_x(picture.size(), CV_32FC1), map_y(picture.size(), CV_32FC1);
        for (int y = 0; y < picture.rows; ++y)
            for (int x = 0; x < picture.cols; ++x) {
                double ix = 0, iy = 0;
                arParamObserv2Ideal(camera.dist_factor, x, y, &ix, &iy);
                map_x.at<float>(y, x) = static_cast<float>(ix);
                map_y.at<float>(y, x) = static_cast<float>(iy);
            }
        cv::Mat bent;
        cv::remap(picture, bent, map_x, map_y, cv::INTER_LINEAR, cv::BORDER_REPLICATE);
        picture = bent;
    }
    if (options.blur_sigma > 0.0) cv::GaussianBlur(picture, picture, cv::Size(), options.blur_sigma);
    if (options.noise > 0.0) {
        // Sums are taken in signed 16 bits so that negative noise and overflow clamp to 0 or 255
        // when converted back. The seed offset gives noise its own repeatable sequence, separate
        // from the shapes.
        cv::Mat noise(picture.size(), CV_16SC3);
        cv::RNG rng(static_cast<std::uint64_t>(options.seed) + 7);
        rng.fill(noise, cv::RNG::NORMAL, 0.0, options.noise);
        cv::Mat sum;
        picture.convertTo(sum, CV_16SC3);
        sum += noise;
        sum.convertTo(picture, CV_8UC3);
    }
    return picture;
}

std::array<cv::Point2d, 4> projected_corners(const placed_marker& marker, const ARParam& camera) {
    const double h = marker.width / 2.0;
    const cv::Matx33d m = plane_to_image(marker.where, camera);
    // The design's top-left corner first (y up on the marker), then clockwise in the image.
    // pose_at(400, 0, 0, 0) sends (-40, 40) to (126, 86).
    const cv::Point2d plane[4] = {{-h, h}, {h, h}, {h, -h}, {-h, -h}};
    std::array<cv::Point2d, 4> out;
    for (size_t i = 0; i < 4; ++i) {
        const cv::Vec3d q = m * cv::Vec3d(plane[i].x, plane[i].y, 1.0);
        // Dividing by the depth term gives the pixel position.
        out[i] = {q[0] / q[2], q[1] / q[2]};
    }
    return out;
}

}  // namespace ar::synth
