// Fonts for scene text, made once per face and size on the device in use.
#pragma once

#include "framework/font.h"
#include "gfx/device.h"

namespace host::detail {

// The font for `face` at `points` on `device`; null without a device. A font whose face
// cannot be loaded is still returned (it draws nothing) and said once.
framework::Font* font_for(gfx::Device* device, const char* face, int points);
// Lets go of every font (the device is going away).
void release_fonts();

}  // namespace host::detail
