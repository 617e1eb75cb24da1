/*
 * Renders the marker movie frame by frame. movie_markers decides which designs are in view at a
 * time; held gives each one an eased entry and exit and a swaying pose. write_marker_movie draws
 * each frame through the synthetic 320 x 240 camera, packs it as ARGB and hands it to the movie
 * writer. One status value is carried through opening, encoder start, frames and close, so the
 * first failure skips the remaining steps and its message becomes `error`.
 */
#include "marker_movie.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "media/encoder_info.h"
#include "media/movie_writer.h"

namespace marker_data {

namespace {

constexpr double marker_width = 80.0;  // millimetres, as printed

// 0 before `from`, 1 after `to`, smoothly in between.
double ease(double from, double to, double t) {
    const double x = std::clamp((t - from) / (to - from), 0.0, 1.0);
    return x * x * (3.0 - 2.0 * x);
}

// The side a marker comes in from and goes out to: -1 left, +1 right.
ar::synth::placed_marker held(const cv::Mat& design, double side, double enter, double leave, double t, double phase) {
    // `in` rises from 0 to 1 in the 1.2 s after `enter` and falls back to 0 in the 1.2 s before
    // `leave`. At in = 0 the marker sits 330 px to its side, and fully in it sits at 85 px. For
    // the sun (side -1) that is x = -85.
    const double in = ease(enter, enter + 1.2, t) - ease(leave - 1.2, leave, t);
    const double x = side * (330.0 - 245.0 * in);
    // Height, distance and the three angles sway on different frequencies. `phase` (0 for the sun,
    // 1.7 for the fish) keeps the two markers from moving in step.
    const double y = -15.0 + 18.0 * std::sin(1.3 * t + phase);
    const double distance = 470.0 + 50.0 * std::sin(0.9 * t + phase);
    return {design, marker_width,
            ar::synth::pose_at(distance, 18.0 * std::sin(1.1 * t + phase), 22.0 * std::sin(0.7 * t + 2.0 * phase),
                               14.0 * std::sin(0.5 * t + phase), x, y)};
}

// Reads the frame as 8-bit three-channel BGR and packs each pixel as opaque ARGB. For example, B
// 10, G 20, R 30 becomes 0xFF1E140A.
std::vector<std::uint32_t> argb_of(const cv::Mat& bgr) {
    std::vector<std::uint32_t> pixels;
    pixels.reserve(static_cast<size_t>(bgr.total()));
    for (int y = 0; y < bgr.rows; ++y)
        for (int x = 0; x < bgr.cols; ++x) {
            const cv::Vec3b p = bgr.at<cv::Vec3b>(y, x);
            pixels.push_back(0xFF000000u | static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[1]) << 8 | p[0]);
        }
    return pixels;
}

}  // namespace

std::vector<ar::synth::placed_marker> movie_markers(double t, const cv::Mat& sun, const cv::Mat& fish) {
    std::vector<ar::synth::placed_marker> markers;
    // The windows are open at both ends. Only the sun is in view in (1, 4), both are in view in
    // (4, 8), only the fish in [8, 11), and none before 1 or from 11 to the movie's end.
    if (t > 1.0 && t < 8.0) markers.push_back(held(sun, -1.0, 1.0, 8.0, t, 0.0));
    if (t > 4.0 && t < 11.0) markers.push_back(held(fish, 1.0, 4.0, 11.0, t, 1.7));
    return markers;
}

bool write_marker_movie(const std::string& path, const cv::Mat& sun, const cv::Mat& fish, std::string& error) {
    const ARParam camera = ar::synth::camera_320x240();
    const std::vector<media::EncoderInfo> encoders = media::ListAviEncoders();
    std::string encoder;
    // mpeg4 is preferred, and mjpeg is used only if mpeg4 is not listed.
    for (const char* wanted : {"mpeg4", "mjpeg"})
        if (std::any_of(encoders.begin(), encoders.end(), [&](const media::EncoderInfo& e) { return e.name == wanted; })) {
            encoder = wanted;
            break;
        }
    if (encoder.empty()) {
        error = "FFmpeg offers neither the mpeg4 nor the mjpeg encoder for " + path;
        return false;
    }
    media::MovieWriter movie;
    media::MovieStatus status = movie.Open(path, camera.xsize, camera.ysize);
    if (status.Ok()) status = movie.StartEncoder(encoder);
    // The count is truncated, so the last frame starts before movie_seconds.
    const int frames = static_cast<int>(movie_seconds * media::MovieWriter::FramesPerSecond);
    for (int i = 0; i < frames && status.Ok(); ++i) {
        const double t = static_cast<double>(i) / media::MovieWriter::FramesPerSecond;
        ar::synth::picture_options options;
        options.seed = 3;  // the same desk throughout
        options.blur_sigma = 0.6;
        const cv::Mat frame = ar::synth::camera_picture(camera, movie_markers(t, sun, fish), options);
        status = movie.WriteFrame(argb_of(frame));
    }
    // The movie is closed only when every frame was written. Otherwise the earlier failure's
    // message is reported.
    if (status.Ok()) status = movie.Close();
    if (!status.Ok()) {
        error = status.message;
        return false;
    }
    return true;
}

}  // namespace marker_data
