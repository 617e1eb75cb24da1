#include "media/encoder_info.h"

#include <algorithm>

#include "ffmpeg.h"

namespace media {
namespace {

// Encoders that only feed hardware surfaces or need a device behind them. "Hybrid" ones
// (Quick Sync and the like) are counted with them: without their device they fail to open.
bool NeedsHardware(const AVCodec& codec) {
    if (codec.capabilities & (AV_CODEC_CAP_HARDWARE | AV_CODEC_CAP_HYBRID)) return true;
    if (codec.pix_fmts == nullptr) return false;
    for (const AVPixelFormat* format = codec.pix_fmts; *format != AV_PIX_FMT_NONE; ++format) {
        const AVPixFmtDescriptor* descriptor = av_pix_fmt_desc_get(*format);
        if (descriptor != nullptr && !(descriptor->flags & AV_PIX_FMT_FLAG_HWACCEL)) return false;
    }
    return true;
}

}  // namespace

std::vector<EncoderInfo> ListAviEncoders() {
    std::vector<EncoderInfo> encoders;
    const AVOutputFormat* avi = av_guess_format("avi", nullptr, nullptr);
    if (avi == nullptr) return encoders;
    void* iteration = nullptr;
    while (const AVCodec* codec = av_codec_iterate(&iteration)) {
        if (!av_codec_is_encoder(codec) || codec->type != AVMEDIA_TYPE_VIDEO) continue;
        if (codec->capabilities & AV_CODEC_CAP_EXPERIMENTAL) continue;
        if (NeedsHardware(*codec)) continue;
        if (avformat_query_codec(avi, codec->id, FF_COMPLIANCE_NORMAL) != 1) continue;
        EncoderInfo info;
        info.name = codec->name;
        info.description = codec->long_name != nullptr ? codec->long_name : codec->name;
        encoders.push_back(std::move(info));
    }
    std::sort(encoders.begin(), encoders.end(),
              [](const EncoderInfo& a, const EncoderInfo& b) { return a.name < b.name; });
    return encoders;
}

}  // namespace media
