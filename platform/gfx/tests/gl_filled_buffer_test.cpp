// Buffers made with their contents on the GL device: what a draw reads from them is what was
// given, and a fill over a buffer reaches the next draw, whatever pool and lock they take.
#include <array>
#include <cstdint>
#include <span>

#include "gfx/filled_buffer.h"
#include "gl_fixture.h"

namespace gfx::test {
namespace {

// Two triangles, 0-1-2 and 0-2-3, over the four corners that Square returns.
constexpr std::array<std::uint16_t, 6> kQuadIndices{0, 1, 2, 0, 2, 3};

// A square over pixels [16, 48) x [16, 48), clockwise on the screen.
std::array<ScreenVertex, 4> Square(DWORD color) {
    // Top left, top right, bottom right, bottom left.
    return {{{16, 16, 0.5f, 1, color, 0, 0}, {48, 16, 0.5f, 1, color, 1, 0}, {48, 48, 0.5f, 1, color, 1, 1}, {16, 48, 0.5f, 1, color, 0, 1}}};
}

TEST_F(GlTest, FilledBuffersDrawWhatTheyWereGivenAndWhatIsFilledOverThem) {
    struct Case {
        const char* name;
        DWORD usage;
        Pool pool;
        DWORD lockFlags;
    };
    // Each case's lock flags are used both when the buffers are created and when the buffer is
    // filled over.
    const Case cases[] = {
        {"managed", USAGE_WRITEONLY, POOL_MANAGED, 0},
        {"default pool", 0, POOL_DEFAULT, 0},
        {"dynamic", USAGE_DYNAMIC | USAGE_WRITEONLY, POOL_DEFAULT, LOCK_DISCARD},
    };
    ASSERT_EQ(device->SetTextureStageState(0, TSS_COLOROP, TOP_SELECTARG1), S_OK);
    ASSERT_EQ(device->SetTextureStageState(0, TSS_COLORARG1, TA_DIFFUSE), S_OK);
    for (const Case& c : cases) {
        Ref<VertexBuffer> vertices;
        Ref<IndexBuffer> indices;
        const auto red = Square(0xFFFF0000);
        // std::as_bytes views the array's raw bytes, so the buffer receives the vertices exactly
        // as laid out.
        ASSERT_EQ(CreateFilledVertexBuffer(*device, std::as_bytes(std::span(red)), c.usage, ScreenFvf, c.pool, &vertices, c.lockFlags), S_OK)
            << c.name;
        ASSERT_EQ(CreateFilledIndexBuffer(*device, std::as_bytes(std::span(kQuadIndices)), c.usage, FMT_INDEX16, c.pool, &indices, c.lockFlags),
                  S_OK)
            << c.name;
        ASSERT_EQ(device->SetFVF(ScreenFvf), S_OK);
        ASSERT_EQ(device->SetStreamSource(0, vertices, 0, sizeof(ScreenVertex)), S_OK);
        ASSERT_EQ(device->SetIndices(indices), S_OK);

        const auto expectSquareIn = [&](DWORD color) {
            ASSERT_EQ(device->Clear(CLEAR_TARGET, 0xFF000000, 1.0f, 0), S_OK);
            // Four vertices from index 0 and two triangles from the start of the index buffer.
            ASSERT_EQ(device->DrawIndexedPrimitive(PT_TRIANGLELIST, 0, 0, 4, 0, 2), S_OK) << c.name;
            const Image image = ReadTarget();
            EXPECT_EQ(image.At(32, 32) & 0xFFFFFF, color & 0xFFFFFF) << c.name;
            EXPECT_EQ(image.At(8, 8) & 0xFFFFFF, 0u) << c.name;
            // Exactly 32 x 32 = 1024 pixels are expected, so the square fills [16, 48) in both
            // axes and nothing beyond it.
            EXPECT_EQ(image.CountNot(0), 32 * 32) << c.name;
        };
        expectSquareIn(0xFFFF0000);
        const auto green = Square(0xFF00FF00);
        // The same buffer is filled over with the same flags, and the next draw must show green.
        ASSERT_EQ(FillBuffer(*vertices, std::as_bytes(std::span(green)), c.lockFlags), S_OK) << c.name;
        expectSquareIn(0xFF00FF00);
    }
}

}  // namespace
}  // namespace gfx::test
