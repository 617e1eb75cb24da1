// The frame-statistics line an application shows in its status text.
#pragma once

#include <string>

#include "gfx/types.h"

namespace framework {

// The name of a format as the statistics line shows it ("X8R8G8B8", "D24S8"); "UNKNOWN"
// for formats without one.
const char* FormatName(gfx::Format format);

struct FrameStatsInput {
    float fps = 0;
    gfx::UINT width = 0, height = 0;
    gfx::Format backBufferFormat = gfx::FMT_X8R8G8B8;
    gfx::Format adapterFormat = gfx::FMT_X8R8G8B8;
    gfx::Format depthFormat = gfx::FMT_UNKNOWN;  // unknown: no depth buffer
    gfx::UINT multisample = 0;
};

// "%.02f fps (%dx%d), %s%s%s": frames per second, back-buffer size, back-buffer format
// (followed by " (adapter X)" when the adapter format differs), " (depth format)" when
// there is a depth buffer, " (Nx multisample)" when multisampling. For example
// "60.00 fps (400x300), X8R8G8B8 (D24S8)".
std::string FormatFrameStats(const FrameStatsInput& input);

}  // namespace framework
