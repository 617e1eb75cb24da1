/*
 * Adapts the device's back buffer to a ClientAreaSource that reads the requested size at each
 * call.
 */
#include "capture/back_buffer_source.h"

#include "gfx/readback.h"

namespace plink {

ClientAreaSource BackBufferSource(gfx::Device& device) {
    return [&device](int width, int height) {
        // A non-positive size reports BitmapNotCreated before any read.
        if (width <= 0 || height <= 0) return ClientAreaGrab::Failed(GrabFailure::BitmapNotCreated);
        ClientAreaGrab grab;
        grab.image.width = width;
        grab.image.height = height;
        const gfx::HRESULT hr = gfx::ReadBackBuffer(device, static_cast<gfx::UINT>(width),
                                                    static_cast<gfx::UINT>(height), grab.image.pixels);
        // A failed read and a buffer not holding width x height pixels both report CopyFailed.
        if (gfx::Failed(hr) || !grab.image.Valid()) return ClientAreaGrab::Failed(GrabFailure::CopyFailed);
        return grab;
    };
}

}  // namespace plink
