#include "media/video_input.h"

#include <cstdio>
#include <filesystem>
#include <stop_token>

#include "video_decoder.h"
#include "video_live_input.h"

namespace media {
namespace {

// Beyond this a picture would take tens of megabytes per copy; such sizes are mistakes.
constexpr int MaxSide = 4096;
constexpr int DefaultWidth = 320;
constexpr int DefaultHeight = 240;

}  // namespace

std::unique_ptr<VideoInput> VideoInput::Open(const VideoInputOptions& options) {
    int width = options.width;
    int height = options.height;
    if (width < 1 || height < 1 || width > MaxSide || height > MaxSide) {
        std::fprintf(stderr, "media: video pictures of %d x %d cannot be made; using %d x %d\n", width, height,
                     DefaultWidth, DefaultHeight);
        width = DefaultWidth;
        height = DefaultHeight;
    }

    std::stop_source stop;
    std::unique_ptr<VideoDecoder> decoder;
    std::string description = "test picture";
    std::string error;
    // No camera node is the usual case and not worth a word; a node that does not open is.
    std::error_code ignored;
    if (!options.camera.empty() && std::filesystem::exists(options.camera, ignored)) {
        decoder = VideoDecoder::Open(VideoDecoder::Source::Camera, options.camera, width, height, stop.get_token(),
                                     error);
        if (decoder != nullptr)
            description = "camera " + options.camera;
        else
            std::fprintf(stderr, "media: camera %s does not open: %s\n", options.camera.c_str(), error.c_str());
    }
    if (decoder == nullptr && !options.file.empty()) {
        decoder = VideoDecoder::Open(VideoDecoder::Source::File, options.file, width, height, stop.get_token(), error);
        if (decoder != nullptr)
            description = "file " + options.file;
        else
            std::fprintf(stderr, "media: video file %s does not open: %s\n", options.file.c_str(), error.c_str());
    }
    return std::make_unique<LiveVideoInput>(width, height, std::move(stop), std::move(decoder),
                                            std::move(description));
}

}  // namespace media
