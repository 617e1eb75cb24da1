// TGA pictures: uncompressed true colour, 24 or 32 bits per pixel, read and written.
#pragma once

#include <string>
#include <string_view>

#include "texture/texture.h"

class TgaTexture : public Texture {
public:
    // Reads the file at once; throws CException (and logs it) when it can't.
    explicit TgaTexture(std::string_view fileName);

    void Load() override;
    // Writes this picture to its own file name.
    void Save() const;

    // Writes `image` as a TGA file at `path` (24 bits, or 32 with alpha). Rows go out first
    // row first under the bottom-up origin, so the file shows the picture upside down and
    // reads back flipped. Throws CException (and logs it) when the file can't be written; a
    // file already at `path` is then left as it was.
    static void Save(const std::string& path, const Texture& image);
};
