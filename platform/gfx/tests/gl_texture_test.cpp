// Textures, locks, render targets and read-back on the GL device.
#include <cmath>
#include <cstdint>
#include <cstring>

#include "gl_fixture.h"

namespace gfx::test {
namespace {

// Packs x * 4 into red, y * 4 into green and (x + y) * 2 into blue under an opaque alpha, so
// neighbouring pixels differ; for example, x = 3, y = 5 gives 0xFF0C1410.
std::uint32_t Gradient(UINT x, UINT y) { return 0xFF000000u | (x * 4) << 16 | (y * 4) << 8 | ((x + y) * 2); }

// Each channel of `got` is `scale` times that of `was`, within one step.
::testing::AssertionResult Scaled(std::uint32_t got, std::uint32_t was, double scale) {
    // Only the three colour channels are compared, so alpha never decides the result.
    for (auto channel : {Red, Green, Blue}) {
        // The tolerance of 1.0 absorbs rounding: a channel of 200 scaled by 250/255 wants 196.08,
        // so any value from 195.08 to 197.08 passes.
        const double want = channel(was) * scale;
        if (std::abs(channel(got) - want) > 1.0)
            return ::testing::AssertionFailure() << std::hex << "got 0x" << got << ", was 0x" << was << std::dec << ", want channel "
                                                 << want;
    }
    // Reached only when all three channels are within one step of the wanted value.
    return ::testing::AssertionSuccess();
}

// The projection the demo draws its wet-areas target with: orthographic over -1..1 with top
// and bottom swapped, so y = -1 (where v = 0) is the top row.
Matrix SwappedOrtho() {
    Matrix m(1.0f);
    // Negating the y scale makes y = -1 land on the top row instead of the bottom.
    m[1][1] = -1.0f;
    // Together with the z offset below, this maps z from -1..1 onto 0..1, so the z = 0 vertices
    // drawn with this matrix end at depth 0.5.
    m[2][2] = 0.5f;
    m[3][2] = 0.5f;
    return m;
}

// A modulate stage with a texture factor of 0xFA in each colour channel multiplies every texel
// channel by 250/255.
TEST_F(GlTest, TextureTimesFactorGives250Of255OfEachTexel) {
    Ref<Texture> texture = MakeTexture(Width, Height, Gradient);
    device->SetTexture(0, texture);
    device->SetTextureStageState(0, TSS_COLOROP, TOP_MODULATE);
    device->SetTextureStageState(0, TSS_COLORARG1, TA_TEXTURE);
    device->SetTextureStageState(0, TSS_COLORARG2, TA_TFACTOR);
    device->SetRenderState(RS_TEXTUREFACTOR, 0x00FAFAFA);
    // Clearing depth as well keeps the quad from being rejected by leftover depth values.
    ASSERT_EQ(device->Clear(CLEAR_TARGET | CLEAR_ZBUFFER, 0, 1.0f, 0), S_OK);
    DrawQuad(0, 0, Width, Height);

    const Image image = ReadTarget();
    for (UINT y = 0; y < Height; ++y)
        for (UINT x = 0; x < Width; ++x) ASSERT_TRUE(Scaled(image.At(x, y), Gradient(x, y), 250.0 / 255.0)) << x << "," << y;
}

// Checks that row 0 of a render-target texture is both read back first and sampled at the top.
TEST_F(GlTest, RenderTargetTextureIsSampledTheRightWayUp) {
    Ref<Texture> target;
    ASSERT_EQ(device->CreateTexture(256, 256, 1, USAGE_RENDERTARGET, FMT_A8R8G8B8, POOL_DEFAULT, &target), S_OK);
    Ref<Surface> level, back;
    ASSERT_EQ(target->GetSurfaceLevel(0, &level), S_OK);
    // The back buffer is saved here so that it can be bound again after drawing into the texture.
    ASSERT_EQ(device->GetRenderTarget(0, &back), S_OK);
    ASSERT_EQ(device->SetRenderTarget(0, level), S_OK);
    Viewport vp;
    device->GetViewport(&vp);
    // Binding a new render target is expected to resize the viewport to that target's 256 x 256.
    EXPECT_EQ(vp.Width, 256u);
    EXPECT_EQ(vp.Height, 256u);

    // The half where v = 0 (y from -1 to 0) red, the other green.
    struct V {
        float x, y, z;
        DWORD color;
    };
    const DWORD red = 0xFFFF0000, green = 0xFF00FF00;
    // Each half is two triangles of three vertices, so the twelve vertices make four triangles.
    const V quads[12] = {
        {-1, -1, 0, red},   {1, -1, 0, red},   {1, 0, 0, red},   {-1, -1, 0, red},   {1, 0, 0, red},   {-1, 0, 0, red},
        {-1, 0, 0, green},  {1, 0, 0, green},  {1, 1, 0, green}, {-1, 0, 0, green},  {1, 1, 0, green}, {-1, 1, 0, green},
    };
    const Matrix proj = SwappedOrtho();
    device->SetTransform(TS_PROJECTION, &proj);
    device->SetRenderState(RS_LIGHTING, 0);
    device->SetRenderState(RS_CULLMODE, CULL_NONE);
    device->SetRenderState(RS_ZENABLE, 0);
    // Blue is neither of the quad colours, so any pixel the quads miss fails the checks below.
    device->Clear(CLEAR_TARGET, 0xFF0000FF, 1.0f, 0);
    device->SetFVF(FVF_XYZ | FVF_DIFFUSE);
    // The count is in triangles, not vertices: 12 vertices in a list give 4.
    ASSERT_EQ(device->DrawPrimitiveUP(PT_TRIANGLELIST, 4, quads, sizeof(V)), S_OK);
    ASSERT_EQ(device->SetRenderTarget(0, back), S_OK);

    // Rows 0 to 127 come from y = -1 to 0, which the swapped projection puts at the top, so the
    // row order of a direct read is checked first.
    const Image direct = Read(level);
    EXPECT_EQ(direct.At(128, 0), red);
    EXPECT_EQ(direct.At(128, 127), red);
    EXPECT_EQ(direct.At(128, 128), green);
    EXPECT_EQ(direct.At(128, 255), green);

    // The same texture is then stretched over the back buffer; red must still be on top, so
    // sampling and read-back agree on which row comes first.
    device->SetTexture(0, target);
    ShowTextureOnly();
    DrawQuad(0, 0, Width, Height);
    const Image shown = ReadTarget();
    EXPECT_EQ(shown.At(10, 0), red);
    EXPECT_EQ(shown.At(10, Height / 2 - 1), red);
    EXPECT_EQ(shown.At(10, Height / 2), green);
    EXPECT_EQ(shown.At(10, Height - 1), green);
}

// Feeds the wet target back into itself, as a fading effect does, while it is still the render
// target.
TEST_F(GlTest, TargetDrawnIntoItselfKeeps250Of255OfItsValue) {
    Ref<Texture> wet;
    ASSERT_EQ(device->CreateTexture(Width, Height, 1, USAGE_RENDERTARGET | USAGE_AUTOGENMIPMAP, FMT_A8R8G8B8, POOL_DEFAULT, &wet), S_OK);
    EXPECT_EQ(wet->LevelCount(), 1u);
    Ref<Surface> level;
    ASSERT_EQ(wet->GetSurfaceLevel(0, &level), S_OK);
    ASSERT_EQ(device->SetRenderTarget(0, level), S_OK);
    device->SetRenderState(RS_ZENABLE, 0);
    Ref<Texture> picture = MakeTexture(Width, Height, Gradient);
    device->SetTexture(0, picture);
    ShowTextureOnly();
    // Fills the target with the gradient first, so that each pass below has a known start.
    DrawQuad(0, 0, Width, Height);
    Image previous = Read(level);

    // From here the texture being sampled is the same one being drawn into.
    device->SetTexture(0, wet);
    device->SetTextureStageState(0, TSS_COLOROP, TOP_MODULATE);
    device->SetTextureStageState(0, TSS_COLORARG1, TA_TEXTURE);
    device->SetTextureStageState(0, TSS_COLORARG2, TA_TFACTOR);
    // Alpha is switched off; the comparisons below mask alpha or check only colour channels.
    device->SetTextureStageState(0, TSS_ALPHAOP, TOP_DISABLE);
    device->SetRenderState(RS_TEXTUREFACTOR, 0x00FAFAFA);
    // Each pass is compared with the pass before it rather than with the gradient, so rounding
    // does not compound; for example, 200 becomes about 196 and then about 192.
    for (int pass = 0; pass < 2; ++pass) {
        DrawQuad(0, 0, Width, Height);
        const Image faded = Read(level);
        for (UINT y = 0; y < Height; ++y)
            for (UINT x = 0; x < Width; ++x)
                ASSERT_TRUE(Scaled(faded.At(x, y), previous.At(x, y), 250.0 / 255.0)) << "pass " << pass << " at " << x << "," << y;
        previous = faded;
    }

    // Drawn upside down into itself, each pixel must still see the picture as it was before
    // the draw, not rows this draw has already written.
    device->SetRenderState(RS_TEXTUREFACTOR, 0x00FFFFFF);
    // The top corners carry the last coordinate 1 and the bottom corners 0, so output row y reads
    // source row Height - 1 - y.
    const ScreenVertex flipped[4] = {
        {0, 0, 0.5f, 1, 0xFFFFFFFF, 0, 1},
        {Width, 0, 0.5f, 1, 0xFFFFFFFF, 1, 1},
        {0, Height, 0.5f, 1, 0xFFFFFFFF, 0, 0},
        {Width, Height, 0.5f, 1, 0xFFFFFFFF, 1, 0},
    };
    device->SetRenderState(RS_CULLMODE, CULL_NONE);
    // Two triangles in a strip cover the four corners.
    ASSERT_EQ(device->DrawPrimitiveUP(PT_TRIANGLESTRIP, 2, flipped, sizeof(ScreenVertex)), S_OK);
    const Image upsideDown = Read(level);
    for (UINT y = 0; y < Height; ++y)
        for (UINT x = 0; x < Width; ++x) ASSERT_EQ(upsideDown.At(x, y) & 0xFFFFFF, previous.At(x, Height - 1 - y) & 0xFFFFFF) << x << "," << y;
}

TEST_F(GlTest, ReadBackPutsTheTopRowFirst) {
    device->Clear(CLEAR_TARGET, 0xFF0000FF, 1.0f, 0);
    // Fills only rows 0 to 7; if read-back were bottom-up, these rows would appear at the end of
    // the image.
    DrawQuad(0, 0, Width, 8, 0xFF336699);
    const Image image = ReadTarget();
    EXPECT_EQ(image.At(5, 0), 0xFF336699u);
    EXPECT_EQ(image.At(5, 7), 0xFF336699u);
    // Row 8 is the first row below the quad, so it must still hold the clear colour.
    EXPECT_EQ(image.At(5, 8), 0xFF0000FFu);
    EXPECT_EQ(image.At(5, Height - 1), 0xFF0000FFu);
}

TEST_F(GlTest, ReadBackRefusesMismatchedSurfaces) {
    Ref<Surface> back, small, plain;
    device->GetBackBuffer(&back);
    // Half the width of the back buffer, so a copy into it has mismatched sizes.
    ASSERT_EQ(device->CreateOffscreenPlainSurface(Width / 2, Height, FMT_A8R8G8B8, POOL_SYSTEMMEM, &small), S_OK);
    ASSERT_EQ(device->CreateOffscreenPlainSurface(Width, Height, FMT_A8R8G8B8, POOL_SYSTEMMEM, &plain), S_OK);
    EXPECT_EQ(device->GetRenderTargetData(back, small), ERR_INVALIDCALL);
    EXPECT_EQ(device->GetRenderTargetData(plain, plain), ERR_INVALIDCALL);  // not a render target
    LockedRect locked;
    ASSERT_EQ(plain->LockRect(&locked, nullptr, 0), S_OK);
    // A destination that is still locked is refused until it is unlocked on the next line.
    EXPECT_EQ(device->GetRenderTargetData(back, plain), ERR_INVALIDCALL);  // locked
    ASSERT_EQ(plain->UnlockRect(), S_OK);
    EXPECT_EQ(device->GetRenderTargetData(back, plain), S_OK);
}

TEST_F(GlTest, LockHandsOutPaddedRowsAndRefusesMisuse) {
    Ref<Texture> texture;
    ASSERT_EQ(device->CreateTexture(20, 10, 0, 0, FMT_A8R8G8B8, POOL_MANAGED, &texture), S_OK);
    // Each level halves both sides, rounding down but never below 1: 20x10, 10x5, 5x2, 2x1 and 1x1
    // make five levels.
    EXPECT_EQ(texture->LevelCount(), 5u);  // 20x10 down to 1x1
    SurfaceDesc desc;
    ASSERT_EQ(texture->GetLevelDesc(4, &desc), S_OK);
    EXPECT_EQ(desc.width, 1u);
    EXPECT_EQ(desc.height, 1u);

    LockedRect locked;
    ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), S_OK);
    // Rows are padded past 20 * 4 = 80 bytes, so writers must step by Pitch and not by the width
    // times 4.
    EXPECT_GT(locked.Pitch, 20 * 4);
    EXPECT_EQ(locked.Pitch % 4, 0);
    EXPECT_EQ(texture->LockRect(0, &locked, nullptr, 0), ERR_INVALIDCALL);  // already locked
    EXPECT_EQ(texture->UnlockRect(0), S_OK);
    EXPECT_EQ(texture->UnlockRect(0), ERR_INVALIDCALL);  // not locked
    // Levels are numbered 0 to 4, so 5 does not exist.
    EXPECT_EQ(texture->LockRect(5, &locked, nullptr, 0), ERR_INVALIDCALL);  // no such level

    // The first rectangle ends at 21, past the 20-texel width; the second has left equal to right,
    // so its width is zero.
    const Rect outside{10, 0, 21, 5}, empty{4, 4, 4, 8};
    EXPECT_EQ(texture->LockRect(0, &locked, &outside, 0), ERR_INVALIDCALL);
    EXPECT_EQ(texture->LockRect(0, &locked, &empty, 0), ERR_INVALIDCALL);

    struct Case {
        DWORD usage;
        Pool pool;
        HRESULT lock;
    };
    // Only dynamic textures in the default pool, system memory and scratch textures can be locked;
    // a plain default-pool texture and a render target cannot.
    const Case cases[] = {
        {0, POOL_DEFAULT, ERR_INVALIDCALL},
        {USAGE_DYNAMIC, POOL_DEFAULT, S_OK},
        {USAGE_RENDERTARGET, POOL_DEFAULT, ERR_INVALIDCALL},
        {0, POOL_SYSTEMMEM, S_OK},
        {0, POOL_SCRATCH, S_OK},
    };
    for (const Case& c : cases) {
        Ref<Texture> t;
        ASSERT_EQ(device->CreateTexture(8, 8, 1, c.usage, FMT_A8R8G8B8, c.pool, &t), S_OK);
        EXPECT_EQ(t->LockRect(0, &locked, nullptr, 0), c.lock) << "usage " << c.usage << " pool " << c.pool;
        // Only the locks that succeeded are undone, since unlocking an unlocked texture is itself
        // an error.
        if (c.lock == S_OK) {
            EXPECT_EQ(t->UnlockRect(0), S_OK);
        }
    }
}

TEST_F(GlTest, TextureCreationRefusesBadArguments) {
    Ref<Texture> t;
    EXPECT_EQ(device->CreateTexture(0, 8, 1, 0, FMT_A8R8G8B8, POOL_MANAGED, &t), ERR_INVALIDCALL);
    // An 8x8 texture has levels of 8, 4, 2 and 1 texels, so asking for 5 is too many.
    EXPECT_EQ(device->CreateTexture(8, 8, 5, 0, FMT_A8R8G8B8, POOL_MANAGED, &t), ERR_INVALIDCALL);  // 8x8 has 4 levels
    EXPECT_EQ(device->CreateTexture(8, 8, 1, USAGE_RENDERTARGET, FMT_A8R8G8B8, POOL_MANAGED, &t), ERR_INVALIDCALL);
    EXPECT_EQ(device->CreateTexture(8, 8, 1, 0, FMT_D24S8, POOL_MANAGED, &t), ERR_INVALIDCALL);
    // After every failed create, the reference must still be empty.
    EXPECT_FALSE(t);
}

TEST_F(GlTest, WrittenTexelsAreWhatIsSampled) {
    Ref<Texture> texture = MakeTexture(Width, Height, Gradient);
    device->SetTexture(0, texture);
    ShowTextureOnly();
    DrawQuad(0, 0, Width, Height);
    Image image = ReadTarget();
    // A texture the size of the target, drawn over the whole target, must map each texel to
    // exactly one pixel.
    for (UINT y = 0; y < Height; ++y)
        for (UINT x = 0; x < Width; ++x) ASSERT_EQ(image.At(x, y), Gradient(x, y)) << x << "," << y;

    // A part written through the texture and a part through its level surface.
    const Rect part{16, 8, 32, 24};
    LockedRect locked;
    ASSERT_EQ(texture->LockRect(0, &locked, &part, 0), S_OK);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) reinterpret_cast<std::uint32_t*>(static_cast<char*>(locked.pBits) + y * locked.Pitch)[x] = 0xFFFF00FF;
    ASSERT_EQ(texture->UnlockRect(0), S_OK);
    Ref<Surface> surface;
    ASSERT_EQ(texture->GetSurfaceLevel(0, &surface), S_OK);
    // A second write goes through the level surface's own lock, at texel (0, 0), which lies
    // outside the first block.
    const Rect corner{0, 0, 1, 1};
    ASSERT_EQ(surface->LockRect(&locked, &corner, 0), S_OK);
    *static_cast<std::uint32_t*>(locked.pBits) = 0xFF00FFFF;
    ASSERT_EQ(surface->UnlockRect(), S_OK);

    // Redrawing must show both writes, so both lock paths are expected to reach the sampled
    // texture.
    DrawQuad(0, 0, Width, Height);
    image = ReadTarget();
    for (UINT y = 0; y < Height; ++y) {
        for (UINT x = 0; x < Width; ++x) {
            const bool inPart = x >= 16 && x < 32 && y >= 8 && y < 24;
            // The corner is tested before the block, but the two never overlap because the block
            // starts at x = 16.
            const std::uint32_t want = x == 0 && y == 0 ? 0xFF00FFFF : inPart ? 0xFFFF00FF : Gradient(x, y);
            ASSERT_EQ(image.At(x, y), want) << x << "," << y;
        }
    }
}

TEST_F(GlTest, SixteenBitAndOpaqueFormatsSampleAsTheirBitsSay) {
    struct Case {
        Format format;
        std::uint32_t bits;  // one texel as stored
        std::uint32_t color;  // what it shows
    };
    const Case cases[] = {
        {FMT_X8R8G8B8, 0x00336699, 0xFF336699},  // alpha byte ignored
        {FMT_A1R5G5B5, 0xFC00, 0xFFFF0000},     // alpha 1, red 31
        {FMT_R5G6B5, 0x07E0, 0xFF00FF00},       // green 63
        {FMT_L8, 0x80, 0xFF808080},
    };
    // With source-alpha blending, a texel that came out with alpha 0 would leave the black clear
    // showing, so these cases also check that alpha is read as the format says.
    device->SetRenderState(RS_ALPHABLENDENABLE, 1);
    device->SetRenderState(RS_SRCBLEND, BLEND_SRCALPHA);
    device->SetRenderState(RS_DESTBLEND, BLEND_INVSRCALPHA);
    for (const Case& c : cases) {
        Ref<Texture> t;
        ASSERT_EQ(device->CreateTexture(4, 4, 1, 0, c.format, POOL_MANAGED, &t), S_OK);
        LockedRect locked;
        ASSERT_EQ(t->LockRect(0, &locked, nullptr, 0), S_OK);
        // Each texel receives the first bpp bytes of the 32-bit bits value: 2 bytes for the 16-bit
        // formats, 1 for L8 and 4 for X8R8G8B8.
        const UINT bpp = BytesPerPixel(c.format);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) std::memcpy(static_cast<char*>(locked.pBits) + y * locked.Pitch + x * bpp, &c.bits, bpp);
        ASSERT_EQ(t->UnlockRect(0), S_OK);
        device->SetTexture(0, t);
        ShowTextureOnly();
        // The target is cleared for each case so that blending cannot mix in the previous case's
        // colour.
        device->Clear(CLEAR_TARGET, 0xFF000000, 1.0f, 0);
        DrawQuad(0, 0, Width, Height);
        EXPECT_EQ(ReadTarget().At(3, 3), c.color) << "format " << c.format;
    }
}

TEST_F(GlTest, RenderTargetReferencesCountOnlyTheCallers) {
    Ref<Surface> back;
    ASSERT_EQ(device->GetRenderTarget(0, &back), S_OK);
    Ref<Surface> again;
    ASSERT_EQ(device->GetBackBuffer(&again), S_OK);
    EXPECT_EQ(again.Get(), back.Get());  // the same object while someone holds it
    // Reset returns the references left; 1 means the earlier back reference still holds the
    // surface.
    EXPECT_EQ(again.Reset(), 1u);

    Ref<Texture> texture;
    ASSERT_EQ(device->CreateTexture(32, 32, 1, USAGE_RENDERTARGET, FMT_A8R8G8B8, POOL_DEFAULT, &texture), S_OK);
    Ref<Surface> level;
    ASSERT_EQ(texture->GetSurfaceLevel(0, &level), S_OK);
    // The texture outlives its caller reference because the level surface holds it.
    EXPECT_EQ(texture.Reset(), 1u);  // the level keeps its texture
    ASSERT_EQ(device->SetRenderTarget(0, level), S_OK);
    ASSERT_EQ(device->Clear(CLEAR_TARGET, 0xFF123456, 1.0f, 0), S_OK);
    EXPECT_EQ(Read(level).At(31, 31), 0xFF123456u);
    ASSERT_EQ(device->SetRenderTarget(0, back), S_OK);
    // Even though the back buffer is bound as the render target again, releasing the caller's
    // reference leaves a count of 0.
    EXPECT_EQ(back.Reset(), 0u);  // the device's own hold is not counted
    EXPECT_EQ(level.Reset(), 0u);

    Ref<Surface> plain;
    ASSERT_EQ(device->CreateOffscreenPlainSurface(8, 8, FMT_A8R8G8B8, POOL_SYSTEMMEM, &plain), S_OK);
    // A surface that is not a render target is refused, and so is a null target.
    EXPECT_EQ(device->SetRenderTarget(0, plain), ERR_INVALIDCALL);
    EXPECT_EQ(device->SetRenderTarget(0, nullptr), ERR_INVALIDCALL);
}

TEST_F(GlTest, MinifiedSamplingUsesTheLevelsItWasGiven) {
    // Level 0 red, level 1 green: a quad half the texture's size shows level 1.
    Ref<Texture> texture;
    ASSERT_EQ(device->CreateTexture(Width, Height, 2, 0, FMT_A8R8G8B8, POOL_MANAGED, &texture), S_OK);
    for (UINT level = 0; level < 2; ++level) {
        LockedRect locked;
        ASSERT_EQ(texture->LockRect(level, &locked, nullptr, 0), S_OK);
        // Level 1 is half the size on each side, so the loops shift both bounds by the level
        // number.
        for (UINT y = 0; y < (Height >> level); ++y)
            for (UINT x = 0; x < (Width >> level); ++x)
                reinterpret_cast<std::uint32_t*>(static_cast<char*>(locked.pBits) + y * locked.Pitch)[x] = level ? 0xFF00FF00 : 0xFFFF0000;
        ASSERT_EQ(texture->UnlockRect(level), S_OK);
    }
    device->SetTexture(0, texture);
    ShowTextureOnly();
    // With a point mip filter, a 2:1 shrink selects level 1, which is green.
    device->SetSamplerState(0, SAMP_MIPFILTER, TEXF_POINT);
    DrawQuad(0, 0, Width / 2, Height / 2);
    EXPECT_EQ(ReadTarget().At(10, 10), 0xFF00FF00u);
    // With no mip filter, only level 0 is sampled, so the same draw shows red.
    device->SetSamplerState(0, SAMP_MIPFILTER, TEXF_NONE);
    DrawQuad(0, 0, Width / 2, Height / 2);
    EXPECT_EQ(ReadTarget().At(10, 10), 0xFFFF0000u);
}

TEST_F(GlTest, AutomaticMipMapsFollowWhatWasRendered) {
    Ref<Texture> target;
    // Zero levels asks for the full chain down to 1x1.
    ASSERT_EQ(device->CreateTexture(Width, Height, 0, USAGE_RENDERTARGET | USAGE_AUTOGENMIPMAP, FMT_A8R8G8B8, POOL_DEFAULT, &target),
              S_OK);
    Ref<Surface> level, back;
    ASSERT_EQ(target->GetSurfaceLevel(0, &level), S_OK);
    ASSERT_EQ(device->GetRenderTarget(0, &back), S_OK);
    ASSERT_EQ(device->SetRenderTarget(0, level), S_OK);
    // Only level 0 is drawn into; the smaller levels must be regenerated from it before they are
    // sampled.
    device->Clear(CLEAR_TARGET, 0xFFFFFFFF, 1.0f, 0);
    // The back buffer is bound again so that the texture can be sampled into a different target.
    ASSERT_EQ(device->SetRenderTarget(0, back), S_OK);

    // Shrunk to an eighth, the picture is read from the small levels: white, not the empty start.
    device->Clear(CLEAR_TARGET, 0xFF0000FF, 1.0f, 0);
    device->SetTexture(0, target);
    ShowTextureOnly();
    device->SetSamplerState(0, SAMP_MINFILTER, TEXF_LINEAR);
    device->SetSamplerState(0, SAMP_MIPFILTER, TEXF_LINEAR);
    DrawQuad(0, 0, Width / 8, Height / 8);
    // At an eighth of the size, linear mip filtering reads the small levels, and alpha is masked
    // off.
    EXPECT_EQ(ReadTarget().At(4, 4) & 0xFFFFFF, 0xFFFFFFu);
}

TEST_F(GlTest, ResetGivesANewBackBufferSize) {
    Ref<Surface> before;
    ASSERT_EQ(device->GetBackBuffer(&before), S_OK);
    // Afterwards the render target, the viewport and read-back must all follow the new 32 x 16
    // size.
    ASSERT_EQ(device->Reset(32, 16), S_OK);
    Ref<Surface> after;
    ASSERT_EQ(device->GetRenderTarget(0, &after), S_OK);
    EXPECT_EQ(after->Desc().width, 32u);
    EXPECT_EQ(after->Desc().height, 16u);
    Viewport vp;
    device->GetViewport(&vp);
    EXPECT_EQ(vp.Width, 32u);
    EXPECT_EQ(vp.Height, 16u);
    device->Clear(CLEAR_TARGET, 0xFF000000, 1.0f, 0);
    DrawQuad(0, 0, 32, 8, 0xFFFF0000);
    const Image image = ReadTarget();
    EXPECT_EQ(image.width, 32u);
    // The 32 x 8 quad covers half of the 32 x 16 target, so 256 pixels are expected to differ.
    EXPECT_EQ(image.CountNot(0), 32 * 8);
    // A reference taken before the Reset still reports the old width.
    EXPECT_EQ(before->Desc().width, Width) << "an old reference stays a valid object";
    // A width of zero is rejected.
    EXPECT_EQ(device->Reset(0, 16), ERR_INVALIDCALL);
}

TEST_F(GlTest, CapsAndLabelsAreWhatCallersCheck) {
    Caps caps;
    ASSERT_EQ(device->GetDeviceCaps(&caps), S_OK);
    EXPECT_GE(caps.VertexShaderVersion, ShaderVersion(1, 1));
    EXPECT_GE(caps.PixelShaderVersion, ShaderVersion(2, 0));
    EXPECT_TRUE(caps.DevCaps & DEVCAPS_HWTRANSFORMANDLIGHT);
    EXPECT_TRUE(caps.PostPixelShaderBlending);
    EXPECT_GE(caps.MaxTextureWidth, 256u);
    EXPECT_GE(caps.MaxPointSize, 64.0f);  // the demo's largest splash
    // Exactly eight texture stages are expected, not merely at least eight.
    EXPECT_EQ(caps.MaxSimultaneousTextures, 8u);

    Ref<Texture> a, b;
    device->CreateTexture(4, 4, 1, 0, FMT_A8R8G8B8, POOL_MANAGED, &a);
    device->CreateTexture(4, 4, 1, 0, FMT_A8R8G8B8, POOL_MANAGED, &b);
    // Labels count up in creation order, and the test expects its first two textures to be
    // numbered 1 and 2.
    EXPECT_EQ(a->Label(), "Texture#1");
    EXPECT_EQ(b->Label(), "Texture#2");
}

TEST_F(GlTest, ClearKeepsToTheViewport) {
    device->Clear(CLEAR_TARGET, 0xFF000000, 1.0f, 0);
    // The viewport starts at (8, 16) and is 20 x 10, so the clear should cover x from 8 to 27 and
    // y from 16 to 25, which is 200 pixels.
    const Viewport vp{8, 16, 20, 10, 0.0f, 1.0f};
    ASSERT_EQ(device->SetViewport(&vp), S_OK);
    device->Clear(CLEAR_TARGET, 0xFFFFFFFF, 1.0f, 0);
    const Image image = ReadTarget();
    EXPECT_EQ(image.CountNot(0xFF000000), 20 * 10);
    EXPECT_EQ(image.At(8, 16), 0xFFFFFFFFu);
    EXPECT_EQ(image.At(27, 25), 0xFFFFFFFFu);
    // Column 28 is the first column to the right of the viewport.
    EXPECT_EQ(image.At(28, 25), 0xFF000000u);
    // A viewport starting at x = 60 is expected to be refused because it does not fit inside the
    // target.
    const Viewport tooBig{60, 0, 8, 8, 0.0f, 1.0f};
    EXPECT_EQ(device->SetViewport(&tooBig), ERR_INVALIDCALL);
}

}  // namespace
}  // namespace gfx::test
