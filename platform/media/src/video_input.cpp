/*
 * Turns the options into a video input. Sizes outside 1 to MaxSide fall back to 320 x 240, and a
 * missing camera node is warned about once. The choice between a clocked and a live input, and
 * between the test picture and a decoder opener that runs later on the media thread, is made here.
 * The opener tries the camera, then the file, and logs each failure unless stopping caused it.
 */
#include "media/video_input.h"

#include <sys/stat.h>

#include <filesystem>
#include <mutex>
#include <set>
#include <stop_token>

#include "video_clocked_input.h"
#include "video_decoder.h"
#include "video_live_input.h"
#include "logging/log.h"

namespace media {
namespace {

// Beyond this a picture would take tens of megabytes per copy; such sizes are mistakes.
constexpr int MaxSide = 4096;
constexpr int DefaultWidth = 320;
constexpr int DefaultHeight = 240;

// A camera that is not there is said once, with what is shown instead.
void SayNoCamera(const std::string& camera, const std::string& file) {
    const std::string instead = file.empty() ? "the test picture" : "the video file " + file;
    const std::string line = "no camera at " + camera + "; showing " + instead + " instead";
    // These function-local statics are shared by every call: the set lets each distinct line print
    // once per process, and the mutex guards it against calls that run at the same time.
    static std::mutex lock;
    static std::set<std::string> said;
    const std::lock_guard hold(lock);
    if (said.insert(line).second) logging::Warning("media", line);
}

}  // namespace

std::unique_ptr<VideoInput> VideoInput::Open(const VideoInputOptions& options) {
    int width = options.width;
    int height = options.height;
    // Both sides are replaced together. For example, 5000 x 100 fails on its width and becomes 320
    // x 240, not 320 x 100.
    if (width < 1 || height < 1 || width > MaxSide || height > MaxSide) {
        logging::Warning("media", logging::Format("video pictures of %d x %d cannot be made; using %d x %d", width,
                                                  height, DefaultWidth, DefaultHeight));
        width = DefaultWidth;
        height = DefaultHeight;
    }

    // What is tried, in order, on the media thread: the camera when its node is there, then
    // the file; the test picture when neither opens.
    std::error_code ignored;
    // The error_code overload does not throw, so a check that fails counts as no camera.
    const bool camera = !options.camera.empty() && std::filesystem::exists(options.camera, ignored);
    if (!options.camera.empty() && !camera) SayNoCamera(options.camera, options.file);
    // A camera cannot follow anyone's clock: with one, the input stays live.
    const bool clocked = options.clocked && !camera;
    if (!camera && options.file.empty()) {
        if (clocked) return std::make_unique<ClockedVideoInput>(width, height, std::stop_source(), nullptr, "test picture", "");
        return std::make_unique<LiveVideoInput>(width, height, std::stop_source(), nullptr, "test picture", "");
    }
    std::stop_source stop;
    struct stat status {};
    // A FIFO is noted so that stopping while its blocking open waits can open it for writing. A
    // stat that fails counts as not a FIFO.
    const bool fifo = !options.file.empty() && ::stat(options.file.c_str(), &status) == 0 && S_ISFIFO(status.st_mode);
    // The lambda captures the options by value, so it outlives this call. `error` is shared by
    // both attempts, so the file's message replaces the camera's.
    auto open = [camera, options, width, height, token = stop.get_token()](std::string& description) {
        std::string error;
        if (camera) {
            auto decoder = VideoDecoder::Open(VideoDecoder::Source::Camera, options.camera, width, height, token, error);
            if (decoder != nullptr) {
                description = "camera " + options.camera;
                return decoder;
            }
            // When the stop request broke off the open, the failure is not logged.
            if (!token.stop_requested())
                logging::Warning("media", "camera " + options.camera + " does not open: " + error);
        }
        if (!options.file.empty()) {
            auto decoder = VideoDecoder::Open(VideoDecoder::Source::File, options.file, width, height, token, error);
            if (decoder != nullptr) {
                description = "file " + options.file;
                return decoder;
            }
            if (!token.stop_requested())
                logging::Warning("media", "video file " + options.file + " does not open: " + error);
        }
        return std::unique_ptr<VideoDecoder>();
    };
    // While opening, the description names the camera whenever its node exists, even though the
    // opener may end up on the file.
    const std::string opening = camera ? "camera " + options.camera : "file " + options.file;
    if (clocked)
        return std::make_unique<ClockedVideoInput>(width, height, std::move(stop), std::move(open), opening,
                                                   fifo ? options.file : std::string());
    return std::make_unique<LiveVideoInput>(width, height, std::move(stop), std::move(open), opening,
                                            fifo ? options.file : std::string());
}

}  // namespace media
