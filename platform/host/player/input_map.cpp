/*
 * Turns framework key-down and mouse-down messages into the host's device and value pairs,
 * returned as string literals that stay valid after the call; any other message, key or button
 * yields nothing.
 */
#include "input_map.h"

#include "framework/virtual_keys.h"

namespace tavo {

std::optional<host_input> input_for(const framework::Message& message) {
    using framework::MessageType;
    namespace vk = framework::vk;
    if (message.type == MessageType::KeyDown) {
        switch (message.key) {
        case vk::Space: return host_input{"key", "space"};
        case vk::Return: return host_input{"key", "return"};
        case vk::Tab: return host_input{"key", "tab"};
        case vk::Back: return host_input{"key", "back"};
        // Home is sent as "menu", not by its own name.
        case vk::Home: return host_input{"key", "menu"};
        case vk::Up: return host_input{"arrow", "up"};
        case vk::Down: return host_input{"arrow", "down"};
        case vk::Left: return host_input{"arrow", "left"};
        case vk::Right: return host_input{"arrow", "right"};
        default: return std::nullopt;
        }
    }
    if (message.type == MessageType::MouseDown) {
        // Only the left and right buttons map; a middle click falls through to nothing.
        if (message.button == framework::MouseButton::Left) return host_input{"lbutton", "down"};
        if (message.button == framework::MouseButton::Right) return host_input{"rbutton", "down"};
    }
    return std::nullopt;
}

}  // namespace tavo
