#include "offset_maps.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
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

// Neighbouring bytes read or written as one value, at any alignment.
template <class T>
T Load(const std::uint8_t* p) {
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
template <class T>
void Store(std::uint8_t* p, T v) {
    std::memcpy(p, &v, sizeof v);
}

}  // namespace

void OffsetMaps::Create(int mapSize, int tile) {
    tile_ = tile;
    indexMask_ = PowerOfTwoMask(mapSize);
    tileMask_ = PowerOfTwoMask(tile);
    k_ = 128 / tile;
    tileStepAsDouble_ = k_;
    halfTexel_ = 0.5 / mapSize;
    sizeAsDouble_ = mapSize;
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
    const auto toTexel = [&](double c, int& index, double& fraction) {
        double cp = c - halfTexel_;
        if (cp < 0) cp = cp - static_cast<double>(static_cast<long long>(cp)) + 1.0;
        const double g = sizeAsDouble_ * cp;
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

// A drop's texel bytes: the X offsets of the block's two columns, the Y offsets of its two
// rows, and the angle and size all four share.
struct OffsetMaps::BlockBytes {
    std::uint8_t x0, x1, y0, y1, angle, size;
};

// The four texels of a block, as offsets into a layer's arrays.
struct OffsetMaps::BlockTexels {
    std::size_t t00, t10, t01, t11;  // (ix0, iy0), (ix1, iy0), (ix0, iy1), (ix1, iy1)
};

[[gnu::always_inline]] inline OffsetMaps::BlockTexels OffsetMaps::TexelsOf(const Block& b) const {
    const auto n = static_cast<std::size_t>(Size());
    const std::size_t row0 = static_cast<std::size_t>(b.iy0) * n, row1 = static_cast<std::size_t>(b.iy1) * n;
    const auto c0 = static_cast<std::size_t>(b.ix0), c1 = static_cast<std::size_t>(b.ix1);
    return {row0 + c0, row0 + c1, row1 + c0, row1 + c1};
}

[[gnu::always_inline]] inline bool OffsetMaps::Occupied(const OffsetLayer& l, const BlockTexels& t) {
    const std::uint8_t* occupied = l.occupied.data();
    return (occupied[t.t00] | occupied[t.t10] | occupied[t.t01] | occupied[t.t11]) != 0;
}

// The bytes of a drop's block as WriteTexel (a = b = 1) encodes them, with the values its
// four texels share worked out once: this runs for every drop in every frame.
[[gnu::always_inline]] inline OffsetMaps::BlockBytes OffsetMaps::BytesOf(const Block& b, double angle, double size) const {
    const double phi = angle - std::numbers::pi / 2.0;
    const auto offset = [&](int i, double f) {
        return LowByte(BlockOffset(i) - static_cast<long long>(tileStepAsDouble_ * f));
    };
    return {offset(b.ix0, b.fx), offset(b.ix1, b.fx - 1), offset(b.iy0, b.fy), offset(b.iy1, b.fy - 1),
            LowByte(phi * 256.0 / (2.0 * std::numbers::pi)), LowByte(255.0 * size)};
}

bool OffsetMaps::PlaceDrop(int layer, double x, double y, double angle, double size, bool force) {
    OffsetLayer& l = layers_[static_cast<std::size_t>(layer)];
    const Block b = BlockAt(x, y);
    // The block's right column wrapped to column 0: its texels are not neighbours in memory.
    // (Nor are a texel's bytes in the order of the words below on a big-endian machine.)
    if (b.ix1 != b.ix0 + 1 || std::endian::native != std::endian::little) [[unlikely]]
        return PlaceTexelByTexel(l, x, y, angle, size, force);

    // Otherwise the two texels of each of its rows are: occupancy is read and written as two
    // pairs of bytes, the texels as two pairs of texels.
    const auto n = static_cast<std::size_t>(Size());
    const std::size_t top = static_cast<std::size_t>(b.iy0) * n + static_cast<std::size_t>(b.ix0);
    const std::size_t bottom = static_cast<std::size_t>(b.iy1) * n + static_cast<std::size_t>(b.ix0);
    std::uint8_t* const occupied = l.occupied.data();
    if (!force && (Load<std::uint16_t>(occupied + top) | Load<std::uint16_t>(occupied + bottom)) != 0) return false;

    // A pair of texels in memory order (little-endian): X, Y, angle, size, X, Y, angle, size.
    // The row's Y byte and the shared angle and size bytes go into both halves at once.
    const BlockBytes bytes = BytesOf(b, angle, size);
    constexpr std::uint64_t BothHalves = 0x0000000100000001;
    const std::uint64_t columns = bytes.x0 | static_cast<std::uint64_t>(bytes.x1) << 32;
    const std::uint64_t shared = (static_cast<std::uint64_t>(bytes.angle) << 16 | static_cast<std::uint64_t>(bytes.size) << 24) * BothHalves;
    const std::uint64_t topPair = columns | shared | (static_cast<std::uint64_t>(bytes.y0) << 8) * BothHalves;
    const std::uint64_t bottomPair = columns | shared | (static_cast<std::uint64_t>(bytes.y1) << 8) * BothHalves;
    Texel* const texels = l.texels.data();
    std::memcpy(static_cast<void*>(texels + top), &topPair, sizeof topPair);
    std::memcpy(static_cast<void*>(texels + bottom), &bottomPair, sizeof bottomPair);
    Store<std::uint16_t>(occupied + top, 0x0101);
    Store<std::uint16_t>(occupied + bottom, 0x0101);
    ++l.dropCount;
    return true;
}

bool OffsetMaps::PlaceTexelByTexel(OffsetLayer& l, double x, double y, double angle, double size, bool force) {
    const Block b = BlockAt(x, y);
    const BlockTexels t = TexelsOf(b);
    if (!force && Occupied(l, t)) return false;
    const BlockBytes bytes = BytesOf(b, angle, size);
    Texel* const texels = l.texels.data();
    texels[t.t00] = Texel{bytes.x0, bytes.y0, bytes.angle, bytes.size};
    texels[t.t10] = Texel{bytes.x1, bytes.y0, bytes.angle, bytes.size};
    texels[t.t01] = Texel{bytes.x0, bytes.y1, bytes.angle, bytes.size};
    texels[t.t11] = Texel{bytes.x1, bytes.y1, bytes.angle, bytes.size};
    std::uint8_t* const occupied = l.occupied.data();
    occupied[t.t00] = occupied[t.t10] = occupied[t.t01] = occupied[t.t11] = 1;
    ++l.dropCount;
    return true;
}

bool OffsetMaps::IsOccupied(int layer, double x, double y) const {
    return Occupied(Layer(layer), TexelsOf(BlockAt(x, y)));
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
