/*
 * Reads the device's back buffer into an Image and writes an Image as a PNG or BMP file. Pixels
 * are held as 32-bit values with alpha in the top byte, then red, green and blue. WriteImageFile
 * unpacks them into the byte order stb_image_write wants, has stb encode into memory through
 * Collect, and hands the bytes to files::WriteWholeFile.
 */
#include "framework/grab.h"

#include <stb_image_write.h>

#include "files/replacement_file.h"
#include "gfx/readback.h"

#include <cerrno>
#include <filesystem>

namespace framework {

namespace {

// stb's writers hand the encoded file over in pieces; they are kept, so that the file is
// written (and checked) by one careful writer rather than by stb's unchecked stdio.
void Collect(void* context, void* data, int size) {
    // context is the vector passed to the stb call; each chunk is appended in the order stb
    // produces it.
    auto* bytes = static_cast<std::vector<std::uint8_t>*>(context);
    const auto* first = static_cast<const std::uint8_t*>(data);
    bytes->insert(bytes->end(), first, first + size);
}

}  // namespace

gfx::HRESULT GrabBackBuffer(gfx::Device* device, gfx::UINT width, gfx::UINT height, Image* image) {
    if (!device || !image) return gfx::E_POINTER;
    // The size is set before the read, so the image names the requested area even when the read
    // fails.
    image->width = width;
    image->height = height;
    return gfx::ReadBackBuffer(*device, width, height, image->pixels);
}

bool WriteImageFile(const std::string& path, const Image& image, std::string* error) {
    // The pixel count must match width times height, since the encoders read exactly that many.
    if (image.width == 0 || image.height == 0 || image.pixels.size() != static_cast<size_t>(image.width) * image.height) {
        *error = "no picture to write";
        return false;
    }
    std::string ext = std::filesystem::path(path).extension().string();
    // Lower-cases the extension so ".PNG" and ".png" are treated alike.
    for (char& c : ext) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    const int w = static_cast<int>(image.width), h = static_cast<int>(image.height);
    int ok = 0;
    std::vector<std::uint8_t> encoded;
    if (ext == ".png") {
        std::vector<std::uint8_t> rgba(image.pixels.size() * 4);
        for (size_t i = 0; i < image.pixels.size(); ++i) {
            const std::uint32_t p = image.pixels[i];
            rgba[4 * i + 0] = static_cast<std::uint8_t>(p >> 16);
            rgba[4 * i + 1] = static_cast<std::uint8_t>(p >> 8);
            rgba[4 * i + 2] = static_cast<std::uint8_t>(p);
            rgba[4 * i + 3] = static_cast<std::uint8_t>(p >> 24);
        }
        ok = stbi_write_png_to_func(Collect, &encoded, w, h, 4, rgba.data(), w * 4);
    } else if (ext == ".bmp") {
        std::vector<std::uint8_t> rgb(image.pixels.size() * 3);
        for (size_t i = 0; i < image.pixels.size(); ++i) {
            const std::uint32_t p = image.pixels[i];
            rgb[3 * i + 0] = static_cast<std::uint8_t>(p >> 16);
            rgb[3 * i + 1] = static_cast<std::uint8_t>(p >> 8);
            rgb[3 * i + 2] = static_cast<std::uint8_t>(p);
        }
        // BMP gets three channels, so alpha is dropped.
        ok = stbi_write_bmp_to_func(Collect, &encoded, w, h, 3, rgb.data());
    } else {
        *error = "unknown picture type \"" + ext + "\" (.png or .bmp)";
        return false;
    }
    if (!ok) {
        *error = "cannot encode the picture for " + path;
        errno = 0;
        return false;
    }
    return files::WriteWholeFile(path, encoded, error);
}

}  // namespace framework
