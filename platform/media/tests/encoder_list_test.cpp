#include "media/encoder_info.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace media {
namespace {

bool Listed(const std::vector<EncoderInfo>& encoders, const std::string& name) {
    return std::any_of(encoders.begin(), encoders.end(), [&](const EncoderInfo& e) { return e.name == name; });
}

TEST(EncoderListTest, OffersVideoEncodersOnlyEachOnceInNameOrder) {
    const std::vector<EncoderInfo> encoders = ListAviEncoders();
    // FFmpeg always has its raw encoder, and AVI files take uncompressed frames.
    EXPECT_TRUE(Listed(encoders, "rawvideo"));
    // AVI files take PCM audio too, but the movie has no audio stream.
    EXPECT_FALSE(Listed(encoders, "pcm_s16le"));
    EXPECT_TRUE(std::is_sorted(encoders.begin(), encoders.end(),
                               [](const EncoderInfo& a, const EncoderInfo& b) { return a.name < b.name; }));
    EXPECT_EQ(std::adjacent_find(encoders.begin(), encoders.end(),
                                 [](const EncoderInfo& a, const EncoderInfo& b) { return a.name == b.name; }),
              encoders.end());
    for (const EncoderInfo& encoder : encoders) EXPECT_FALSE(encoder.description.empty()) << encoder.name;
}

TEST(EncoderListTest, LeavesOutEncodersThatNeedAGraphicsDevice) {
    const std::vector<EncoderInfo> encoders = ListAviEncoders();
    for (const char* name : {"h264_vaapi", "h264_nvenc", "h264_qsv", "mjpeg_vaapi", "hevc_v4l2m2m"})
        EXPECT_FALSE(Listed(encoders, name)) << name;
}

}  // namespace
}  // namespace media
