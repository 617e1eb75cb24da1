// Text services of the scene node: colours, fonts, the title line, the input echo, formatting.
#include <algorithm>
#include <array>
#include <cstdarg>
#include <cstdio>

#include "font_cache.h"
#include "host/dxscene.h"
#include "runtime.h"
#include "logging/log.h"

// Each component is clamped to 0..255 before packing, so argb(300, -5, 128, 0) gives alpha 255,
// red 0, green 128 and blue 0, and no value spills into a neighbouring byte.
gfx::DWORD dxscene::argb(int a, int r, int g, int b) {
    const auto byte = [](int v) { return static_cast<gfx::DWORD>(std::clamp(v, 0, 255)); };
    return byte(a) << 24 | byte(r) << 16 | byte(g) << 8 | byte(b);
}

// A null text draws nothing and still succeeds. A scene without its own device uses the runtime's,
// and when there is no device at all font_for gives null and this returns E_FAIL.
dxscene::HRESULT dxscene::message(float x, float y, DWORD color, const char* text) {
    if (!text) return gfx::S_OK;
    gfx::Device* device = _device ? _device : host::detail::rt().device;
    framework::Font* font = host::detail::font_for(device, _font_face, _font_size);
    if (!font) return gfx::E_FAIL;
    return font->DrawText(x, y, color, text);
}

// A non-null argument replaces the shared text scene of that size, and null only reads it. The
// runtime makes a default scene on first use unless an override was set.
dxscene* dxscene::_ultra(dxscene* set) {
    auto& r = host::detail::rt();
    if (set) r.text_override[r.ultra] = set;
    return r.text_scene(r.ultra);
}

dxscene* dxscene::_large(dxscene* set) {
    auto& r = host::detail::rt();
    if (set) r.text_override[r.large] = set;
    return r.text_scene(r.large);
}

dxscene* dxscene::_small(dxscene* set) {
    auto& r = host::detail::rt();
    if (set) r.text_override[r.small] = set;
    return r.text_scene(r.small);
}

dxscene* dxscene::_plain(dxscene* set) {
    auto& r = host::detail::rt();
    if (set) r.text_override[r.plain] = set;
    return r.text_scene(r.plain);
}

// A null text clears the line. presenter::frame clears it before each draw, so a scene must set it
// again in every frame it wants it shown.
void dxscene::display(const char* text) { host::detail::rt().display_text = text ? text : ""; }

const char* dxscene::fm(const char* format, ...) {
    // Sixteen rotating buffers per thread let sixteen results be alive at once, for example
    // several fm() arguments in one call; the seventeenth call overwrites the first. Output is cut
    // at 1023 characters.
    thread_local std::array<std::array<char, 1024>, 16> ring;
    thread_local size_t next = 0;
    char* buffer = ring[next++ % ring.size()].data();
    if (!format) {
        buffer[0] = '\0';
        return buffer;
    }
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, ring[0].size(), format, args);
    va_end(args);
    return buffer;
}

void dxscene::debug(const char* format, ...) {
    // When debug logging is off, nothing is formatted.
    if (!logging::Shows(logging::Level::debug) || !format) return;
    va_list args;
    va_start(args, format);
    logging::Debug("", logging::FormatList(format, args));
    va_end(args);
}
