// Test helpers that look at written movies with FFmpeg's own command-line tools, so the
// checks do not go through the code under test, and a scratch directory per test.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace media::testing {

struct MovieFacts {
    std::string codec;
    int width = 0;
    int height = 0;
    std::string frameRate;        // r_frame_rate, e.g. "33/1"
    int framesRead = 0;           // frames the decoder produced
    std::vector<int> keyFrames;   // key_frame of every decoded frame
    std::vector<std::string> packetFlags;  // flags of every packet in the file, e.g. "K_"
};

// What ffprobe reads from the first video stream; nothing when ffprobe fails.
std::optional<MovieFacts> ProbeMovie(const std::filesystem::path& movie);

// Frame `index` decoded by ffmpeg as bytes B, G, R, A, rows top-down; nothing on failure.
std::optional<std::vector<std::uint8_t>> DecodeFrameBgra(const std::filesystem::path& movie, int index);

// A frame that changes smoothly across the picture (red left to right, green top to bottom),
// so lossy encoders keep it close, and whose blue differs clearly from frame to frame.
std::vector<std::uint32_t> TestPattern(int width, int height, int frame);

// Mean absolute difference per colour channel (alpha left out) between decoded B, G, R, A
// bytes and 0xAARRGGBB pixels; a huge value when the sizes differ.
double MeanColourDifference(const std::vector<std::uint8_t>& bgra, const std::vector<std::uint32_t>& pixels);

// The pixels as bytes B, G, R, A.
std::vector<std::uint8_t> BgraBytes(const std::vector<std::uint32_t>& pixels);

// A fresh directory that is also the working directory while it lives.
class ScratchDirectory {
public:
    ScratchDirectory();
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;
    ~ScratchDirectory();

    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path previous_;
    std::filesystem::path path_;
};

}  // namespace media::testing
