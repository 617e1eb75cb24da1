#include "media/video_input.h"

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <mutex>
#include <set>
#include <stop_token>

#include "video_decoder.h"
#include "video_live_input.h"

namespace media {
namespace {

// Beyond this a picture would take tens of megabytes per copy; such sizes are mistakes.
constexpr int MaxSide = 4096;
constexpr int DefaultWidth = 320;
constexpr int DefaultHeight = 240;

// A camera that is not there is said once, with what is shown instead.
void SayNoCamera(const std::string& camera, const std::string& file) {
    const std::string instead = file.empty() ? "the test picture" : "the video file " + file;
    const std::string line = "media: no camera at " + camera + "; showing " + instead + " instead\n";
    static std::mutex lock;
    static std::set<std::string> said;
    const std::lock_guard hold(lock);
    if (said.insert(line).second) std::fputs(line.c_str(), stderr);
}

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
    std::error_code ignored;
    if (!options.camera.empty() && std::filesystem::exists(options.camera, ignored)) {
        decoder = VideoDecoder::Open(VideoDecoder::Source::Camera, options.camera, width, height, stop.get_token(),
                                     error);
        if (decoder != nullptr)
            description = "camera " + options.camera;
        else
            std::fprintf(stderr, "media: camera %s does not open: %s\n", options.camera.c_str(), error.c_str());
    } else if (!options.camera.empty()) {
        SayNoCamera(options.camera, options.file);
    }
    if (decoder == nullptr && !options.file.empty()) {
        // A file that is no plain file (a FIFO waits in its opening until someone writes to
        // it) is opened on the media thread, so that the caller never waits for it.
        struct stat status {};
        if (::stat(options.file.c_str(), &status) == 0 && !S_ISREG(status.st_mode) && !S_ISDIR(status.st_mode)) {
            const std::stop_token token = stop.get_token();
            auto open = [file = options.file, width, height, token](std::string& why) {
                return VideoDecoder::Open(VideoDecoder::Source::File, file, width, height, token, why);
            };
            return std::make_unique<LiveVideoInput>(width, height, std::move(stop), std::move(open), "file " + options.file,
                                                    S_ISFIFO(status.st_mode) ? options.file : std::string());
        }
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
