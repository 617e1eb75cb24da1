// The client area of the demo's window as the device's back buffer holds it, read before
// the frame is presented, so a grab sees exactly what the window is about to show.
#pragma once

#include "capture/client_area.h"

namespace gfx {
class Device;
}

namespace plink {

// The device must outlive the source. Parts of the area outside the back buffer come out
// black; a failed read is GrabFailure::CopyFailed.
ClientAreaSource BackBufferSource(gfx::Device& device);

}  // namespace plink
