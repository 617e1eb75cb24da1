// The flag's media-texture operations on devices in memory: the texture it makes, the
// frames it copies (both pixel formats, a larger texture, samples it must refuse), the
// surface it loads with a colour key, and a copy racing a new texture.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "flag_test_support.h"
#include "gfx/recording_device.h"
#include "host/presenter.h"

namespace {

using flag_test::pattern;

// Every message the flag writes to stderr starts with this title, so the tests look for title and
// text together.
std::string said_with_title(const std::string& text) { return std::string("DirectShow CaptureTex9 Sample: ") + text; }

// --- CopyMediaSample ---------------------------------------------------------------------------

struct copy_case {
    // Names the instantiated test, through the name generator at the end of the instantiation.
    const char* name;
    bool create = true;  // CreateTexture(320, 240, format) first
    gfx::Format format = gfx::FMT_A8R8G8B8;
    bool power_of_two = false;  // on a device that makes the texture 512 x 256
    // 960 bytes is 320 pixels of 3 bytes each, a row with no padding.
    long pitch = 960;
    long missing = 0;  // bytes the sample lacks of what its rows span
    gfx::HRESULT expected = gfx::S_OK;
};

// Each copy_case in the instantiation below becomes one run of the test.
class FlagCopy : public testing::TestWithParam<copy_case> {};

TEST_P(FlagCopy, CopiesTheRowsItHasRoomForAndRefusesWhatItCannotReadSafely) {
    const copy_case& c = GetParam();
    // Both devices are built on every run; only the one the case picks is attached and used.
    flag_test::power_of_two_device enlarging;
    gfx::MemoryDevice plain;
    gfx::Device& device = c.power_of_two ? static_cast<gfx::Device&>(enlarging) : plain;
    host::presenter host;
    host.attach(&device, 800, 600);
    object_flag flag;
    ASSERT_EQ(flag.init(&device), gfx::S_OK);

    // Every texel starts as this value, so any the copy did not write stay recognisable.
    constexpr std::uint32_t untouched = 0x5A5A5A5A;
    if (c.create) {
        ASSERT_EQ(flag.CreateTexture(320, 240, c.format), gfx::S_OK);
        flag_test::fill(flag.video_texture, untouched);
        EXPECT_EQ(flag.video_width, 320u);
        EXPECT_EQ(flag.video_height, 240u);
        EXPECT_EQ(flag.tex_format, c.format);
        // On the enlarging device a 320 × 240 request becomes 512 × 256, while the video sizes
        // keep the frame's.
        EXPECT_EQ(flag.tex_width, c.power_of_two ? 512u : 320u);
        EXPECT_EQ(flag.tex_height, c.power_of_two ? 256u : 240u);
    }
    // The bytes from the first row's start to the last row's end: pitch 1024 gives 239 × 1024 +
    // 960 = 245696, pitch 960 exactly 230400; a negative pitch still gets a whole packed frame, so
    // only its sign can cause the refusal.
    const long span = c.pitch < 0 ? 960 * 240 : 239 * c.pitch + 960;
    // The sample holds that span less the bytes the case takes away; one_byte_short has 230399.
    flag_test::frame_sample sample(320, 240, c.pitch, static_cast<size_t>(span - c.missing));
    EXPECT_EQ(flag.CopyMediaSample(&sample, c.pitch), c.expected);
    // With no texture made, the copy is refused and neither the texture nor the one for the host
    // appears.
    if (!c.create) {
        EXPECT_FALSE(flag.video_texture);
        EXPECT_FALSE(flag.media_texture());
        return;
    }

    const auto got = flag_test::texels(flag.video_texture);
    const bool copied = gfx::Succeeded(c.expected);
    // The texture for the host exists only after a copy succeeds.
    EXPECT_EQ(static_cast<bool>(flag.media_texture()), copied);
    for (gfx::UINT y = 0; y < flag.tex_height; ++y)
        for (gfx::UINT x = 0; x < flag.tex_width; ++x) {
            // In 16-bit textures each texel is read as 16 bits, so an untouched one reads 0x5A5A.
            std::uint32_t want = c.format == gfx::FMT_A1R5G5B5 ? untouched & 0xFFFF : untouched;
            // Only the 320 × 240 corner holds the frame; the rest of a 512 × 256 texture keeps its
            // fill.
            if (copied && x < 320 && y < 240) {
                // Pure red, for example, becomes 0xFFFF0000 in 32 bits and 0x8000 | 31 << 10 =
                // 0xFC00 in 16 bits.
                const auto p = pattern(static_cast<int>(x), static_cast<int>(y));
                // 32 bits: the bytes blue, green, red, opaque alpha; 16 bits: the alpha bit and
                // the top five bits of red, green and blue.
                want = c.format == gfx::FMT_A1R5G5B5
                           ? 0x8000u | (p.r >> 3u) << 10 | (p.g >> 3u) << 5 | p.b >> 3u
                           : 0xFF000000u | std::uint32_t{p.r} << 16 | std::uint32_t{p.g} << 8 | p.b;
            }
            // texels returns rows tex_width texels long, top row first.
            const std::uint32_t have = got[y * flag.tex_width + x];
            if (have != want) {
                ADD_FAILURE() << "texel " << x << "," << y << " is " << std::hex << have << ", not " << want;
                // Stopping at the first wrong texel keeps a failure to one message.
                return;
            }
        }
}

// padded_rows_short is refused though only 2 bytes short: the span leaves out the last row's
// padding, so the missing bytes fall in pixels the copy would read.
INSTANTIATE_TEST_SUITE_P(
    Samples, FlagCopy,
    testing::Values(copy_case{.name = "before_any_texture", .create = false, .expected = gfx::E_UNEXPECTED},
                    copy_case{.name = "a8r8g8b8"},
                    copy_case{.name = "a1r5g5b5", .format = gfx::FMT_A1R5G5B5},
                    copy_case{.name = "into_512_by_256", .power_of_two = true},
                    copy_case{.name = "padded_rows", .pitch = 1024},
                    copy_case{.name = "one_byte_short", .missing = 1, .expected = gfx::E_INVALIDARG},
                    copy_case{.name = "padded_rows_short", .pitch = 1024, .missing = 2, .expected = gfx::E_INVALIDARG},
                    copy_case{.name = "negative_pitch", .pitch = -960, .expected = gfx::E_INVALIDARG}),
    [](const testing::TestParamInfo<copy_case>& p) { return std::string(p.param.name); });

// Members die in reverse order: the flag, then the host, then the device.
class FlagMedia : public testing::Test {
protected:
    FlagMedia() { host.attach(&device, 800, 600); }
    gfx::RecordingDevice device;
    host::presenter host;
    object_flag flag;
};

TEST_F(FlagMedia, ANullSampleIsRefused) {
    ASSERT_EQ(flag.init(&device), gfx::S_OK);
    ASSERT_EQ(flag.CreateTexture(4, 4, gfx::FMT_A8R8G8B8), gfx::S_OK);
    // A null sample is refused with E_POINTER even when a texture is ready.
    EXPECT_EQ(flag.CopyMediaSample(nullptr, 12), gfx::E_POINTER);
}

TEST_F(FlagMedia, TheMediaFormatItTakesIsTheOneItCanCopy) {
    // Only 24-bit RGB with a nonzero size is taken, and the format taken is kept for later
    // reading.
    EXPECT_EQ(flag.SetMediaFormat(320, 240, gfx::FMT_R8G8B8), gfx::S_OK);
    const auto taken = flag.accepted_media_format();
    EXPECT_EQ(taken.width, 320u);
    EXPECT_EQ(taken.height, 240u);
    EXPECT_EQ(taken.format, gfx::FMT_R8G8B8);
    // A format with alpha is refused with the code 0x8004022A, which the next test pins to
    // E_TYPE_NOT_ACCEPTED.
    EXPECT_EQ(flag.SetMediaFormat(320, 240, gfx::FMT_A8R8G8B8), gfx::E_TYPE_NOT_ACCEPTED);
    EXPECT_EQ(flag.SetMediaFormat(0, 240, gfx::FMT_R8G8B8), gfx::E_TYPE_NOT_ACCEPTED);
    EXPECT_EQ(flag.accepted_media_format().width, 320u);  // a refusal changes nothing
}

TEST_F(FlagMedia, ASecondTextureReplacesTheFirstAndItsSizes) {
    ASSERT_EQ(flag.init(&device), gfx::S_OK);
    ASSERT_EQ(flag.CreateTexture(64, 32, gfx::FMT_A8R8G8B8), gfx::S_OK);
    // This reference of the test's own keeps the first texture alive to inspect after it is
    // replaced.
    gfx::Ref<gfx::Texture> first = flag.video_texture;
    ASSERT_EQ(flag.CreateTexture(16, 8, gfx::FMT_A1R5G5B5), gfx::S_OK);
    EXPECT_NE(flag.video_texture.Get(), first.Get());
    // A count of 1 shows the flag released its reference when the second texture replaced it.
    EXPECT_EQ(first->RefCount(), 1u);  // only ours is left
    EXPECT_EQ(flag.tex_width, 16u);
    EXPECT_EQ(flag.tex_height, 8u);
    EXPECT_EQ(flag.tex_format, gfx::FMT_A1R5G5B5);
    const auto made = device.CallsTo("CreateTexture");
    ASSERT_EQ(made.size(), 2u);
    // The plain recording device makes the texture at the size asked, one level, usage 0, in the
    // managed pool.
    EXPECT_EQ(made[1].args, (std::vector<std::string>{"16", "8", "1", "0", "FMT_A1R5G5B5", "POOL_MANAGED", "&"}));
}

TEST_F(FlagMedia, ATextureItCannotUseIsSaidAndRefused) {
    struct failure {
        const char* name;
        const char* fail_op;  // made to fail on the device, or null
        gfx::Format format;
        gfx::HRESULT expected;
        const char* message;
    };
    const failure cases[] = {
        {"kept_x8r8g8b8", nullptr, gfx::FMT_X8R8G8B8, gfx::E_TYPE_NOT_ACCEPTED, "Texture has a format we can't handle. Format = 0x16"},
        {"not_made", "CreateTexture", gfx::FMT_A8R8G8B8, gfx::E_OUTOFMEMORY, "Failed to create IDirect3DTexture9."},
        {"no_description", "TextureGetLevelDesc", gfx::FMT_A8R8G8B8, gfx::E_OUTOFMEMORY,
         "Failed to get level description of IDirect3DTexture9."},
    };
    EXPECT_EQ(gfx::E_TYPE_NOT_ACCEPTED, static_cast<gfx::HRESULT>(0x8004022Au));

    // Before init there is no device to make it on.
    testing::internal::CaptureStderr();
    // Without init the flag has no device, so it refuses with E_UNEXPECTED and says so.
    EXPECT_EQ(flag.CreateTexture(320, 240, gfx::FMT_A8R8G8B8), gfx::E_UNEXPECTED);
    EXPECT_NE(testing::internal::GetCapturedStderr().find(
                  said_with_title("Application excountered unexpected error when trying to allocate IDirect3DTexture9.")),
              std::string::npos);

    ASSERT_EQ(flag.init(&device), gfx::S_OK);
    for (const failure& f : cases) {
        SCOPED_TRACE(f.name);
        // Only the named operation fails, and only on its next call.
        if (f.fail_op) device.FailNext(f.fail_op, gfx::E_OUTOFMEMORY);
        testing::internal::CaptureStderr();
        EXPECT_EQ(flag.CreateTexture(320, 240, f.format), f.expected);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find(said_with_title(f.message)), std::string::npos) << said;
        // After every failure the flag is left with no texture and an unknown format.
        EXPECT_FALSE(flag.video_texture);
        EXPECT_EQ(flag.tex_format, gfx::FMT_UNKNOWN);
    }
    // None of them leaked a texture: the strip is all the flag holds.
    EXPECT_EQ(static_cast<gfx::MemoryDevice&>(device.Inner()).LiveObjectCount(), 1u);
}

// --- BltToTexture ------------------------------------------------------------------------------

TEST_F(FlagMedia, ASurfaceIsScaledIntoTheTextureWithOpaqueBlackSeeThrough) {
    ASSERT_EQ(flag.init(&device), gfx::S_OK);
    ASSERT_EQ(flag.CreateTexture(8, 4, gfx::FMT_A8R8G8B8), gfx::S_OK);
    gfx::Ref<gfx::Surface> capture;
    // A 4 × 2 surface in system memory, half the width and height of the 8 × 4 texture.
    ASSERT_EQ(device.CreateOffscreenPlainSurface(4, 2, gfx::FMT_X8R8G8B8, gfx::POOL_SYSTEMMEM, &capture), gfx::S_OK);
    gfx::LockedRect l;
    ASSERT_EQ(capture->LockRect(&l, nullptr, 0), gfx::S_OK);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) {
            const std::uint32_t red = 0x00FF0000, black = 0x00000000;
            // Columns 0 and 1 get red and 2 and 3 black, each row found through the lock's pitch
            // rather than a fixed 16 bytes.
            std::memcpy(static_cast<std::uint8_t*>(l.pBits) + y * l.Pitch + 4 * x, x < 2 ? &red : &black, 4);
        }
    ASSERT_EQ(capture->UnlockRect(), gfx::S_OK);

    // Stretching 4 × 2 into 8 × 4 doubles both sides, and the black pixels come out fully
    // transparent.
    EXPECT_EQ(flag.BltToTexture(capture, 4, 2), gfx::S_OK);
    const auto got = flag_test::texels(flag.video_texture);
    for (int y = 0; y < 4; ++y) {
        const auto at = [&](int x) { return got[static_cast<size_t>(y * 8 + x)]; };
        // Twice as wide: the red half covers the first three columns whole, the black half
        // turned transparent the last three; between them red fades out.
        for (int x = 0; x < 3; ++x) EXPECT_EQ(at(x), 0xFFFF0000u) << x << "," << y;
        for (int x = 5; x < 8; ++x) EXPECT_EQ(at(x), 0x00000000u) << x << "," << y;
        for (int x = 3; x < 5; ++x) {
            EXPECT_GT(at(x) >> 24, 0u) << x;
            EXPECT_LT(at(x) >> 24, 0xFFu) << x;
            // Green and blue stay 0 in the blended columns: only red and its alpha fade.
            EXPECT_EQ(at(x) & 0xFFFF, 0u) << x;
        }
        // Alpha falls from column 3 to column 4, away from the red.
        EXPECT_GT(at(3) >> 24, at(4) >> 24);
    }
    // A successful Blt also gives the host a texture to draw.
    EXPECT_TRUE(flag.media_texture());

    // The width and height given pick the part of the surface to stretch: here all red.
    EXPECT_EQ(flag.BltToTexture(capture, 2, 2), gfx::S_OK);
    // Now every texel, including those that were transparent, is opaque red.
    for (const std::uint32_t texel : flag_test::texels(flag.video_texture)) EXPECT_EQ(texel, 0xFFFF0000u);
}

TEST_F(FlagMedia, ABltItCannotDoIsSaid) {
    ASSERT_EQ(flag.init(&device), gfx::S_OK);
    gfx::Ref<gfx::Surface> capture;
    ASSERT_EQ(device.CreateOffscreenPlainSurface(4, 2, gfx::FMT_X8R8G8B8, gfx::POOL_SYSTEMMEM, &capture), gfx::S_OK);
    // A null surface is refused before the missing texture is noticed.
    EXPECT_EQ(flag.BltToTexture(nullptr, 4, 2), gfx::E_POINTER);

    testing::internal::CaptureStderr();
    EXPECT_EQ(flag.BltToTexture(capture, 4, 2), gfx::E_UNEXPECTED);  // no texture yet
    EXPECT_NE(testing::internal::GetCapturedStderr().find(
                  said_with_title("Application excountered unexpected error when trying to Blt onto texture.")),
              std::string::npos);

    ASSERT_EQ(flag.CreateTexture(8, 4, gfx::FMT_A8R8G8B8), gfx::S_OK);
    testing::internal::CaptureStderr();
    // Asking for 5 columns of a 4-wide surface is refused with ERR_INVALIDCALL, and that code
    // appears in hex in the message.
    EXPECT_EQ(flag.BltToTexture(capture, 5, 2), gfx::ERR_INVALIDCALL);  // wider than the surface
    EXPECT_NE(testing::internal::GetCapturedStderr().find(said_with_title("Cannot Blt onto texture surface. hr = 0x8876086c")),
              std::string::npos);

    device.FailNext("TextureGetSurfaceLevel", gfx::E_OUTOFMEMORY);
    testing::internal::CaptureStderr();
    EXPECT_EQ(flag.BltToTexture(capture, 4, 2), gfx::E_OUTOFMEMORY);
    EXPECT_NE(testing::internal::GetCapturedStderr().find(said_with_title("Cannot get IDirect3DSurface9 interface. hr = 0x8007000e")),
              std::string::npos);
    // None of these Blts succeeded, so there is still no texture for the host.
    EXPECT_FALSE(flag.media_texture());
}

// --- a copy and a new texture on two threads ----------------------------------------------------

TEST(FlagThreads, ACopyNeverMeetsATextureBeingReplaced) {
    gfx::MemoryDevice device;
    host::presenter host;
    host.attach(&device, 800, 600);
    object_flag flag;
    ASSERT_EQ(flag.init(&device), gfx::S_OK);
    ASSERT_EQ(flag.CreateTexture(64, 48, gfx::FMT_A8R8G8B8), gfx::S_OK);

    std::atomic<bool> done{false};
    std::atomic<int> failed{0};
    std::thread media([&] {
        // 64 × 48 packed 24-bit rows: pitch 192 and 9216 bytes, exactly the span the copy reads.
        flag_test::frame_sample sample(64, 48, 64 * 3, 64 * 3 * 48);
        // The media thread copies nonstop until told to stop, counting every refusal.
        while (!done)
            if (gfx::Failed(flag.CopyMediaSample(&sample, 64 * 3))) ++failed;
    });
    // Each new texture is the same size, so every copy has all it needs whichever it meets.
    for (int i = 0; i < 300; ++i) ASSERT_EQ(flag.CreateTexture(64, 48, i % 2 ? gfx::FMT_A1R5G5B5 : gfx::FMT_A8R8G8B8), gfx::S_OK);
    // Stopping and joining before the checks means no copy is still running when they are read.
    done = true;
    media.join();
    EXPECT_EQ(failed, 0);
    // Two live objects means each of the 300 replaced textures was released while copies ran
    // alongside.
    EXPECT_EQ(device.LiveObjectCount(), 2u);  // the strip and the last texture
}

TEST(FlagThreads, TheTextureForTheHostIsAReferenceOfItsOwn) {
    gfx::MemoryDevice device;
    host::presenter host;
    host.attach(&device, 800, 600);
    object_flag flag;
    ASSERT_EQ(flag.init(&device), gfx::S_OK);
    ASSERT_EQ(flag.CreateTexture(4, 4, gfx::FMT_A8R8G8B8), gfx::S_OK);
    flag_test::frame_sample sample(4, 4, 12, 48);
    ASSERT_EQ(flag.CopyMediaSample(&sample, 12), gfx::S_OK);
    // held takes a reference of its own, to the same object as the flag's current texture.
    gfx::Ref<gfx::BaseTexture> held = flag.media_texture();
    ASSERT_EQ(held.Get(), flag.video_texture.Get());
    ASSERT_EQ(flag.CreateTexture(4, 4, gfx::FMT_A8R8G8B8), gfx::S_OK);  // the flag lets go of it
    // A count of 1 is held's own reference, so the old texture outlives its replacement in the
    // flag.
    EXPECT_EQ(held->RefCount(), 1u);                                  // the host still draws it
    EXPECT_NE(held.Get(), flag.video_texture.Get());
    EXPECT_FALSE(flag.media_texture());  // nothing copied into the new one yet
}

}  // namespace
