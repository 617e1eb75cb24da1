/*
 * Checks DefaultCodecChooser: of the offered encoders it picks the first one in its preference
 * list, by default mpeg4, then mjpeg, then rawvideo. Failing those it picks the first offered, and
 * it returns nothing when nothing is offered.
 */
#include "media/codec_chooser.h"

#include <gtest/gtest.h>

namespace media {
namespace {

std::vector<EncoderInfo> Offer(std::initializer_list<const char*> names) {
    std::vector<EncoderInfo> encoders;
    // The description is derived from the name, so every entry in a case is unique.
    for (const char* name : names) encoders.push_back({name, std::string("the ") + name + " encoder"});
    return encoders;
}

TEST(DefaultCodecChooserTest, PicksTheFirstPreferredOfferedElseTheFirstOffered) {
    struct Case {
        const char* what;
        std::vector<EncoderInfo> offered;
        std::optional<std::string> chosen;
    };
    const Case cases[] = {
        {"mpeg4 first", Offer({"ffv1", "mjpeg", "mpeg4", "rawvideo"}), "mpeg4"},
        {"mjpeg without mpeg4", Offer({"ffv1", "mjpeg", "rawvideo"}), "mjpeg"},
        {"raw as the last resort", Offer({"ffv1", "rawvideo"}), "rawvideo"},
        {"none preferred", Offer({"ffv1", "huffyuv"}), "ffv1"},
        {"nothing offered", {}, std::nullopt},
    };
    DefaultCodecChooser chooser;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(chooser.Choose(c.offered), c.chosen);
    }
}

TEST(DefaultCodecChooserTest, GivenPreferencesComeFirst) {
    // The order of the given list decides, not the order of the offer: huffyuv wins even though
    // ffv1 is offered first.
    DefaultCodecChooser chooser({"huffyuv", "ffv1"});
    EXPECT_EQ(chooser.Choose(Offer({"ffv1", "huffyuv", "mpeg4"})), "huffyuv");
    EXPECT_EQ(chooser.Choose(Offer({"ffv1", "mpeg4"})), "ffv1");
    EXPECT_EQ(chooser.Choose(Offer({"mpeg4", "rawvideo"})), "mpeg4");
}

}  // namespace
}  // namespace media
