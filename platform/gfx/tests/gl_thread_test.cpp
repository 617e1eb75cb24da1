// Textures made, written and released on a media thread while the render thread draws: what
// was written shows at the next draw, and GL is never entered off the render thread.
#include <atomic>
#include <cstdint>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "gfx/memory_device.h"
#include "gl_device_impl.h"
#include "gl_fixture.h"

namespace gfx::test {
namespace {

constexpr UINT Size = 8;

// Fills level 0 with `texel(x, y)` through a lock, as a media source does.
void Write(Texture* texture, const std::function<std::uint32_t(UINT x, UINT y)>& texel) {
    LockedRect locked;
    ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), S_OK);
    for (UINT y = 0; y < Size; ++y)
        for (UINT x = 0; x < Size; ++x)
            reinterpret_cast<std::uint32_t*>(static_cast<char*>(locked.pBits) + y * locked.Pitch)[x] = texel(x, y);
    ASSERT_EQ(texture->UnlockRect(0), S_OK);
}

std::uint32_t Checker(UINT x, UINT y) { return (x + y) % 2 ? 0xFF20C040u : 0xFFE01060u; }

class GlThreadTest : public GlTest {
protected:
    // The texture stretched over the target, one 8 x 8 block per texel.
    Image Draw(Texture* texture) {
        EXPECT_EQ(device->SetTexture(0, texture), S_OK);
        ShowTextureOnly();
        DrawQuad(0, 0, Width, Height);
        return ReadTarget();
    }
    // A frame boundary, where the device also deletes what other threads released.
    void NextFrame() {
        ASSERT_EQ(device->EndScene(), S_OK);
        ASSERT_EQ(device->Present(), S_OK);
        ASSERT_EQ(device->BeginScene(), S_OK);
    }
};

TEST_F(GlThreadTest, GlEntriesAreCountedOnlyWhereNoContextIsCurrent) {
    const std::uint64_t before = gl::GlEntriesWithoutContext();
    gl::NoteGlEntry();
    EXPECT_EQ(gl::GlEntriesWithoutContext(), before) << "the render thread has the context";
    std::thread([] { gl::NoteGlEntry(); }).join();
    EXPECT_EQ(gl::GlEntriesWithoutContext(), before + 1);
}

TEST_F(GlThreadTest, TextureWrittenOnAMediaThreadShowsAtTheNextDraw) {
    struct Case {
        const char* name;
        DWORD usage;
        Pool pool;
    };
    const Case cases[] = {{"managed", 0, POOL_MANAGED}, {"system memory", 0, POOL_SYSTEMMEM}, {"dynamic", USAGE_DYNAMIC, POOL_DEFAULT}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::uint64_t before = gl::GlEntriesWithoutContext();
        Ref<Texture> texture;
        std::thread media([&] {
            ASSERT_EQ(device->CreateTexture(Size, Size, 1, c.usage, FMT_A8R8G8B8, c.pool, &texture), S_OK);
            SurfaceDesc desc;
            ASSERT_EQ(texture->GetLevelDesc(0, &desc), S_OK);
            EXPECT_EQ(desc.width, Size);
            EXPECT_EQ(desc.pool, c.pool);
            Write(texture, Checker);
        });
        media.join();
        EXPECT_EQ(gl::GlEntriesWithoutContext(), before) << "GL was entered on the media thread";
        ASSERT_TRUE(texture);
        EXPECT_FALSE(texture->Label().empty());

        const Image image = Draw(texture);
        for (UINT y = 0; y < Size; ++y)
            for (UINT x = 0; x < Size; ++x)
                ASSERT_EQ(image.At(x * 8 + 4, y * 8 + 4) & 0xFFFFFF, Checker(x, y) & 0xFFFFFF) << x << ", " << y;

        // Written again on the media thread while it stays bound: the next draw shows it.
        std::thread([&] { Write(texture, [](UINT, UINT) { return 0xFF3366CCu; }); }).join();
        EXPECT_EQ(Draw(texture).CountNot(0x3366CC), 0);
        EXPECT_EQ(gl::GlEntriesWithoutContext(), before);
        device->SetTexture(0, nullptr);
    }
}

// The render thread draws frame after frame while the media thread writes a new picture
// each time under the scene's own lock: every frame shows one whole picture, never older
// than the last one shown, and the last frame shows the last picture.
TEST_F(GlThreadTest, FramesNeverShowAHalfWrittenPicture) {
    constexpr int Pictures = 40;
    auto picture = [](int n) { return 0xFF000000u | static_cast<std::uint32_t>(n) * 0x060402u; };
    Ref<Texture> texture;
    ASSERT_EQ(device->CreateTexture(Size, Size, 1, 0, FMT_A8R8G8B8, POOL_MANAGED, &texture), S_OK);
    Write(texture, [&](UINT, UINT) { return picture(0); });
    const std::uint64_t before = gl::GlEntriesWithoutContext();

    std::mutex sceneLock;
    std::atomic<bool> done{false};
    auto writeAll = [&] {
        for (int n = 1; n <= Pictures; ++n) {
            const std::lock_guard lock(sceneLock);
            // Row by row, so a torn upload would show two pictures.
            LockedRect locked;
            ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), S_OK);
            for (UINT y = 0; y < Size; ++y) {
                auto* row = reinterpret_cast<std::uint32_t*>(static_cast<char*>(locked.pBits) + y * locked.Pitch);
                for (UINT x = 0; x < Size; ++x) row[x] = picture(n);
                std::this_thread::yield();
            }
            ASSERT_EQ(texture->UnlockRect(0), S_OK);
        }
    };
    std::thread media([&] {
        writeAll();
        done = true;
    });

    int shown = 0;
    auto check = [&] {
        const Image image = Draw(texture);
        const std::uint32_t first = image.At(0, 0);
        ASSERT_EQ(image.CountNot(first), 0) << "a frame shows parts of two pictures";
        int n = 0;
        while (n <= Pictures && (picture(n) & 0xFFFFFF) != (first & 0xFFFFFF)) ++n;
        ASSERT_LE(n, Pictures) << std::hex << "not a picture: 0x" << first;
        ASSERT_GE(n, shown) << "an older picture came back";
        shown = n;
        NextFrame();
    };
    while (!done) check();
    media.join();
    check();
    EXPECT_EQ(shown, Pictures);
    EXPECT_EQ(gl::GlEntriesWithoutContext(), before);
}

TEST_F(GlThreadTest, TextureReleasedOnAMediaThreadIsDeletedByTheRenderThread) {
    Ref<Texture> texture;
    ASSERT_EQ(device->CreateTexture(Size, Size, 1, 0, FMT_A8R8G8B8, POOL_MANAGED, &texture), S_OK);
    Write(texture, Checker);
    EXPECT_EQ(Draw(texture).At(4, 4) & 0xFFFFFF, Checker(0, 0) & 0xFFFFFF);
    ASSERT_EQ(device->SetTexture(0, nullptr), S_OK);
    const GLuint name = static_cast<gl::GlTexture*>(texture.Get())->Storage()->Gpu();
    ASSERT_TRUE(glIsTexture(name));

    const std::uint64_t before = gl::GlEntriesWithoutContext();
    UINT left = 1;
    std::thread media([&] { left = texture.Reset(); });
    media.join();
    EXPECT_EQ(left, 0u) << "the media thread held the last reference";
    EXPECT_EQ(gl::GlEntriesWithoutContext(), before) << "GL was entered on the media thread";
    EXPECT_TRUE(glIsTexture(name)) << "deleted at the next frame, not on the media thread";
    NextFrame();
    EXPECT_FALSE(glIsTexture(name));
}

// Labels and the memory device's count of live objects stay exact when two threads make and
// release textures at once.
TEST_F(GlThreadTest, LabelsAndObjectCountsStayExactAcrossThreads) {
    constexpr int PerThread = 50;
    MemoryDevice memory;
    for (Device* d : {static_cast<Device*>(device.get()), static_cast<Device*>(&memory)}) {
        SCOPED_TRACE(d == &memory ? "memory device" : "GL device");
        const size_t live = memory.LiveObjectCount();
        std::vector<Ref<Texture>> kept[2];
        auto make = [&](std::vector<Ref<Texture>>& into) {
            for (int i = 0; i < PerThread; ++i) {
                Ref<Texture> t;
                ASSERT_EQ(d->CreateTexture(4, 4, 1, 0, FMT_A8R8G8B8, POOL_MANAGED, &t), S_OK);
                if (i % 2) into.push_back(t);  // the others go at once
            }
        };
        std::thread a([&] { make(kept[0]); }), b([&] { make(kept[1]); });
        a.join();
        b.join();
        std::set<std::string> labels;
        for (const auto& list : kept)
            for (const auto& t : list) labels.insert(t->Label());
        EXPECT_EQ(labels.size(), static_cast<size_t>(PerThread)) << "every texture has its own label";
        if (d == &memory) {
            EXPECT_EQ(memory.LiveObjectCount(), live + PerThread);
        }
    }
    EXPECT_EQ(memory.LiveObjectCount(), 0u);
    NextFrame();
}

}  // namespace
}  // namespace gfx::test
