// The device of a run without a window that is to leave a screenshot: OpenGL drawing into
// an off-screen surface, so the picture shows what the frame drew.
#pragma once

#include <memory>
#include <string>

#include "framework/device_factory.h"

namespace framework {

// OpenGL through SDL's off-screen video driver (EGL, no display needed). Where no such
// context can be made, the device in memory of MakeRecordingDeviceFactory, after a line on
// the logger's warning that nothing will be drawn.
std::unique_ptr<DeviceFactory> MakeOffscreenDeviceFactory();

}  // namespace framework
