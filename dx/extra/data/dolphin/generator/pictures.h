// The dolphin's pictures: its skin, the sand of the sea floor and the frames of the
// caustics (light a rippling surface throws on the bottom), as 24-bit RGB rows, top first.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace dolphin_data {

struct picture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgb;  // width x height x 3 bytes

    picture(int w, int h) : width(w), height(h), rgb(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 3) {}
    void set(int x, int y, float r, float g, float b);  // 0..255 each, clamped
};

// Grey-blue, darkest along the back (the top rows) and pale on the belly (the bottom
// rows), with an eye and the line of the mouth where the head is (see dolphin_mesh.h).
picture dolphin_skin();
// Sand with ripples, repeating seamlessly.
picture sand();
// Frame `frame` of `frames` of a caustic pattern that repeats seamlessly in space and
// loops in time: a bright net on blue.
picture caustic(int frame, int frames);

bool write_bmp(const picture& p, const std::string& path);
bool write_tga(const picture& p, const std::string& path);

}  // namespace dolphin_data
