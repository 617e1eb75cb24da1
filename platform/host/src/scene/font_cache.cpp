/*
 * Keeps one font per face and clamped point size for a single device. Each font is made on its
 * first request, and the whole set is dropped when another device asks or release_fonts runs. The
 * pointers handed out stay valid until then.
 */
#include "font_cache.h"
#include "logging/log.h"

#include <map>
#include <memory>
#include <string>
#include <tuple>

namespace host::detail {

namespace {

struct cache {
    gfx::Device* device = nullptr;
    std::map<std::tuple<std::string, int>, std::unique_ptr<framework::Font>> fonts;
};

cache& fonts() {
    static cache c;
    return c;
}

}  // namespace

framework::Font* font_for(gfx::Device* device, const char* face, int points) {
    if (!device) return nullptr;
    cache& c = fonts();
    if (c.device != device) {
        c.fonts.clear();
        c.device = device;
    }
    // Sizes are clamped to 4..200, so a request for 2 points shares the 4-point font.
    if (points < 4) points = 4;
    if (points > 200) points = 200;
    const std::string name = face && *face ? face : "Arial";
    auto& font = c.fonts[{name, points}];
    if (!font) {
        font = std::make_unique<framework::Font>(name, static_cast<gfx::UINT>(points));
        if (gfx::Failed(font->InitDeviceObjects(device)) || gfx::Failed(font->RestoreDeviceObjects()))
            logging::Warning("font", logging::Format("no font \"%s\" at %d points: %s", name.c_str(), points, font->LoadError().c_str()));
    }
    return font.get();
}

void release_fonts() {
    cache& c = fonts();
    c.fonts.clear();
    c.device = nullptr;
}

}  // namespace host::detail
