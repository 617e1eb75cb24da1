// Dynamic buffers on the GL device: what a discard lock writes is what the next draw
// reads, frame after frame, and a no-overwrite lock adds to what is there.
#include <array>
#include <cstring>

#include "gl_fixture.h"
#include "gl_resources.h"

namespace gfx::test {
namespace {

// Two triangles covering pixels [x0, x1) x [0, Height) of the 64 x 64 target.
std::array<ScreenVertex, 6> Quad(float x0, float x1, DWORD color) {
    // The two triangles are (x0, 0), (x1, 0), (x1, h) and (x0, 0), (x1, h), (x0, h). Together they
    // cover the full 64-pixel height between x0 and x1.
    const float h = 64;
    return {{{x0, 0, 0.5f, 1, color, 0, 0},
             {x1, 0, 0.5f, 1, color, 1, 0},
             {x1, h, 0.5f, 1, color, 1, 1},
             {x0, 0, 0.5f, 1, color, 0, 0},
             {x1, h, 0.5f, 1, color, 1, 1},
             {x0, h, 0.5f, 1, color, 0, 1}}};
}

class GlDynamicBufferTest : public GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        // Room for 12 vertices, which is two six-vertex quads in slots 0 and 1. The buffer is
        // bound to stream 0 once for every test.
        ASSERT_EQ(device->CreateVertexBuffer(12 * sizeof(ScreenVertex), USAGE_DYNAMIC | USAGE_WRITEONLY, ScreenFvf, POOL_DEFAULT, &vertices),
                  S_OK);
        ASSERT_EQ(device->SetFVF(ScreenFvf), S_OK);
        ASSERT_EQ(device->SetStreamSource(0, vertices, 0, sizeof(ScreenVertex)), S_OK);
        ASSERT_EQ(device->SetRenderState(RS_LIGHTING, 0), S_OK);
        // Selecting the diffuse argument makes each pixel exactly the vertex colour.
        ASSERT_EQ(device->SetTextureStageState(0, TSS_COLOROP, TOP_SELECTARG1), S_OK);
        ASSERT_EQ(device->SetTextureStageState(0, TSS_COLORARG1, TA_DIFFUSE), S_OK);
    }
    void WriteQuad(UINT slot, float x0, float x1, DWORD color, DWORD flags) {
        const auto quad = Quad(x0, x1, color);
        void* data = nullptr;
        // The byte offset is slot times the quad's size, so slot 1 starts 6 vertices in. Only that
        // range is locked, with the caller's flags.
        ASSERT_EQ(vertices->Lock(slot * sizeof quad, sizeof quad, &data, flags), S_OK);
        std::memcpy(data, quad.data(), sizeof quad);
        ASSERT_EQ(vertices->Unlock(), S_OK);
    }

    Ref<VertexBuffer> vertices;
};

TEST_F(GlDynamicBufferTest, EachDiscardedFrameDrawsWhatWasJustWritten) {
    const struct {
        float x0, x1;
        DWORD color;
    } frames[] = {{0, 16, 0xFFFF0000}, {16, 32, 0xFF00FF00}, {48, 64, 0xFF0000FF}};
    // The storage's store count before any frame, to compare once all frames are drawn.
    UINT storesBefore = static_cast<gl::GlVertexBuffer*>(vertices.Get())->Storage()->stores;
    for (const auto& f : frames) {
        ASSERT_EQ(device->Clear(CLEAR_TARGET, 0xFF000000, 1.0f, 0), S_OK);
        WriteQuad(0, f.x0, f.x1, f.color, LOCK_DISCARD);
        ASSERT_EQ(device->DrawPrimitive(PT_TRIANGLELIST, 0, 2), S_OK);
        const Image image = ReadTarget();
        // Every fourth column of row 32 is checked. A column counts as inside when it lies in [x0,
        // x1), matching the quad's pixel span.
        for (UINT x = 0; x < Width; x += 4) {
            const bool inside = x >= f.x0 && x < f.x1;
            EXPECT_EQ(image.At(x, 32) & 0xFFFFFF, inside ? f.color & 0xFFFFFF : 0u) << "x " << x << " of the quad at " << f.x0;
        }
    }
    // Every discard went into a new store.
    EXPECT_EQ(static_cast<gl::GlVertexBuffer*>(vertices.Get())->Storage()->stores, storesBefore + 3);
}

TEST_F(GlDynamicBufferTest, NoOverwriteAddsBesideWhatPendingDrawsRead) {
    ASSERT_EQ(device->Clear(CLEAR_TARGET, 0xFF000000, 1.0f, 0), S_OK);
    WriteQuad(0, 0, 32, 0xFFFF0000, LOCK_DISCARD);
    // This draw reads slot 0 before slot 1 is written. The next draw starts at vertex 6, which is
    // slot 1.
    ASSERT_EQ(device->DrawPrimitive(PT_TRIANGLELIST, 0, 2), S_OK);
    WriteQuad(1, 32, 64, 0xFF0000FF, LOCK_NOOVERWRITE);
    ASSERT_EQ(device->DrawPrimitive(PT_TRIANGLELIST, 6, 2), S_OK);
    // With no clear between the two draws, both halves must show: red from the first draw and blue
    // from the second.
    const Image image = ReadTarget();
    EXPECT_EQ(image.At(8, 32) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(image.At(40, 32) & 0xFFFFFF, 0x0000FFu);
    // Both quads are in the buffer as written.
    void* data = nullptr;
    ASSERT_EQ(vertices->Lock(0, 0, &data, LOCK_READONLY), S_OK);
    ScreenVertex second{};
    // Vertex 6 is the first vertex of the slot 1 quad, so its x0 of 32 and its blue colour are
    // expected.
    std::memcpy(&second, static_cast<char*>(data) + 6 * sizeof(ScreenVertex), sizeof second);
    EXPECT_EQ(second.x, 32.0f);
    EXPECT_EQ(second.color, 0xFF0000FFu);
    ASSERT_EQ(vertices->Unlock(), S_OK);
}

}  // namespace
}  // namespace gfx::test
