// Saves the window's client area as "screencap.bmp" in the working directory.
#pragma once

#include "capture/client_area.h"

namespace plink {

class ScreenCapture {
public:
    static constexpr const char* FileName = "screencap.bmp";

    struct Result {
        bool written = false;
        // A grab failure ends the demo: the application writes GrabFailureMessage and exits.
        GrabFailure grabFailure = GrabFailure::None;
    };

    // Grabs width x height pixels of the client area and writes them as a 32-bit BMP,
    // replacing an older file. Other failures (a size of nothing, an unwritable file) leave
    // no file or a partial one and are only reported by `written`.
    Result SaveBitmap(const ClientAreaSource& window, int width, int height) const;
};

}  // namespace plink
