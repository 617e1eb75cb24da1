/*
 * Picks the movie's encoder from the ones the recorder offers: the dialog chooser preselects the
 * default preference, and the named chooser accepts only an exact name match.
 */
#include "plink_codec_chooser.h"

#include <algorithm>

namespace {

bool Offered(std::span<const media::EncoderInfo> encoders, std::string_view name) {
    return std::any_of(encoders.begin(), encoders.end(), [&](const media::EncoderInfo& e) { return e.name == name; });
}

}  // namespace

std::optional<std::string> DialogCodecChooser::Choose(std::span<const media::EncoderInfo> encoders) {
    const std::optional<std::string> preferred = fallback_.Choose(encoders);
    if (!app_.CanAsk()) return preferred;

    std::vector<std::string> items;
    std::size_t selected = 0;
    for (const media::EncoderInfo& e : encoders) {
        // The first entry stays selected when nothing is preferred or the preferred encoder is not
        // offered.
        if (preferred && e.name == *preferred) selected = items.size();
        items.push_back(e.name + "  -  " + e.description);
    }
    const auto chosen = app_.AskChoice("Video Compression", "Compressor for the movie:", items, selected);
    if (!chosen) return std::nullopt;
    // There is one item per encoder, in order, so the chosen index names the encoder.
    return encoders[*chosen].name;
}

std::optional<std::string> NamedCodecChooser::Choose(std::span<const media::EncoderInfo> encoders) {
    if (!Offered(encoders, name_)) return std::nullopt;
    return name_;
}

