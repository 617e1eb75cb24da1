/*
 * Picks a reader or writer by the path's ending. Loading builds a TgaTexture, JpgTexture or
 * PpmTexture, each of which loads in its constructor. Saving writes TGA only, and any other ending
 * is a logged CException.
 */
#include "texture/texture_files.h"

#include <string>

#include "texture/jpg_texture.h"
#include "texture/os_adapter.h"
#include "texture/ppm_texture.h"
#include "texture/tga_texture.h"
#include "texture_log.h"

namespace {

// True when the first occurrence of `ending` in `path` is at its very end.
bool EndsWithFirst(const std::string& path, std::string_view ending) {
    // The ending must be the first match: "a.tga.tga" is refused because find stops at the ".tga"
    // at index 1, and 1 + 4 is not 9.
    const std::size_t at = path.find(ending);
    return at != std::string::npos && at + ending.size() == path.size();
}

}  // namespace

std::unique_ptr<Texture> LoadTexture(std::string_view fileName) {
    const std::string path = OSAdapter::String(fileName);
    if (EndsWithFirst(path, ".tga")) return std::make_unique<TgaTexture>(path);
    if (EndsWithFirst(path, ".jpg")) return std::make_unique<JpgTexture>(path);
    if (EndsWithFirst(path, ".ppm")) return std::make_unique<PpmTexture>(path);
    ThrowLogged("libTexture - (load) Unknown file type (" + path + ")");
}

void SaveTexture(std::string_view fileName, const Texture& image) {
    const std::string path = OSAdapter::String(fileName);
    if (!EndsWithFirst(path, ".tga")) ThrowLogged("libTexture - (save) Unknown file type (" + path + ")");
    TgaTexture::Save(path, image);
}
