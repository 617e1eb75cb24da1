#include "jpeg_decoder.h"

#include <chrono>
#include <csetjmp>
#include <cstddef>

// clang-format off
#include <jpeglib.h>
#include <jerror.h>
// clang-format on

#include "image_limits.h"

namespace {

struct ErrorManager {
    jpeg_error_mgr pub;  // first, so libjpeg's pointer to it is a pointer to the whole
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
    char firstWarning[JMSG_LENGTH_MAX];
    int warnings;
};

// libjpeg must not return from error_exit: go back to the setjmp in RunDecoder.
[[noreturn]] void OnError(j_common_ptr cinfo) {
    auto* manager = reinterpret_cast<ErrorManager*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, manager->message);
    std::longjmp(manager->jump, 1);
}

// Warnings about damage that leaves every pixel as it was written: stray bytes between
// markers (common, left by careless writers), an unknown JFIF revision, an ICC profile we
// never read.
bool IsHarmless(int warningCode) {
    return warningCode == JWRN_EXTRANEOUS_DATA || warningCode == JWRN_JFIF_MAJOR || warningCode == JWRN_BOGUS_ICC;
}

// Warnings (level -1) mostly mean damaged picture data: a truncated file, a broken segment.
// The decoder would go on and fill the picture with gray; refuse the file instead. Harmless
// ones are kept for the caller to pass on, as the user may want to mend the file. Trace
// messages (level >= 0) are dropped.
void OnMessage(j_common_ptr cinfo, int level) {
    if (level >= 0) return;
    if (!IsHarmless(cinfo->err->msg_code)) OnError(cinfo);
    auto* manager = reinterpret_cast<ErrorManager*>(cinfo->err);
    if (manager->warnings++ == 0) (*cinfo->err->format_message)(cinfo, manager->firstWarning);
}

// Ends the decoding with `reason` as its message, as an error would (nothing that needs
// destroying may live in the frames it leaves: the reason is plain text).
[[noreturn]] void Refuse(j_common_ptr cinfo, const char* reason) {
    auto* manager = reinterpret_cast<ErrorManager*>(cinfo->err);
    std::snprintf(manager->message, sizeof manager->message, "%s", reason);
    std::longjmp(manager->jump, 1);
}

struct ScanWatch {
    jpeg_progress_mgr pub;  // first, as with ErrorManager
    std::chrono::steady_clock::time_point start;
};

// libjpeg reports progress before each piece of input it takes in (a scan's row of blocks
// or the markers up to the next scan) and each row it puts out: the place to stop a file
// whose scans would keep the decoder busy (see image_limits.h).
void OnProgress(j_common_ptr cinfo) {
    const int scans = reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number;
    if (scans <= kOrdinaryJpegScans) return;
    if (scans > kMaxJpegScans) {
        char reason[JMSG_LENGTH_MAX];
        std::snprintf(reason, sizeof reason, "too many scans: more than %d", kMaxJpegScans);
        Refuse(cinfo, reason);
    }
    const auto* watch = reinterpret_cast<const ScanWatch*>(cinfo->progress);
    if (std::chrono::steady_clock::now() - watch->start > kMaxSuspectJpegDecodeTime) {
        char reason[JMSG_LENGTH_MAX];
        std::snprintf(reason, sizeof reason, "too slow to decode: more than %d scans, still decoding after %lld ms",
                      kOrdinaryJpegScans, static_cast<long long>(kMaxSuspectJpegDecodeTime.count()));
        Refuse(cinfo, reason);
    }
}

struct Decompressor {
    jpeg_decompress_struct cinfo{};
    ErrorManager errors{};
    ScanWatch watch{};
    bool created = false;
    std::vector<unsigned char> cmykRow;

    Decompressor() = default;
    Decompressor(const Decompressor&) = delete;
    Decompressor& operator=(const Decompressor&) = delete;
    ~Decompressor() {
        if (created) jpeg_destroy_decompress(&cinfo);
    }
};

void SetMessage(Decompressor& d, const char* text) {
    std::snprintf(d.errors.message, sizeof d.errors.message, "%s", text);
}

// Ink values to RGB. Adobe applications store CMYK inverted (0 = full ink) and mark their
// files with an Adobe marker; other writers store ink directly.
void CmykRowToRgb(const unsigned char* cmyk, unsigned char* rgb, std::size_t pixels, bool inverted) {
    for (std::size_t i = 0; i < pixels; ++i, cmyk += 4, rgb += 3) {
        const int c = inverted ? cmyk[0] : 255 - cmyk[0];
        const int m = inverted ? cmyk[1] : 255 - cmyk[1];
        const int y = inverted ? cmyk[2] : 255 - cmyk[2];
        const int k = inverted ? cmyk[3] : 255 - cmyk[3];
        rgb[0] = static_cast<unsigned char>((c * k + 127) / 255);
        rgb[1] = static_cast<unsigned char>((m * k + 127) / 255);
        rgb[2] = static_cast<unsigned char>((y * k + 127) / 255);
    }
}

// Every object that needs destroying lives in the caller's frame (in `d` and `out`): a
// decoder error longjmps back here, past libjpeg's frames only, and nothing of ours is
// skipped. Only plain values are declared in this function.
bool RunDecoder(Decompressor& d, std::FILE* file, DecodedJpeg& out, const std::function<void(int, int)>& onSize) {
    d.cinfo.err = jpeg_std_error(&d.errors.pub);
    d.errors.pub.error_exit = OnError;
    d.errors.pub.emit_message = OnMessage;
    if (setjmp(d.errors.jump)) return false;

    jpeg_create_decompress(&d.cinfo);
    d.created = true;
    d.watch.pub.progress_monitor = OnProgress;
    d.watch.start = std::chrono::steady_clock::now();
    d.cinfo.progress = &d.watch.pub;
    jpeg_stdio_src(&d.cinfo, file);
    jpeg_read_header(&d.cinfo, TRUE);

    switch (d.cinfo.jpeg_color_space) {
    case JCS_GRAYSCALE:
    case JCS_RGB:
    case JCS_YCbCr: d.cinfo.out_color_space = JCS_RGB; break;
    case JCS_CMYK:
    case JCS_YCCK: d.cinfo.out_color_space = JCS_CMYK; break;
    default: SetMessage(d, "unsupported colour space"); return false;
    }
    if (!IsSaneImageSize(d.cinfo.image_width, d.cinfo.image_height, 4)) {
        SetMessage(d, "bad image size");
        return false;
    }

    jpeg_start_decompress(&d.cinfo);
    const bool cmyk = d.cinfo.out_color_space == JCS_CMYK;
    if (d.cinfo.output_components != (cmyk ? 4 : 3)) {
        SetMessage(d, "unexpected number of colour components");
        return false;
    }
    out.width = static_cast<int>(d.cinfo.output_width);
    out.height = static_cast<int>(d.cinfo.output_height);
    out.components = d.cinfo.output_components;
    if (onSize) onSize(out.width, out.height);

    const std::size_t width = d.cinfo.output_width;
    const std::size_t rgbStride = width * 3;
    out.rgb.resize(rgbStride * d.cinfo.output_height);
    if (cmyk) d.cmykRow.resize(width * 4);
    while (d.cinfo.output_scanline < d.cinfo.output_height) {
        unsigned char* target = out.rgb.data() + rgbStride * d.cinfo.output_scanline;
        JSAMPROW row = cmyk ? d.cmykRow.data() : target;
        if (jpeg_read_scanlines(&d.cinfo, &row, 1) != 1) {
            SetMessage(d, "decoding stopped early");
            return false;
        }
        if (cmyk) CmykRowToRgb(d.cmykRow.data(), target, width, d.cinfo.saw_Adobe_marker);
    }
    jpeg_finish_decompress(&d.cinfo);
    return true;
}

}  // namespace

bool DecodeJpeg(std::FILE* file, DecodedJpeg& out, std::string& error, const std::function<void(int, int)>& onSize) {
    Decompressor d;
    out = DecodedJpeg{};
    if (RunDecoder(d, file, out, onSize)) {
        out.warnings = d.errors.warnings;
        if (out.warnings > 0) out.warning = d.errors.firstWarning;
        return true;
    }
    error = d.errors.message;
    out = DecodedJpeg{};
    return false;
}
