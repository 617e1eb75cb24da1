#include "offset_maps.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace plink {
namespace {

int Wrap(int i, int n) {
    if (i >= 0 && i < n) return i;
    int m = i % n;
    return m < 0 ? m + n : m;
}

// Truncates toward zero and keeps the low 8 bits, so negative values wrap modulo 256 as
// the programs expect.
std::uint8_t LowByte(double v) { return static_cast<std::uint8_t>(static_cast<long long>(v)); }
std::uint8_t LowByte(long long v) { return static_cast<std::uint8_t>(v); }

}  // namespace

void OffsetMaps::Create(int mapSize, int tile) {
    tile_ = tile;
    const auto cells = static_cast<std::size_t>(mapSize) * static_cast<std::size_t>(mapSize);
    for (auto& layer : layers_) {
        layer.size = mapSize;
        layer.texels.assign(cells, Texel{});
        layer.occupied.assign(cells, 0);
        layer.dropCount = 0;
    }
}

void OffsetMaps::Free() {
    for (auto& layer : layers_) layer = OffsetLayer{};
}

int OffsetMaps::TotalDrops() const {
    int total = 0;
    for (const auto& layer : layers_) total += layer.dropCount;
    return total;
}

void OffsetMaps::WriteTexel(int layer, int a, int b, int ix, int iy, double dx, double dy, double phi, double s,
                            bool clear) {
    OffsetLayer& l = layers_[static_cast<std::size_t>(layer)];
    const int n = l.size;
    ix = Wrap(ix, n);
    iy = Wrap(iy, n);
    const int k = 128 / tile_;
    const auto i = static_cast<std::size_t>(ix + iy * n);
    Texel& t = l.texels[i];
    t.x = LowByte(k * a - k * (ix % tile_) - static_cast<long long>(k * dx));
    t.y = LowByte(k * b - k * (iy % tile_) - static_cast<long long>(k * dy));
    t.angle = LowByte(phi * 256.0 / (2.0 * std::numbers::pi));
    t.size = LowByte(255.0 * s);
    l.occupied[i] = clear ? 0 : 1;
}

OffsetMaps::TexelPos OffsetMaps::ToTexel(double x, int n) {
    double xp = x - 0.5 / n;
    // Truncation by conversion: the coordinates of drops stay far inside the range of int.
    if (xp < 0) xp = xp - static_cast<double>(static_cast<long long>(xp)) + 1.0;
    const double g = n * xp;
    const auto i = static_cast<int>(g);
    return {i, g - i};
}

// The 2 x 2 block of texels a drop at (x, y) covers in a layer of size n, wrapped.
struct OffsetMaps::Block {
    int ix0, ix1, iy0, iy1;  // columns and rows, already reduced modulo n
    double fx, fy;  // fraction of the first texel

    Block(double x, double y, int n) {
        const TexelPos px = ToTexel(x, n);
        const TexelPos py = ToTexel(y, n);
        ix0 = Wrap(px.index, n);
        iy0 = Wrap(py.index, n);
        ix1 = ix0 + 1 == n ? 0 : ix0 + 1;
        iy1 = iy0 + 1 == n ? 0 : iy0 + 1;
        fx = px.fraction;
        fy = py.fraction;
    }
};

bool OffsetMaps::Occupied(const OffsetLayer& l, const Block& b) {
    const auto at = [&](int cx, int cy) { return l.occupied[static_cast<std::size_t>(cx + cy * l.size)] != 0; };
    return at(b.ix0, b.iy0) || at(b.ix1, b.iy0) || at(b.ix0, b.iy1) || at(b.ix1, b.iy1);
}

bool OffsetMaps::PlaceDrop(int layer, double x, double y, double angle, double size, bool force) {
    OffsetLayer& l = layers_[static_cast<std::size_t>(layer)];
    const Block b(x, y, l.size);
    if (!force && Occupied(l, b)) return false;

    // The four texels of the block as WriteTexel (a = b = 1) encodes them, with the values
    // they share worked out once: this runs for every drop in every frame.
    const double phi = angle - std::numbers::pi / 2.0;
    const int k = 128 / tile_;
    const auto offset = [&](int i, double f) { return LowByte(k - k * (i % tile_) - static_cast<long long>(k * f)); };
    const std::uint8_t x0 = offset(b.ix0, b.fx), x1 = offset(b.ix1, b.fx - 1);
    const std::uint8_t y0 = offset(b.iy0, b.fy), y1 = offset(b.iy1, b.fy - 1);
    const std::uint8_t angleByte = LowByte(phi * 256.0 / (2.0 * std::numbers::pi));
    const std::uint8_t sizeByte = LowByte(255.0 * size);
    const auto put = [&](int ix, int iy, std::uint8_t tx, std::uint8_t ty) {
        const auto i = static_cast<std::size_t>(ix + iy * l.size);
        l.texels[i] = Texel{tx, ty, angleByte, sizeByte};
        l.occupied[i] = 1;
    };
    put(b.ix0, b.iy0, x0, y0);
    put(b.ix1, b.iy0, x1, y0);
    put(b.ix0, b.iy1, x0, y1);
    put(b.ix1, b.iy1, x1, y1);
    ++l.dropCount;
    return true;
}

bool OffsetMaps::IsOccupied(int layer, double x, double y) const {
    const OffsetLayer& l = Layer(layer);
    return Occupied(l, Block(x, y, l.size));
}

bool OffsetMaps::IsOccupiedAnyLayer(double x, double y) const {
    for (int i = 0; i < LayerCount; ++i)
        if (IsOccupied(i, x, y)) return true;
    return false;
}

void OffsetMaps::Clear() {
    // Every frame starts here, so the cleared layer is written once and copied: a cleared
    // texel only depends on its place in its block.
    if (cleared_.size() != layers_[0].texels.size() || clearedTile_ != tile_) {
        OffsetLayer& first = layers_[0];
        for (int iy = 0; iy < first.size; ++iy)
            for (int ix = 0; ix < first.size; ++ix) WriteTexel(0, 0, 0, ix, iy, 0, 0, 0, 1.0, true);
        cleared_ = first.texels;
        clearedTile_ = tile_;
    }
    for (OffsetLayer& l : layers_) {
        std::copy(cleared_.begin(), cleared_.end(), l.texels.begin());
        std::fill(l.occupied.begin(), l.occupied.end(), std::uint8_t{0});
        l.dropCount = 0;
    }
}

}  // namespace plink
