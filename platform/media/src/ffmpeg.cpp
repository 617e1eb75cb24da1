/*
 * Turns an FFmpeg error code into FFmpeg's text for it, or "error N" when av_strerror has none.
 */
#include "ffmpeg.h"

#include <array>

namespace media::ffmpeg {

std::string ErrorText(int error) {
    std::array<char, AV_ERROR_MAX_STRING_SIZE> text{};
    if (av_strerror(error, text.data(), text.size()) < 0) return "error " + std::to_string(error);
    return text.data();
}

}  // namespace media::ffmpeg
