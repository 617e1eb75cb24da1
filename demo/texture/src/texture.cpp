/*
 * Base texture whose pixels live either in the owned vector pixels_ or behind borrowed_, a
 * caller's buffer the texture does not free. Loaders reset with ClearImage and install a new owned
 * buffer with TakePixels. Transforms check RequirePixels first, then either rewrite the buffer in
 * place (flips, SetAlphaFromTexture) or build a new one for TakePixels (MakeAlpha). Lengths come
 * from ByteSize, so width, height and BytesPerPixel must agree with the bytes held.
 */
#include "texture/texture.h"

#include <algorithm>
#include <utility>

#include "texture/alpha_functor.h"
#include "texture/c_exception.h"

Texture::Texture() = default;

// A reference texture: it points at the caller's bytes and counts as loaded at once, and with
// ownsData_ false it refuses Unload.
Texture::Texture(std::string_view name, int width, int height, bool hasAlpha, unsigned char* data)
    : name_(name), borrowed_(data), width_(width), height_(height), loaded_(true), hasAlpha_(hasAlpha), ownsData_(false) {}

Texture::Texture(const Texture& other)
    : name_(other.name_), width_(other.width_), height_(other.height_), hasAlpha_(other.hasAlpha_) {
    // The copy owns its bytes even when the source is a reference texture; a source that is
    // unloaded or has no pixels gives a copy with its size but no pixels.
    if (other.loaded_ && other.Pixels() != nullptr) {
        pixels_.assign(other.Pixels(), other.Pixels() + other.ByteSize());
        loaded_ = true;
    }
}

// Owned pixels go with pixels_; borrowed ones stay with their owner.
Texture::~Texture() = default;

void Texture::Load() {}

void Texture::Unload() {
    if (!ownsData_) {
        throw CException("Cannot unload a reference texture: it is not the texture object that has loaded data !");
    }
    if (loaded_) {
        // Swapping with an empty vector releases the memory, which clear() would keep.
        std::vector<unsigned char>().swap(pixels_);
        loaded_ = false;
    }
}

std::size_t Texture::ByteSize() const {
    // Zero or negative sides mean no bytes; otherwise, at four bytes per pixel, a 2x3 image is 24
    // bytes.
    if (width_ <= 0 || height_ <= 0) return 0;
    return static_cast<std::size_t>(BytesPerPixel()) * static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_);
}

void Texture::ClearImage() {
    width_ = 0;
    height_ = 0;
    std::vector<unsigned char>().swap(pixels_);
    borrowed_ = nullptr;
    ownsData_ = true;
    loaded_ = false;
}

void Texture::TakePixels(int width, int height, bool hasAlpha, std::vector<unsigned char> pixels) {
    pixels_ = std::move(pixels);
    borrowed_ = nullptr;
    width_ = width;
    height_ = height;
    hasAlpha_ = hasAlpha;
    ownsData_ = true;
    loaded_ = true;
}

void Texture::RequirePixels(std::string_view operation) const {
    // A loaded image with no bytes passes even with a null pointer, since there is nothing to
    // read.
    if (!loaded_ || width_ < 0 || height_ < 0 || (ByteSize() > 0 && Pixels() == nullptr)) {
        throw CException(std::string(operation) + ": the texture \"" + name_ + "\" holds no pixels");
    }
}

void Texture::MakeAlpha(const AlphaFunctor& functor) {
    // Works from three or four bytes per pixel, but the result always has four; any old alpha is
    // replaced by the functor's value for the pixel's first three bytes.
    if (!loaded_) Load();
    RequirePixels("MakeAlpha");
    const std::size_t count = ByteSize() / static_cast<std::size_t>(BytesPerPixel());
    const std::size_t stride = static_cast<std::size_t>(BytesPerPixel());
    const unsigned char* source = Pixels();
    std::vector<unsigned char> result(count * 4);
    for (std::size_t i = 0; i < count; ++i) {
        const unsigned char* s = source + i * stride;
        unsigned char* d = result.data() + i * 4;
        d[0] = s[0];
        d[1] = s[1];
        d[2] = s[2];
        d[3] = functor(s[0], s[1], s[2]);
    }
    TakePixels(width_, height_, true, std::move(result));
}

void Texture::MakeAlphaFromColorKey(unsigned char r, unsigned char g, unsigned char b, unsigned char tolerance) {
    MakeAlpha(ColorKeyAlpha(tolerance, r, g, b));
}

void Texture::SetAlphaFromTexture(const Texture& other) {
    if (other.width_ != width_ || other.height_ != height_) {
        throw CException("Alpha map and texture should have same size !");
    }
    other.RequirePixels("SetAlphaFromTexture");
    // A texture without alpha first gets the four-byte layout through a colour key on black with
    // zero tolerance; the loop below then writes every pixel's alpha.
    if (!hasAlpha_) MakeAlphaFromColorKey(0, 0, 0, 0);
    RequirePixels("SetAlphaFromTexture");
    const std::size_t count = ByteSize() / 4;
    const std::size_t otherStride = static_cast<std::size_t>(other.BytesPerPixel());
    unsigned char* pixels = Pixels();
    const unsigned char* alpha = other.Pixels();
    // Alpha is the first byte of each of other's pixels, whatever other's stride.
    for (std::size_t i = 0; i < count; ++i) pixels[i * 4 + 3] = alpha[i * otherStride];
}

void Texture::FlipVertical() {
    RequirePixels("FlipVertical");
    const std::size_t rowBytes = static_cast<std::size_t>(width_) * static_cast<std::size_t>(BytesPerPixel());
    unsigned char* pixels = Pixels();
    // Row j swaps with row height-1-j; the middle row of an odd height stays where it is.
    for (int j = 0; j < height_ / 2; ++j) {
        unsigned char* top = pixels + static_cast<std::size_t>(j) * rowBytes;
        unsigned char* bottom = pixels + static_cast<std::size_t>(height_ - 1 - j) * rowBytes;
        std::swap_ranges(top, top + rowBytes, bottom);
    }
}

void Texture::FlipHorizontal() {
    RequirePixels("FlipHorizontal");
    const std::size_t c = static_cast<std::size_t>(BytesPerPixel());
    const std::size_t rowBytes = static_cast<std::size_t>(width_) * c;
    unsigned char* pixels = Pixels();
    for (int j = 0; j < height_; ++j) {
        unsigned char* row = pixels + static_cast<std::size_t>(j) * rowBytes;
        for (int i = 0; i < width_ / 2; ++i) {
            // Whole pixels of c bytes swap, so the channels within each pixel keep their order.
            std::swap_ranges(row + static_cast<std::size_t>(i) * c, row + static_cast<std::size_t>(i + 1) * c,
                             row + static_cast<std::size_t>(width_ - 1 - i) * c);
        }
    }
}
