// A picture being drawn: colours as real numbers (0 black .. 255 full), rows top first, so
// image row 0 is texture v = 0 as the demo samples it.
#pragma once

#include <string>
#include <vector>

namespace assets {

struct Rgb {
    double r = 0.0;
    double g = 0.0;
    double b = 0.0;
};

class Canvas {
public:
    Canvas(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }
    Rgb& At(int x, int y) { return pixels_[Index(x, y)]; }
    const Rgb& At(int x, int y) const { return pixels_[Index(x, y)]; }

    // Writes a 24-bit TGA that shows the right way up in any viewer and that the demo's
    // LoadTexture reads back with row 0 on top. Throws CException when it can't.
    void Save(const std::string& path) const;

private:
    std::size_t Index(int x, int y) const;

    int width_;
    int height_;
    std::vector<Rgb> pixels_;
};

}  // namespace assets
