// The OpenGL backend of the device (OpenGL 4.5 core through libepoxy, on Mesa).
//
// The back buffer is an off-screen target; Present copies it into the window with row 0
// at the top, below a margin the window keeps for the menu bar, then runs the overlay
// callback (the menu bar and dialogs) and swaps.
//
// Pixel centres are GL's (x + 0.5): a pre-transformed quad from (0, 0) to (w, h) covers
// exactly w x h pixels and samples texel centres, with no half-pixel shift. A device makes
// its context current when it is created; use one device per thread at a time.
//
// GL is only ever called on the render thread, the thread that made the device. The
// texture operations device.h allows a media thread (making a managed, system-memory or
// dynamic texture, its level descriptions, locks and unlocks, its release) never reach GL
// there: a texture made off the render thread gets its GL object when it is first used on
// the render thread; a level unlocked after writing is sent to GL when the texture is next
// bound or sampled there (so what a media thread writes during a frame shows in the next
// one, and a level still locked waits for the use after its unlock); a texture released
// off the render thread leaves its GL objects to be deleted at the next BeginScene or
// Present. Each texture guards its own levels against the two threads; the caller still
// keeps its lock around lock, write and unlock, as device.h says.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "gfx/checked_device.h"

struct SDL_Window;

namespace gfx {

class GlDevice : public CheckedDevice {
public:
    // Draws into `window` (made with SDL_WINDOW_OPENGL; not owned). Makes and owns the GL
    // context. Null with a reason in *error when the context or the back buffer cannot be made.
    static std::unique_ptr<GlDevice> Create(SDL_Window* window, UINT width, UINT height, std::string* error);
    // The same on a hidden window of its own: for tests and headless runs.
    static std::unique_ptr<GlDevice> CreateHidden(UINT width, UINT height, std::string* error);

    // New back-buffer size (after a window resize). Objects and states stay; the render
    // target becomes the new back buffer and the viewport covers it.
    virtual HRESULT Reset(UINT width, UINT height) = 0;
    // Rows of the window above the back buffer, kept for the menu bar.
    virtual void SetTopMargin(int pixels) = 0;
    // Called by Present after the back buffer is in the window, before the swap; the
    // callback may change any GL state.
    virtual void SetOverlay(std::function<void()> overlay) = 0;
    virtual SDL_Window* Window() const = 0;
    virtual void* GlContext() const = 0;
};

}  // namespace gfx
