// The default surface: 8 x 8 glazed ceramic tiles with grout between them, as a colour
// picture and as the relief that the demo turns into its normal map. Both come from one
// height field, so the shading painted into the colours matches the normals. The grout
// runs along the picture's edges, half on each side, so the picture tiles seamlessly.
#include <array>
#include <cmath>
#include <cstdint>

#include "pictures.h"
#include "shading.h"

namespace assets {

namespace {

constexpr int kSize = 256;
constexpr int kTiles = 8;
constexpr double kTilePixels = static_cast<double>(kSize) / kTiles;
constexpr int kSamples = 3;  // per pixel and axis

constexpr double kGroutHalfWidth = 1.75;  // pixels on each side of a tile border
constexpr double kCornerRadius = 3.0;     // pixels
constexpr double kBevelWidth = 4.5;       // pixels from the tile's edge to its flat top
constexpr double kGroutLevel = 0.16;
constexpr double kTopLevel = 0.86;

struct TilePoint {
    int column;
    int row;
    double edgeDistance;  // signed, pixels: negative on the tile, positive in the grout
};

TilePoint Locate(double u, double v) {
    const double px = u * kSize;
    const double py = v * kSize;
    const double cx = std::floor(px / kTilePixels);
    const double cy = std::floor(py / kTilePixels);
    const double lx = px - (cx + 0.5) * kTilePixels;
    const double ly = py - (cy + 0.5) * kTilePixels;
    const double half = kTilePixels / 2.0 - kGroutHalfWidth;
    return {(static_cast<int>(cx) % kTiles + kTiles) % kTiles, (static_cast<int>(cy) % kTiles + kTiles) % kTiles,
            RoundBoxDistance(lx, ly, half, half, kCornerRadius)};
}

// Height in 0..1: grout low, each tile a flat glazed top with a rounded bevel down to it.
double TileHeight(double u, double v) {
    const TilePoint t = Locate(u, v);
    const double grain = TiledNoise(u, v, 64, 11) - 0.5;
    if (t.edgeDistance >= 0.0) return kGroutLevel + 0.03 * grain;
    const double across = Clamp01(-t.edgeDistance / kBevelWidth);
    const double profile = std::sin(across * kPi / 2.0);
    // A faint waviness of the glaze, different on every tile.
    const double wave = TiledNoise(u, v, 16, 100 + static_cast<std::uint32_t>(t.row * kTiles + t.column)) - 0.5;
    return Mix(kGroutLevel, kTopLevel + 0.025 * wave, profile);
}

// Pale glazes; each tile takes one, a little lighter or darker.
constexpr std::array<Rgb, 4> kGlazes{{
    {243, 239, 229},
    {236, 233, 221},
    {228, 236, 241},
    {240, 236, 236},
}};
constexpr Rgb kGrout{132, 126, 118};

Rgb TileColour(double u, double v) {
    const TilePoint t = Locate(u, v);
    // Light from the upper left: slopes facing it brighter, the others darker.
    constexpr double step = 0.5 / kSize;
    const double slopeU = TileHeight(u + step, v) - TileHeight(u - step, v);
    const double slopeV = TileHeight(u, v + step) - TileHeight(u, v - step);
    const double light = std::clamp(1.0 + 0.9 * (slopeU + slopeV), 0.55, 1.25);

    if (t.edgeDistance >= 0.0) {
        const double grain = 0.9 + 0.2 * TiledNoise(u, v, 128, 7);
        return Scale(kGrout, grain * light);
    }
    const auto tile = static_cast<std::uint32_t>(t.row * kTiles + t.column);
    const Rgb glaze = kGlazes[Hash(tile, 3) % kGlazes.size()];
    const double tone = 0.97 + 0.05 * HashUnit(tile, 5);
    const double mottle = 0.985 + 0.03 * TiledNoise(u, v, 32, 200 + tile);
    // A sheen across each tile, as on a glazed surface under a broad light.
    const double sheen = 1.0 + 0.03 * (1.0 - (u * kSize - (t.column + 0.2) * kTilePixels) / kTilePixels);
    return Scale(glaze, tone * mottle * sheen * light);
}

}  // namespace

Canvas DrawGrid() {
    Canvas canvas(kSize, kSize);
    FillSupersampled(canvas, kSamples, TileColour);
    return canvas;
}

Canvas DrawGridRelief() {
    Canvas canvas(kSize, kSize);
    FillSupersampled(canvas, kSamples, [](double u, double v) {
        const double level = 255.0 * TileHeight(u, v);
        return Rgb{level, level, level};
    });
    return canvas;
}

}  // namespace assets
