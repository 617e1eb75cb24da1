/*
 * Grabs the client area, encodes it as a BMP and writes the bytes whole in one step, logging an
 * encoding or write problem.
 */
#include "capture/screen_capture.h"

#include <iostream>

#include "capture/bmp_file.h"
#include "files/replacement_file.h"

namespace plink {

ScreenCapture::ScreenCapture() : ScreenCapture(std::cerr) {}

ScreenCapture::ScreenCapture(std::ostream& log) : log_(&log) {}

ScreenCapture::Result ScreenCapture::SaveBitmap(const ClientAreaSource& window, int width, int height) const {
    Result result;
    // Without a source or a positive size this returns before grabbing, with nothing written, no
    // error text and no log line.
    if (!window || width <= 0 || height <= 0) return result;
    const ClientAreaGrab grab = window(width, height);
    // A grab failure is returned without a log line; the caller ends the demo with its message.
    if (grab.failure != GrabFailure::None) {
        result.grabFailure = grab.failure;
        return result;
    }
    const std::optional<std::vector<std::uint8_t>> bytes = EncodeBmp32(grab.image);
    if (!bytes) {
        result.error = std::string(FileName) + ": the grabbed picture cannot be a BMP file";
    } else if (files::WriteWholeFile(FileName, *bytes, &result.error)) {
        result.written = true;
        return result;
    }
    *log_ << "[ERROR] " << result.error << '\n' << std::flush;
    return result;
}

}  // namespace plink
