/*
 * Turns device format codes into names and builds the one-line frame statistics text. The line
 * gives the rate with two decimals, the back buffer size and format, and then, only where they
 * apply, the adapter format, the depth format and the multisample count.
 */
#include "framework/frame_stats.h"

#include <cstdio>

namespace framework {

const char* FormatName(gfx::Format format) {
    switch (format) {
    case gfx::FMT_R8G8B8: return "R8G8B8";
    case gfx::FMT_A8R8G8B8: return "A8R8G8B8";
    case gfx::FMT_X8R8G8B8: return "X8R8G8B8";
    case gfx::FMT_R5G6B5: return "R5G6B5";
    case gfx::FMT_X1R5G5B5: return "X1R5G5B5";
    case gfx::FMT_A1R5G5B5: return "A1R5G5B5";
    case gfx::FMT_L8: return "L8";
    case gfx::FMT_D24S8: return "D24S8";
    case gfx::FMT_D24X8: return "D24X8";
    case gfx::FMT_D16: return "D16";
    case gfx::FMT_INDEX16: return "INDEX16";
    case gfx::FMT_INDEX32: return "INDEX32";
    default: return "UNKNOWN";
    }
}

std::string FormatFrameStats(const FrameStatsInput& in) {
    std::string format = FormatName(in.backBufferFormat);
    // The adapter format is only named when it differs from the back buffer, e.g. "A8R8G8B8
    // (adapter X8R8G8B8)".
    if (in.adapterFormat != in.backBufferFormat) format += std::string(" (adapter ") + FormatName(in.adapterFormat) + ")";
    std::string depth;
    if (in.depthFormat != gfx::FMT_UNKNOWN) depth = std::string(" (") + FormatName(in.depthFormat) + ")";
    std::string multisample;
    if (in.multisample > 1) multisample = " (" + std::to_string(in.multisample) + "x multisample)";

    char buffer[256];
    // snprintf cuts the text at 255 characters; 50 fps, 400x300, X8R8G8B8 and D24S8 give "50.00
    // fps (400x300), X8R8G8B8 (D24S8)".
    std::snprintf(buffer, sizeof buffer, "%.02f fps (%ux%u), %s%s%s", static_cast<double>(in.fps), in.width, in.height,
                  format.c_str(), depth.c_str(), multisample.c_str());
    return buffer;
}

}  // namespace framework
