// A window stand-in whose client area shows the media test pattern, and a codec chooser
// that answers as told and counts how often it was asked.
#pragma once

#include <optional>
#include <string>
#include <utility>

#include "capture/client_area.h"
#include "media/codec_chooser.h"
#include "movie_probe.h"

namespace plink::testing {

struct FakeWindow {
    int grabs = 0;
    int firstPattern = 0;  // pattern number of the next movie's first grab
    // From grab number `resizeAtGrab` on (1-based), the window yields this size instead.
    int resizeAtGrab = 0;
    std::pair<int, int> resizedTo{0, 0};
    GrabFailure failure = GrabFailure::None;

    // The picture grab number `grab` (1-based) shows.
    std::vector<std::uint32_t> Pattern(int width, int height, int grab) const {
        return media::testing::TestPattern(width, height, firstPattern + grab - 1);
    }

    ClientAreaSource Source() {
        return [this](int width, int height) {
            ++grabs;
            if (failure != GrabFailure::None) return ClientAreaGrab::Failed(failure);
            if (resizeAtGrab != 0 && grabs >= resizeAtGrab) std::tie(width, height) = resizedTo;
            ClientAreaGrab grab;
            grab.image = {width, height, Pattern(width, height, grabs)};
            return grab;
        };
    }
};

struct ChooserLog {
    int calls = 0;
    std::vector<std::string> offered;
    std::optional<std::string> answer = "rawvideo";
};

class SpyChooser : public media::CodecChooser {
public:
    explicit SpyChooser(ChooserLog& log) : log_(log) {}
    std::optional<std::string> Choose(std::span<const media::EncoderInfo> encoders) override {
        ++log_.calls;
        log_.offered.clear();
        for (const media::EncoderInfo& encoder : encoders) log_.offered.push_back(encoder.name);
        return log_.answer;
    }

private:
    ChooserLog& log_;
};

}  // namespace plink::testing
