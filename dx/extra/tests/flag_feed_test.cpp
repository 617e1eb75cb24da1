// The host's live video feeding the shown flag through its media-texture operations, from
// a media thread, on a device in memory: the order of the calls, the thread they come on,
// the pixels that arrive, the texture the flag is then drawn with, and a scene that
// refuses.
#include <gtest/gtest.h>

#include <stb_image_write.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "flag_test_support.h"
#include "host/presenter.h"

namespace {

// The flag, noting which of its media operations ran, in which order and on which thread,
// and what texture each render was given.
class watched_flag : public object_flag {
public:
    HRESULT SetMediaFormat(UINT w, UINT h, gfx::Format f) override {
        note("SetMediaFormat");
        return object_flag::SetMediaFormat(w, h, f);
    }
    HRESULT CreateTexture(UINT w, UINT h, gfx::Format f) override {
        note(_inits > 0 ? "CreateTexture" : "CreateTexture before init");
        return object_flag::CreateTexture(w, h, f);
    }
    HRESULT CopyMediaSample(media_sample* s, long pitch) override {
        note("CopyMediaSample");
        return object_flag::CopyMediaSample(s, pitch);
    }
    HRESULT render(gfx::Device* d, gfx::BaseTexture* t) override {
        const std::lock_guard guard(watch);
        rendered_with = t;
        return object_flag::render(d, t);
    }

    std::mutex watch;
    std::vector<std::string> calls;
    std::vector<std::thread::id> threads;
    gfx::BaseTexture* rendered_with = nullptr;

private:
    void note(const char* what) {
        const std::lock_guard guard(watch);
        // Frame after frame of copies count as one entry.
        const bool again = std::string_view(what) == "CopyMediaSample" && !calls.empty() && calls.back() == what;
        if (!again) calls.emplace_back(what);
        threads.push_back(std::this_thread::get_id());
    }
};

// A scene that shows no media: the base refuses every operation.
class plain_scene : public dxscene {
public:
    HRESULT SetMediaFormat(UINT w, UINT h, gfx::Format f) override {
        ++asked;
        return dxscene::SetMediaFormat(w, h, f);
    }
    HRESULT CreateTexture(UINT w, UINT h, gfx::Format f) override {
        ++asked;
        return dxscene::CreateTexture(w, h, f);
    }
    HRESULT CopyMediaSample(media_sample* s, long pitch) override {
        ++asked;
        return dxscene::CopyMediaSample(s, pitch);
    }
    std::atomic<int> asked{0};
};

class FlagFeed : public testing::Test {
protected:
    FlagFeed() { host.attach(&device, 800, 600); }
    ~FlagFeed() override {
        host.show(nullptr);
        host::presenter::set_video({});
        std::filesystem::remove(picture);
    }
    // Frames until `done` holds, while the media thread works in real time; false if that
    // takes unreasonably long.
    template <class F>
    bool frames_until(F done) {
        for (int i = 0; i < 1000; ++i) {
            host.advance(0.04);
            if (gfx::Failed(host.frame())) return false;
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    gfx::MemoryDevice device;
    host::presenter host;
    std::string picture = (std::filesystem::temp_directory_path() / ("flag-feed-" + std::to_string(::getpid()) + ".png")).string();
};

TEST_F(FlagFeed, APictureFileReachesTheFlagsTextureFromAMediaThreadAndTheFlagIsDrawnWithIt) {
    // A picture of the size the live video delivers, so its pixels arrive as they are.
    std::vector<std::uint8_t> rgb(320 * 240 * 3);
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 320; ++x) {
            const auto p = flag_test::pattern(x, y);
            std::uint8_t* at = &rgb[static_cast<size_t>(y * 320 + x) * 3];
            at[0] = p.r;
            at[1] = p.g;
            at[2] = p.b;
        }
    ASSERT_NE(stbi_write_png(picture.c_str(), 320, 240, 3, rgb.data(), 320 * 3), 0);
    host::presenter::set_video({"", picture});

    watched_flag flag;
    host.show(&flag);
    ASSERT_TRUE(frames_until([&] { return static_cast<bool>(flag.media_texture()); }));
    // One more frame draws the flag with what it was fed.
    host.advance(0.04);
    ASSERT_EQ(host.frame(), gfx::S_OK);
    gfx::Ref<gfx::BaseTexture> fed = flag.media_texture();
    host.show(nullptr);  // the media thread has left the flag when this returns

    EXPECT_EQ(flag.rendered_with, fed.Get());
    ASSERT_GE(flag.calls.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(flag.calls.begin(), flag.calls.begin() + 3),
              (std::vector<std::string>{"SetMediaFormat", "CreateTexture", "CopyMediaSample"}));
    for (const std::thread::id& t : flag.threads) EXPECT_NE(t, std::this_thread::get_id());
    const auto taken = flag.accepted_media_format();
    EXPECT_EQ(taken.width, 320u);
    EXPECT_EQ(taken.height, 240u);
    EXPECT_EQ(taken.format, gfx::FMT_R8G8B8);
    EXPECT_EQ(flag.tex_format, gfx::FMT_A8R8G8B8);

    const auto got = flag_test::texels(flag.video_texture);
    ASSERT_EQ(got.size(), 320u * 240u);
    int wrong = 0;
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 320; ++x) {
            const auto p = flag_test::pattern(x, y);
            const std::uint32_t want = 0xFF000000u | std::uint32_t{p.r} << 16 | std::uint32_t{p.g} << 8 | p.b;
            if (got[static_cast<size_t>(y * 320 + x)] != want && wrong++ < 5)
                ADD_FAILURE() << "texel " << x << "," << y << " is " << std::hex << got[static_cast<size_t>(y * 320 + x)] << ", not " << want;
        }
    EXPECT_EQ(wrong, 0);

    // Once off the screen, the flag hears nothing more.
    const size_t heard = flag.threads.size();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(flag.threads.size(), heard);
}

TEST_F(FlagFeed, TheMovingTestPictureKeepsArrivingFrameAfterFrame) {
    host::presenter::set_video({"", ""});  // no camera, no file: the generated test picture
    watched_flag flag;
    host.show(&flag);
    ASSERT_TRUE(frames_until([&] { return static_cast<bool>(flag.media_texture()); }));
    std::vector<std::uint32_t> first;
    {
        const std::lock_guard guard(flag.lock);
        first = flag_test::texels(flag.video_texture);
    }
    ASSERT_TRUE(frames_until([&] {
        const std::lock_guard guard(flag.lock);
        return flag_test::texels(flag.video_texture) != first;
    }));
    host.show(nullptr);
    for (const std::uint32_t texel : first) ASSERT_EQ(texel >> 24, 0xFFu);
    const std::set<std::uint32_t> colours(first.begin(), first.end());
    EXPECT_GT(colours.size(), 4u);  // bars, not a blank
}

TEST_F(FlagFeed, ASceneThatRefusesTheFormatIsAskedNothingMore) {
    host::presenter::set_video({"", ""});
    plain_scene scene;
    host.show(&scene);
    for (int i = 0; i < 20; ++i) {
        host.advance(0.04);
        ASSERT_EQ(host.frame(), gfx::S_OK);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    host.show(nullptr);
    EXPECT_EQ(scene.asked, 1);
}

TEST_F(FlagFeed, AnInputSetInPlaceOfTheLiveVideoFeedsNothing) {
    gfx::Ref<gfx::Texture> input;
    ASSERT_EQ(device.CreateTexture(4, 4, 1, 0, gfx::FMT_A8R8G8B8, gfx::POOL_MANAGED, &input), gfx::S_OK);
    dxscene::_captures(0, input.Get());
    watched_flag flag;
    host.show(&flag);
    for (int i = 0; i < 10; ++i) ASSERT_EQ(host.frame(), gfx::S_OK);
    host.show(nullptr);
    EXPECT_TRUE(flag.calls.empty());
    EXPECT_EQ(flag.rendered_with, input.Get());
    host.detach();  // forgets the input
}

}  // namespace
