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

int PowerOfTwoMask(int v) { return v > 0 && (v & (v - 1)) == 0 ? v - 1 : -1; }

}  // namespace

void OffsetMaps::Create(int mapSize, int tile) {
    tile_ = tile;
    indexMask_ = PowerOfTwoMask(mapSize);
    tileMask_ = PowerOfTwoMask(tile);
    k_ = 128 / tile;
    halfTexel_ = 0.5 / mapSize;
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

int OffsetMaps::WrapAny(int i, int n) { return Wrap(i, n); }

// The 2 x 2 block of texels a drop covers, wrapped.
struct OffsetMaps::Block {
    int ix0, ix1, iy0, iy1;  // columns and rows, already reduced modulo N
    double fx, fy;  // fraction of the first texel
};

// ToTexel with the constants of the size: the same arithmetic, so the same texels. Inlined
// into the per-drop calls, where returning the block through memory cost a fifth of them.
[[gnu::always_inline]] inline OffsetMaps::Block OffsetMaps::BlockAt(double x, double y) const {
    const int n = Size();
    const auto toTexel = [&](double c, int& index, double& fraction) {
        double cp = c - halfTexel_;
        if (cp < 0) cp = cp - static_cast<double>(static_cast<long long>(cp)) + 1.0;
        const double g = n * cp;
        const auto i = static_cast<int>(g);
        index = WrapIndex(i);
        fraction = g - i;
    };
    Block b{};
    toTexel(x, b.ix0, b.fx);
    toTexel(y, b.iy0, b.fy);
    b.ix1 = WrapIndex(b.ix0 + 1);
    b.iy1 = WrapIndex(b.iy0 + 1);
    return b;
}

[[gnu::always_inline]] inline bool OffsetMaps::Occupied(const OffsetLayer& l, const Block& b) {
    const std::uint8_t* occupied = l.occupied.data();
    const auto row0 = static_cast<std::size_t>(b.iy0 * l.size), row1 = static_cast<std::size_t>(b.iy1 * l.size);
    const auto c0 = static_cast<std::size_t>(b.ix0), c1 = static_cast<std::size_t>(b.ix1);
    return (occupied[row0 + c0] | occupied[row0 + c1] | occupied[row1 + c0] | occupied[row1 + c1]) != 0;
}

bool OffsetMaps::PlaceDrop(int layer, double x, double y, double angle, double size, bool force) {
    OffsetLayer& l = layers_[static_cast<std::size_t>(layer)];
    const Block b = BlockAt(x, y);
    if (!force && Occupied(l, b)) return false;

    // The four texels of the block as WriteTexel (a = b = 1) encodes them, with the values
    // they share worked out once: this runs for every drop in every frame.
    const double phi = angle - std::numbers::pi / 2.0;
    const auto offset = [&](int i, double f) { return LowByte(BlockOffset(i) - static_cast<long long>(k_ * f)); };
    const std::uint8_t x0 = offset(b.ix0, b.fx), x1 = offset(b.ix1, b.fx - 1);
    const std::uint8_t y0 = offset(b.iy0, b.fy), y1 = offset(b.iy1, b.fy - 1);
    const std::uint8_t angleByte = LowByte(phi * 256.0 / (2.0 * std::numbers::pi));
    const std::uint8_t sizeByte = LowByte(255.0 * size);
    Texel* texels = l.texels.data();
    std::uint8_t* occupied = l.occupied.data();
    const auto put = [&](int ix, int iy, std::uint8_t tx, std::uint8_t ty) {
        const auto i = static_cast<std::size_t>(ix + iy * l.size);
        texels[i] = Texel{tx, ty, angleByte, sizeByte};
        occupied[i] = 1;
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
    return Occupied(l, BlockAt(x, y));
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
