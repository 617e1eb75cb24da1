// Saves the window's client area as "screencap.bmp" in the working directory.
#pragma once

#include <iosfwd>
#include <string>

#include "capture/client_area.h"

namespace plink {

class ScreenCapture {
public:
    static constexpr const char* FileName = "screencap.bmp";

    struct Result {
        bool written = false;
        // A grab failure ends the demo: the application writes GrabFailureMessage and exits.
        GrabFailure grabFailure = GrabFailure::None;
        // Why a grabbed picture was not written, naming the file; empty otherwise.
        std::string error;
    };

    // Reasons a picture could not be written go to `log` (standard error by default).
    ScreenCapture();
    explicit ScreenCapture(std::ostream& log);

    // Grabs width x height pixels of the client area and writes them as a 32-bit BMP,
    // replacing an older file only once the new one is written whole. Other failures (a
    // size of nothing, a file that cannot be written, a full disk) leave an older file as
    // it was and no new one; they are said in the log and in the result.
    Result SaveBitmap(const ClientAreaSource& window, int width, int height) const;

private:
    std::ostream* log_;
};

}  // namespace plink
