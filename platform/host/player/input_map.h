// Window messages as the host's inputs: a device name and a value, as scenes' `handle`
// receives them.
#pragma once

#include <optional>

#include "framework/message.h"

namespace tavo {

struct host_input {
    const char* device;
    const char* value;
};

// "key" "space" / "return" / "tab" / "back" / "menu" (Home), "arrow" "up" / "down" /
// "left" / "right", "lbutton" "down", "rbutton" "down"; nothing for other messages.
std::optional<host_input> input_for(const framework::Message& message);

}  // namespace tavo
