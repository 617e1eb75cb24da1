#include "host/texture_loader.h"

#include <cstdio>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <system_error>

#include "device_release_listeners.h"
#include "host/loc.h"
#include "picture_file.h"
#include "texture_cache.h"
#include "logging/log.h"

namespace host {

namespace detail {

namespace {

namespace fs = std::filesystem;

struct texture_cache {
    std::mutex lock;
    // Keyed by device, then by the file's canonical path, so every spelling of one file
    // (and links to it) finds the same texture.
    std::map<gfx::Device*, std::map<std::string, gfx::Ref<gfx::Texture>>> textures;
};

texture_cache& cache() {
    static texture_cache c;
    return c;
}

}  // namespace

gfx::HRESULT cached_texture(gfx::Device* device, const std::string& file, gfx::Ref<gfx::Texture>* out, std::string* why) {
    std::error_code ec;
    if (file.empty()) {
        *why = "no such file";
        return gfx::E_FILE_NOT_FOUND;
    }
    std::string key = fs::canonical(file, ec).string();
    if (ec) key = file;

    texture_cache& c = cache();
    const std::scoped_lock hold(c.lock);
    auto& textures = c.textures[device];
    if (const auto found = textures.find(key); found != textures.end()) {
        *out = found->second;
        return gfx::S_OK;
    }
    gfx::Ref<gfx::Texture> texture;
    if (const gfx::HRESULT hr = read_picture_texture(device, file, &texture, why); gfx::Failed(hr)) {
        if (textures.empty()) c.textures.erase(device);
        return hr;
    }
    textures.emplace(key, texture);
    *out = std::move(texture);
    return gfx::S_OK;
}

}  // namespace detail

gfx::HRESULT load_texture(gfx::Device* device, const char* host_path, gfx::Ref<gfx::Texture>* out) {
    if (!device || !host_path || !out) {
        logging::Error("load_texture", std::string(!device ? "the device" : !host_path ? "the path" : "the output") + " is null");
        return gfx::ERR_INVALIDCALL;
    }
    out->Reset();
    const auto file = map_path(host_path);
    if (!file) {
        logging::Warning("load_texture", std::string("the path ") + host_path + " is refused (it leaves the data root)");
        return gfx::E_INVALIDARG;
    }
    std::string why;
    const gfx::HRESULT hr = detail::cached_texture(device, *file, out, &why);
    if (gfx::Failed(hr)) {
        if (*file == host_path)
            logging::Warning("load_texture", std::string(host_path) + ": " + why);
        else
            logging::Warning("load_texture", std::string(host_path) + " (" + *file + "): " + why);
    }
    return hr;
}

void release_textures(gfx::Device* device) {
    if (!device) return;
    detail::texture_cache& c = detail::cache();
    // The textures go after the lock is given back: their release reaches the device.
    std::map<std::string, gfx::Ref<gfx::Texture>> going;
    {
        const std::scoped_lock hold(c.lock);
        if (const auto found = c.textures.find(device); found != c.textures.end()) {
            going = std::move(found->second);
            c.textures.erase(found);
        }
    }
    going.clear();
    // Whether or not the host had pictures on it, the plug-ins' caches let go of it too.
    detail::tell_device_released(device);
}

}  // namespace host
