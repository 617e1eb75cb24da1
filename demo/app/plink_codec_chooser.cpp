#include "plink_codec_chooser.h"

#include <algorithm>

std::optional<std::string> DialogCodecChooser::Choose(std::span<const media::EncoderInfo> encoders) {
    const std::optional<std::string> preferred = fallback_.Choose(encoders);
    if (!app_.CanAsk()) return preferred;

    std::vector<std::string> items;
    std::size_t selected = 0;
    for (const media::EncoderInfo& e : encoders) {
        if (preferred && e.name == *preferred) selected = items.size();
        items.push_back(e.name + "  -  " + e.description);
    }
    const auto chosen = app_.AskChoice("Video Compression", "Compressor for the movie:", items, selected);
    if (!chosen) return std::nullopt;
    return encoders[*chosen].name;
}
