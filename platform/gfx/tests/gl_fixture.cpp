/*
 * Each test gets a hidden device of Width by Height with a scene already begun, plus helpers that
 * fill textures, draw pre-transformed quads and read pixels back. A render target is read by
 * copying it through GetRenderTargetData into a system-memory A8R8G8B8 surface, which is then
 * locked and copied row by row into an Image. Draws rely on the scene opened in SetUp, so a test
 * that ends that scene must begin another before drawing.
 */
#include "gl_fixture.h"

#include <cstring>
#include <string>

namespace gfx::test {

// Only the low 24 bits are compared, so 0xFF202020 and 0x00202020 count as the same colour.
int Image::CountNot(std::uint32_t c) const {
    int n = 0;
    for (std::uint32_t p : pixels) n += (p & 0xFFFFFF) != (c & 0xFFFFFF);
    return n;
}

void GlTest::SetUp() {
    std::string error;
    device = GlDevice::CreateHidden(Width, Height, &error);
    ASSERT_TRUE(device) << error;
    // Draws happen inside a scene, as every caller makes them.
    ASSERT_EQ(device->BeginScene(), S_OK);
}

Image GlTest::Read(Surface* target) {
    Image image;
    SurfaceDesc desc;
    EXPECT_EQ(target->GetDesc(&desc), S_OK);
    Ref<Surface> copy;
    // The copy has the target's size; if it cannot be made, the image is returned empty, with
    // width and height 0.
    EXPECT_EQ(device->CreateOffscreenPlainSurface(desc.width, desc.height, FMT_A8R8G8B8, POOL_SYSTEMMEM, &copy), S_OK);
    if (!copy) return image;
    EXPECT_EQ(device->GetRenderTargetData(target, copy), S_OK);
    LockedRect locked;
    EXPECT_EQ(copy->LockRect(&locked, nullptr, LOCK_READONLY), S_OK);
    image.width = desc.width;
    image.height = desc.height;
    image.pixels.resize(static_cast<size_t>(desc.width) * desc.height);
    // Rows are copied one at a time because the lock's Pitch can be wider than width * 4 bytes,
    // while the Image keeps its rows packed.
    for (UINT y = 0; y < desc.height; ++y)
        std::memcpy(&image.pixels[static_cast<size_t>(y) * desc.width], static_cast<const char*>(locked.pBits) + y * locked.Pitch,
                    desc.width * 4);
    EXPECT_EQ(copy->UnlockRect(), S_OK);
    return image;
}

Image GlTest::ReadTarget() {
    Ref<Surface> target;
    EXPECT_EQ(device->GetRenderTarget(0, &target), S_OK);
    return Read(target);
}

Ref<Texture> GlTest::MakeTexture(UINT w, UINT h, const std::function<std::uint32_t(UINT, UINT)>& texel) {
    Ref<Texture> texture;
    EXPECT_EQ(device->CreateTexture(w, h, 1, 0, FMT_A8R8G8B8, POOL_MANAGED, &texture), S_OK);
    LockedRect locked;
    EXPECT_EQ(texture->LockRect(0, &locked, nullptr, 0), S_OK);
    for (UINT y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<char*>(locked.pBits) + y * locked.Pitch);
        for (UINT x = 0; x < w; ++x) row[x] = texel(x, y);
    }
    EXPECT_EQ(texture->UnlockRect(0), S_OK);
    return texture;
}

void GlTest::DrawQuad(float x0, float y0, float x1, float y1, DWORD color) {
    // Two triangles sharing the diagonal from (x0, y0) to (x1, y1), each listed in full, at depth
    // 0.5 with rhw 1.
    const ScreenVertex v[6] = {
        {x0, y0, 0.5f, 1, color, 0, 0}, {x1, y0, 0.5f, 1, color, 1, 0}, {x1, y1, 0.5f, 1, color, 1, 1},
        {x0, y0, 0.5f, 1, color, 0, 0}, {x1, y1, 0.5f, 1, color, 1, 1}, {x0, y1, 0.5f, 1, color, 0, 1},
    };
    EXPECT_EQ(device->SetFVF(ScreenFvf), S_OK);
    EXPECT_EQ(device->DrawPrimitiveUP(PT_TRIANGLELIST, 2, v, sizeof(ScreenVertex)), S_OK);
}

void GlTest::ShowTextureOnly() {
    device->SetTextureStageState(0, TSS_COLOROP, TOP_SELECTARG1);
    device->SetTextureStageState(0, TSS_COLORARG1, TA_TEXTURE);
    device->SetTextureStageState(0, TSS_ALPHAOP, TOP_SELECTARG1);
    device->SetTextureStageState(0, TSS_ALPHAARG1, TA_TEXTURE);
}

}  // namespace gfx::test
