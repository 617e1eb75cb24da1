// Process-wide settings and inputs of the host, reached through dxscene's statics.
#include <algorithm>

#include "../scenes/live_video.h"
#include "host/dxscene.h"
#include "runtime.h"

namespace {

// -1 means read only, so the value returned is always the current one, and -1 can never be stored
// through this path.
int setting(int& value, int v) {
    if (v != -1) value = v;
    return value;
}

}  // namespace

// These settings live in the process runtime, so a value set through any scene is seen by all of
// them.
int dxscene::_select(int v) { return setting(host::detail::rt().select, v); }
int dxscene::_active(int v) { return setting(host::detail::rt().active, v); }
int dxscene::_project(int v) { return setting(host::detail::rt().project, v); }
int dxscene::_backdrop(int v) { return setting(host::detail::rt().backdrop, v); }
int dxscene::_total(int v) { return setting(host::detail::rt().total, v); }
int dxscene::_cx(int v) { return setting(host::detail::rt().cx, v); }
int dxscene::_cy(int v) { return setting(host::detail::rt().cy, v); }
int dxscene::width(int v) { return setting(host::detail::rt().width, v); }
int dxscene::height(int v) { return setting(host::detail::rt().height, v); }

// An index outside the capture slots gives nullptr. A slot that is empty falls back to slot 0, and
// then to the live video texture.
gfx::BaseTexture* dxscene::_captures(int n, gfx::BaseTexture* texture) {
    auto& r = host::detail::rt();
    if (n < 0 || n >= static_cast<int>(r.captures.size())) return nullptr;
    if (texture) r.captures[n] = texture;
    if (r.captures[n]) return r.captures[n];
    if (r.captures[0]) return r.captures[0];
    return host::detail::live().texture(r.device);
}

// The override is stored in the runtime, and the result is whatever the runtime's main_scene
// returns.
dxscene* dxscene::_main(dxscene* set) {
    auto& r = host::detail::rt();
    if (set) r.main_override = set;
    return r.main_scene();
}

dxscene* dxscene::_master(dxscene* set) {
    auto& r = host::detail::rt();
    if (set) r.master = set;
    return r.master;
}

dxscene* dxscene::_handler(dxscene* set) {
    auto& r = host::detail::rt();
    if (set) r.handler = set;
    return r.handler;
}

int dxscene::random(int low, int high) { return host::detail::rt().gen.integer(low, high); }

// Scales the latest live frame by nearest pixel into a 3-byte BGR buffer of _buffer_width ×
// _buffer_height. With no frame, or any size not positive, _buffer is cleared and 0 is returned.
int dxscene::get_buffer() {
    const media::VideoFrame* frame = host::detail::live().frame();
    if (!frame || frame->width <= 0 || frame->height <= 0 || _buffer_width <= 0 || _buffer_height <= 0) {
        _buffer = nullptr;
        return 0;
    }
    // Nearest pixels of the frame at the size asked for.
    const int w = _buffer_width, h = _buffer_height;
    buffer_bytes_.resize(static_cast<size_t>(w) * h * 3);
    for (int y = 0; y < h; ++y) {
        // For a frame 480 high scaled to 240, row 1 reads source row 2. Because y < h, y * height
        // / h is always below height; min only keeps the index in range.
        const int sy = std::min(frame->height - 1, y * frame->height / h);
        for (int x = 0; x < w; ++x) {
            const int sx = std::min(frame->width - 1, x * frame->width / w);
            // Frame rows are read as width × 3 bytes with no padding.
            const std::uint8_t* from = &frame->bgr[(static_cast<size_t>(sy) * frame->width + sx) * 3];
            std::uint8_t* to = &buffer_bytes_[(static_cast<size_t>(y) * w + x) * 3];
            to[0] = from[0];
            to[1] = from[1];
            to[2] = from[2];
        }
    }
    // _buffer points into buffer_bytes_, so it stays valid only until the next call resizes that
    // vector.
    _buffer = buffer_bytes_.data();
    ++_buffer_info;
    // A frame sequence of 0 is reported as 1, so a filled buffer never returns 0.
    return static_cast<int>(std::max<std::uint64_t>(frame->sequence, 1));
}
