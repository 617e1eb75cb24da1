/*
 * Picks an encoder name by two rules. The default chooser scans its preference list in order and
 * takes the first name offered, falling back to the first encoder given. PickClipEncoder uses that
 * chooser for an empty request and otherwise needs an exact match of the name.
 */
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
    // An empty list is the only case with no answer.
    if (encoders.empty()) return std::nullopt;
    return encoders.front().name;
}

std::optional<std::string> PickClipEncoder(std::string_view asked, std::span<const EncoderInfo> encoders,
                                           std::string* error) {
    if (asked.empty()) {
        std::optional<std::string> preferred = DefaultCodecChooser().Choose(encoders);
        if (!preferred) *error = "--record: this machine's FFmpeg has no video encoder for AVI movies";
        return preferred;
    }
    const bool offered =
        std::any_of(encoders.begin(), encoders.end(), [asked](const EncoderInfo& encoder) { return encoder.name == asked; });
    if (offered) return std::string(asked);
    std::string names;
    // E.g. encoders mjpeg and mpeg4 give "mjpeg, mpeg4"; with no encoders the message says "none".
    for (const EncoderInfo& e : encoders) names += (names.empty() ? "" : ", ") + e.name;
    *error = "--encoder: there is no AVI video encoder named \"" + std::string(asked) + "\"; there are: " +
             (names.empty() ? "none" : names);
    return std::nullopt;
}

}  // namespace media
