#include "media/codec_chooser.h"

#include <algorithm>
#include <utility>

namespace media {

DefaultCodecChooser::DefaultCodecChooser() : DefaultCodecChooser({"mpeg4", "mjpeg", "rawvideo"}) {}

DefaultCodecChooser::DefaultCodecChooser(std::vector<std::string> preferred) : preferred_(std::move(preferred)) {}

std::optional<std::string> DefaultCodecChooser::Choose(std::span<const EncoderInfo> encoders) {
    for (const std::string& name : preferred_) {
        const bool offered = std::any_of(encoders.begin(), encoders.end(),
                                         [&name](const EncoderInfo& encoder) { return encoder.name == name; });
        if (offered) return name;
    }
    if (encoders.empty()) return std::nullopt;
    return encoders.front().name;
}

}  // namespace media
