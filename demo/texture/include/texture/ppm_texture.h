// Binary PPM-family pictures: P5 (gray, read as RGBA with alpha = gray), P6 (RGB) and P7
// (RGBA), each with a header of three lines: the type, "width height" (comment lines
// starting with '#' may come before it) and the maximum value, which must be at most 255.
#pragma once

#include <string_view>

#include "texture/texture.h"

class PpmTexture : public Texture {
public:
    // Reads the file at once; throws CException (and logs it) when it can't.
    explicit PpmTexture(std::string_view fileName);

    void Load() override;
};
