// Texture's life cycle, reference textures, alpha channels and flips.
#include <gtest/gtest.h>

#include <vector>

#include "texture/alpha_functor.h"
#include "texture/c_exception.h"
#include "texture/texture.h"
#include "texture_fixtures.h"

namespace {

using fixtures::Numbered;
using fixtures::Picture;

// A reference texture over the fixture's pixels.
Texture Wrap(Picture& p) { return Texture("picture", p.width, p.height, p.channels == 4, p.pixels.data()); }

// A texture owning a copy of the fixture's pixels.
Texture Owned(Picture p) {
    // Wrap points at the local copy p, which dies on return, so the copy constructor is what gives
    // the result pixels of its own.
    const Texture reference = Wrap(p);
    return Texture(reference);
}

std::vector<unsigned char> Bytes(const Texture& t) { return {t.data(), t.data() + t.ByteSize()}; }

// The alpha the demo gives its drop picture: the red channel.
class RedAlpha : public AlphaFunctor {
public:
    unsigned char operator()(unsigned char r, unsigned char, unsigned char) const override { return r; }
};

}  // namespace

// A default texture reports ownsData even with no pixels.
TEST(Texture, DefaultHoldsNothing) {
    Texture t;
    EXPECT_EQ(t.name(), "");
    EXPECT_EQ(t.data(), nullptr);
    EXPECT_EQ(t.width(), 0);
    EXPECT_EQ(t.height(), 0);
    EXPECT_FALSE(t.loaded());
    EXPECT_FALSE(t.hasAlpha());
    EXPECT_TRUE(t.ownsData());
    t.Load();  // the base class has nothing to read
    EXPECT_FALSE(t.loaded());
}

TEST(Texture, ReferenceTextureUsesAndNeverFreesTheGivenPixels) {
    Picture p = Numbered(3, 2, 4);
    const std::vector<unsigned char> before = p.pixels;
    {
        Texture t = Wrap(p);
        EXPECT_TRUE(t.loaded());
        EXPECT_FALSE(t.ownsData());
        EXPECT_TRUE(t.hasAlpha());
        EXPECT_EQ(t.data(), p.pixels.data());
        // 3 x 2 pixels of 4 bytes make 24.
        EXPECT_EQ(t.ByteSize(), 24u);
        try {
            // Unload on a texture that does not own its pixels throws and leaves it loaded. The
            // borrowed vector is then checked intact after the texture's destructor runs at the
            // end of the block.
            t.Unload();
            FAIL() << "a reference texture was unloaded";
        } catch (const CException& e) {
            EXPECT_STREQ(e.Message(),
                         "Cannot unload a reference texture: it is not the texture object that has loaded data !");
        }
        EXPECT_TRUE(t.loaded());
    }
    EXPECT_EQ(p.pixels, before);
}

TEST(Texture, CopyOwnsAFreshCopyOfThePixels) {
    Picture p = Numbered(2, 2, 3);
    const Texture reference = Wrap(p);
    Texture copy(reference);
    EXPECT_TRUE(copy.ownsData());
    EXPECT_TRUE(copy.loaded());
    EXPECT_EQ(copy.name(), "picture");
    EXPECT_NE(copy.data(), p.pixels.data());
    EXPECT_EQ(Bytes(copy), p.pixels);
    copy.data()[0] = 99;
    // The change to the copy does not reach p: its first byte stays 1, Numbered's red at x = 0.
    EXPECT_EQ(p.pixels[0], 1);

    copy.Unload();
    EXPECT_FALSE(copy.loaded());
    EXPECT_EQ(copy.data(), nullptr);
    // Copying an unloaded texture gives another unloaded one with null data.
    const Texture copyOfUnloaded(copy);
    EXPECT_FALSE(copyOfUnloaded.loaded());
    EXPECT_EQ(copyOfUnloaded.data(), nullptr);
}

TEST(ColorKeyAlpha, TransparentOnlyWithinToleranceInEveryChannel) {
    // A colour is transparent when each channel lies within the tolerance of the key, inclusive:
    // 90 to 110 in red here. A red of 89, green of 161 or blue of 189 leaves it opaque at 255.
    // With tolerance 0 only the exact key is cleared.
    const ColorKeyAlpha key(10, 100, 150, 200);  // tolerance, red, green, blue
    struct Case {
        int r, g, b, alpha;
    } cases[] = {
        {100, 150, 200, 0},   {90, 140, 190, 0},   {110, 160, 210, 0},   {89, 150, 200, 255},
        {100, 161, 200, 255}, {100, 150, 211, 255}, {100, 150, 189, 255}, {0, 0, 0, 255},
    };
    for (const Case& c : cases) {
        const auto byte = [](int v) { return static_cast<unsigned char>(v); };
        EXPECT_EQ(key(byte(c.r), byte(c.g), byte(c.b)), c.alpha)
            << c.r << "," << c.g << "," << c.b;
    }
    const ColorKeyAlpha exact(0, 0, 0, 0);
    EXPECT_EQ(exact(0, 0, 0), 0);
    EXPECT_EQ(exact(0, 0, 1), 255);
}

TEST(Texture, MakeAlphaAddsTheFunctorsAlphaToRgbPixels) {
    Picture p = Numbered(3, 2, 3);
    Texture t = Owned(p);
    t.MakeAlpha(RedAlpha());
    ASSERT_TRUE(t.hasAlpha());
    // The 3 x 2 RGB picture grows to 4 bytes a pixel, 24 bytes, with alpha equal to red.
    ASSERT_EQ(t.ByteSize(), 24u);
    for (int i = 0; i < 6; ++i) {
        const unsigned char* px = t.data() + i * 4;
        const unsigned char* src = p.pixels.data() + i * 3;
        EXPECT_EQ(px[0], src[0]);
        EXPECT_EQ(px[1], src[1]);
        EXPECT_EQ(px[2], src[2]);
        EXPECT_EQ(px[3], src[0]);
    }
}

TEST(Texture, MakeAlphaReplacesAnExistingAlpha) {
    Picture p = Numbered(2, 1, 4);
    Texture t = Owned(p);
    t.MakeAlpha(RedAlpha());
    // Numbered(2, 1, 4) is 1, 2, 3, 200 and 11, 2, 4, 199; the alpha bytes are replaced by the
    // reds 1 and 11.
    EXPECT_EQ(Bytes(t), (std::vector<unsigned char>{1, 2, 3, 1, 11, 2, 4, 11}));
}

TEST(Texture, MakeAlphaOnAReferenceTextureLeavesTheBorrowedPixelsAlone) {
    Picture p = Numbered(2, 2, 3);
    const std::vector<unsigned char> before = p.pixels;
    Texture t = Wrap(p);
    // MakeAlpha gives a reference texture a buffer of its own, so it owns its data afterwards and
    // Unload is allowed.
    t.MakeAlpha(RedAlpha());
    EXPECT_EQ(p.pixels, before);
    EXPECT_TRUE(t.ownsData());
    EXPECT_NE(t.data(), p.pixels.data());
    EXPECT_EQ(t.data()[3], 1);
    t.Unload();  // now its own pixels, so it may
}

TEST(Texture, MakeAlphaFromColorKeyClearsOnlyTheKeyColour) {
    Picture p{3, 1, 3, {255, 0, 255, 250, 5, 251, 10, 20, 30}};
    Texture t = Owned(p);
    // The last argument acts as the tolerance. (250, 5, 251) differs from the key by at most 5 and
    // is cleared as well, while (10, 20, 30) stays at 255.
    t.MakeAlphaFromColorKey(255, 0, 255, 5);
    EXPECT_EQ(Bytes(t), (std::vector<unsigned char>{255, 0, 255, 0, 250, 5, 251, 0, 10, 20, 30, 255}));
}

TEST(Texture, SetAlphaFromTextureTakesTheFirstByteOfEachPixel) {
    Picture colour = Numbered(2, 2, 3);
    Picture rgbMask{2, 2, 3, {7, 0, 0, 8, 0, 0, 9, 0, 0, 10, 0, 0}};
    Texture t = Owned(colour);
    // Alpha comes from the first byte of each mask pixel, 7 to 10 here, and the colour bytes stay
    // as they were.
    t.SetAlphaFromTexture(Wrap(rgbMask));
    ASSERT_TRUE(t.hasAlpha());
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(t.data()[i * 4 + 3], 7 + i);
        EXPECT_EQ(t.data()[i * 4], colour.pixels[static_cast<size_t>(i * 3)]);
    }

    // A 4-byte mask is read with its own stride; alpha already present is overwritten.
    Picture rgbaMask{2, 2, 4, {20, 1, 1, 1, 21, 1, 1, 1, 22, 1, 1, 1, 23, 1, 1, 1}};
    t.SetAlphaFromTexture(Wrap(rgbaMask));
    for (int i = 0; i < 4; ++i) EXPECT_EQ(t.data()[i * 4 + 3], 20 + i);
}

TEST(Texture, SetAlphaFromTextureRefusesAnotherSize) {
    Picture colour = Numbered(2, 2, 3);
    Picture wider = Numbered(3, 2, 3);
    Picture taller = Numbered(2, 3, 3);
    Texture t = Owned(colour);
    // A wider and a taller mask both throw before anything changes, so the texture still has no
    // alpha afterwards.
    for (Picture* mask : {&wider, &taller}) {
        try {
            t.SetAlphaFromTexture(Wrap(*mask));
            FAIL() << "a mask of another size was accepted";
        } catch (const CException& e) {
            EXPECT_STREQ(e.Message(), "Alpha map and texture should have same size !");
        }
    }
    EXPECT_FALSE(t.hasAlpha());
}

TEST(Texture, FlipsReverseRowsOrColumns) {
    // 3 x 3 so the middle row and column stay where they are; 4 bytes a pixel.
    Picture p = Numbered(3, 3, 4);
    // v and h each start from their own copy of p, so both are checked against the unflipped
    // picture: vertical maps row y to 2 - y, horizontal maps column x to 2 - x.
    Texture v = Owned(p);
    v.FlipVertical();
    Texture h = Owned(p);
    h.FlipHorizontal();
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 3; ++x) {
            for (int k = 0; k < 4; ++k) {
                EXPECT_EQ(v.data()[(y * 3 + x) * 4 + k], p.At(x, 2 - y)[k]) << x << "," << y;
                EXPECT_EQ(h.data()[(y * 3 + x) * 4 + k], p.At(2 - x, y)[k]) << x << "," << y;
            }
        }
    }

    Picture even = Numbered(2, 4, 3);
    Texture e = Owned(even);
    // Two flips of either kind restore the pixels; with four rows no row stays in place, so a
    // single flip must match FlippedVertically.
    e.FlipVertical();
    e.FlipVertical();
    e.FlipHorizontal();
    e.FlipHorizontal();
    EXPECT_EQ(Bytes(e), even.pixels);
    e.FlipVertical();
    EXPECT_EQ(Bytes(e), fixtures::FlippedVertically(even).pixels);
}

// Each of these operations needs loaded pixels. A default or unloaded texture throws, and so does
// an unloaded texture given as the alpha mask.
TEST(Texture, OperationsOnATextureWithoutPixelsThrow) {
    Texture empty;
    EXPECT_THROW(empty.FlipVertical(), CException);
    EXPECT_THROW(empty.FlipHorizontal(), CException);
    EXPECT_THROW(empty.MakeNormalMap(1.0), CException);
    EXPECT_THROW(empty.MakeAlpha(RedAlpha()), CException);

    Picture p = Numbered(2, 2, 3);
    Texture unloaded = Owned(p);
    unloaded.Unload();
    EXPECT_THROW(unloaded.FlipVertical(), CException);
    Texture colour = Owned(p);
    EXPECT_THROW(colour.SetAlphaFromTexture(unloaded), CException);
}
