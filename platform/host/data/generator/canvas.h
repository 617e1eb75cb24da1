// A small painting surface for the sample pictures: soft shapes blended over a gradient,
// written as JPEG.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace tavo_data {

struct rgb {
    float r = 0, g = 0, b = 0;  // 0..1
};

rgb mix(rgb a, rgb b, float t);
// A colour of the given hue (0..1 round the circle), saturation and value.
rgb hsv(float hue, float saturation, float value);

class canvas {
public:
    canvas(int width, int height);
    int width() const { return width_; }
    int height() const { return height_; }

    void vertical_gradient(rgb top, rgb bottom);
    // A disc with a soft edge `soft` pixels wide.
    void disc(float cx, float cy, float radius, rgb color, float opacity = 1.0f, float soft = 1.5f);
    // Light falling off from a centre: adds `color` x strength x (1 - d/radius)^2.
    void glow(float cx, float cy, float radius, rgb color, float strength);
    void rect(float x0, float y0, float x1, float y1, rgb color, float opacity = 1.0f, float corner = 0.0f);
    void line(float x0, float y0, float x1, float y1, float thickness, rgb color, float opacity = 1.0f);
    // Fills every pixel below the curve y = top(x).
    void fill_below(const std::function<float(float)>& top, rgb color, float opacity = 1.0f);
    // Grain, the same for the same seed.
    void grain(float amount, unsigned seed);

    bool write_jpeg(const std::string& path, int quality) const;

private:
    void blend(int x, int y, rgb c, float a);
    int width_, height_;
    std::vector<rgb> pixels_;
};

}  // namespace tavo_data
