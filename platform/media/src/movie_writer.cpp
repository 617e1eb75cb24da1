/*
 * Writes an AVI movie of 32-bit RGB frames through FFmpeg, in a fixed order of calls. Open makes
 * the container with its one video stream and opens the file. StartEncoder opens the named
 * encoder, a converter from the source format, and a reusable frame and packet, then writes the
 * header. Each WriteFrame then converts, encodes, writes and flushes one frame. Close, which the
 * destructor also runs, drains the encoder, writes the trailer if a header was written, closes the
 * file and frees the Context, so the writer can open another movie. Each failure comes back as a
 * MovieStatus naming the stage and the path.
 */
#include "media/movie_writer.h"

#include <cerrno>

#include "ffmpeg.h"

namespace media {
namespace {

// 0xAARRGGBB in native byte order, as the frames arrive.
constexpr AVPixelFormat SourceFormat = AV_PIX_FMT_RGB32;
// Good quality for an all-key-frame movie with encoders that take a fixed quantiser (as
// "ffmpeg -q:v 2" would); encoders with their own rate control ignore it.
constexpr int Quantiser = 2;

// avcodec_find_best_pix_fmt_of_list picks the listed format that loses least when converting from
// RGB32. With has_alpha 0, losing alpha is not counted: an encoder that lists only yuv420p gets
// yuv420p, and one that lists bgr24 and yuv420p gets bgr24.
AVPixelFormat EncoderFormat(const AVCodec& codec) {
    if (codec.pix_fmts == nullptr) return SourceFormat;  // takes anything, e.g. rawvideo
    // The window's alpha means nothing in a movie, so it may be dropped.
    return avcodec_find_best_pix_fmt_of_list(codec.pix_fmts, SourceFormat, 0, nullptr);
}

// These deprecated formats are full range by definition. The encoder is told so, and each frame
// copies the encoder's range, so the stream's parameters agree with the pixel format.
bool IsFullRangeYuv(AVPixelFormat format) {
    return format == AV_PIX_FMT_YUVJ420P || format == AV_PIX_FMT_YUVJ422P || format == AV_PIX_FMT_YUVJ444P ||
           format == AV_PIX_FMT_YUVJ440P || format == AV_PIX_FMT_YUVJ411P;
}

}  // namespace

// Everything one movie needs, held in owning handles so that resetting context_ frees it all.
// Members are destroyed in reverse order, so the packet, frame, scaler and encoder go before the
// output context that owns the stream.
struct MovieWriter::Context {
    ffmpeg::OutputContextPtr output;
    AVStream* stream = nullptr;  // belongs to output
    ffmpeg::CodecContextPtr encoder;
    ffmpeg::ScalerPtr scaler;
    ffmpeg::FramePtr frame;
    ffmpeg::PacketPtr packet;
    // Set only once avformat_write_header has succeeded. Close drains the encoder and writes the
    // trailer only when it is set.
    bool headerWritten = false;
};

MovieWriter::MovieWriter() = default;

// Any error from closing is lost here; call Close first to see it.
MovieWriter::~MovieWriter() { Close(); }

bool MovieWriter::IsOpen() const { return context_ != nullptr; }

// If StartEncoder stored the encoder and then failed at the stream parameters or the header, this
// stays false while StartEncoder reports the encoder as already started, so Close is the only way
// on.
bool MovieWriter::IsEncoding() const { return context_ != nullptr && context_->headerWritten; }

// Empty until an encoder exists; afterwards FFmpeg's name for the chosen format, such as
// "yuv420p".
std::string MovieWriter::EncoderPixelFormat() const {
    if (context_ == nullptr || context_->encoder == nullptr) return {};
    const char* name = av_get_pix_fmt_name(context_->encoder->pix_fmt);
    return name != nullptr ? name : "";
}

// Gives messages like "out.avi: avio_open failed: No such file or directory".
MovieStatus MovieWriter::Failure(MovieStage stage, std::string_view call, int error) const {
    return {stage, path_ + ": " + std::string(call) + " failed: " + ffmpeg::ErrorText(error)};
}

MovieStatus MovieWriter::Failure(MovieStage stage, std::string_view what) const {
    return {stage, path_ + ": " + std::string(what)};
}

MovieStatus MovieWriter::Open(const std::string& path, int width, int height) {
    // path_ has not been replaced yet, so this message names the movie that is already open.
    if (context_ != nullptr) return Failure(MovieStage::File, "a movie is already open in this writer");
    path_ = path;
    width_ = width;
    height_ = height;
    framesWritten_ = 0;
    // This check runs after the fields are stored so that its message names the new path. Any
    // early return leaves context_ null, so the writer stays closed.
    if (width <= 0 || height <= 0 || width > MaxSide || height > MaxSide)
        return Failure(MovieStage::File, "frames of " + std::to_string(width) + " x " + std::to_string(height) +
                                             " pixels cannot be recorded");

    auto context = std::make_unique<Context>();
    AVFormatContext* output = nullptr;
    // Naming "avi" forces the container whatever the file's extension.
    int error = avformat_alloc_output_context2(&output, nullptr, "avi", path.c_str());
    if (error < 0) return Failure(MovieStage::File, "avformat_alloc_output_context2", error);
    // From here on, any return frees the output context through its deleter, which also closes the
    // file if avio_open opened it.
    context->output.reset(output);

    // The "file:" prefix keeps a name with a colon from being taken for a network address.
    error = avio_open(&output->pb, ("file:" + path).c_str(), AVIO_FLAG_WRITE);
    if (error < 0) return Failure(MovieStage::File, "avio_open", error);

    context->stream = avformat_new_stream(output, nullptr);
    if (context->stream == nullptr) return Failure(MovieStage::File, "avformat_new_stream", AVERROR(ENOMEM));
    // A time base of one frame lets a pts simply count frames. avformat_write_header may still
    // change it, which is why packets are rescaled in DrainPackets.
    context->stream->time_base = AVRational{1, FramesPerSecond};
    context->stream->avg_frame_rate = AVRational{FramesPerSecond, 1};

    // The writer counts as open only once every step above has succeeded.
    context_ = std::move(context);
    return {};
}

// Runs after Open, so an encoder can be chosen for a file that is already open. The encoder,
// scaler, frame and packet are built as locals and moved into the Context together, so a failure
// up to that point leaves no encoder and the call can be retried.
MovieStatus MovieWriter::StartEncoder(std::string_view encoderName) {
    if (context_ == nullptr) return Failure(MovieStage::Encoder, "no movie file is open");
    if (context_->encoder != nullptr) return Failure(MovieStage::Encoder, "the encoder is already started");
    Context& c = *context_;

    const std::string name(encoderName);
    const AVCodec* codec = avcodec_find_encoder_by_name(name.c_str());
    if (codec == nullptr || codec->type != AVMEDIA_TYPE_VIDEO)
        return Failure(MovieStage::Encoder, "there is no video encoder named \"" + name + "\"");
    // avformat_query_codec gives 1 only when the container can store the codec. Both 0 (no) and a
    // negative value (unknown) are refused here, which is the same test ListAviEncoders applies.
    if (avformat_query_codec(c.output->oformat, codec->id, FF_COMPLIANCE_NORMAL) != 1)
        return Failure(MovieStage::Encoder, "an AVI file cannot hold video from the encoder \"" + name + "\"");

    ffmpeg::CodecContextPtr encoder(avcodec_alloc_context3(codec));
    if (encoder == nullptr) return Failure(MovieStage::Encoder, "avcodec_alloc_context3", AVERROR(ENOMEM));
    encoder->width = width_;
    encoder->height = height_;
    encoder->sample_aspect_ratio = AVRational{1, 1};
    encoder->time_base = AVRational{1, FramesPerSecond};
    encoder->framerate = AVRational{FramesPerSecond, 1};
    // Together with max_b_frames 0, no frame depends on another and none is held back for
    // reordering.
    encoder->gop_size = 1;  // every frame a key frame
    encoder->max_b_frames = 0;
    encoder->pix_fmt = EncoderFormat(*codec);
    if (IsFullRangeYuv(encoder->pix_fmt)) encoder->color_range = AVCOL_RANGE_JPEG;
    // FF_QP2LAMBDA is 118, so global_quality is 236, the lambda for quantiser 2.
    encoder->flags |= AV_CODEC_FLAG_QSCALE;
    encoder->global_quality = FF_QP2LAMBDA * Quantiser;
    if (c.output->oformat->flags & AVFMT_GLOBALHEADER) encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    int error = avcodec_open2(encoder.get(), codec, nullptr);
    if (error < 0) return Failure(MovieStage::Encoder, "avcodec_open2 (" + name + ")", error);

    // Input and output are the same size, so swscale only changes the pixel format. Accurate
    // rounding and full chroma interpolation keep that conversion exact.
    ffmpeg::ScalerPtr scaler(sws_getContext(width_, height_, SourceFormat, width_, height_, encoder->pix_fmt,
                                            SWS_BICUBIC | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INT, nullptr, nullptr,
                                            nullptr));
    // sws_getContext gives no error code; a format pair it cannot convert fails here.
    if (scaler == nullptr) return Failure(MovieStage::Encoder, "sws_getContext", AVERROR(EINVAL));

    ffmpeg::FramePtr frame(av_frame_alloc());
    ffmpeg::PacketPtr packet(av_packet_alloc());
    if (frame == nullptr || packet == nullptr) return Failure(MovieStage::Encoder, "av_frame_alloc", AVERROR(ENOMEM));
    frame->format = encoder->pix_fmt;
    frame->width = width_;
    frame->height = height_;
    frame->color_range = encoder->color_range;
    // Alignment 0 lets FFmpeg choose. This one buffer is reused for every frame, made writable
    // before each use.
    error = av_frame_get_buffer(frame.get(), 0);
    if (error < 0) return Failure(MovieStage::Encoder, "av_frame_get_buffer", error);

    c.encoder = std::move(encoder);
    c.scaler = std::move(scaler);
    c.frame = std::move(frame);
    c.packet = std::move(packet);

    // The stream's parameters, extradata included, must come from the opened encoder and must be
    // set before the header is written.
    error = avcodec_parameters_from_context(c.stream->codecpar, c.encoder.get());
    if (error < 0) return Failure(MovieStage::Format, "avcodec_parameters_from_context", error);
    c.stream->time_base = c.encoder->time_base;
    error = avformat_write_header(c.output.get(), nullptr);
    if (error < 0) return Failure(MovieStage::Format, "avformat_write_header", error);
    c.headerWritten = true;
    return {};
}

// `pixels` holds width x height values, row by row, with no padding. For example, 640 x 480 needs
// exactly 307200 values, read as rows of 2560 bytes.
MovieStatus MovieWriter::WriteFrame(std::span<const std::uint32_t> pixels) {
    if (!IsEncoding()) return Failure(MovieStage::Write, "the encoder is not started");
    const auto expected = static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_);
    if (pixels.size() != expected)
        return Failure(MovieStage::Write, "a frame of " + std::to_string(pixels.size()) + " pixels does not fit " +
                                              std::to_string(width_) + " x " + std::to_string(height_));
    Context& c = *context_;

    // The encoder may still hold a reference to the buffer from the last frame.
    // av_frame_make_writable then gives the frame a fresh buffer, so the earlier picture is not
    // overwritten.
    int error = av_frame_make_writable(c.frame.get());
    if (error < 0) return Failure(MovieStage::Write, "av_frame_make_writable", error);
    // sws_scale reads four plane pointers and strides, whatever the format uses.
    const std::uint8_t* const sourcePlanes[4] = {reinterpret_cast<const std::uint8_t*>(pixels.data()), nullptr, nullptr,
                                                 nullptr};
    const int sourceStrides[4] = {4 * width_, 0, 0, 0};
    // sws_scale returns the number of output rows written; anything other than the full height
    // counts as a failure.
    if (sws_scale(c.scaler.get(), sourcePlanes, sourceStrides, 0, height_, c.frame->data, c.frame->linesize) !=
        height_)
        return Failure(MovieStage::Write, "sws_scale", AVERROR(EINVAL));

    // Frame n gets pts n, which is n / FramesPerSecond seconds in the encoder's time base.
    c.frame->pts = framesWritten_;
    c.frame->pict_type = AV_PICTURE_TYPE_I;
    error = avcodec_send_frame(c.encoder.get(), c.frame.get());
    if (error < 0) return Failure(MovieStage::Write, "avcodec_send_frame", error);
    // Writes whatever packets the encoder has ready now; there may be none yet.
    MovieStatus status = DrainPackets(false);
    if (!status.Ok()) return status;
    // A frame counts as written only once it has left FFmpeg's buffer for the file, so a
    // full disk is met at the frame that does not fit rather than at the close.
    avio_flush(c.output->pb);
    // AVIO records write errors in pb->error rather than returning them from avio_flush.
    if (c.output->pb->error < 0) return Failure(MovieStage::Write, "avio_flush", c.output->pb->error);
    // Counted only on success, so after a failure the next frame reuses the same pts.
    ++framesWritten_;
    return status;
}

// Takes packets until the encoder needs more input (EAGAIN) or has ended after a flush (EOF).
// Errors are tagged Finish when called from Close and Write otherwise.
MovieStatus MovieWriter::DrainPackets(bool flushing) {
    const MovieStage stage = flushing ? MovieStage::Finish : MovieStage::Write;
    Context& c = *context_;
    for (;;) {
        int error = avcodec_receive_packet(c.encoder.get(), c.packet.get());
        if (error == AVERROR(EAGAIN) || error == AVERROR_EOF) return {};
        if (error < 0) return Failure(stage, "avcodec_receive_packet", error);
        c.packet->stream_index = c.stream->index;
        // Every frame was coded on its own (one-frame groups, intra pictures).
        c.packet->flags |= AV_PKT_FLAG_KEY;
        // The header may have changed the stream's time base from the encoder's.
        av_packet_rescale_ts(c.packet.get(), c.encoder->time_base, c.stream->time_base);
        error = av_interleaved_write_frame(c.output.get(), c.packet.get());
        if (error < 0) return Failure(stage, "av_interleaved_write_frame", error);
        // The muxer's call can succeed while the write behind it failed; only pb->error shows
        // that.
        if (c.output->pb->error < 0) return Failure(stage, "av_interleaved_write_frame", c.output->pb->error);
    }
}

// Every step runs even after an error, so the file is always closed and the Context freed.
// keepFirst reports only the first failure, for example an encoder error rather than the
// avio_closep error that follows it.
MovieStatus MovieWriter::Close() {
    if (context_ == nullptr) return {};
    Context& c = *context_;
    MovieStatus status;
    auto keepFirst = [&status](MovieStatus next) {
        if (status.Ok()) status = std::move(next);
    };
    if (c.headerWritten) {
        // A null frame puts the encoder into draining, and DrainPackets(true) then writes the
        // packets it held back until it gives EOF.
        const int error = avcodec_send_frame(c.encoder.get(), nullptr);
        if (error < 0)
            keepFirst(Failure(MovieStage::Finish, "avcodec_send_frame", error));
        else
            keepFirst(DrainPackets(true));
        const int trailer = av_write_trailer(c.output.get());
        if (trailer < 0) keepFirst(Failure(MovieStage::Finish, "av_write_trailer", trailer));
    }
    // The file is closed here rather than in the deleter so that its errors are reported.
    // avio_closep leaves pb null, so the deleter's own avio_closep does nothing more.
    if (c.output->pb != nullptr) {
        avio_flush(c.output->pb);
        if (c.output->pb->error < 0) keepFirst(Failure(MovieStage::Finish, "avio_flush", c.output->pb->error));
        const int error = avio_closep(&c.output->pb);
        if (error < 0) keepFirst(Failure(MovieStage::Finish, "avio_closep", error));
    }
    // Frees every FFmpeg object; IsOpen is false from here on and Open may be called again.
    context_.reset();
    return status;
}

}  // namespace media
