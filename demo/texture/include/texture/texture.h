// An image in memory: the texture library's picture type.
//
// Pixels are row-major, first row first (the top of the picture, for pictures read from
// files), 3 bytes (R, G, B) or, when hasAlpha(), 4 bytes (R, G, B, A) each.
//
// A texture either owns its pixels or, built with the wrapping constructor, refers to pixels
// that someone else owns (a reference texture): it never frees those, and an operation that
// replaces the pixel buffer (MakeAlpha, MakeNormalMap) gives it a buffer of its own instead,
// leaving the borrowed pixels as they were.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class AlphaFunctor;

class Texture {
public:
    // No name, no pixels, not loaded, no alpha; owns whatever it loads later.
    Texture();
    // A reference texture over `data` (width x height pixels of 3 or 4 bytes), which the
    // caller keeps alive and frees.
    Texture(std::string_view name, int width, int height, bool hasAlpha, unsigned char* data);
    // Same name, size and alpha flag, and a copy of the pixels of a loaded source; the copy
    // owns its pixels.
    Texture(const Texture& other);
    Texture& operator=(const Texture&) = delete;
    virtual ~Texture();

    // Reads the pixels; the base texture has nothing to read.
    virtual void Load();
    // Frees the pixels. Throws for a reference texture, which does not own them.
    virtual void Unload();
    // MakeAlpha with ColorKeyAlpha(tolerance, r, g, b).
    virtual void MakeAlphaFromColorKey(unsigned char r, unsigned char g, unsigned char b, unsigned char tolerance);
    // Every pixel's alpha becomes the first byte of the same pixel of `other`, which must be
    // of the same size; an image without alpha is first keyed on black with tolerance 0.
    virtual void SetAlphaFromTexture(const Texture& other);

    // Loads if needed, then turns the pixels into R, G, B, functor(R, G, B).
    void MakeAlpha(const AlphaFunctor& functor);
    // Replaces the colour of every pixel by the normal of the height field given by the
    // pixels' gray levels, encoded as bytes around 128; alpha is kept.
    void MakeNormalMap(double scale);
    // Reverses the order of the rows.
    void FlipVertical();
    // Reverses the order of the pixels in every row.
    void FlipHorizontal();

    const std::string& name() const { return name_; }
    // The pixels, or null when not loaded.
    unsigned char* data() { return loaded_ ? Pixels() : nullptr; }
    const unsigned char* data() const { return loaded_ ? Pixels() : nullptr; }
    int width() const { return width_; }
    int height() const { return height_; }
    bool loaded() const { return loaded_; }
    bool hasAlpha() const { return hasAlpha_; }
    bool ownsData() const { return ownsData_; }

    int BytesPerPixel() const { return hasAlpha_ ? 4 : 3; }
    // Byte size of the pixels: BytesPerPixel() x width x height.
    std::size_t ByteSize() const;

protected:
    void SetName(std::string_view name) { name_ = name; }
    // Forgets the size and the pixels, as a reader does before it starts.
    void ClearImage();
    // Keeps `pixels` (width x height pixels of 3 or 4 bytes) as this texture's own.
    void TakePixels(int width, int height, bool hasAlpha, std::vector<unsigned char> pixels);
    // Throws unless there are pixels to work on.
    void RequirePixels(std::string_view operation) const;

private:
    unsigned char* Pixels() { return ownsData_ ? pixels_.data() : borrowed_; }
    const unsigned char* Pixels() const { return ownsData_ ? pixels_.data() : borrowed_; }

    std::string name_;
    std::vector<unsigned char> pixels_;  // the pixels, when ownsData_
    unsigned char* borrowed_ = nullptr;  // the pixels of a reference texture, owned elsewhere
    int width_ = 0;
    int height_ = 0;
    bool loaded_ = false;
    bool hasAlpha_ = false;
    bool ownsData_ = true;
};
