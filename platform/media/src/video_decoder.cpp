/*
 * Opens a file or a video4linux2 camera with FFmpeg, picks its best video stream, and returns each
 * decoded picture as BGR24 at a fixed size. Open builds the input, decoder, frame and packet, and
 * returns null with an error text on any failure. Next loops between taking frames from the
 * decoder and feeding it packets. It reports a picture, a retry for a camera with nothing ready,
 * the end of a file, or a failure. Rewind seeks back to the stream's start for another pass. An
 * interrupt callback lets a stop request, or the open deadline, break off blocking FFmpeg calls.
 */
#include "video_decoder.h"
#include "logging/log.h"

#include <cerrno>
#include <filesystem>
#include <mutex>

extern "C" {
#include <libavdevice/avdevice.h>
}

namespace media {
namespace {

// A few damaged packets (a glitch on a camera's bus, a cut in a file) are skipped; a long run
// of them means the source is broken.
constexpr int MaxBadPacketsInARow = 50;

// Gives texts like "av_read_frame failed: Invalid data found when processing input".
std::string Failure(std::string_view call, int error) {
    return std::string(call) + " failed: " + ffmpeg::ErrorText(error);
}

// Opening breaks off with AVERROR_EXIT when the open deadline passes.
std::string OpenFailure(std::string_view call, int error) {
    // FFmpeg returns AVERROR_EXIT when the interrupt callback aborts a call.
    if (error == AVERROR_EXIT)
        return std::string(call) + " had nothing after " + std::to_string(VideoDecoder::OpenTimeout.count()) +
               " seconds";
    return Failure(call, error);
}

// The deprecated full-range YUV formats as their plain twins; swscale wants the range given
// separately.
AVPixelFormat PlainFormat(AVPixelFormat format, bool& fullRange) {
    // Only ever sets fullRange to true, so the caller's preset value, taken from the frame's
    // range, stands for other formats.
    switch (format) {
        case AV_PIX_FMT_YUVJ420P: fullRange = true; return AV_PIX_FMT_YUV420P;
        case AV_PIX_FMT_YUVJ422P: fullRange = true; return AV_PIX_FMT_YUV422P;
        case AV_PIX_FMT_YUVJ444P: fullRange = true; return AV_PIX_FMT_YUV444P;
        case AV_PIX_FMT_YUVJ440P: fullRange = true; return AV_PIX_FMT_YUV440P;
        case AV_PIX_FMT_YUVJ411P: fullRange = true; return AV_PIX_FMT_YUV411P;
        default: return format;
    }
}

}  // namespace

VideoDecoder::VideoDecoder(Source source, int width, int height, std::stop_token stop)
    : source_(source), width_(width), height_(height), stop_(std::move(stop)) {}

VideoDecoder::~VideoDecoder() = default;

// FFmpeg calls this during blocking operations with the decoder as `opaque`; returning 1 aborts
// the operation. After opening, the deadline is set to the maximum, so from then on only a stop
// request aborts.
int VideoDecoder::Interrupted(void* opaque) {
    const auto& self = *static_cast<const VideoDecoder*>(opaque);
    return self.stop_.stop_requested() || std::chrono::steady_clock::now() > self.openDeadline_ ? 1 : 0;
}

std::unique_ptr<VideoDecoder> VideoDecoder::Open(Source source, const std::string& path, int width, int height,
                                                 std::stop_token stop, std::string& error) {
    // `self` owns everything made below, so each early return frees the partly built decoder.
    std::unique_ptr<VideoDecoder> self(new VideoDecoder(source, width, height, std::move(stop)));

    const AVInputFormat* format = nullptr;
    std::string url = path;
    if (source == Source::Camera) {
        static std::once_flag devicesRegistered;
        // avdevice_register_all runs once per process, however many cameras are opened.
        std::call_once(devicesRegistered, [] { avdevice_register_all(); });
        format = av_find_input_format("video4linux2");
        if (format == nullptr) {
            error = "this FFmpeg has no video4linux2 input";
            return nullptr;
        }
    } else {
        // The prefix keeps a name with a colon from being taken for a network address.
        url = "file:" + path;
    }

    AVFormatContext* input = avformat_alloc_context();
    if (input == nullptr) {
        error = Failure("avformat_alloc_context", AVERROR(ENOMEM));
        return nullptr;
    }
    // The callback is installed before opening, so it covers avformat_open_input itself. `self` is
    // on the heap, so the pointer stays valid while the returned decoder lives.
    input->interrupt_callback = AVIOInterruptCB{&VideoDecoder::Interrupted, self.get()};
    // A camera read that waits never returns if the camera stalls, and stopping would wait
    // with it; without waiting, reads come back at once (Step::Again) and stopping is prompt.
    if (source == Source::Camera) input->flags |= AVFMT_FLAG_NONBLOCK;
    // The deadline covers both opening and the stream probe; it is lifted at the end of Open.
    self->openDeadline_ = std::chrono::steady_clock::now() + OpenTimeout;
    // On failure avformat_open_input frees the context itself.
    int result = avformat_open_input(&input, url.c_str(), format, nullptr);
    if (result < 0) {
        error = OpenFailure("avformat_open_input", result);
        return nullptr;
    }
    // Only now does the decoder own the input; before this, avformat_open_input had freed it on
    // failure.
    self->input_.reset(input);

    result = avformat_find_stream_info(input, nullptr);
    if (result < 0) {
        error = OpenFailure("avformat_find_stream_info", result);
        return nullptr;
    }
    const AVCodec* codec = nullptr;
    // On success this returns the stream's index and sets `codec` to its decoder.
    result = av_find_best_stream(input, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
    if (result < 0) {
        error = result == AVERROR_STREAM_NOT_FOUND ? "there is no video in it" : Failure("av_find_best_stream", result);
        return nullptr;
    }
    self->stream_ = input->streams[result];

    self->decoder_.reset(avcodec_alloc_context3(codec));
    if (self->decoder_ == nullptr) {
        error = Failure("avcodec_alloc_context3", AVERROR(ENOMEM));
        return nullptr;
    }
    result = avcodec_parameters_to_context(self->decoder_.get(), self->stream_->codecpar);
    if (result < 0) {
        error = Failure("avcodec_parameters_to_context", result);
        return nullptr;
    }
    // Lets the decoder interpret packet timestamps in the stream's time base.
    self->decoder_->pkt_timebase = self->stream_->time_base;
    result = avcodec_open2(self->decoder_.get(), codec, nullptr);
    if (result < 0) {
        error = Failure("avcodec_open2", result);
        return nullptr;
    }

    self->frame_.reset(av_frame_alloc());
    self->packet_.reset(av_packet_alloc());
    if (self->frame_ == nullptr || self->packet_ == nullptr) {
        error = Failure("av_frame_alloc", AVERROR(ENOMEM));
        return nullptr;
    }
    self->openDeadline_ = std::chrono::steady_clock::time_point::max();
    const AVRational rate = av_guess_frame_rate(input, self->stream_, nullptr);
    // A guessed rate of 30000/1001 gives an interval of about 0.0334 s. When no rate is known, the
    // interval is left unchanged.
    if (rate.num > 0 && rate.den > 0) self->frameInterval_ = av_q2d(av_inv_q(rate));
    return self;
}

// Decoded frames are taken first, and a packet is read only when the decoder asks for input
// (EAGAIN). One call can therefore read many packets before a picture comes out.
VideoDecoder::Step VideoDecoder::Next(std::vector<std::uint8_t>& bgr, double& seconds, std::string& error) {
    for (;;) {
        int result = avcodec_receive_frame(decoder_.get(), frame_.get());
        if (result == 0) {
            seconds = FrameSeconds(*frame_);
            const bool converted = Convert(*frame_, bgr, error);
            av_frame_unref(frame_.get());
            if (!converted) return Step::Failed;
            badPackets_ = 0;
            return Step::Frame;
        }
        if (result == AVERROR_EOF) return Step::End;
        // A good picture resets the count, so only a run of more than MaxBadPacketsInARow bad
        // results in a row (the 51st) becomes a failure.
        if (result == AVERROR_INVALIDDATA && ++badPackets_ <= MaxBadPacketsInARow) continue;
        if (result != AVERROR(EAGAIN)) {
            error = Failure("avcodec_receive_frame", result);
            return Step::Failed;
        }

        result = av_read_frame(input_.get(), packet_.get());
        // Only a non-blocking camera read with nothing ready gives this.
        if (result == AVERROR(EAGAIN)) return Step::Again;
        if (result == AVERROR_EOF) {
            if (source_ == Source::Camera) {
                error = "the camera delivers no more pictures";
                return Step::Failed;
            }
            // Hands the end to the decoder so that it gives up the pictures it holds back.
            if (draining_) return Step::End;
            draining_ = true;
            result = avcodec_send_packet(decoder_.get(), nullptr);
            if (result < 0) {
                error = Failure("avcodec_send_packet", result);
                return Step::Failed;
            }
            continue;
        }
        if (result < 0) {
            error = Failure("av_read_frame", result);
            return Step::Failed;
        }
        // Packets of other streams, such as audio, are skipped.
        if (packet_->stream_index != stream_->index) {
            av_packet_unref(packet_.get());
            continue;
        }
        result = avcodec_send_packet(decoder_.get(), packet_.get());
        // avcodec_send_packet keeps what it needs itself, so the packet is unreferenced right
        // away, whatever the result.
        av_packet_unref(packet_.get());
        if (result == AVERROR_INVALIDDATA && ++badPackets_ <= MaxBadPacketsInARow) continue;
        if (result < 0) {
            error = Failure("avcodec_send_packet", result);
            return Step::Failed;
        }
    }
}

// Seeks to the stream's start time (or 0), landing on a key frame at or before it. Flushing the
// decoder drops frames left over from the old position, and clearing draining_ lets the next end
// of file drain again.
bool VideoDecoder::Rewind(std::string& error) {
    const std::int64_t start = stream_->start_time != AV_NOPTS_VALUE ? stream_->start_time : 0;
    const int result = av_seek_frame(input_.get(), stream_->index, start, AVSEEK_FLAG_BACKWARD);
    if (result < 0) {
        error = Failure("av_seek_frame", result);
        return false;
    }
    avcodec_flush_buffers(decoder_.get());
    draining_ = false;
    return true;
}

// Timestamps are in the stream's time base, so 3003 at 1/90000 gives about 0.0334 s. A frame
// without one is placed one interval after the last.
double VideoDecoder::FrameSeconds(const AVFrame& frame) {
    if (frame.best_effort_timestamp != AV_NOPTS_VALUE)
        lastSeconds_ = static_cast<double>(frame.best_effort_timestamp) * av_q2d(stream_->time_base);
    else
        lastSeconds_ += frameInterval_;
    return lastSeconds_;
}

bool VideoDecoder::Convert(const AVFrame& frame, std::vector<std::uint8_t>& bgr, std::string& error) {
    bool fullRange = frame.color_range == AVCOL_RANGE_JPEG;
    const AVPixelFormat format = PlainFormat(static_cast<AVPixelFormat>(frame.format), fullRange);
    const int colourSpace = frame.colorspace == AVCOL_SPC_UNSPECIFIED ? SWS_CS_DEFAULT : frame.colorspace;
    const ScalerInput input{frame.width, frame.height, format, fullRange, colourSpace};
    // The scaler is rebuilt whenever the input's size, format, range or colour space differs from
    // the last.
    if (scaler_ == nullptr || !(input == scalerInput_)) {
        // A camera may change its size or format between pictures.
        scaler_.reset(sws_getContext(frame.width, frame.height, format, width_, height_, AV_PIX_FMT_BGR24,
                                     SWS_BILINEAR, nullptr, nullptr, nullptr));
        if (scaler_ == nullptr) {
            const char* name = av_get_pix_fmt_name(format);
            error = "sws_getContext failed for " + std::to_string(frame.width) + " x " + std::to_string(frame.height) +
                    " " + (name != nullptr ? name : "pictures");
            return false;
        }
        // Only takes effect for YUV sources; RGB ones have nothing to set.
        sws_setColorspaceDetails(scaler_.get(), sws_getCoefficients(colourSpace), fullRange ? 1 : 0,
                                 sws_getCoefficients(SWS_CS_DEFAULT), 1, 0, 1 << 16, 1 << 16);
        scalerInput_ = input;
    }

    // Three bytes per pixel, so 640 x 480 gives 921600 bytes in rows of 1920 bytes.
    bgr.resize(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 3);
    // sws_scale reads four plane pointers and strides whatever the format.
    std::uint8_t* const planes[4] = {bgr.data(), nullptr, nullptr, nullptr};
    const int strides[4] = {3 * width_, 0, 0, 0};
    // sws_scale returns the number of output rows written, which must be the full output height.
    if (sws_scale(scaler_.get(), frame.data, frame.linesize, 0, frame.height, planes, strides) != height_) {
        error = "sws_scale failed";
        return false;
    }
    return true;
}

// Logs the source name and the reason once the input has switched to the test picture.
void SayStopped(const std::string& failed, const std::string& error) {
    logging::Warning("media", failed + " stopped: " + error + "; showing the test picture");
}

}  // namespace media
