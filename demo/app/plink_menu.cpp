/*
 * Builds the menu bar and the accelerator table, which both lead to the command numbers that
 * CPlinkApp::OnCommand handles, next to the framework's own commands. The text after a tab is the
 * shortcut shown beside an item. Help has no menu item and is reached only through F1.
 */
#include "plink_menu.h"

#include "framework/commands.h"
#include "framework/virtual_keys.h"

framework::MenuTable PlinkMenu() {
    namespace c = plink_commands;
    return {
        {"&File",
         {{"&Go/stop\tEnter", framework::CMD_GO_STOP},
          {"&Single step\tSpace", framework::CMD_SINGLE_STEP},
          {"&Change device...\tF2", framework::CMD_CHANGE_DEVICE},
          {"E&xit\tESC", framework::CMD_EXIT}}},
        {"&Rendering",
         {{"Change object", c::ChangeObject},
          {"Wireframe", c::Wireframe},
          {"x2", c::TexRepeatTimes2},
          {"/2", c::TexRepeatHalf},
          {"Hide drops", c::HideDrops},
          {"Show wet areas", c::ShowWetAreas},
          {"Next texture", c::NextTexture}}},
        {"Tools", {{"Record", c::Record}, {"No more drops", c::NoMoreDrops}}},
        {"Offset map size", {{"8x8", c::MapSize8}, {"16x16", c::MapSize16}, {"32x32", c::MapSize32}}},
        {"Animation",
         {{"Restart", c::Restart},
          {"Stop", c::Stop},
          {"Rain fall", c::RainFall},
          {"Shower", c::Shower},
          {"Splatch", c::Splatch}}},
    };
}

framework::AcceleratorTable PlinkAccelerators() {
    namespace vk = framework::vk;
    // Return alone is go/stop, while Alt+Return toggles full screen; the modifier column tells the
    // two apart.
    return {
        {vk::Escape, 0, framework::CMD_EXIT},
        {vk::F1, 0, plink_commands::Help},
        {vk::F2, 0, framework::CMD_CHANGE_DEVICE},
        {vk::Return, 0, framework::CMD_GO_STOP},
        {vk::Return, framework::ACCEL_ALT, framework::CMD_TOGGLE_FULLSCREEN},
        {'X', framework::ACCEL_ALT, framework::CMD_EXIT},
    };
}
