// Rasterisation on the GL device: points, blending, fill and cull modes, indexed draws,
// buffers, scenes and presenting.
#include <epoxy/gl.h>

#include <cstdint>
#include <cstring>

#include "gl_fixture.h"

namespace gfx::test {
namespace {

// If no pixel is found the box stays inverted, with left and top at UINT32_MAX and right and
// bottom at 0.
struct Box {
    UINT left = UINT32_MAX, top = UINT32_MAX, right = 0, bottom = 0;  // right and bottom exclusive
};

// Finds the smallest box around every pixel whose RGB differs from the background, ignoring alpha:
// a single changed pixel at (5, 7) gives left 5, top 7, right 6, bottom 8.
Box Bounds(const Image& image, std::uint32_t background) {
    Box b;
    for (UINT y = 0; y < image.height; ++y)
        for (UINT x = 0; x < image.width; ++x)
            if ((image.At(x, y) & 0xFFFFFF) != (background & 0xFFFFFF)) {
                b.left = std::min(b.left, x);
                b.top = std::min(b.top, y);
                b.right = std::max(b.right, x + 1);
                b.bottom = std::max(b.bottom, y + 1);
            }
    return b;
}

TEST_F(GlTest, AdditivePointSpriteOfSizeSCoversSBySPixels) {
    // Top half of the sprite picture red, bottom half blue.
    Ref<Texture> sprite = MakeTexture(8, 8, [](UINT, UINT y) { return y < 4 ? 0xFF800000u : 0xFF000080u; });
    device->SetTexture(0, sprite);
    device->SetTextureStageState(0, TSS_COLOROP, TOP_SELECTARG1);
    device->SetTextureStageState(0, TSS_COLORARG1, TA_TEXTURE);
    // Alpha is not used: blending ONE, ONE adds the texel colour to the target as it stands.
    device->SetTextureStageState(0, TSS_ALPHAOP, TOP_DISABLE);
    device->SetRenderState(RS_ALPHABLENDENABLE, 1);
    device->SetRenderState(RS_SRCBLEND, BLEND_ONE);
    device->SetRenderState(RS_DESTBLEND, BLEND_ONE);
    device->SetRenderState(RS_POINTSPRITEENABLE, 1);
    device->SetFVF(FVF_XYZRHW);
    // Even sizes centred on the pixel corner (32, 32) cover whole pixels: size 4 covers columns
    // and rows 30 to 33, exactly 16 pixels, and size 20 covers 22 to 41.
    for (UINT size : {4u, 8u, 20u}) {
        device->Clear(CLEAR_TARGET, 0xFF202020, 1.0f, 0);
        // The point size is a float passed as its bit pattern in the DWORD state.
        device->SetRenderState(RS_POINTSIZE, FloatBits(static_cast<float>(size)));
        const float point[4] = {32, 32, 0.5f, 1};
        ASSERT_EQ(device->DrawPrimitiveUP(PT_POINTLIST, 1, point, sizeof(point)), S_OK);
        const Image image = ReadTarget();
        EXPECT_EQ(image.CountNot(0x202020), static_cast<int>(size * size)) << "size " << size;
        const Box b = Bounds(image, 0x202020);
        EXPECT_EQ(b.left, 32 - size / 2);
        EXPECT_EQ(b.right, 32 + size / 2);
        EXPECT_EQ(b.top, 32 - size / 2);
        EXPECT_EQ(b.bottom, 32 + size / 2);
        EXPECT_EQ(image.At(32, b.top) & 0xFFFFFF, 0xA02020u) << "top of the sprite shows the top of the picture, added";
        // The bottom row has blue 0x80 added to the grey clear, giving 0x2020A0.
        EXPECT_EQ(image.At(32, b.bottom - 1) & 0xFFFFFF, 0x2020A0u);
    }
}

TEST_F(GlTest, SourceAlphaBlendingMixesByAlpha) {
    device->SetTextureStageState(0, TSS_COLOROP, TOP_SELECTARG1);
    device->SetTextureStageState(0, TSS_COLORARG1, TA_DIFFUSE);
    device->SetTextureStageState(0, TSS_ALPHAOP, TOP_SELECTARG1);
    device->SetTextureStageState(0, TSS_ALPHAARG1, TA_DIFFUSE);
    // Source alpha 0x80 is about 0.502, so red becomes 255 × 0.502, about 128, and the blue clear
    // keeps 255 × 0.498, about 127.
    device->SetRenderState(RS_SRCBLEND, BLEND_SRCALPHA);
    device->SetRenderState(RS_DESTBLEND, BLEND_INVSRCALPHA);

    device->Clear(CLEAR_TARGET, 0xFF0000FF, 1.0f, 0);
    device->SetRenderState(RS_ALPHABLENDENABLE, 1);
    DrawQuad(0, 0, Width, Height, 0x80FF0000);
    std::uint32_t p = ReadTarget().At(10, 10);
    EXPECT_NEAR(Red(p), 128, 1);
    EXPECT_NEAR(Blue(p), 127, 1);
    EXPECT_EQ(Green(p), 0);

    device->Clear(CLEAR_TARGET, 0xFF0000FF, 1.0f, 0);
    // With blending off, the same colour simply replaces the target and its alpha has no effect.
    device->SetRenderState(RS_ALPHABLENDENABLE, 0);
    DrawQuad(0, 0, Width, Height, 0x80FF0000);
    EXPECT_EQ(ReadTarget().At(10, 10) & 0xFFFFFF, 0xFF0000u);
}

TEST_F(GlTest, WireframeDrawsEdgesOnly) {
    device->Clear(CLEAR_TARGET, 0xFF000000, 1.0f, 0);
    device->SetRenderState(RS_FILLMODE, FILL_WIREFRAME);
    // The quad's edges run from 8 to 56, with the shared diagonal from (8, 8) to (56, 56); pixels
    // (40, 20) and (20, 40) are inside it but off every edge.
    DrawQuad(8, 8, 56, 56);
    Image image = ReadTarget();
    EXPECT_EQ(image.At(40, 20) & 0xFFFFFF, 0u);  // inside, off the diagonal
    EXPECT_EQ(image.At(20, 40) & 0xFFFFFF, 0u);
    // Either row 7 or row 8 is accepted, since a line on the boundary may land on either side of
    // it.
    EXPECT_TRUE(image.At(32, 7) != 0xFF000000 || image.At(32, 8) != 0xFF000000) << "top edge";
    EXPECT_TRUE(image.At(7, 32) != 0xFF000000 || image.At(8, 32) != 0xFF000000) << "left edge";
    // Four edges and the diagonal of about 48 pixels each give about 240, inside the accepted
    // range of 160 to 300.
    EXPECT_GT(image.CountNot(0), 4 * 40);
    EXPECT_LT(image.CountNot(0), 6 * 50);

    device->Clear(CLEAR_TARGET, 0xFF000000, 1.0f, 0);
    device->SetRenderState(RS_FILLMODE, FILL_SOLID);
    DrawQuad(8, 8, 56, 56);
    // Filled, [8, 56) in both directions is 48 × 48 = 2304 pixels.
    EXPECT_EQ(ReadTarget().CountNot(0), 48 * 48);
}

TEST_F(GlTest, CullModeDropsTrianglesByTheirWindingOnScreen) {
    struct V {
        float x, y, z, w;
        DWORD color;
    };
    // Left: clockwise on screen (right, then down-left). Right: the same turned counter-clockwise.
    const float left[3][2] = {{4, 4}, {28, 4}, {4, 28}};
    const float right[3][2] = {{36, 4}, {36, 28}, {60, 4}};
    struct Case {
        DWORD cull;
        bool clockwiseDrawn, counterClockwiseDrawn;
    };
    // CULL_CCW drops counter-clockwise triangles and CULL_CW drops clockwise ones; culling off
    // keeps both.
    const Case cases[] = {{CULL_NONE, true, true}, {CULL_CCW, true, false}, {CULL_CW, false, true}};
    device->SetRenderState(RS_LIGHTING, 0);
    for (bool transformed : {false, true}) {
        // Both ways to the screen: pixels directly, or clip space through identity transforms.
        V tris[6];
        for (int i = 0; i < 6; ++i) {
            const float* p = i < 3 ? left[i] : right[i - 3];
            // Pixel to clip space is x = 2p/64 - 1 and y = 1 - 2p/64, so (4, 4) becomes (-0.875,
            // 0.875). The flip of y keeps the winding on screen the same. w is read only as rhw,
            // in the pixel form.
            tris[i] = transformed ? V{2 * p[0] / Width - 1, 1 - 2 * p[1] / Height, 0.5f, 0, 0xFFFFFFFF}
                                  : V{p[0], p[1], 0.5f, 1, 0xFFFFFFFF};
        }
        device->SetFVF(transformed ? FVF_XYZ | FVF_DIFFUSE : FVF_XYZRHW | FVF_DIFFUSE);
        // XYZ with a colour is 16 bytes and XYZRHW with a colour is 20.
        const UINT stride = transformed ? 16 : 20;
        std::vector<char> packed(6 * stride);
        for (int i = 0; i < 6; ++i) {
            // Position goes first and colour in the last 4 bytes of each vertex, with rhw between
            // them only in the pixel form.
            std::memcpy(&packed[i * stride], &tris[i], 12);
            std::memcpy(&packed[i * stride + stride - 4], &tris[i].color, 4);
            if (!transformed) std::memcpy(&packed[i * stride + 12], &tris[i].w, 4);
        }
        for (const Case& c : cases) {
            device->Clear(CLEAR_TARGET, 0xFF000000, 1.0f, 0);
            device->SetRenderState(RS_CULLMODE, c.cull);
            ASSERT_EQ(device->DrawPrimitiveUP(PT_TRIANGLELIST, 2, packed.data(), stride), S_OK);
            const Image image = ReadTarget();
            // (8, 8) lies in the left triangle and (40, 8) in the right one; the whole pixel,
            // alpha included, is compared with the black clear.
            EXPECT_EQ(image.At(8, 8) != 0xFF000000, c.clockwiseDrawn) << "cull " << c.cull << " transformed " << transformed;
            EXPECT_EQ(image.At(40, 8) != 0xFF000000, c.counterClockwiseDrawn) << "cull " << c.cull << " transformed " << transformed;
        }
    }
}

TEST_F(GlTest, IndexedDrawsWith16And32BitIndicesAndABaseVertex) {
    struct V {
        float x, y, z, rhw;
        DWORD color;
    };
    // Vertices 0 to 3 form a red square over 0..16 and vertices 4 to 7 a green one over 32..48.
    const V vertices[8] = {
        // decoys a draw that ignores the base vertex would show
        {0, 0, 0.5f, 1, 0xFFFF0000}, {16, 0, 0.5f, 1, 0xFFFF0000}, {16, 16, 0.5f, 1, 0xFFFF0000}, {0, 16, 0.5f, 1, 0xFFFF0000},
        {32, 32, 0.5f, 1, 0xFF00FF00}, {48, 32, 0.5f, 1, 0xFF00FF00}, {48, 48, 0.5f, 1, 0xFF00FF00}, {32, 48, 0.5f, 1, 0xFF00FF00},
    };
    // The first three indices are skipped by the start index; they would reach past the buffer.
    const std::uint32_t indices[9] = {7, 7, 7, 0, 1, 2, 0, 2, 3};
    Ref<VertexBuffer> vb;
    ASSERT_EQ(device->CreateVertexBuffer(sizeof(vertices), 0, FVF_XYZRHW | FVF_DIFFUSE, POOL_DEFAULT, &vb), S_OK);
    void* data = nullptr;
    // Offset 0 with size 0 locks the whole buffer.
    ASSERT_EQ(vb->Lock(0, 0, &data, 0), S_OK);
    std::memcpy(data, vertices, sizeof(vertices));
    ASSERT_EQ(vb->Unlock(), S_OK);

    for (Format format : {FMT_INDEX16, FMT_INDEX32}) {
        const UINT size = format == FMT_INDEX32 ? 4 : 2;
        Ref<IndexBuffer> ib;
        ASSERT_EQ(device->CreateIndexBuffer(9 * size, 0, format, POOL_DEFAULT, &ib), S_OK);
        ASSERT_EQ(ib->Lock(0, 0, &data, 0), S_OK);
        for (int i = 0; i < 9; ++i) {
            // The 16-bit form stores the truncated value, and every index here fits in it.
            const std::uint16_t small = static_cast<std::uint16_t>(indices[i]);
            std::memcpy(static_cast<char*>(data) + i * size, size == 4 ? static_cast<const void*>(&indices[i]) : &small, size);
        }
        ASSERT_EQ(ib->Unlock(), S_OK);

        device->Clear(CLEAR_TARGET, 0xFF000000, 1.0f, 0);
        device->SetFVF(FVF_XYZRHW | FVF_DIFFUSE);
        device->SetStreamSource(0, vb, 0, sizeof(V));
        device->SetIndices(ib);
        // Base vertex 4, start index 3 and 2 triangles: indices 0,1,2 and 0,2,3 plus 4 draw
        // vertices 4,5,6 and 4,6,7, the green square of 16 × 16 pixels. Index 7 plus 4 would be
        // vertex 11, so the skipped entries must stay unread.
        ASSERT_EQ(device->DrawIndexedPrimitive(PT_TRIANGLELIST, 4, 0, 4, 3, 2), S_OK) << "format " << format;
        const Image image = ReadTarget();
        EXPECT_EQ(image.At(40, 40), 0xFF00FF00u) << "format " << format;
        // The decoy pixel at (8, 8) stays black, so the base vertex was applied.
        EXPECT_EQ(image.At(8, 8), 0xFF000000u) << "format " << format;
        EXPECT_EQ(image.CountNot(0), 16 * 16) << "format " << format;

        // Base vertex 5 would map index 3 to vertex 8, one past the eight vertices.
        EXPECT_EQ(device->DrawIndexedPrimitive(PT_TRIANGLELIST, 5, 0, 4, 3, 2), ERR_INVALIDCALL) << "index 3 + 5 is past the buffer";
        EXPECT_EQ(device->DrawIndexedPrimitive(PT_TRIANGLELIST, -1, 0, 4, 3, 2), ERR_INVALIDCALL) << "index 0 - 1";
        // Start index 4 plus 6 indices needs 10 entries, one more than the nine present.
        EXPECT_EQ(device->DrawIndexedPrimitive(PT_TRIANGLELIST, 4, 0, 4, 4, 2), ERR_INVALIDCALL) << "indices past the end";
    }
}

TEST_F(GlTest, BufferLocksAndDrawsStayInsideTheBuffer) {
    Ref<VertexBuffer> vb;
    // Three vertices of 20 bytes each make 60 bytes.
    ASSERT_EQ(device->CreateVertexBuffer(3 * 20, 0, FVF_XYZRHW | FVF_DIFFUSE, POOL_DEFAULT, &vb), S_OK);
    void* whole = nullptr;
    void* part = nullptr;
    ASSERT_EQ(vb->Lock(0, 0, &whole, 0), S_OK);
    ASSERT_EQ(vb->Lock(20, 0, &part, 0), S_OK);  // nested locks are allowed
    EXPECT_EQ(static_cast<char*>(part) - static_cast<char*>(whole), 20);
    EXPECT_EQ(vb->Unlock(), S_OK);
    EXPECT_EQ(vb->Unlock(), S_OK);
    // Each lock needs its own unlock, so a third unlock with no lock open is refused.
    EXPECT_EQ(vb->Unlock(), ERR_INVALIDCALL);
    // 40 + 24 = 64 runs past the 60-byte end, and offset 61 starts beyond it.
    EXPECT_EQ(vb->Lock(40, 24, &part, 0), ERR_INVALIDCALL);
    EXPECT_EQ(vb->Lock(61, 0, &part, 0), ERR_INVALIDCALL);

    device->SetFVF(FVF_XYZRHW | FVF_DIFFUSE);
    device->SetStreamSource(0, vb, 0, 20);
    // One triangle from vertex 0 uses vertices 0 to 2, exactly the 60 bytes; starting at vertex 1
    // would need 80.
    EXPECT_EQ(device->DrawPrimitive(PT_TRIANGLELIST, 0, 1), S_OK);
    EXPECT_EQ(device->DrawPrimitive(PT_TRIANGLELIST, 1, 1), ERR_INVALIDCALL);
    // A 4-byte stream offset moves the same triangle's end to 64 bytes.
    device->SetStreamSource(0, vb, 4, 20);
    EXPECT_EQ(device->DrawPrimitive(PT_TRIANGLELIST, 0, 1), ERR_INVALIDCALL);
    device->SetStreamSource(0, nullptr, 0, 0);
    EXPECT_EQ(device->DrawPrimitive(PT_TRIANGLELIST, 0, 1), ERR_INVALIDCALL);
    const float tooShort[4] = {};
    // XYZRHW with a colour is 20 bytes, so a stride of 16 is refused.
    EXPECT_EQ(device->DrawPrimitiveUP(PT_POINTLIST, 1, tooShort, 16), ERR_INVALIDCALL) << "stride below the vertex size";
}

TEST_F(GlTest, ScenesDoNotNest) {
    ASSERT_EQ(device->EndScene(), S_OK);  // the one the fixture began
    EXPECT_EQ(device->EndScene(), ERR_INVALIDCALL);
    EXPECT_EQ(device->BeginScene(), S_OK);
    // A second BeginScene while one is open is refused, as is EndScene with no scene open.
    EXPECT_EQ(device->BeginScene(), ERR_INVALIDCALL);
    EXPECT_EQ(device->EndScene(), S_OK);
    EXPECT_EQ(device->EndScene(), ERR_INVALIDCALL);
}

TEST_F(GlTest, PresentPutsTheTopRowBelowTheMarginAndDrawingSurvivesTheOverlay) {
    device->Clear(CLEAR_TARGET, 0xFF0000FF, 1.0f, 0);
    // Red over picture rows 0 to 3 and blue below them.
    DrawQuad(0, 0, Width, 4, 0xFFFF0000);
    constexpr int Margin = 10;
    device->SetTopMargin(Margin);
    int calls = 0;
    std::uint32_t belowMargin = 0, fourRowsLower = 0, inMargin = 0;
    device->SetOverlay([&] {
        ++calls;
        // GL counts window rows from the bottom: the picture's row 0 is Margin rows from the top.
        const GLint top = static_cast<GLint>(Height) - Margin - 1;
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        // With Height 64, top = 64 - 10 - 1 = 53 is picture row 0 and reads red. 53 - 4 is picture
        // row 4 and reads blue. 53 + 2 is window row 8 from the top, inside the margin, and is
        // expected black.
        glReadPixels(5, top, 1, 1, GL_BGRA, GL_UNSIGNED_BYTE, &belowMargin);
        glReadPixels(5, top - 4, 1, 1, GL_BGRA, GL_UNSIGNED_BYTE, &fourRowsLower);
        glReadPixels(5, top + 2, 1, 1, GL_BGRA, GL_UNSIGNED_BYTE, &inMargin);
        // What a menu bar might leave behind.
        glEnable(GL_SCISSOR_TEST);
        // Each of these settings would spoil later drawing if it stayed in place: a 1 × 1 scissor,
        // masked colour writes, blending to zero, outline-only polygons, another clip convention
        // and other bindings. The draw after Present checks that none of them remain.
        glScissor(0, 0, 1, 1);
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        glEnable(GL_BLEND);
        glBlendFunc(GL_ZERO, GL_ZERO);
        glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
        glClipControl(GL_LOWER_LEFT, GL_NEGATIVE_ONE_TO_ONE);
        glBindVertexArray(0);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    });
    EXPECT_EQ(device->Present(), ERR_INVALIDCALL) << "a frame is shown after its scene ends";
    ASSERT_EQ(device->EndScene(), S_OK);
    ASSERT_EQ(device->Present(), S_OK);
    // The overlay ran once during the one successful Present, and its reads show the picture
    // already placed below the margin.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(belowMargin & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(fourRowsLower & 0xFFFFFF, 0x0000FFu);
    EXPECT_EQ(inMargin & 0xFFFFFF, 0u);

    // A new scene is needed before drawing again, since the fixture's scene was ended for Present.
    ASSERT_EQ(device->BeginScene(), S_OK);
    device->Clear(CLEAR_TARGET, 0xFF000000, 1.0f, 0);
    DrawQuad(0, 0, Width, 8, 0xFF00FF00);
    const Image image = ReadTarget();
    // 64 × 8 = 512 green pixels and an opaque green (0, 0) show that the overlay's scissor, mask
    // and blend did not affect this draw.
    EXPECT_EQ(image.CountNot(0), static_cast<int>(Width * 8));
    EXPECT_EQ(image.At(0, 0), 0xFF00FF00u);
}

}  // namespace
}  // namespace gfx::test
