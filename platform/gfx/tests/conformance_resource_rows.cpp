// Rows of device objects: textures and their locks, cube textures, surfaces and read-back,
// and objects of another device.
#include <cstdint>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <vector>

#include "conformance_table.h"

namespace gfx::conformance {

namespace {

// Builds a row that expects texture creation with these arguments to be refused with
// ERR_INVALIDCALL. Its check requires fx.texture to stay null, so a refusal that still hands out
// an object fails. The lambda captures by value because it runs after this function has returned.
Row TextureRefused(const char* name, UINT width, UINT height, UINT levels, DWORD usage, Format format, Pool pool) {
    return {name, [=](Fixture& fx) { return fx.d.CreateTexture(width, height, levels, usage, format, pool, &fx.texture); },
            ERR_INVALIDCALL, [](Fixture& fx) { EXPECT_FALSE(fx.texture); }};
}

// Does for cube textures what TextureRefused does for textures: creation must give ERR_INVALIDCALL
// and fx.cube must stay null.
Row CubeRefused(const char* name, UINT edge, UINT levels, DWORD usage, Format format, Pool pool) {
    return {name, [=](Fixture& fx) { return fx.d.CreateCubeTexture(edge, levels, usage, format, pool, &fx.cube); }, ERR_INVALIDCALL,
            [](Fixture& fx) { EXPECT_FALSE(fx.cube); }};
}

// A managed A8R8G8B8 cube with no usage flags, for rows that need a valid cube before the call
// they test.
Ref<CubeTexture> MakeCube(Fixture& fx, UINT edge, UINT levels) {
    Ref<CubeTexture> cube;
    EXPECT_EQ(fx.d.CreateCubeTexture(edge, levels, 0, FMT_A8R8G8B8, POOL_MANAGED, &cube), S_OK);
    // EXPECT_EQ only records a failure and carries on. Throwing here ends the row before any
    // caller dereferences a null cube.
    if (!cube) throw std::runtime_error("no cube texture");
    return cube;
}

// The current render target as read back into system memory, 0xAARRGGBB per pixel.
std::vector<std::uint32_t> ReadTarget(Fixture& fx) {
    Ref<Surface> target, copy;
    EXPECT_EQ(fx.d.GetRenderTarget(0, &target), S_OK);
    // The copy uses the system-memory pool and the exact back buffer size. The read-back rows
    // below show that a copy of half the height is refused, and so is one in the scratch pool.
    EXPECT_EQ(fx.d.CreateOffscreenPlainSurface(BackBufferWidth, BackBufferHeight, FMT_A8R8G8B8, POOL_SYSTEMMEM, &copy), S_OK);
    EXPECT_EQ(fx.d.GetRenderTargetData(target, copy), S_OK);
    LockedRect locked;
    // Holds 64 x 64 = 4096 pixels. The cast to size_t makes the multiplication happen in size_t.
    std::vector<std::uint32_t> pixels(static_cast<size_t>(BackBufferWidth) * BackBufferHeight);
    if (Failed(copy->LockRect(&locked, nullptr, LOCK_READONLY))) throw std::runtime_error("cannot lock the copy");
    // Copies one row at a time because Pitch may be larger than width x 4 (the lock rows only
    // require Pitch >= width x 4). Each row copies 64 x 4 = 256 bytes starting at y x Pitch.
    for (UINT y = 0; y < BackBufferHeight; ++y)
        std::memcpy(&pixels[static_cast<size_t>(y) * BackBufferWidth], static_cast<const char*>(locked.pBits) + y * locked.Pitch,
                    BackBufferWidth * 4);
    EXPECT_EQ(copy->UnlockRect(), S_OK);
    return pixels;
}

// An object of the other device, given where this device wants one of its own: refused,
// and `unchanged` still holds.
Row ForeignRefused(const char* name, std::function<HRESULT(Fixture&, Fixture::Foreign&)> call,
                   std::function<void(const DeviceState&)> unchanged = {}) {
    // fx.Other() makes the second device on first use. The check calls `unchanged` with a fresh
    // capture only when one was given, so rows without one check the result code alone.
    return {name, [call](Fixture& fx) { return call(fx, fx.Other()); }, ERR_INVALIDCALL,
            [unchanged](Fixture& fx) {
                if (unchanged) unchanged(fx.Captured());
            }};
}

}  // namespace

std::vector<Row> ResourceRows() {
    return {
        // --- textures ---
        {"TextureOfLevelsZeroGetsTheFullChain",
         [](Fixture& fx) { return fx.d.CreateTexture(64, 32, 0, 0, FMT_A8R8G8B8, POOL_MANAGED, &fx.texture); }, S_OK,
         [](Fixture& fx) {
             // ASSERT stops this check on a null texture before the dereferences below.
             ASSERT_TRUE(fx.texture);
             // With levels 0 the full chain is made. Width 64 halves to 32, 16, 8, 4, 2, 1, which
             // gives 7 levels. Height 32 reaches 1 at level 5 and stays 1 at level 6.
             EXPECT_EQ(fx.texture->LevelCount(), 7u);
             SurfaceDesc desc;
             // Level 1 halves 64 x 32 to 32 x 16.
             EXPECT_EQ(fx.texture->GetLevelDesc(1, &desc), S_OK);
             EXPECT_EQ(desc.width, 32u);
             EXPECT_EQ(desc.height, 16u);
             EXPECT_EQ(desc.format, FMT_A8R8G8B8);
             EXPECT_EQ(fx.texture->GetLevelDesc(6, &desc), S_OK);
             EXPECT_EQ(desc.width, 1u);
             EXPECT_EQ(desc.height, 1u);
             // Level indices run from 0 to 6, so 7 is one past the chain.
             EXPECT_EQ(fx.texture->GetLevelDesc(7, &desc), ERR_INVALIDCALL);
         }},
        TextureRefused("TextureOfMoreLevelsThanTheChainRefused", 64, 32, 8, 0, FMT_A8R8G8B8, POOL_MANAGED),
        TextureRefused("TextureOfZeroWidthRefused", 0, 32, 1, 0, FMT_A8R8G8B8, POOL_MANAGED),
        TextureRefused("TextureLargerThanTheLimitRefused", 8193, 16, 1, 0, FMT_A8R8G8B8, POOL_MANAGED),
        TextureRefused("TextureTargetOutsideTheDefaultPoolRefused", 16, 16, 1, USAGE_RENDERTARGET, FMT_A8R8G8B8, POOL_MANAGED),
        TextureRefused("TextureDynamicAndManagedRefused", 16, 16, 1, USAGE_DYNAMIC, FMT_A8R8G8B8, POOL_MANAGED),
        TextureRefused("TextureAutomaticChainWithLevelsRefused", 16, 16, 2, USAGE_AUTOGENMIPMAP, FMT_A8R8G8B8, POOL_MANAGED),
        TextureRefused("TextureOfADepthFormatRefused", 16, 16, 1, 0, FMT_D24S8, POOL_MANAGED),
        TextureRefused("TextureOfDepthUsageRefused", 16, 16, 1, USAGE_DEPTHSTENCIL, FMT_A8R8G8B8, POOL_DEFAULT),
        // Direct3D 9 devices did not offer 24-bit textures; 24-bit surfaces in memory are fine.
        TextureRefused("TextureOf24BitFormatRefused", 16, 16, 1, 0, FMT_R8G8B8, POOL_MANAGED),
        {"TextureAutomaticChainShowsOneLevel",
         [](Fixture& fx) { return fx.d.CreateTexture(16, 16, 0, USAGE_AUTOGENMIPMAP, FMT_A8R8G8B8, POOL_MANAGED, &fx.texture); }, S_OK,
         [](Fixture& fx) { EXPECT_EQ(fx.texture->LevelCount(), 1u); }},
        {"TextureOfEveryColourFormatAccepted",
         [](Fixture& fx) {
             // On the first failure the row returns that code, so the row's expected S_OK fails
             // and the failing code is reported.
             for (Format f : {FMT_A8R8G8B8, FMT_X8R8G8B8, FMT_R5G6B5, FMT_X1R5G5B5, FMT_A1R5G5B5, FMT_L8}) {
                 Ref<Texture> t;
                 if (HRESULT hr = fx.d.CreateTexture(8, 8, 1, 0, f, POOL_MANAGED, &t); Failed(hr)) return hr;
                 LockedRect locked;
                 if (HRESULT hr = t->LockRect(0, &locked, nullptr, 0); Failed(hr)) return hr;
                 // The pitch must hold 8 pixels of the format. That is 8 bytes for FMT_L8 and 32
                 // bytes for FMT_A8R8G8B8. The streamed format names the failing case.
                 EXPECT_GE(locked.Pitch, static_cast<int>(8 * BytesPerPixel(f))) << "format " << f;
                 // Unlocks inside the loop so that no texture is left locked when `t` goes out of
                 // scope.
                 if (HRESULT hr = t->UnlockRect(0); Failed(hr)) return hr;
             }
             return S_OK;
         },
         S_OK, {}},
        {"TextureLockedTwiceRefused",
         [](Fixture& fx) {
             // MakeTexture's defaults give one managed A8R8G8B8 level.
             fx.texture = fx.MakeTexture(8, 8);
             LockedRect locked;
             // The first lock must succeed. The row returns the result of the second lock.
             EXPECT_EQ(fx.texture->LockRect(0, &locked, nullptr, 0), S_OK);
             return fx.texture->LockRect(0, &locked, nullptr, 0);
         },
         ERR_INVALIDCALL,
         [](Fixture& fx) {
             // The refused second lock must not count as a lock: one unlock succeeds and the next
             // one is refused.
             EXPECT_EQ(fx.texture->UnlockRect(0), S_OK);
             EXPECT_EQ(fx.texture->UnlockRect(0), ERR_INVALIDCALL);
         }},
        {"TextureLevelsLockApart",
         [](Fixture& fx) {
             fx.texture = fx.MakeTexture(8, 8, 2);
             LockedRect top, next;
             // Level 0 stays locked while level 1 is locked. Neither is unlocked in the row.
             EXPECT_EQ(fx.texture->LockRect(0, &top, nullptr, 0), S_OK);
             return fx.texture->LockRect(1, &next, nullptr, 0);
         },
         S_OK, {}},
        {"TextureInTheDefaultPoolLockRefused",
         [](Fixture& fx) {
             // A default-pool texture without USAGE_DYNAMIC. The next row adds that flag and
             // expects the lock to be accepted.
             fx.texture = fx.MakeTexture(8, 8, 1, 0, FMT_A8R8G8B8, POOL_DEFAULT);
             LockedRect locked;
             return fx.texture->LockRect(0, &locked, nullptr, 0);
         },
         ERR_INVALIDCALL, {}},
        {"TextureDynamicInTheDefaultPoolLockAccepted",
         [](Fixture& fx) {
             fx.texture = fx.MakeTexture(8, 8, 1, USAGE_DYNAMIC, FMT_A8R8G8B8, POOL_DEFAULT);
             LockedRect locked;
             return fx.texture->LockRect(0, &locked, nullptr, 0);
         },
         S_OK, {}},
        {"TextureTargetLockRefused",
         [](Fixture& fx) {
             // Target gives level 0 of a render-target texture, and locking it is refused.
             fx.surface = fx.Target(8, 8);
             LockedRect locked;
             return fx.surface->LockRect(&locked, nullptr, 0);
         },
         ERR_INVALIDCALL, {}},
        {"TextureLockOutsideTheLevelRefused",
         [](Fixture& fx) {
             fx.texture = fx.MakeTexture(8, 8, 2);
             LockedRect locked;
             // Level 1 of an 8 x 8 texture is 4 x 4. This rectangle's right edge of 5 goes past
             // that width.
             const Rect r{0, 0, 5, 4};
             return fx.texture->LockRect(1, &locked, &r, 0);
         },
         ERR_INVALIDCALL, {}},
        {"TextureLockOfALevelPastTheChainRefused",
         [](Fixture& fx) {
             fx.texture = fx.MakeTexture(8, 8, 2);
             LockedRect locked;
             // A two-level chain has levels 0 and 1 only.
             return fx.texture->LockRect(2, &locked, nullptr, 0);
         },
         ERR_INVALIDCALL, {}},
        {"TextureLockOfARectStartsAtItsCorner",
         [](Fixture& fx) {
             fx.texture = fx.MakeTexture(8, 8);
             LockedRect whole, part;
             // Locks and unlocks the whole level first to learn the base address and pitch that
             // the partial lock is compared against.
             EXPECT_EQ(fx.texture->LockRect(0, &whole, nullptr, 0), S_OK);
             EXPECT_EQ(fx.texture->UnlockRect(0), S_OK);
             const Rect r{2, 3, 6, 8};
             // The result is kept so that the checks below run before the row returns it.
             const HRESULT hr = fx.texture->LockRect(0, &part, &r, 0);
             EXPECT_EQ(part.Pitch, whole.Pitch);
             // The rectangle starts at column 2 of row 3. That is 3 rows of Pitch bytes plus 2
             // pixels of 4 bytes; with a pitch of 32 bytes the offset is 104.
             EXPECT_EQ(static_cast<char*>(part.pBits) - static_cast<char*>(whole.pBits), 3 * whole.Pitch + 2 * 4);
             return hr;
         },
         S_OK, {}},
        {"TextureLevelSurfaceIsOneObject",
         [](Fixture& fx) {
             // At 16 x 8, level 1 is 8 x 4, which the check below confirms.
             fx.texture = fx.MakeTexture(16, 8, 2);
             Ref<Surface> again;
             // Kept in fx.surface so the check can read its description.
             EXPECT_EQ(fx.texture->GetSurfaceLevel(1, &fx.surface), S_OK);
             const HRESULT hr = fx.texture->GetSurfaceLevel(1, &again);
             // Two requests for the same level must give the same object, compared by pointer.
             EXPECT_EQ(again.Get(), fx.surface.Get());
             return hr;
         },
         S_OK,
         [](Fixture& fx) {
             EXPECT_EQ(fx.surface->Desc().width, 8u);
             EXPECT_EQ(fx.surface->Desc().height, 4u);
             Ref<Surface> past;
             // Level 2 is one past this two-level chain.
             EXPECT_EQ(fx.texture->GetSurfaceLevel(2, &past), ERR_INVALIDCALL);
         }},
        {"TextureOnTheLastStageIsReadBack",
         [](Fixture& fx) {
             fx.texture = fx.MakeTexture(8, 8);
             // MaxTextureStages - 1 is the highest valid stage. The check reads the texture back
             // through Captured and compares it by identity.
             return fx.d.SetTexture(MaxTextureStages - 1, fx.texture);
         },
         S_OK, [](Fixture& fx) { EXPECT_EQ(fx.Captured().textures[MaxTextureStages - 1].Get(), fx.texture.Get()); }},
        {"TexturePastTheStagesRefused", [](Fixture& fx) { return fx.d.SetTexture(MaxTextureStages, fx.MakeTexture(8, 8)); },
         ERR_INVALIDCALL, {}},

        // --- surfaces and read-back ---
        {"PlainSurfaceInTheManagedPoolRefused",
         [](Fixture& fx) { return fx.d.CreateOffscreenPlainSurface(8, 8, FMT_A8R8G8B8, POOL_MANAGED, &fx.surface); }, ERR_INVALIDCALL,
         {}},
        {"PlainSurfaceLockedTwiceRefused",
         [](Fixture& fx) {
             // A system-memory plain surface, which can be locked, unlike the back buffer in the
             // row below.
             EXPECT_EQ(fx.d.CreateOffscreenPlainSurface(8, 8, FMT_A8R8G8B8, POOL_SYSTEMMEM, &fx.surface), S_OK);
             LockedRect locked;
             EXPECT_EQ(fx.surface->LockRect(&locked, nullptr, 0), S_OK);
             // The check unlocks once, releasing the lock that succeeded.
             return fx.surface->LockRect(&locked, nullptr, 0);
         },
         ERR_INVALIDCALL, [](Fixture& fx) { EXPECT_EQ(fx.surface->UnlockRect(), S_OK); }},
        {"PlainSurfaceOf24BitsAccepted",
         [](Fixture& fx) { return fx.d.CreateOffscreenPlainSurface(8, 8, FMT_R8G8B8, POOL_SYSTEMMEM, &fx.surface); }, S_OK, {}},
        {"BackBufferLockRefused",
         [](Fixture& fx) {
             EXPECT_EQ(fx.d.GetBackBuffer(&fx.surface), S_OK);
             LockedRect locked;
             return fx.surface->LockRect(&locked, nullptr, 0);
         },
         ERR_INVALIDCALL, {}},
        {"ReadBackOfADifferentSizeRefused",
         [](Fixture& fx) {
             Ref<Surface> back, copy;
             EXPECT_EQ(fx.d.GetBackBuffer(&back), S_OK);
             // Half the back buffer's height. The pool and format match, so only the size differs
             // from an accepted read-back.
             EXPECT_EQ(fx.d.CreateOffscreenPlainSurface(BackBufferWidth, BackBufferHeight / 2, FMT_A8R8G8B8, POOL_SYSTEMMEM, &copy), S_OK);
             return fx.d.GetRenderTargetData(back, copy);
         },
         ERR_INVALIDCALL, {}},
        {"ReadBackIntoScratchMemoryRefused",
         [](Fixture& fx) {
             Ref<Surface> back, copy;
             EXPECT_EQ(fx.d.GetBackBuffer(&back), S_OK);
             // The right size in the scratch pool. ReadTarget's system-memory copy of the same
             // size is accepted.
             EXPECT_EQ(fx.d.CreateOffscreenPlainSurface(BackBufferWidth, BackBufferHeight, FMT_A8R8G8B8, POOL_SCRATCH, &copy), S_OK);
             return fx.d.GetRenderTargetData(back, copy);
         },
         ERR_INVALIDCALL, {}},
        {"ReadBackOfWhatIsNoTargetRefused",
         [](Fixture& fx) {
             Ref<Surface> from, copy;
             // The source is a plain system-memory surface rather than a render target.
             EXPECT_EQ(fx.d.CreateOffscreenPlainSurface(8, 8, FMT_A8R8G8B8, POOL_SYSTEMMEM, &from), S_OK);
             EXPECT_EQ(fx.d.CreateOffscreenPlainSurface(8, 8, FMT_A8R8G8B8, POOL_SYSTEMMEM, &copy), S_OK);
             return fx.d.GetRenderTargetData(from, copy);
         },
         ERR_INVALIDCALL, {}},
        {"ReadBackIntoALockedSurfaceRefused",
         [](Fixture& fx) {
             Ref<Surface> back;
             EXPECT_EQ(fx.d.GetBackBuffer(&back), S_OK);
             EXPECT_EQ(fx.d.CreateOffscreenPlainSurface(BackBufferWidth, BackBufferHeight, FMT_A8R8G8B8, POOL_SYSTEMMEM, &fx.surface),
                       S_OK);
             LockedRect locked;
             // The destination is left locked while it is read back into.
             EXPECT_EQ(fx.surface->LockRect(&locked, nullptr, 0), S_OK);
             return fx.d.GetRenderTargetData(back, fx.surface);
         },
         ERR_INVALIDCALL, {}},
        // Clear fills the viewport and nothing else, as read back.
        {"ClearFillsTheViewportOnly",
         [](Fixture& fx) {
             // First fills the whole target, because the default viewport covers the back buffer,
             // so that pixels outside the later viewport have a known colour.
             EXPECT_EQ(fx.d.Clear(CLEAR_TARGET, 0xFF102030, 1.0f, 0), S_OK);
             // X 8, Y 16, width 4, height 2 cover columns 8 to 11 and rows 16 and 17.
             const Viewport v{8, 16, 4, 2, 0.0f, 1.0f};
             EXPECT_EQ(fx.d.SetViewport(&v), S_OK);
             return fx.d.Clear(CLEAR_TARGET, 0xFFC0A080, 1.0f, 0);
         },
         S_OK,
         [](Fixture& fx) {
             const std::vector<std::uint32_t> pixels = ReadTarget(fx);
             // Masks off alpha, so only the RGB channels are compared.
             auto at = [&](UINT x, UINT y) { return pixels[static_cast<size_t>(y) * BackBufferWidth + x] & 0xFFFFFF; };
             // (8,16) and (11,17) are the viewport's first and last pixels.
             EXPECT_EQ(at(8, 16), 0xC0A080u);
             EXPECT_EQ(at(11, 17), 0xC0A080u);
             // (12,17) lies just right of the viewport, (8,18) just below, (7,16) just left and
             // (8,15) just above. All of them keep the first clear's colour.
             EXPECT_EQ(at(12, 17), 0x102030u);
             EXPECT_EQ(at(8, 18), 0x102030u);
             EXPECT_EQ(at(7, 16), 0x102030u);
             EXPECT_EQ(at(8, 15), 0x102030u);
         }},

        // --- cube textures ---
        {"CubeOfLevelsZeroGetsTheFullChain",
         [](Fixture& fx) { return fx.d.CreateCubeTexture(16, 0, 0, FMT_A8R8G8B8, POOL_MANAGED, &fx.cube); }, S_OK,
         [](Fixture& fx) {
             // ASSERT stops this check on a null cube before the dereferences below.
             ASSERT_TRUE(fx.cube);
             // An edge of 16 gives 16, 8, 4, 2 and 1, which is 5 levels.
             EXPECT_EQ(fx.cube->LevelCount(), 5u);
             SurfaceDesc desc;
             // Level 2 has an edge of 16 / 4 = 4.
             EXPECT_EQ(fx.cube->GetLevelDesc(2, &desc), S_OK);
             EXPECT_EQ(desc.width, 4u);
             EXPECT_EQ(desc.height, 4u);
             // Levels run from 0 to 4, so 5 is one past the chain.
             EXPECT_EQ(fx.cube->GetLevelDesc(5, &desc), ERR_INVALIDCALL);
         }},
        CubeRefused("CubeOfZeroEdgeRefused", 0, 1, 0, FMT_A8R8G8B8, POOL_MANAGED),
        CubeRefused("CubeOfMoreLevelsThanTheChainRefused", 16, 6, 0, FMT_A8R8G8B8, POOL_MANAGED),
        CubeRefused("CubeTargetOutsideTheDefaultPoolRefused", 16, 1, USAGE_RENDERTARGET, FMT_A8R8G8B8, POOL_MANAGED),
        CubeRefused("CubeOfUnknownFormatRefused", 16, 1, 0, FMT_D16, POOL_MANAGED),
        CubeRefused("CubeLargerThanTheLimitRefused", 8193, 1, 0, FMT_A8R8G8B8, POOL_MANAGED),
        {"CubeFaceLockAccepted",
         [](Fixture& fx) {
             // Level 1 of a 16 cube has an edge of 8, so its pitch must be at least 8 x 4 = 32
             // bytes.
             fx.cube = MakeCube(fx, 16, 2);
             LockedRect locked;
             const HRESULT hr = fx.cube->LockRect(CUBEFACE_NEGATIVE_Z, 1, &locked, nullptr, 0);
             EXPECT_GE(locked.Pitch, 8 * 4);
             return hr;
         },
         S_OK,
         [](Fixture& fx) {
             // The face is still locked from the row. One unlock succeeds and a second one is
             // refused.
             EXPECT_EQ(fx.cube->UnlockRect(CUBEFACE_NEGATIVE_Z, 1), S_OK);
             EXPECT_EQ(fx.cube->UnlockRect(CUBEFACE_NEGATIVE_Z, 1), ERR_INVALIDCALL);
         }},
        {"CubeFacesLockApart",
         [](Fixture& fx) {
             fx.cube = MakeCube(fx, 8, 1);
             LockedRect plus, minus;
             EXPECT_EQ(fx.cube->LockRect(CUBEFACE_POSITIVE_X, 0, &plus, nullptr, 0), S_OK);
             // The positive X face stays locked while the negative X face is locked. The two faces
             // must map to different memory.
             const HRESULT hr = fx.cube->LockRect(CUBEFACE_NEGATIVE_X, 0, &minus, nullptr, 0);
             EXPECT_NE(plus.pBits, minus.pBits);
             return hr;
         },
         S_OK, {}},
        {"CubeFaceOutOfRangeRefused",
         [](Fixture& fx) {
             fx.cube = MakeCube(fx, 8, 1);
             LockedRect locked;
             // CubeFaceCount cast to a face is one past the last valid face.
             return fx.cube->LockRect(static_cast<CubeFace>(CubeFaceCount), 0, &locked, nullptr, 0);
         },
         ERR_INVALIDCALL, {}},
        {"CubeUnlockOfAFaceOutOfRangeRefused",
         [](Fixture& fx) { return MakeCube(fx, 8, 1)->UnlockRect(static_cast<CubeFace>(CubeFaceCount), 0); }, ERR_INVALIDCALL, {}},
        {"CubeLockOfALevelPastTheChainRefused",
         [](Fixture& fx) {
             LockedRect locked;
             // A two-level cube has levels 0 and 1, so level 2 is refused on any face.
             return MakeCube(fx, 8, 2)->LockRect(CUBEFACE_POSITIVE_Y, 2, &locked, nullptr, 0);
         },
         ERR_INVALIDCALL, {}},
        {"CubeOnAStageIsReadBack",
         [](Fixture& fx) {
             fx.cube = MakeCube(fx, 8, 1);
             // Stage 1 takes a cube as well as a plain texture. The check compares by identity
             // what Captured reports.
             return fx.d.SetTexture(1, fx.cube);
         },
         S_OK, [](Fixture& fx) { EXPECT_EQ(fx.Captured().textures[1].Get(), fx.cube.Get()); }},

        // --- objects of another device ---
        ForeignRefused("ForeignTextureOnAStageRefused", [](Fixture& fx, Fixture::Foreign& f) { return fx.d.SetTexture(0, f.texture); },
                       [](const DeviceState& s) { EXPECT_FALSE(s.textures[0]); }),
        ForeignRefused("ForeignStreamRefused",
                       [](Fixture& fx, Fixture::Foreign& f) { return fx.d.SetStreamSource(0, f.vertices, 0, 12); },
                       [](const DeviceState& s) { EXPECT_FALSE(s.streams[0].buffer); }),
        ForeignRefused("ForeignIndicesRefused", [](Fixture& fx, Fixture::Foreign& f) { return fx.d.SetIndices(f.indices); },
                       [](const DeviceState& s) { EXPECT_FALSE(s.indices); }),
        ForeignRefused("ForeignDeclarationRefused",
                       [](Fixture& fx, Fixture::Foreign& f) { return fx.d.SetVertexDeclaration(f.declaration); },
                       [](const DeviceState& s) { EXPECT_FALSE(s.declaration); }),
        ForeignRefused("ForeignProgramRefused", [](Fixture& fx, Fixture::Foreign& f) { return fx.d.SetFragmentProgram(f.program); },
                       [](const DeviceState& s) { EXPECT_FALSE(s.fragmentProgram); }),
        ForeignRefused("ForeignRenderTargetRefused", [](Fixture& fx, Fixture::Foreign& f) { return fx.d.SetRenderTarget(0, f.target); },
                       [](const DeviceState& s) { EXPECT_EQ(s.viewport.Width, BackBufferWidth); }),
        ForeignRefused("ForeignBufferLockRefused",
                       [](Fixture& fx, Fixture::Foreign& f) {
                           void* data = nullptr;
                           // Goes through the device's own lock entry point with the other
                           // device's buffer.
                           return fx.d.VertexBufferLock(f.vertices, 0, 0, &data, 0);
                       }),
        ForeignRefused("ForeignTextureLockRefused",
                       [](Fixture& fx, Fixture::Foreign& f) {
                           LockedRect locked;
                           // Uses the device-level lock, handing it the other device's texture.
                           return fx.d.TextureLockRect(f.texture, 0, &locked, nullptr, 0);
                       }),
        ForeignRefused("ForeignReadBackDestinationRefused",
                       [](Fixture& fx, Fixture::Foreign& f) {
                           Ref<Surface> back;
                           EXPECT_EQ(fx.d.GetBackBuffer(&back), S_OK);
                           // The destination is the other device's system-memory surface of the
                           // back buffer's size. Only the owning device differs from an accepted
                           // read-back.
                           return fx.d.GetRenderTargetData(back, f.plain);
                       }),
        ForeignRefused("ForeignProgramParameterRefused",
                       [](Fixture& fx, Fixture::Foreign& f) {
                           const float tint[4] = {1, 1, 1, 1};
                           // The parameter handle comes from the other device's program.
                           return fx.d.SetProgramFloats(f.program->GetParameter("Tint"), tint);
                       }),
        ForeignRefused("ForeignTextureOfAProgramRefused",
                       [](Fixture& fx, Fixture::Foreign& f) {
                           // The parameter belongs to this device's program, while the texture
                           // belongs to the other device.
                           return fx.d.SetProgramTexture(fx.Parameters().GetParameter("Picture"), f.texture);
                       }),
        // A block holding another device's texture is refused before any of it is applied,
        // though its other states would have been fine.
        {"ForeignStateBlockRefusedBeforeAnythingChanges",
         [](Fixture& fx) {
             // Makes the second device before the snapshot below, so that creating it cannot fall
             // between the snapshot and the refused apply.
             fx.Other();
             // Sets culling and a texture on stage 1 so the state differs from the block to be
             // applied. That block has culling off and a texture on stage 0.
             EXPECT_EQ(fx.d.SetRenderState(RS_CULLMODE, CULL_CW), S_OK);
             EXPECT_EQ(fx.d.SetTexture(1, fx.MakeTexture(8, 8)), S_OK);
             // This snapshot is what ExpectSameState compares against, field by field and with
             // objects compared by identity.
             fx.state = fx.Captured();
             return fx.d.ApplyState(&fx.Other().state);
         },
         ERR_INVALIDCALL, [](Fixture& fx) { ExpectSameState(fx.Captured(), fx.state); }},
    };
}

}  // namespace gfx::conformance
