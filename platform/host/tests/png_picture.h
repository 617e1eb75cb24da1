// A screenshot the player wrote, read back as 8-bit red, green, blue rows, top row first.
#pragma once

#include <stb_image.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace player_test {

struct picture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgb;
    const std::uint8_t* at(int x, int y) const { return &rgb[(static_cast<std::size_t>(y) * width + x) * 3]; }
};

// An empty picture when the file cannot be read.
inline picture read_png(const std::string& path) {
    picture p;
    int channels = 0;
    stbi_uc* data = stbi_load(path.c_str(), &p.width, &p.height, &channels, 3);
    if (!data) return {};
    p.rgb.assign(data, data + static_cast<std::size_t>(p.width) * p.height * 3);
    stbi_image_free(data);
    return p;
}

}  // namespace player_test
