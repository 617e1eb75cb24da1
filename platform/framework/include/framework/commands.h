// Command numbers the framework's own message handler answers.
#pragma once

namespace framework {

constexpr unsigned CMD_CHANGE_DEVICE = 40002;  // device settings dialog
constexpr unsigned CMD_TOGGLE_FULLSCREEN = 40003;
constexpr unsigned CMD_GO_STOP = 40004;  // frame moving on / off
constexpr unsigned CMD_SINGLE_STEP = 40005;
constexpr unsigned CMD_EXIT = 40006;  // closes the window

}  // namespace framework
