// Pictures made into device textures on the in-memory device.
#include <gtest/gtest.h>

#include <memory>

#include "gfx/memory_device.h"
#include "gfx/recording_device.h"
#include "texture/c_exception.h"
#include "texture/d3d_texture.h"
#include "texture_fixtures.h"

namespace {

using fixtures::Numbered;
using fixtures::Picture;

// Texel (x, y) of level 0 of a locked texture: B, G, R, A.
const unsigned char* Texel(const gfx::LockedRect& locked, int x, int y) {
    // Row y starts Pitch bytes after row y - 1, not width * 4 bytes; e.g. with a pitch of 32,
    // texel (2, 1) starts at byte 32 + 8 = 40.
    return static_cast<const unsigned char*>(locked.pBits) + y * locked.Pitch + x * 4;
}

// Locks level 0 and compares every texel with the picture, with red and blue swapped because the
// texture holds B, G, R, A.
void ExpectTexels(gfx::Texture& texture, const Picture& p) {
    gfx::LockedRect locked;
    ASSERT_TRUE(gfx::Succeeded(texture.LockRect(0, &locked, nullptr, 0)));
    // The memory device pads its rows: a writer that ignores the pitch shows up below.
    ASSERT_GT(locked.Pitch, p.width * 4);
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) {
            const unsigned char* t = Texel(locked, x, y);
            const unsigned char* px = p.At(x, y);
            // Byte 0 of the texel is blue, which is channel 2 of the picture.
            EXPECT_EQ(t[0], px[2]) << x << "," << y;
            EXPECT_EQ(t[1], px[1]) << x << "," << y;
            EXPECT_EQ(t[2], px[0]) << x << "," << y;
            // A picture of three channels has no alpha of its own, so its texels must come out
            // opaque.
            EXPECT_EQ(t[3], p.channels == 4 ? px[3] : 255) << x << "," << y;
        }
    }
    // The lock taken above is released here so that later calls on the texture can lock it again.
    texture.UnlockRect(0);
}

}  // namespace

TEST(CreateD3DTexture, HoldsThePixelsAsBgraWithThePitchHonoured) {
    // Pictures of three and of four channels must both give the same A8R8G8B8 format.
    for (int channels : {3, 4}) {
        SCOPED_TRACE(channels);
        gfx::MemoryDevice device;
        Picture p = Numbered(5, 3, channels);
        // The fourth argument says whether the pixels carry alpha.
        const Texture image("picture", p.width, p.height, channels == 4, p.pixels.data());
        const gfx::Ref<gfx::Texture> texture = CreateD3DTexture(device, image);
        ASSERT_TRUE(texture);
        EXPECT_EQ(texture->Desc().width, 5u);
        EXPECT_EQ(texture->Desc().height, 3u);
        // The texture must be a single level in the managed pool with no usage flags.
        EXPECT_EQ(texture->Desc().format, gfx::FMT_A8R8G8B8);
        EXPECT_EQ(texture->Desc().pool, gfx::POOL_MANAGED);
        EXPECT_EQ(texture->Desc().usage, 0u);
        EXPECT_EQ(texture->LevelCount(), 1u);
        ExpectTexels(*texture, p);
    }
}

// RecordingDevice counts calls by name: one creation, one lock and one unlock are expected.
TEST(CreateD3DTexture, LocksOnceAndUnlocks) {
    gfx::RecordingDevice device;
    Picture p = Numbered(2, 2, 3);
    const Texture image("picture", 2, 2, false, p.pixels.data());
    const gfx::Ref<gfx::Texture> texture = CreateD3DTexture(device, image);
    EXPECT_EQ(device.Count("CreateTexture"), 1u);
    EXPECT_EQ(device.Count("TextureLockRect"), 1u);
    EXPECT_EQ(device.Count("TextureUnlockRect"), 1u);
}

TEST(CreateD3DTexture, RefusedTextureThrowsTheLibrarysMessage) {
    gfx::RecordingDevice device;
    // FailNext makes the next CreateTexture call return E_OUTOFMEMORY, which must become a
    // CException with this message.
    device.FailNext("CreateTexture", gfx::E_OUTOFMEMORY);
    Picture p = Numbered(2, 2, 3);
    const Texture image("picture", 2, 2, false, p.pixels.data());
    try {
        CreateD3DTexture(device, image);
        FAIL() << "no exception";
    } catch (const CException& e) {
        EXPECT_STREQ(e.Message(), "Unable to create D3D texture !");
    }
    // Once creation has failed, no lock is attempted.
    EXPECT_EQ(device.Count("TextureLockRect"), 0u);
}

TEST(CreateD3DTexture, FailedLockThrowsInsteadOfWritingNowhere) {
    gfx::RecordingDevice device;
    // The lock fails here, so CreateD3DTexture must throw instead of writing pixels through a
    // pointer it never got.
    device.FailNext("TextureLockRect", gfx::ERR_INVALIDCALL);
    Picture p = Numbered(2, 2, 3);
    const Texture image("picture", 2, 2, false, p.pixels.data());
    try {
        CreateD3DTexture(device, image);
        FAIL() << "no exception";
    } catch (const CException& e) {
        EXPECT_STREQ(e.Message(), "Unable to lock D3D texture !");
    }
}

TEST(CreateD3DTexture, PictureWithoutPixelsIsRefusedBeforeTheDevice) {
    gfx::RecordingDevice device;
    // A default Texture has no pixels, and it must be refused before the device is asked for
    // anything.
    const Texture empty;
    EXPECT_THROW(CreateD3DTexture(device, empty), CException);
    EXPECT_EQ(device.Count("CreateTexture"), 0u);
}

TEST(LoadD3DTexture, LoadsTheFileIntoATexture) {
    fixtures::TempDir dir;
    const Picture p = Numbered(3, 2, 4);
    const std::string path = dir.Path("pic.tga");
    fixtures::WriteFile(path, fixtures::EncodeTga(p, 0));
    gfx::MemoryDevice device;
    // Holds the loader's log lines so they stay out of the test output.
    fixtures::CerrCapture quiet;
    const gfx::Ref<gfx::Texture> texture = LoadD3DTexture(device, path);
    ASSERT_TRUE(texture);
    ExpectTexels(*texture, p);

    // The same call throws CException when the file does not exist.
    EXPECT_THROW(LoadD3DTexture(device, dir.Path("missing.tga")), CException);
}
