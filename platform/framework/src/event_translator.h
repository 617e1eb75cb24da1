// Turns SDL events into window messages, the way a classic message loop with an
// accelerator table would: a key that matches an accelerator becomes its command and
// types no character; other keys give key-down and key-up messages with virtual-key
// codes; typed text gives character messages with their case; Alt or Control combinations
// type no character; mouse positions are moved into the client area below the menu bar.
#pragma once

#include <SDL_events.h>

#include <vector>

#include "framework/menu.h"
#include "framework/message.h"

namespace framework {

class EventTranslator {
public:
    void SetAccelerators(AcceleratorTable table) { accelerators_ = std::move(table); }
    // Window rows above the client area (the menu bar).
    void SetTopMargin(int rows) { topMargin_ = rows; }

    std::vector<Message> Translate(const SDL_Event& event);

private:
    AcceleratorTable accelerators_;
    int topMargin_ = 0;
    unsigned buttons_ = 0;  // MK_ bits held, as the button events left them
    bool swallowText_ = false;  // the last key down must not type (accelerator, Alt, Control)
};

}  // namespace framework
