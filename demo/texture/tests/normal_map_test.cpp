// MakeNormalMap on small height fields, values worked out by hand:
// n = ((h1 - h0) s / 255, (h2 - h0) s / 255, 1) normalised, each component as n 127 + 128
// truncated, h1 the next pixel in memory and h2 the pixel one row down, both wrapping.
#include <gtest/gtest.h>

#include <vector>

#include "texture/texture.h"
#include "texture_fixtures.h"

namespace {

using fixtures::Picture;

Texture Owned(Picture p) {
    const Texture reference("heights", p.width, p.height, p.channels == 4, p.pixels.data());
    return Texture(reference);
}

std::vector<unsigned char> Bytes(const Texture& t) { return {t.data(), t.data() + t.ByteSize()}; }

// 1/sqrt(2) 127 + 128 = 217.8; -1/sqrt(2) 127 + 128 = 38.2
// 1/sqrt(3) 127 + 128 = 201.3; -1/sqrt(3) 127 + 128 = 54.7
constexpr unsigned char kHalfUp = 217, kHalfDown = 38, kThirdUp = 201, kThirdDown = 54;

}  // namespace

TEST(MakeNormalMap, FlatPictureFacesStraightOut) {
    // Differently coloured pixels of the same gray level (mean of R, G, B = 60) are flat.
    Picture p{2, 2, 4, {30, 60, 90, 1, 90, 60, 30, 2, 60, 60, 60, 3, 0, 90, 90, 4}};
    Texture t = Owned(p);
    t.MakeNormalMap(30.0);
    EXPECT_EQ(Bytes(t), (std::vector<unsigned char>{128, 128, 255, 1, 128, 128, 255, 2,  //
                                                    128, 128, 255, 3, 128, 128, 255, 4}));
    EXPECT_TRUE(t.hasAlpha());
}

TEST(MakeNormalMap, BrighterNextPixelTiltsTheFirstComponent) {
    // Columns 0 and 51 in both rows, scale 5: a step of 51 gives a slope of 1.
    Texture t = Owned(fixtures::Gray(2, 2, {0, 51, 0, 51}));
    t.MakeNormalMap(5.0);
    // (1,0): the next pixel in memory is (0,1), darker. (1,1): it wraps to (0,0).
    EXPECT_EQ(Bytes(t), (std::vector<unsigned char>{kHalfUp, 128, kHalfUp, kHalfDown, 128, kHalfUp,  //
                                                    kHalfUp, 128, kHalfUp, kHalfDown, 128, kHalfUp}));
}

TEST(MakeNormalMap, BrighterNextRowTiltsTheSecondComponentAndWrapsAround) {
    Texture t = Owned(fixtures::Gray(2, 2, {0, 0, 51, 51}));
    t.MakeNormalMap(5.0);
    EXPECT_EQ(Bytes(t), (std::vector<unsigned char>{
                            128, kHalfUp, kHalfUp,              // (0,0): below is brighter
                            kThirdUp, kThirdUp, kThirdUp,       // (1,0): next in memory (0,1) and below both brighter
                            128, kHalfDown, kHalfUp,            // (0,1): below wraps to row 0, darker
                            kThirdDown, kThirdDown, kThirdUp}));  // (1,1): both neighbours wrap to row 0
}

TEST(MakeNormalMap, ScaleZeroIsFlatAndScaleNegativeMirrors) {
    Texture flat = Owned(fixtures::Gray(2, 1, {0, 200}));
    flat.MakeNormalMap(0.0);
    EXPECT_EQ(Bytes(flat), (std::vector<unsigned char>{128, 128, 255, 128, 128, 255}));

    Texture mirrored = Owned(fixtures::Gray(2, 2, {0, 51, 0, 51}));
    mirrored.MakeNormalMap(-5.0);
    EXPECT_EQ(Bytes(mirrored), (std::vector<unsigned char>{kHalfDown, 128, kHalfUp, kHalfUp, 128, kHalfUp,  //
                                                           kHalfDown, 128, kHalfUp, kHalfUp, 128, kHalfUp}));
}

TEST(MakeNormalMap, SteepSlopesStayInRange) {
    Texture t = Owned(fixtures::Gray(2, 1, {0, 255}));
    t.MakeNormalMap(1e6);
    // Nearly horizontal normals: x close to +-1, z close to 0.
    EXPECT_EQ(Bytes(t), (std::vector<unsigned char>{254, 128, 128, 1, 128, 128}));
}
