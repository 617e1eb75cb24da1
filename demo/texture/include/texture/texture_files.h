// Pictures read and written by file name. The kind of file is told by the name's ending,
// case-sensitively: ".tga", ".jpg" or ".ppm" must be the first occurrence of that ending in
// the name (so "x.tga.jpg" is a JPEG, while "x.tga.tga" is not a TGA).
#pragma once

#include <memory>
#include <string_view>

#include "texture/texture.h"

// Reads the picture; throws CException (and logs it) for an unknown kind of name or a file
// that can't be read.
std::unique_ptr<Texture> LoadTexture(std::string_view fileName);

// Writes the picture as TGA (the only kind written; see TgaTexture::Save for its
// orientation); throws CException (and logs it) for another kind of name or a failed write.
void SaveTexture(std::string_view fileName, const Texture& image);
