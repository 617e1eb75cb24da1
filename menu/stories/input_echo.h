// The host shows the last input a presentation took as "device: value" (dxscene::_key).
// Device names and values come from the player and from scripts, so the echo is cut to
// the host's buffer rather than trusted to fit.
#pragma once

namespace tavo_menu {

// Writes "device: value" into dxscene::_key, cut to its size and always terminated; a null
// name or value is written as an empty text.
void echo_input(const char* device, const char* value);

}  // namespace tavo_menu
