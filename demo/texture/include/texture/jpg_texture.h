// JPEG pictures, decoded to 3-byte RGB pixels (gray-scale and CMYK pictures are converted).
#pragma once

#include <string_view>

#include "texture/texture.h"

class JpgTexture : public Texture {
public:
    // Reads the file at once; throws CException (and logs it) when it can't.
    explicit JpgTexture(std::string_view fileName);

    void Load() override;

    // Bytes per decoded row as the decoder delivered it (width x its components).
    int rowStride = 0;
};
