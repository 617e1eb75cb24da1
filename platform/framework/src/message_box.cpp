#include "framework/message_box.h"

#include <SDL.h>

#include <atomic>
#include <cstdio>

namespace framework {

namespace {
std::atomic<bool> g_enabled{false};
}

void EnableMessageBoxes(bool enable) { g_enabled = enable; }
bool MessageBoxesEnabled() { return g_enabled; }

void MessageBox(const std::string& text, const std::string& title) {
    std::fprintf(stderr, "%s: %s\n", title.c_str(), text.c_str());
    std::fflush(stderr);
    if (!g_enabled) return;
    // Without an owner window; SDL initialises what it needs for the box itself.
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), text.c_str(), nullptr) != 0)
        std::fprintf(stderr, "(message box not shown: %s)\n", SDL_GetError());
}

}  // namespace framework
