// What the recorder and the screenshot grab: the pixels of the window's client area.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

namespace plink {

// width x height pixels, row 0 at the top, each 0xAARRGGBB.
struct ClientAreaPixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;

    // A consistent, non-empty picture.
    bool Valid() const {
        return width > 0 && height > 0 &&
               pixels.size() == static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    }
};

// The ways a grab can fail. Each ends the demo: the application writes the failure's
// message and exits with GrabFailureExitCode.
enum class GrabFailure {
    None,
    BitmapNotCreated,   // no room for the grabbed picture
    BitmapNotSelected,  // the picture could not be made the copy's destination
    CopyFailed,         // copying the client area failed
};

inline constexpr int GrabFailureExitCode = -1;

// The line the demo writes before it exits; empty for GrabFailure::None.
std::string_view GrabFailureMessage(GrabFailure failure);

struct ClientAreaGrab {
    GrabFailure failure = GrabFailure::None;
    ClientAreaPixels image;  // meaningful when failure is None

    static ClientAreaGrab Failed(GrabFailure why) { return {why, {}}; }
};

// Grabs the top-left width x height pixels of a window's client area, as the window shows
// it at that moment.
using ClientAreaSource = std::function<ClientAreaGrab(int width, int height)>;

}  // namespace plink
