#include "framework/message_box.h"
#include "logging/log.h"

#include <SDL.h>

#include <atomic>

namespace framework {

namespace {
std::atomic<bool> g_enabled{false};
}

void EnableMessageBoxes(bool enable) { g_enabled = enable; }
bool MessageBoxesEnabled() { return g_enabled; }

void MessageBox(const std::string& text, const std::string& title) {
    // The box's own words on standard error, as they stand: a run without boxes still says them.
    logging::Verbatim(logging::Level::error, logging::Stream::err, title + ": " + text + "\n");
    if (!g_enabled) return;
    // Without an owner window; SDL initialises what it needs for the box itself.
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), text.c_str(), nullptr) != 0)
        logging::Warning("", std::string("the message box was not shown: ") + SDL_GetError());
}

}  // namespace framework
