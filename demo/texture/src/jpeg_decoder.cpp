#include "jpeg_decoder.h"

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
};

// libjpeg must not return from error_exit: go back to the setjmp in RunDecoder.
[[noreturn]] void OnError(j_common_ptr cinfo) {
    auto* manager = reinterpret_cast<ErrorManager*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, manager->message);
    std::longjmp(manager->jump, 1);
}

// Warnings (level -1) mean damaged data: a truncated file, a broken segment. The decoder
// would go on and fill the picture with gray; refuse the file instead. Stray bytes between
// markers, common and harmless, are let through. Trace messages (level >= 0) are dropped.
void OnMessage(j_common_ptr cinfo, int level) {
    if (level < 0 && cinfo->err->msg_code != JWRN_EXTRANEOUS_DATA) OnError(cinfo);
}

struct Decompressor {
    jpeg_decompress_struct cinfo{};
    ErrorManager errors{};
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
    if (RunDecoder(d, file, out, onSize)) return true;
    error = d.errors.message;
    out = DecodedJpeg{};
    return false;
}
