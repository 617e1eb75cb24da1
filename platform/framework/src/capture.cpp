/*
 * Captures and releases the mouse through SDL, and does nothing when SDL's video subsystem is not
 * initialised.
 */
#include "framework/capture.h"

#include <SDL.h>

namespace framework {

void SetCapture() {
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_CaptureMouse(SDL_TRUE);
}

void ReleaseCapture() {
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_CaptureMouse(SDL_FALSE);
}

}  // namespace framework
