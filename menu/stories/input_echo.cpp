/*
 * Formats the last input as "device: value" into the host's fixed key buffer; snprintf truncates
 * the text to the buffer's size.
 */
#include "input_echo.h"

#include <cstdio>

#include "host/dxscene.h"

namespace tavo_menu {

void echo_input(const char* device, const char* value) {
    std::snprintf(dxscene::_key, sizeof dxscene::_key, "%s: %s", device ? device : "", value ? value : "");
}

}  // namespace tavo_menu
