// State tracking, reference counts and draw-call checks of the memory device.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "gfx/memory_device.h"
#include "gfx/state_defaults.h"

namespace gfx {
namespace {

TEST(MemoryState, StartsWithTheDefaults) {
    MemoryDevice d;
    EXPECT_EQ(d.RenderStateValue(RS_CULLMODE), CULL_CCW);
    EXPECT_EQ(d.RenderStateValue(RS_ZENABLE), 1u);
    EXPECT_EQ(d.RenderStateValue(RS_LIGHTING), 1u);
    EXPECT_EQ(d.RenderStateValue(RS_ALPHABLENDENABLE), 0u);
    EXPECT_EQ(d.RenderStateValue(RS_TEXTUREFACTOR), 0xFFFFFFFFu);
    // The point size is kept as the bit pattern of a float inside the DWORD value, so it is
    // compared after BitsFloat.
    EXPECT_EQ(BitsFloat(d.RenderStateValue(RS_POINTSIZE)), 1.0f);
    EXPECT_EQ(d.TextureStageValue(0, TSS_COLOROP), TOP_MODULATE);
    EXPECT_EQ(d.TextureStageValue(1, TSS_COLOROP), TOP_DISABLE);
    // Each stage's texture coordinate index starts out equal to the stage number.
    EXPECT_EQ(d.TextureStageValue(3, TSS_TEXCOORDINDEX), 3u);
    EXPECT_EQ(d.SamplerValue(2, SAMP_MINFILTER), TEXF_POINT);
    EXPECT_EQ(d.SamplerValue(2, SAMP_ADDRESSU), TADDRESS_WRAP);
    EXPECT_EQ(d.TransformValue(TS_WORLD), MatrixIdentity());
    EXPECT_EQ(d.TransformValue(TS_PROJECTION), MatrixIdentity());
    EXPECT_EQ(d.TextureAt(0), nullptr);
    EXPECT_EQ(d.VertexProgram(), nullptr);
    EXPECT_FALSE(d.InScene());
    EXPECT_TRUE(d.RenderingToBackBuffer());
    Viewport v;
    ASSERT_EQ(d.GetViewport(&v), S_OK);
    // A device built without a size has a 400 x 300 back buffer, and the viewport starts at that
    // size.
    EXPECT_EQ(v.Width, 400u);
    EXPECT_EQ(v.Height, 300u);
    Ref<Surface> back;
    ASSERT_EQ(d.GetBackBuffer(&back), S_OK);
    EXPECT_EQ(back->Desc().format, FMT_X8R8G8B8);
    EXPECT_EQ(back->Desc().width, 400u);
}

TEST(MemoryState, SetStateIsReadBack) {
    MemoryDevice d;
    ASSERT_EQ(d.SetRenderState(RS_CULLMODE, CULL_NONE), S_OK);
    ASSERT_EQ(d.SetTextureStageState(1, TSS_COLOROP, TOP_ADD), S_OK);
    ASSERT_EQ(d.SetSamplerState(3, SAMP_MAGFILTER, TEXF_LINEAR), S_OK);
    const Matrix view = MatrixTranslation(1, 2, 3);
    ASSERT_EQ(d.SetTransform(TS_VIEW, &view), S_OK);
    DWORD value = 0;
    ASSERT_EQ(d.GetRenderState(RS_CULLMODE, &value), S_OK);
    EXPECT_EQ(value, CULL_NONE);
    ASSERT_EQ(d.GetTextureStageState(1, TSS_COLOROP, &value), S_OK);
    EXPECT_EQ(value, TOP_ADD);
    EXPECT_EQ(d.SamplerValue(3, SAMP_MAGFILTER), TEXF_LINEAR);
    // Sampler settings are kept per sampler, so setting sampler 3 leaves sampler 2 at its default.
    EXPECT_EQ(d.SamplerValue(2, SAMP_MAGFILTER), TEXF_POINT);
    Matrix m;
    ASSERT_EQ(d.GetTransform(TS_VIEW, &m), S_OK);
    EXPECT_EQ(m, view);

    Light light;
    light.Type = LIGHT_POINT;
    light.Range = 5;
    ASSERT_EQ(d.SetLight(2, &light), S_OK);
    ASSERT_EQ(d.LightEnable(2, 1), S_OK);
    ASSERT_NE(d.LightValue(2), nullptr);
    EXPECT_EQ(d.LightValue(2)->Range, 5);
    EXPECT_TRUE(d.LightEnabled(2));
    ASSERT_EQ(d.LightEnable(2, 0), S_OK);
    EXPECT_FALSE(d.LightEnabled(2));

    // An index equal to a table's count is one past its end and is refused, as is a transform type
    // the device does not track.
    EXPECT_EQ(d.SetRenderState(static_cast<RenderState>(RenderStateCount), 0), ERR_INVALIDCALL);
    EXPECT_EQ(d.SetTextureStageState(MaxTextureStages, TSS_COLOROP, 0), ERR_INVALIDCALL);
    EXPECT_EQ(d.SetSamplerState(0, static_cast<SamplerState>(SamplerStateCount), 0), ERR_INVALIDCALL);
    EXPECT_EQ(d.SetTransform(static_cast<TransformType>(5), &view), ERR_INVALIDCALL);
}

TEST(MemoryState, SceneNesting) {
    MemoryDevice d;
    EXPECT_EQ(d.EndScene(), ERR_INVALIDCALL);
    EXPECT_EQ(d.BeginScene(), S_OK);
    EXPECT_TRUE(d.InScene());
    EXPECT_EQ(d.BeginScene(), ERR_INVALIDCALL);
    // Present is refused while a scene is open, and PresentCount counts only the one Present that
    // succeeded.
    EXPECT_EQ(d.Present(), ERR_INVALIDCALL);
    EXPECT_EQ(d.EndScene(), S_OK);
    EXPECT_EQ(d.EndScene(), ERR_INVALIDCALL);
    EXPECT_EQ(d.Present(), S_OK);
    EXPECT_EQ(d.PresentCount(), 1u);
}

// The render-target switch of the demo's wet pass: the back buffer handed out goes back
// to 0 when released, whether or not it is the current target.
TEST(MemoryState, RenderTargetReferenceCounts) {
    MemoryDevice d;
    Ref<Texture> wet;
    ASSERT_EQ(d.CreateTexture(256, 256, 1, USAGE_RENDERTARGET | USAGE_AUTOGENMIPMAP, FMT_A8R8G8B8, POOL_DEFAULT, &wet), S_OK);
    Ref<Surface> wetSurface;
    ASSERT_EQ(wet->GetSurfaceLevel(0, &wetSurface), S_OK);
    EXPECT_EQ(wetSurface->RefCount(), 1u);

    Ref<Surface> back;
    ASSERT_EQ(d.GetRenderTarget(0, &back), S_OK);
    // The device's own hold on the back buffer does not show in RefCount. The count is only the
    // handles given out, so it reaches 0 when they are released, even while the back buffer is the
    // target.
    EXPECT_EQ(back->RefCount(), 1u);
    Ref<Surface> back2;
    ASSERT_EQ(d.GetBackBuffer(&back2), S_OK);
    EXPECT_EQ(back2.Get(), back.Get());
    EXPECT_EQ(back->RefCount(), 2u);
    EXPECT_EQ(back2.Reset(), 1u);

    ASSERT_EQ(d.SetRenderTarget(0, wetSurface), S_OK);
    EXPECT_FALSE(d.RenderingToBackBuffer());
    // Setting a render target makes the device take a reference on it, unlike the back buffer.
    EXPECT_EQ(wetSurface->RefCount(), 2u);  // the device holds its target
    Viewport v;
    ASSERT_EQ(d.GetViewport(&v), S_OK);
    // The viewport follows the new target's size, 256, and goes back to 400 when the back buffer
    // is restored.
    EXPECT_EQ(v.Width, 256u);
    Ref<Surface> current;
    ASSERT_EQ(d.GetRenderTarget(0, &current), S_OK);
    EXPECT_EQ(current.Get(), wetSurface.Get());
    // The 2 left after releasing current is wetSurface plus the device's hold.
    EXPECT_EQ(current.Reset(), 2u);

    ASSERT_EQ(d.SetRenderTarget(0, back), S_OK);
    EXPECT_TRUE(d.RenderingToBackBuffer());
    ASSERT_EQ(d.GetViewport(&v), S_OK);
    EXPECT_EQ(v.Width, 400u);
    // Switching back releases the device's reference on the wet surface.
    EXPECT_EQ(wetSurface->RefCount(), 1u);
    EXPECT_EQ(back.Reset(), 0u);

    EXPECT_EQ(d.SetRenderTarget(0, nullptr), ERR_INVALIDCALL);
    Ref<Surface> plain;
    ASSERT_EQ(d.CreateOffscreenPlainSurface(8, 8, FMT_A8R8G8B8, POOL_DEFAULT, &plain), S_OK);
    // Only render-target surfaces are accepted, so null and a plain offscreen surface are refused.
    EXPECT_EQ(d.SetRenderTarget(0, plain), ERR_INVALIDCALL);
}

TEST(MemoryState, BoundObjectsAreHeldUntilUnbound) {
    MemoryDevice d;
    Ref<Texture> t;
    ASSERT_EQ(d.CreateTexture(4, 4, 1, 0, FMT_A8R8G8B8, POOL_MANAGED, &t), S_OK);
    ASSERT_EQ(d.SetTexture(0, t), S_OK);
    EXPECT_EQ(d.TextureAt(0), t.Get());
    // A bound texture stays alive on the device's reference alone, until unbinding drops the live
    // count to 0.
    EXPECT_EQ(t.Reset(), 1u);
    EXPECT_EQ(d.LiveObjectCount(), 1u);
    ASSERT_EQ(d.SetTexture(0, nullptr), S_OK);
    EXPECT_EQ(d.LiveObjectCount(), 0u);
}

TEST(MemoryState, ObjectsOfAnotherDeviceAreRefused) {
    MemoryDevice a, b;
    Ref<Texture> t;
    ASSERT_EQ(b.CreateTexture(4, 4, 1, 0, FMT_A8R8G8B8, POOL_MANAGED, &t), S_OK);
    EXPECT_EQ(a.SetTexture(0, t), ERR_INVALIDCALL);
    LockedRect l;
    // Both binding and locking through device a refuse a texture that device b created.
    EXPECT_EQ(a.TextureLockRect(t, 0, &l, nullptr, 0), ERR_INVALIDCALL);
}

TEST(MemoryState, LabelsNameKindAndOrder) {
    MemoryDevice d;
    Ref<Texture> t;
    Ref<VertexBuffer> vb;
    Ref<Surface> s;
    ASSERT_EQ(d.CreateTexture(4, 4, 1, 0, FMT_A8R8G8B8, POOL_MANAGED, &t), S_OK);
    ASSERT_EQ(d.CreateVertexBuffer(16, 0, 0, POOL_DEFAULT, &vb), S_OK);
    ASSERT_EQ(t->GetSurfaceLevel(0, &s), S_OK);
    // The number in a label counts creations across all kinds in order, so the level surface
    // fetched third is #3 even though it is the first surface.
    EXPECT_EQ(t->Label(), "Texture#1");
    EXPECT_EQ(vb->Label(), "VertexBuffer#2");
    EXPECT_EQ(s->Label(), "Surface#3");
}

TEST(MemoryState, Caps) {
    MemoryDevice d;
    Caps caps;
    ASSERT_EQ(d.GetDeviceCaps(&caps), S_OK);
    EXPECT_EQ(caps.VertexShaderVersion, ShaderVersion(3, 0));
    EXPECT_EQ(caps.PixelShaderVersion, ShaderVersion(3, 0));
    EXPECT_TRUE(caps.DevCaps & DEVCAPS_HWTRANSFORMANDLIGHT);
    EXPECT_EQ(caps.MaxTextureWidth, 8192u);
    EXPECT_EQ(caps.MaxPointSize, 256.0f);
    EXPECT_EQ(caps.MaxActiveLights, 8u);
    EXPECT_EQ(caps.MaxSimultaneousTextures, 8u);
    EXPECT_TRUE(caps.PostPixelShaderBlending);
}

// The demo's cylinder, reduced: vertices of 56 bytes of which the device reads 48, and
// 32-bit indices.
class MemoryDraw : public ::testing::Test {
protected:
    // Position (12 bytes), normal (12) and three two-float coordinate sets (24) make 48 bytes,
    // leaving 8 unread bytes in each 56-byte vertex.
    static constexpr DWORD kFvf = FVF_XYZ | FVF_NORMAL | FVF_TEX3;
    static constexpr UINT kStride = 56;

    void SetUp() override {
        // Room for exactly six vertices, 336 bytes, so each draw's range checks are against
        // vertices 0..5.
        ASSERT_EQ(d.CreateVertexBuffer(6 * kStride, 0, kFvf, POOL_DEFAULT, &vb), S_OK);
        const std::vector<std::uint32_t> indices{0, 1, 2, 3, 4, 5};
        // Six 32-bit indices are 24 bytes, numbering the vertices in order.
        ASSERT_EQ(d.CreateIndexBuffer(6 * 4, 0, FMT_INDEX32, POOL_DEFAULT, &ib), S_OK);
        void* p = nullptr;
        ASSERT_EQ(ib->Lock(0, 0, &p, 0), S_OK);
        std::memcpy(p, indices.data(), 24);
        ASSERT_EQ(ib->Unlock(), S_OK);
        ASSERT_EQ(d.SetFVF(kFvf), S_OK);
        ASSERT_EQ(d.SetStreamSource(0, vb, 0, kStride), S_OK);
        ASSERT_EQ(d.SetIndices(ib), S_OK);
        // The fixture leaves a scene open, so each test starts with drawing allowed.
        ASSERT_EQ(d.BeginScene(), S_OK);
    }

    MemoryDevice d;
    Ref<VertexBuffer> vb;
    Ref<IndexBuffer> ib;
};

TEST_F(MemoryDraw, RangesInsideTheBuffers) {
    EXPECT_EQ(d.DrawPrimitive(PT_TRIANGLELIST, 0, 2), S_OK);
    // Two listed triangles need six vertices. Starting at 1 they would reach vertex 6, one past
    // the buffer. A two-triangle strip needs only four, so starting at 2 fits.
    EXPECT_EQ(d.DrawPrimitive(PT_TRIANGLELIST, 1, 2), ERR_INVALIDCALL);
    EXPECT_EQ(d.DrawPrimitive(PT_TRIANGLESTRIP, 2, 2), S_OK);
    EXPECT_EQ(d.DrawPrimitive(PT_TRIANGLELIST, 0, 0), S_OK);  // nothing to draw
    EXPECT_EQ(d.DrawPrimitive(static_cast<PrimitiveType>(9), 0, 1), ERR_INVALIDCALL);
    EXPECT_EQ(d.DrawIndexedPrimitive(PT_TRIANGLELIST, 0, 0, 6, 0, 2), S_OK);
    // The indices start at 3, and 3 + 6 = 9 runs past the six stored indices.
    EXPECT_EQ(d.DrawIndexedPrimitive(PT_TRIANGLELIST, 0, 0, 6, 3, 2), ERR_INVALIDCALL);  // past the indices
    // A base vertex of 1 turns index 5 into vertex 6, past the buffer.
    EXPECT_EQ(d.DrawIndexedPrimitive(PT_TRIANGLELIST, 1, 0, 6, 0, 2), ERR_INVALIDCALL);  // past the vertices
    EXPECT_EQ(d.DrawIndexedPrimitive(PT_TRIANGLELIST, 0, 0, 5, 0, 2), ERR_INVALIDCALL);  // index 5 outside 0..4
    EXPECT_EQ(d.DrawIndexedPrimitive(PT_TRIANGLELIST, -1, 1, 5, 3, 1), S_OK);  // indices 3..5 become vertices 2..4
}

TEST_F(MemoryDraw, NeedsSceneStreamAndLayout) {
    ASSERT_EQ(d.EndScene(), S_OK);
    EXPECT_EQ(d.DrawPrimitive(PT_TRIANGLELIST, 0, 2), ERR_INVALIDCALL);
    ASSERT_EQ(d.BeginScene(), S_OK);
    // A stride of 40 is narrower than the 48-byte vertex the FVF describes.
    ASSERT_EQ(d.SetStreamSource(0, vb, 0, 40), S_OK);  // narrower than the 48-byte vertex
    EXPECT_EQ(d.DrawPrimitive(PT_TRIANGLELIST, 0, 1), ERR_INVALIDCALL);
    ASSERT_EQ(d.SetStreamSource(0, vb, 0, kStride), S_OK);
    void* p = nullptr;
    ASSERT_EQ(vb->Lock(0, 0, &p, 0), S_OK);
    // Drawing from a vertex buffer that is still locked is refused.
    EXPECT_EQ(d.DrawPrimitive(PT_TRIANGLELIST, 0, 1), ERR_INVALIDCALL);  // still locked
    ASSERT_EQ(vb->Unlock(), S_OK);
    EXPECT_EQ(d.DrawPrimitive(PT_TRIANGLELIST, 0, 1), S_OK);
    ASSERT_EQ(d.SetIndices(nullptr), S_OK);
    EXPECT_EQ(d.DrawIndexedPrimitive(PT_TRIANGLELIST, 0, 0, 6, 0, 2), ERR_INVALIDCALL);
    // With no vertex layout set, the device cannot size a vertex, and the draw is refused.
    ASSERT_EQ(d.SetFVF(0), S_OK);
    EXPECT_EQ(d.DrawPrimitive(PT_TRIANGLELIST, 0, 1), ERR_INVALIDCALL);
}

TEST_F(MemoryDraw, UserPointerDrawUnbindsStreamZero) {
    // Four vertices of 56 bytes are 4 * 14 floats, exactly what a two-triangle strip reads.
    const float quad[4 * 14] = {};
    EXPECT_EQ(d.DrawPrimitiveUP(PT_TRIANGLESTRIP, 2, quad, kStride), S_OK);
    // After a user-pointer draw, stream 0 is left unbound, so the next buffer draw fails until
    // SetStreamSource is called again.
    EXPECT_EQ(d.StreamValue(0).buffer, nullptr);
    EXPECT_EQ(d.DrawPrimitive(PT_TRIANGLELIST, 0, 1), ERR_INVALIDCALL);
    EXPECT_EQ(d.DrawPrimitiveUP(PT_TRIANGLESTRIP, 2, nullptr, kStride), ERR_INVALIDCALL);
}

}  // namespace
}  // namespace gfx
