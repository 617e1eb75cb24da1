// The four offset-map layers on the CPU: the texel encoding of drops, their occupancy and
// the drop counts. Every frame the animation clears them, places its drops, and the
// application uploads them into the layer textures the fragment programs read.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace plink {

constexpr int LayerCount = 4;

// The four bytes of a texel: X offset, Y offset, angle, size (red, green, blue, alpha).
struct Texel {
    std::uint8_t x = 0, y = 0, angle = 0, size = 0;
};
static_assert(sizeof(Texel) == 4);

struct OffsetLayer {
    int size = 0;  // N
    std::vector<Texel> texels;  // N x N, row-major: texel (ix, iy) at ix + iy * N
    std::vector<std::uint8_t> occupied;  // N x N, 1 where a drop was written this step
    int dropCount = 0;

    const Texel& At(int ix, int iy) const { return texels[static_cast<std::size_t>(ix + iy * size)]; }
};

class OffsetMaps {
public:
    // Allocates the layers at size N (8, 16 or 32), occupancy zeroed; `tile` is the block
    // factor h of the encoding.
    void Create(int mapSize, int tile = 2);
    // Frees the arrays (the device-deletion hook); Create makes them anew.
    void Free();
    bool Empty() const { return layers_[0].texels.empty(); }

    int Size() const { return layers_[0].size; }
    int Tile() const { return tile_; }
    const OffsetLayer& Layer(int i) const { return layers_[static_cast<std::size_t>(i)]; }
    int DropCount(int layer) const { return Layer(layer).dropCount; }
    int TotalDrops() const;

    void WriteTexel(int layer, int a, int b, int ix, int iy, double dx, double dy, double phi, double s, bool clear);
    bool PlaceDrop(int layer, double x, double y, double angle, double size, bool force);
    bool IsOccupied(int layer, double x, double y) const;
    bool IsOccupiedAnyLayer(double x, double y) const;
    void Clear();

    // Position to texel for a coordinate of a layer of size N: index (not yet reduced
    // modulo N) and the fraction of the texel.
    struct TexelPos {
        int index;
        double fraction;
    };
    static TexelPos ToTexel(double x, int n);

private:
    struct Block;
    struct BlockTexels;
    struct BlockBytes;
    Block BlockAt(double x, double y) const;
    BlockTexels TexelsOf(const Block& b) const;
    BlockBytes BytesOf(const Block& b, double angle, double size) const;
    static bool Occupied(const OffsetLayer& l, const BlockTexels& t);
    // PlaceDrop one texel at a time, for a block whose right column wrapped to column 0.
    [[gnu::noinline]] bool PlaceTexelByTexel(OffsetLayer& l, double x, double y, double angle, double size, bool force);
    // i modulo N for any i: a mask when N is a power of two, as the menu's sizes are.
    int WrapIndex(int i) const { return indexMask_ >= 0 ? i & indexMask_ : WrapAny(i, Size()); }
    static int WrapAny(int i, int n);
    // k - k (i mod h), the part of an offset byte fixed by the texel's place in its block.
    int BlockOffset(int i) const { return k_ - k_ * (tileMask_ >= 0 ? i & tileMask_ : i % tile_); }

    std::array<OffsetLayer, LayerCount> layers_;
    int tile_ = 2;
    // Constants of the size and the tile, worked out by Create for the per-drop code.
    int indexMask_ = -1;  // N - 1 when N is a power of two, else -1
    int tileMask_ = 1;  // h - 1 when h is a power of two, else -1
    int k_ = 64;  // 128 / h
    double tileStepAsDouble_ = 64;  // k_, converted once
    double halfTexel_ = 0;  // 0.5 / N
    double sizeAsDouble_ = 0;  // N, converted once
    std::vector<Texel> cleared_;  // a cleared layer, copied by Clear
    int clearedTile_ = 0;
};

}  // namespace plink
