// The host's ready-made scenes: picture series and slide shows, text pages, the satelite's
// options, the video scene and the camera buffer.
#include <gtest/gtest.h>

#include <stb_image_write.h>

#include <chrono>
#include <filesystem>
#include <thread>
#include <vector>

#include "gfx/memory_device.h"
#include "gfx/recording_device.h"
#include "host/dxtext.h"
#include "host/image.h"
#include "host/loc.h"
#include "host/presenter.h"
#include "host/satelite.h"
#include "host/slides.h"
#include "host/video.h"
#include "probe_scene.h"

namespace {

namespace fs = std::filesystem;

// The file name is the prefix, a slash, the stem, then first plus index and the extension; index 7
// with first 1 gives img0 + 8 = img08.jpg, and "jpg" and ".jpg" both end in ".jpg".
TEST(Image, ASeriesNamesItsFilesFromPrefixIndexAndExtension) {
    image series("\\tavo\\present\\imm-intro", "img0", 1, 8, "jpg");
    EXPECT_EQ(series.picture_count(), 8);
    EXPECT_EQ(series.current_file(), "\\tavo\\present\\imm-intro/img01.jpg");
    series.index(7);
    EXPECT_EQ(series.current_file(), "\\tavo\\present\\imm-intro/img08.jpg");
    image storm("\\tavo\\present\\pictures\\storm", "storm", 1, 19, ".jpg");
    storm.index(18);
    EXPECT_EQ(storm.current_file(), "\\tavo\\present\\pictures\\storm/storm19.jpg");
    // Without a path there are no pictures, the file name is empty and stepping stays at 0.
    image none(nullptr);
    EXPECT_EQ(none.picture_count(), 0);
    EXPECT_EQ(none.current_file(), "");
    EXPECT_EQ(none.next(0), 0);
}

TEST(Image, NextGoesRoundOnlyWithRepeatAndIndexStaysInTheSeries) {
    slides show("d:\\tavo\\present\\vez", "img0", 1, 4, "jpg");
    // With _repeat set, the series wraps: next(-1) from 0 goes to the last picture (3 of 4), and
    // next(0) from 3 goes back to 0.
    show._repeat = 1;
    EXPECT_EQ(show.next(-1), 3);
    EXPECT_EQ(show.next(0), 0);
    // Without _repeat the ends hold: back from 0 stays at 0 and forward from 3 stays at 3.
    show._repeat = 0;
    EXPECT_EQ(show.next(-1), 0);
    show.index(3);
    EXPECT_EQ(show.next(0), 3);
    // index clamps to the series, so 99 gives 3 and -5 gives 0; -1 then only reads the current
    // index.
    EXPECT_EQ(show.index(99), 3);
    EXPECT_EQ(show.index(-5), 0);
    EXPECT_EQ(show.index(-1), 0);  // reads
}

// Each test draws through a recording device at 400x300, with a 4x4 texture registered as capture
// 0 so that scenes can show it as their input.
struct HostScenes : ::testing::Test {
    HostScenes() {
        presenter.attach(&device, 400, 300);
        device.CreateTexture(4, 4, 1, 0, gfx::FMT_A8R8G8B8, gfx::POOL_MANAGED, &input);
        dxscene::_captures(0, input.Get());
    }
    // Time advances before each frame is drawn, so a scene's timer sees the step in the frame that
    // follows it.
    void frame(double step) {
        presenter.advance(step);
        presenter.frame();
    }
    gfx::RecordingDevice device;
    gfx::Ref<gfx::Texture> input;
    host::presenter presenter;
};

TEST_F(HostScenes, AutomaticRateStepsBySecondsAndManualWaits) {
    slides show("d:\\tavo\\present\\vez", "img0", 1, 8, "jpg");
    EXPECT_DOUBLE_EQ(show.current_rate(), 3.0);  // a slide show steps every 3 s unless told
    presenter.show(&show);
    // At 3 s a step, 5 s gives one step and 7 s, being past 6 s, gives the second.
    for (int i = 0; i < 10; ++i) frame(0.5);  // 5 s
    EXPECT_EQ(show.index(-1), 1);
    for (int i = 0; i < 4; ++i) frame(0.5);  // 7 s
    EXPECT_EQ(show.index(-1), 2);
    // A negative rate stops automatic stepping: 10 more seconds leave the index at 2.
    show.rate(-1);
    for (int i = 0; i < 20; ++i) frame(0.5);
    EXPECT_EQ(show.index(-1), 2);
    // Rate 0 waits as well, even through a 5 s frame, while next(0) still steps by hand.
    show.rate(0);
    frame(5);
    EXPECT_EQ(show.index(-1), 2);
    EXPECT_EQ(show.next(0), 3);
}

TEST_F(HostScenes, PicturesLoadOnceIntoTexturesOfTheirSize) {
    const std::string saved = host::data_root();
    // The process id in the name keeps test runs that happen at the same time from sharing a
    // folder.
    const fs::path root = fs::temp_directory_path() / ("tavo-pictures-" + std::to_string(::getpid()));
    fs::create_directories(root / "media");
    const std::vector<unsigned char> pixels(6 * 4 * 3, 200);
    ASSERT_TRUE(stbi_write_png((root / "media" / "katrel.png").c_str(), 6, 4, 3, pixels.data(), 6 * 3));
    host::set_data_root(root.string());

    image picture("\\tavo\\media\\katrel.png");
    slides bare("katrel.png");  // a bare name is found in the media folder
    probe_scene root_scene;
    root_scene._scenes[0] = &picture;
    root_scene._scenes[1] = &bare;
    presenter.show(&root_scene);
    // Calls made while the scenes were set up are dropped, so only textures made while drawing are
    // counted.
    device.ClearCalls();
    // A second frame checks that a texture that is already loaded is not read again.
    frame(0.1);
    frame(0.1);
    const auto made = device.CallsTo("CreateTexture");
    ASSERT_EQ(made.size(), 1u);  // one file, read once for both scenes
    // The texture takes the size of the 6x4 picture written above.
    EXPECT_EQ(made[0].args[0], "6");
    EXPECT_EQ(made[0].args[1], "4");
    host::set_data_root(saved);
    fs::remove_all(root);
}

TEST_F(HostScenes, APictureSceneWithoutAFileShowsItsTextureOrTheOneItIsGiven) {
    image empty(nullptr);
    probe_scene root_scene;
    root_scene._scenes[0] = &empty;
    presenter.show(&root_scene);
    device.ClearCalls();
    frame(0.1);
    bool bound_input = false;
    // The capture texture from the fixture must be bound at least once, found by its label.
    for (const auto& call : device.CallsTo("SetTexture")) bound_input = bound_input || call.args[1] == input->Label();
    EXPECT_TRUE(bound_input);
    EXPECT_GE(device.Count("DrawPrimitiveUP"), 2u);  // the frame and the picture
}

TEST(Dxtext, NextPagesThroughPagesThatHoldLines) {
    text_table table;
    // Rows of the table are pages and columns are lines, so the text sits on pages 0, 1 and 4.
    clear_table(table);
    table[0][0] = "opening";
    table[1][3] = "key words";
    table[4][1] = "closing";
    dxtext text(table, 0, "text", "select:");
    EXPECT_STREQ(text._kind, "text");
    EXPECT_STREQ(text.opt("options"), "select:");
    // next(0) skips pages with no lines: from 0 it goes to 1, then 4, then back round to 0, and
    // next(-1) from 0 goes back to 4.
    EXPECT_EQ(text.next(0), 1);
    EXPECT_EQ(text.next(0), 4);
    EXPECT_EQ(text.next(0), 0);  // round the twelve pages
    EXPECT_EQ(text.next(-1), 4);
    table[7][0] = "added later";  // the table is shown, not copied
    EXPECT_EQ(text.next(0), 7);
}

TEST(Satelite, OptionsChooseAndShapeTheMesh) {
    // The options are space-separated key=value pairs, accepted in any order.
    satelite circle("mesh=circle factor=0.2 distort=1");
    EXPECT_FALSE(circle.current_shape().tiger);
    EXPECT_TRUE(circle.current_shape().distort);
    EXPECT_FLOAT_EQ(circle.current_shape().factor, 0.2f);
    satelite tiger("distort=1 mesh=tiger scale=0.8 distance=2.0 factor=0.2");
    EXPECT_TRUE(tiger.current_shape().tiger);
    EXPECT_FLOAT_EQ(tiger.current_shape().scale, 0.8f);
    EXPECT_FLOAT_EQ(tiger.current_shape().distance, 2.0f);

    // With no options the defaults hold (no distortion) until propagate hands the scene an options
    // string.
    satelite later(nullptr);
    EXPECT_FALSE(later.current_shape().distort);
    later.propagate("mesh=circle distort=1", -1);
    EXPECT_TRUE(later.current_shape().distort);
}

TEST(Video, TheInnerSceneGetsTheNewestFrameAndGetBufferFillsTheImage) {
    host::presenter::set_video({"", ""});  // no camera, no file: the test picture
    gfx::MemoryDevice device(400, 300);
    host::presenter presenter;
    presenter.attach(&device, 400, 300);
    probe_scene inner;
    video wrapper(&inner);
    // The video scene holds the scene it wraps as its first child.
    EXPECT_EQ(wrapper._scenes[0], &inner);
    presenter.show(&wrapper);

    // The input makes its pictures on a thread of its own; wait (briefly) for the first.
    probe_scene camera_user;
    int frame_number = 0;
    // The loop makes up to 200 tries with 10 ms sleeps, about two seconds, before it gives up on a
    // picture.
    for (int i = 0; i < 200 && frame_number == 0; ++i) {
        presenter.advance(0.01);
        presenter.frame();  // the host looks at its input once a frame
        frame_number = camera_user.get_buffer();
        if (!frame_number) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_GT(frame_number, 0);
    ASSERT_NE(camera_user._buffer, nullptr);
    // The first fetch reports _buffer_info 1; once a 32x24 size is asked for, the next fetch
    // reports 2.
    EXPECT_EQ(camera_user._buffer_info, 1);
    camera_user._buffer_width = 32;
    camera_user._buffer_height = 24;
    EXPECT_GT(camera_user.get_buffer(), 0);
    EXPECT_EQ(camera_user._buffer_info, 2);

    presenter.advance(0.01);
    presenter.frame();
    ASSERT_NE(inner.texture_at_render, nullptr);
    ASSERT_EQ(inner.texture_at_render->Type(), gfx::ResourceType::Texture);
    const auto& desc = static_cast<gfx::Texture*>(inner.texture_at_render)->Desc();
    // The inner scene gets a 320x240 picture, the size of neither the 400x300 device nor the 32x24
    // buffer.
    EXPECT_EQ(desc.width, 320u);
    EXPECT_EQ(desc.height, 240u);
    EXPECT_EQ(desc.format, gfx::FMT_A8R8G8B8);
}

}  // namespace
