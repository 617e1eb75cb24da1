#include "picture_cache.h"

#include <stb_image.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <set>

#include "host/loc.h"

namespace host::detail {

namespace {

namespace fs = std::filesystem;

struct stb_pixels {
    void operator()(stbi_uc* p) const { stbi_image_free(p); }
};

struct entry {
    gfx::Ref<gfx::Texture> texture;
    int width = 0, height = 0;
};

struct cache {
    gfx::Device* device = nullptr;
    std::map<std::string, entry> pictures;
    std::set<std::string> said;
};

cache& pictures() {
    static cache c;
    return c;
}

entry read_picture(gfx::Device* device, const std::string& file, std::string* error) {
    entry e;
    int w = 0, h = 0, channels = 0;
    const std::unique_ptr<stbi_uc, stb_pixels> rgba(stbi_load(file.c_str(), &w, &h, &channels, 4));
    if (!rgba) {
        *error = stbi_failure_reason() ? stbi_failure_reason() : "unreadable";
        return e;
    }
    gfx::Ref<gfx::Texture> texture;
    if (const gfx::HRESULT hr = device->CreateTexture(static_cast<gfx::UINT>(w), static_cast<gfx::UINT>(h), 1, 0, gfx::FMT_A8R8G8B8,
                                                      gfx::POOL_MANAGED, &texture);
        gfx::Failed(hr)) {
        *error = "no texture of that size";
        return e;
    }
    gfx::LockedRect locked;
    if (gfx::Failed(texture->LockRect(0, &locked, nullptr, 0))) {
        *error = "the texture does not lock";
        return e;
    }
    for (int y = 0; y < h; ++y) {
        const stbi_uc* from = rgba.get() + static_cast<size_t>(y) * w * 4;
        auto* to = static_cast<std::uint8_t*>(locked.pBits) + static_cast<size_t>(y) * locked.Pitch;
        for (int x = 0; x < w; ++x) {  // red green blue alpha -> blue green red alpha
            to[4 * x + 0] = from[4 * x + 2];
            to[4 * x + 1] = from[4 * x + 1];
            to[4 * x + 2] = from[4 * x + 0];
            to[4 * x + 3] = from[4 * x + 3];
        }
    }
    texture->UnlockRect(0);
    e.texture = std::move(texture);
    e.width = w;
    e.height = h;
    return e;
}

}  // namespace

picture load_picture(gfx::Device* device, const std::string& file) {
    if (!device || file.empty()) return {};
    cache& c = pictures();
    if (c.device != device) {
        c.pictures.clear();
        c.device = device;
    }
    auto it = c.pictures.find(file);
    if (it == c.pictures.end()) {
        std::string error;
        it = c.pictures.emplace(file, read_picture(device, file, &error)).first;
        if (!it->second.texture && c.said.insert(file).second)
            std::fprintf(stderr, "tavo: cannot show the picture %s: %s\n", file.c_str(), error.c_str());
    }
    return {it->second.texture.Get(), it->second.width, it->second.height};
}

void release_pictures() {
    cache& c = pictures();
    c.pictures.clear();
    c.device = nullptr;
}

std::string find_picture(const std::string& name) {
    const auto mapped = map_path(name);
    if (!mapped) return {};
    std::error_code ec;
    if (fs::is_regular_file(*mapped, ec)) return *mapped;
    std::string bare = name;
    std::replace(bare.begin(), bare.end(), '\\', '/');
    bare = fs::path(bare).filename().string();
    if (bare.empty() || bare == "..") return *mapped;
    const auto in_media = map_path("/tavo/media/" + bare);
    if (in_media && fs::is_regular_file(*in_media, ec)) return *in_media;
    return *mapped;
}

}  // namespace host::detail
