// The host's side of host/device_release.h.
#pragma once

#include "gfx/device.h"

namespace host::detail {

// Calls every listener with `device`, in the order they were added (none for null).
void tell_device_released(gfx::Device* device);

}  // namespace host::detail
