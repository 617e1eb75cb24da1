// Being told when the host lets go of a device. A plug-in that keeps device objects per
// device, as the host's picture cache does, adds a listener; the host calls it with the
// device whenever it lets go of that device's objects: in release_textures
// (texture_loader.h), which the presenter runs when it detaches the device, before the
// device may go away. After the call, nothing made on that device may be handed out again:
// another device may later be made at the same address.
#pragma once

#include "gfx/device.h"
#include "host/export.h"

namespace host {

// Called on the thread that releases the device (the render thread), with no lock of the
// host held, so it may release device objects.
using device_release_listener = void (*)(gfx::Device* device);

// Adds `listener`; adding it again changes nothing.
TAVO_HOST_API void add_device_release_listener(device_release_listener listener);

// Removes `listener` (a plug-in about to be unloaded); nothing when it is not there.
TAVO_HOST_API void remove_device_release_listener(device_release_listener listener);

}  // namespace host
