// Images of the memory device: locks, texture levels and their surfaces, render targets.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>

#include "gfx/memory_device.h"

namespace gfx {
namespace {

// Reads one four-byte pixel by stepping whole rows of Pitch bytes and then four bytes a column:
// with a pitch of 80, pixel (3, 2) starts at 2 * 80 + 3 * 4 = 172. memcpy sidesteps alignment and
// aliasing rules on the raw bytes.
std::uint32_t PixelAt(const LockedRect& l, int x, int y) {
    std::uint32_t v;
    std::memcpy(&v, static_cast<const std::byte*>(l.pBits) + y * l.Pitch + x * 4, 4);
    return v;
}

// Writes a pixel at the same address PixelAt reads, so the two only agree while Pitch is taken
// from the same lock.
void SetPixel(const LockedRect& l, int x, int y, std::uint32_t v) {
    std::memcpy(static_cast<std::byte*>(l.pBits) + y * l.Pitch + x * 4, &v, 4);
}

// Uses EXPECT_EQ rather than ASSERT_EQ because gtest's ASSERT macros can only be used in functions
// returning void; the caller gets whatever t holds after the call.
Ref<Texture> MakeTexture(Device& d, UINT w, UINT h, UINT levels, DWORD usage, Pool pool, Format f = FMT_A8R8G8B8) {
    Ref<Texture> t;
    EXPECT_EQ(d.CreateTexture(w, h, levels, usage, f, pool, &t), S_OK);
    return t;
}

TEST(MemoryImages, LockPitchExceedsRowAndKeepsWhatWasWritten) {
    MemoryDevice d;
    auto t = MakeTexture(d, 16, 8, 1, 0, POOL_MANAGED);
    LockedRect l;
    ASSERT_EQ(t->LockRect(0, &l, nullptr, 0), S_OK);
    // A pitch wider than 16 pixels of four bytes means any addressing that uses width * 4 instead
    // of Pitch reads the wrong rows.
    EXPECT_GT(l.Pitch, 16 * 4);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x) SetPixel(l, x, y, 0xFF000000u | static_cast<std::uint32_t>(y * 16 + x));
    ASSERT_EQ(t->UnlockRect(0), S_OK);

    // A read-only lock of the same level must give back every value written under the earlier
    // lock.
    ASSERT_EQ(t->LockRect(0, &l, nullptr, LOCK_READONLY), S_OK);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x) EXPECT_EQ(PixelAt(l, x, y), 0xFF000000u | static_cast<std::uint32_t>(y * 16 + x));
    ASSERT_EQ(t->UnlockRect(0), S_OK);

    // A rectangle lock starts at its corner, with the same pitch.
    const Rect r{3, 2, 5, 4};
    LockedRect part;
    // The rectangle spans left 3 and top 2, so the part's pixel (0, 0) is the full level's (3, 2),
    // holding 2 * 16 + 3 = 35, and part (1, 1) is (4, 3), holding 52.
    ASSERT_EQ(t->LockRect(0, &part, &r, 0), S_OK);
    EXPECT_EQ(part.Pitch, l.Pitch);
    EXPECT_EQ(PixelAt(part, 0, 0), 0xFF000000u | (2 * 16 + 3));
    EXPECT_EQ(PixelAt(part, 1, 1), 0xFF000000u | (3 * 16 + 4));
    EXPECT_EQ(t->UnlockRect(0), S_OK);
}

TEST(MemoryImages, MipLevelsHalveAndLockSeparately) {
    MemoryDevice d;
    // A level count of 0 asks for the whole chain: 64 wide halves to 64, 32, 16, 8, 4, 2, 1, which
    // is seven levels, while the height stops at 1 from the fifth level on.
    auto t = MakeTexture(d, 64, 16, 0, 0, POOL_MANAGED);
    ASSERT_EQ(t->LevelCount(), 7u);  // 64, 32, 16, 8, 4, 2, 1
    SurfaceDesc desc;
    // Level 2 is a quarter of each side: 64 / 4 = 16 and 16 / 4 = 4.
    ASSERT_EQ(t->GetLevelDesc(2, &desc), S_OK);
    EXPECT_EQ(desc.width, 16u);
    EXPECT_EQ(desc.height, 4u);
    ASSERT_EQ(t->GetLevelDesc(6, &desc), S_OK);
    EXPECT_EQ(desc.width, 1u);
    EXPECT_EQ(desc.height, 1u);
    LockedRect a, b;
    // Different levels have their own memory, and each one can be locked while another one is.
    ASSERT_EQ(t->LockRect(0, &a, nullptr, 0), S_OK);
    ASSERT_EQ(t->LockRect(1, &b, nullptr, 0), S_OK);
    EXPECT_NE(a.pBits, b.pBits);
    EXPECT_EQ(t->UnlockRect(1), S_OK);
    EXPECT_EQ(t->UnlockRect(0), S_OK);

    EXPECT_EQ(MakeTexture(d, 256, 256, 1, USAGE_RENDERTARGET | USAGE_AUTOGENMIPMAP, POOL_DEFAULT)->LevelCount(), 1u);
    EXPECT_EQ(MakeTexture(d, 256, 256, 0, USAGE_RENDERTARGET | USAGE_AUTOGENMIPMAP, POOL_DEFAULT)->LevelCount(), 1u);
}

TEST(MemoryImages, LockErrors) {
    MemoryDevice d;
    auto managed = MakeTexture(d, 8, 8, 2, 0, POOL_MANAGED);
    auto dynamic = MakeTexture(d, 8, 8, 1, USAGE_DYNAMIC, POOL_DEFAULT);
    auto plainDefault = MakeTexture(d, 8, 8, 1, 0, POOL_DEFAULT);
    auto target = MakeTexture(d, 8, 8, 1, USAGE_RENDERTARGET, POOL_DEFAULT);
    auto system = MakeTexture(d, 8, 8, 1, 0, POOL_SYSTEMMEM);
    auto scratch = MakeTexture(d, 8, 8, 1, 0, POOL_SCRATCH);
    Ref<VertexBuffer> vb;
    Ref<IndexBuffer> ib;
    ASSERT_EQ(d.CreateVertexBuffer(100, 0, 0, POOL_DEFAULT, &vb), S_OK);
    ASSERT_EQ(d.CreateIndexBuffer(40, 0, FMT_INDEX16, POOL_DEFAULT, &ib), S_OK);
    LockedRect l;
    void* p = nullptr;
    // outside reaches x = 9 on an 8-wide level, and empty has equal left and right, so it has no
    // width.
    const Rect outside{4, 4, 9, 8}, empty{2, 2, 2, 5};

    struct Case {
        const char* what;
        std::function<HRESULT()> call;
        HRESULT expected;
    };
    // The cases run in order and share lock state, so each result depends on the ones before it. A
    // second lock of level 0 fails because "managed" left it locked, and unlocks count
    // one-for-one. Buffers nest their locks instead. For ranges, 60 + 40 ends exactly at the
    // 100-byte end while 60 + 41 runs past it. The index buffer is 40 bytes: 38 + 4 overruns it
    // and 38 + 2 fits.
    const Case cases[] = {
        {"managed", [&] { return managed->LockRect(0, &l, nullptr, 0); }, S_OK},
        {"same level again", [&] { return managed->LockRect(0, &l, nullptr, 0); }, ERR_INVALIDCALL},
        {"other level", [&] { return managed->LockRect(1, &l, nullptr, 0); }, S_OK},
        {"unlock", [&] { return managed->UnlockRect(0); }, S_OK},
        {"unlock again", [&] { return managed->UnlockRect(0); }, ERR_INVALIDCALL},
        {"unlock other level", [&] { return managed->UnlockRect(1); }, S_OK},
        {"level past count", [&] { return managed->LockRect(2, &l, nullptr, 0); }, ERR_INVALIDCALL},
        {"unlock past count", [&] { return managed->UnlockRect(2); }, ERR_INVALIDCALL},
        {"rect outside", [&] { return managed->LockRect(0, &l, &outside, 0); }, ERR_INVALIDCALL},
        {"empty rect", [&] { return managed->LockRect(0, &l, &empty, 0); }, ERR_INVALIDCALL},
        {"no out pointer", [&] { return managed->LockRect(0, nullptr, nullptr, 0); }, ERR_INVALIDCALL},
        {"default dynamic", [&] { return dynamic->LockRect(0, &l, nullptr, 0); }, S_OK},
        {"default static", [&] { return plainDefault->LockRect(0, &l, nullptr, 0); }, ERR_INVALIDCALL},
        {"render target", [&] { return target->LockRect(0, &l, nullptr, 0); }, ERR_INVALIDCALL},
        {"systemmem", [&] { return system->LockRect(0, &l, nullptr, 0); }, S_OK},
        {"scratch", [&] { return scratch->LockRect(0, &l, nullptr, 0); }, S_OK},
        {"vb whole", [&] { return vb->Lock(0, 0, &p, 0); }, S_OK},
        {"vb twice (buffer locks nest)", [&] { return vb->Lock(0, 0, &p, 0); }, S_OK},
        {"vb unlock inner", [&] { return vb->Unlock(); }, S_OK},
        {"vb unlock", [&] { return vb->Unlock(); }, S_OK},
        {"vb unlock again", [&] { return vb->Unlock(); }, ERR_INVALIDCALL},
        {"vb range to the end", [&] { return vb->Lock(60, 40, &p, 0); }, S_OK},
        {"vb unlock range", [&] { return vb->Unlock(); }, S_OK},
        {"vb range past end", [&] { return vb->Lock(60, 41, &p, 0); }, ERR_INVALIDCALL},
        {"vb offset past end", [&] { return vb->Lock(101, 0, &p, 0); }, ERR_INVALIDCALL},
        {"ib range past end", [&] { return ib->Lock(38, 4, &p, 0); }, ERR_INVALIDCALL},
        {"ib inside", [&] { return ib->Lock(38, 2, &p, 0); }, S_OK},
        {"ib unlock", [&] { return ib->Unlock(); }, S_OK},
    };
    // Every case is checked without stopping, and its name is printed on a mismatch so the failing
    // step in the sequence can be found.
    for (const auto& c : cases) EXPECT_EQ(c.call(), c.expected) << c.what;
}

TEST(MemoryImages, BufferBytesSurviveUnlock) {
    MemoryDevice d;
    Ref<VertexBuffer> vb;
    ASSERT_EQ(d.CreateVertexBuffer(64, 0, 0, POOL_DEFAULT, &vb), S_OK);
    void* p = nullptr;
    // A ranged lock returns a pointer into the same store, so bytes written at offset 16 appear at
    // offset 16 of a later whole-buffer lock.
    ASSERT_EQ(vb->Lock(16, 8, &p, 0), S_OK);
    std::memcpy(p, "abcdefgh", 8);
    ASSERT_EQ(vb->Unlock(), S_OK);
    ASSERT_EQ(vb->Lock(0, 0, &p, 0), S_OK);
    EXPECT_EQ(std::memcmp(static_cast<char*>(p) + 16, "abcdefgh", 8), 0);
    EXPECT_EQ(vb->Unlock(), S_OK);
}

TEST(MemoryImages, LevelSurfaceSharesTheLevelAndKeepsTheTexture) {
    MemoryDevice d;
    auto t = MakeTexture(d, 8, 8, 2, 0, POOL_MANAGED);
    Ref<Surface> s, again;
    ASSERT_EQ(t->GetSurfaceLevel(1, &s), S_OK);
    ASSERT_EQ(t->GetSurfaceLevel(1, &again), S_OK);
    // Asking twice for the same level returns the same surface object, not a second view of it.
    EXPECT_EQ(s.Get(), again.Get());
    EXPECT_EQ(s->Desc().width, 4u);
    again.Reset();

    LockedRect l;
    ASSERT_EQ(s->LockRect(&l, nullptr, 0), S_OK);
    SetPixel(l, 3, 3, 0x12345678u);
    // The level is locked through its surface.
    EXPECT_EQ(t->LockRect(1, &l, nullptr, 0), ERR_INVALIDCALL);
    ASSERT_EQ(s->UnlockRect(), S_OK);

    // Dropping our texture reference leaves the surface's own.
    Texture* raw = t.Get();
    // The count of 1 left after dropping our handle is the surface's reference on its texture,
    // which keeps raw usable below.
    EXPECT_EQ(t.Reset(), 1u);
    ASSERT_EQ(raw->LockRect(1, &l, nullptr, 0), S_OK);
    // The pixel written through the surface is found through the texture, since both address one
    // level.
    EXPECT_EQ(PixelAt(l, 3, 3), 0x12345678u);
    ASSERT_EQ(raw->UnlockRect(1), S_OK);
    // Two objects are still alive, the texture and the surface. Releasing the surface takes both
    // down to 0.
    EXPECT_EQ(d.LiveObjectCount(), 2u);
    EXPECT_EQ(s.Reset(), 0u);
    EXPECT_EQ(d.LiveObjectCount(), 0u);
}

TEST(MemoryImages, ClearFillsTheTargetAndGetRenderTargetDataCopiesIt) {
    // The device is built with a 40 x 30 back buffer, so surfaces copied from it must use that
    // size.
    MemoryDevice d(40, 30);
    auto wet = MakeTexture(d, 16, 16, 1, USAGE_RENDERTARGET | USAGE_AUTOGENMIPMAP, POOL_DEFAULT);
    Ref<Surface> wetSurface, back, copy;
    ASSERT_EQ(wet->GetSurfaceLevel(0, &wetSurface), S_OK);
    ASSERT_EQ(d.GetBackBuffer(&back), S_OK);
    ASSERT_EQ(d.CreateOffscreenPlainSurface(16, 16, FMT_A8R8G8B8, POOL_SYSTEMMEM, &copy), S_OK);

    // This blue-on-alpha value is what must remain outside the viewport cleared later.
    ASSERT_EQ(d.Clear(CLEAR_TARGET | CLEAR_ZBUFFER, 0xFF0000FFu, 1.0f, 0), S_OK);  // the back buffer
    ASSERT_EQ(d.SetRenderTarget(0, wetSurface), S_OK);
    ASSERT_EQ(d.Clear(CLEAR_TARGET, 0x80402010u, 1.0f, 0), S_OK);
    ASSERT_EQ(d.GetRenderTargetData(wetSurface, copy), S_OK);
    LockedRect l;
    ASSERT_EQ(copy->LockRect(&l, nullptr, LOCK_READONLY), S_OK);
    EXPECT_EQ(PixelAt(l, 0, 0), 0x80402010u);
    EXPECT_EQ(PixelAt(l, 15, 15), 0x80402010u);
    // Bytes in memory are blue, green, red, alpha.
    EXPECT_EQ(static_cast<const std::uint8_t*>(l.pBits)[0], 0x10);
    EXPECT_EQ(static_cast<const std::uint8_t*>(l.pBits)[3], 0x80);
    ASSERT_EQ(copy->UnlockRect(), S_OK);

    // A clear covers the viewport only.
    const Viewport corner{4, 2, 3, 5, 0, 1};
    ASSERT_EQ(d.SetRenderTarget(0, back), S_OK);
    // SetViewport comes after SetRenderTarget, since choosing a target resets the viewport to that
    // target's size (see the render-target state test).
    ASSERT_EQ(d.SetViewport(&corner), S_OK);
    ASSERT_EQ(d.Clear(CLEAR_TARGET, 0x00FF00u, 1.0f, 0), S_OK);
    Ref<Surface> backCopy;
    // The copy must match the back buffer's size and X8R8G8B8 format and live in system memory, as
    // the refusals below require.
    ASSERT_EQ(d.CreateOffscreenPlainSurface(40, 30, FMT_X8R8G8B8, POOL_SYSTEMMEM, &backCopy), S_OK);
    ASSERT_EQ(d.GetRenderTargetData(back, backCopy), S_OK);
    ASSERT_EQ(backCopy->LockRect(&l, nullptr, LOCK_READONLY), S_OK);
    EXPECT_EQ(PixelAt(l, 4, 2), 0x00FF00u);
    EXPECT_EQ(PixelAt(l, 6, 6), 0x00FF00u);
    EXPECT_EQ(PixelAt(l, 7, 6), 0xFF0000FFu);
    EXPECT_EQ(PixelAt(l, 4, 7), 0xFF0000FFu);
    EXPECT_EQ(PixelAt(l, 3, 2), 0xFF0000FFu);
    ASSERT_EQ(backCopy->UnlockRect(), S_OK);
}

TEST(MemoryImages, GetRenderTargetDataRefusals) {
    MemoryDevice d(40, 30);
    Ref<Surface> back, sys, wrongSize, wrongFormat, defaultPool;
    ASSERT_EQ(d.GetBackBuffer(&back), S_OK);
    ASSERT_EQ(d.CreateOffscreenPlainSurface(40, 30, FMT_X8R8G8B8, POOL_SYSTEMMEM, &sys), S_OK);
    ASSERT_EQ(d.CreateOffscreenPlainSurface(40, 31, FMT_X8R8G8B8, POOL_SYSTEMMEM, &wrongSize), S_OK);
    ASSERT_EQ(d.CreateOffscreenPlainSurface(40, 30, FMT_R5G6B5, POOL_SYSTEMMEM, &wrongFormat), S_OK);
    ASSERT_EQ(d.CreateOffscreenPlainSurface(40, 30, FMT_X8R8G8B8, POOL_DEFAULT, &defaultPool), S_OK);
    // Only the copy matching size, format and system-memory pool is accepted. Each of the other
    // three differs from it in exactly one of these.
    EXPECT_EQ(d.GetRenderTargetData(back, sys), S_OK);
    EXPECT_EQ(d.GetRenderTargetData(back, wrongSize), ERR_INVALIDCALL);
    EXPECT_EQ(d.GetRenderTargetData(back, wrongFormat), ERR_INVALIDCALL);
    EXPECT_EQ(d.GetRenderTargetData(back, defaultPool), ERR_INVALIDCALL);
    EXPECT_EQ(d.GetRenderTargetData(sys, back), ERR_INVALIDCALL);  // the source is no render target
    LockedRect l;
    EXPECT_EQ(back->LockRect(&l, nullptr, 0), ERR_INVALIDCALL);  // the back buffer cannot be locked
}

// The size 8193 is one past the 8192 that the caps report as MaxTextureWidth.
TEST(MemoryImages, CreationRefusals) {
    MemoryDevice d;
    Ref<Texture> t;
    EXPECT_EQ(d.CreateTexture(0, 8, 1, 0, FMT_A8R8G8B8, POOL_MANAGED, &t), ERR_INVALIDCALL);
    EXPECT_EQ(d.CreateTexture(8193, 8, 1, 0, FMT_A8R8G8B8, POOL_MANAGED, &t), ERR_INVALIDCALL);
    // An 8-wide texture has only levels 8, 4, 2 and 1, so asking for 5 levels is refused.
    EXPECT_EQ(d.CreateTexture(8, 8, 5, 0, FMT_A8R8G8B8, POOL_MANAGED, &t), ERR_INVALIDCALL);  // 8 has 4 levels
    EXPECT_EQ(d.CreateTexture(8, 8, 1, USAGE_RENDERTARGET, FMT_A8R8G8B8, POOL_MANAGED, &t), ERR_INVALIDCALL);
    EXPECT_EQ(d.CreateTexture(8, 8, 1, USAGE_DYNAMIC, FMT_A8R8G8B8, POOL_MANAGED, &t), ERR_INVALIDCALL);
    EXPECT_EQ(d.CreateTexture(8, 8, 1, 0, FMT_INDEX16, POOL_MANAGED, &t), ERR_INVALIDCALL);
    EXPECT_EQ(d.CreateTexture(8, 8, 1, 0, FMT_A8R8G8B8, POOL_MANAGED, nullptr), ERR_INVALIDCALL);
    // None of the refused calls leaves an object in t.
    EXPECT_FALSE(t);
    Ref<VertexBuffer> vb;
    EXPECT_EQ(d.CreateVertexBuffer(0, 0, 0, POOL_DEFAULT, &vb), ERR_INVALIDCALL);
    // Three floats of position and three of normal make 24 bytes a vertex, and 20 bytes is not a
    // whole number of them.
    EXPECT_EQ(d.CreateVertexBuffer(20, 0, FVF_XYZ | FVF_NORMAL, POOL_DEFAULT, &vb), ERR_INVALIDCALL);  // 24 a vertex
    Ref<IndexBuffer> ib;
    EXPECT_EQ(d.CreateIndexBuffer(8, 0, FMT_A8R8G8B8, POOL_DEFAULT, &ib), ERR_INVALIDCALL);
    // Failed creations leave no live objects behind.
    EXPECT_EQ(d.LiveObjectCount(), 0u);
}

}  // namespace
}  // namespace gfx
