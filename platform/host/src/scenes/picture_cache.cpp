/*
 * Loads picture files into device textures through the texture cache. Files that failed are kept
 * in one process-wide set guarded by a mutex, so they are not read again every frame. A warning is
 * given once per file for the life of the process; release_pictures forgets the failures but not
 * the warnings. find_picture maps a name to a host path and falls back to the media folder.
 */
#include "picture_cache.h"

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <set>

#include "host/loc.h"
#include "loaders/texture_cache.h"
#include "logging/log.h"

namespace host::detail {

namespace {

namespace fs = std::filesystem;

// Files that could not be shown: not tried again (scenes ask every frame) and said once.
struct failures {
    std::mutex lock;
    std::set<std::string> files;
    std::set<std::string> said;
};

failures& failed() {
    static failures f;
    return f;
}

}  // namespace

picture load_picture(gfx::Device* device, const std::string& file) {
    if (!device || file.empty()) return {};
    failures& f = failed();
    {
        const std::scoped_lock hold(f.lock);
        // The lock is held only for the lookup and the insert, not during the load.
        if (f.files.contains(file)) return {};
    }
    gfx::Ref<gfx::Texture> texture;
    std::string why;
    if (gfx::Failed(cached_texture(device, file, &texture, &why))) {
        const std::scoped_lock hold(f.lock);
        f.files.insert(file);
        if (f.said.insert(file).second) logging::Warning("pictures", "cannot show the picture " + file + ": " + why);
        return {};
    }
    // The cache holds the texture until the device goes (release_textures).
    const gfx::SurfaceDesc& desc = texture->Desc();
    return {texture.Get(), static_cast<int>(desc.width), static_cast<int>(desc.height)};
}

void release_pictures() {
    failures& f = failed();
    const std::scoped_lock hold(f.lock);
    // said is kept, so a file that fails again after a retry is not warned about a second time.
    f.files.clear();
}

std::string find_picture(const std::string& name) {
    const auto mapped = map_path(name);
    if (!mapped) return {};
    std::error_code ec;
    if (fs::is_regular_file(*mapped, ec)) return *mapped;
    std::string bare = name;
    std::replace(bare.begin(), bare.end(), '\\', '/');
    // For example, "pics\\sun.jpg" becomes "pics/sun.jpg" and then the bare "sun.jpg".
    bare = fs::path(bare).filename().string();
    // A name with no file part keeps the mapped path instead of searching the media folder.
    if (bare.empty() || bare == "..") return *mapped;
    const auto in_media = map_path("/tavo/media/" + bare);
    if (in_media && fs::is_regular_file(*in_media, ec)) return *in_media;
    return *mapped;
}

}  // namespace host::detail
