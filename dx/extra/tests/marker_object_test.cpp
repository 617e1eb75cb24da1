// The marker object in the host, on a device in memory, fed pictures of our markers through
// the host's live video: what it shows with markers 0, 1, both and none in view, the status
// lines, and missing data leaving it inert while the host goes on.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <opencv2/imgcodecs.hpp>

#include "gfx/memory_device.h"
#include "host/loc.h"
#include "host/presenter.h"
#include "marker_designs.h"
#include "marker_picture.h"
#include "marker_tracker.h"
#include "object_marker.h"

namespace {

namespace fs = std::filesystem;
using ar::synth::pose_at;

const ar::synth::pose sun_pose = pose_at(430, 15, -20, 10, -75, 0);
const ar::synth::pose fish_pose = pose_at(400, -10, 25, -100, 80, 15);

// The picture story the menus hand the object, here a stand-in that counts its frames.
struct story_stand_in : dxscene {
    int renders = 0;
    HRESULT render(gfx::Device* device, gfx::BaseTexture* texture) override {
        ++renders;
        return dxscene::render(device, texture);
    }
};
dxscene* make_story() { return new story_stand_in; }

cv::Mat camera_picture(bool sun, bool fish) {
    std::vector<ar::synth::placed_marker> markers;
    if (sun) markers.push_back({ar::synth::draw_design("sun", 128).picture, 80.0, sun_pose});
    if (fish) markers.push_back({ar::synth::draw_design("fish", 128).picture, 80.0, fish_pose});
    ar::synth::picture_options options;
    options.blur_sigma = 0.5;
    return ar::synth::camera_picture(ar::synth::camera_320x240(), markers, options);
}

struct slots_shown {
    int picture, flag, dolphin, story;
    bool operator==(const slots_shown&) const = default;
};
std::ostream& operator<<(std::ostream& out, const slots_shown& s) {
    return out << "picture " << s.picture << ", flag " << s.flag << ", dolphin " << s.dolphin << ", story " << s.story;
}
slots_shown shown(const dxscene& scene) {
    return {scene._skip[0] == 0, scene._skip[2] == 0, scene._skip[3] == 0, scene._skip[4] == 0};
}

class MarkerObject : public testing::Test {
protected:
    MarkerObject() : earlier_root_(host::data_root()) {
        host::set_data_root(TAVO_DATA_DIR);
        fs::create_directories(scratch);
    }
    ~MarkerObject() override {
        host::presenter::set_video({});
        host::set_data_root(earlier_root_);
        std::error_code ec;
        fs::remove_all(scratch, ec);
    }

    // Shows the object with `picture` as the live video, frame by frame, until the tracker
    // has looked at it; false if no image came in reasonable time. The media thread works
    // in real time, so frames wait a little for it.
    bool look_at(object_marker& object, const cv::Mat& picture) {
        const std::string file = (scratch / ("frame-" + std::to_string(pictures++) + ".png")).string();
        cv::imwrite(file, picture);
        host::presenter::set_video({"", file});
        host::presenter host;
        host.attach(&device, 800, 600);
        host.show(&object);
        bool seen = false;
        for (int i = 0; i < 500 && !seen; ++i) {
            host.advance(0.03);
            if (gfx::Failed(host.frame())) break;
            seen = marker_tracker::state().last.image;
            if (!seen) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        host.show(nullptr);
        return seen;
    }

    // A data root of its own holding the files named, copied from the build's.
    void scratch_root(const std::vector<std::string>& files, const std::string& description = "") {
        const fs::path data = scratch / "root" / "bin" / "Data";
        fs::remove_all(scratch / "root");
        fs::create_directories(data);
        for (const std::string& f : files) fs::copy_file(fs::path(TAVO_DATA_DIR) / "bin" / "Data" / f, data / f);
        if (!description.empty()) std::ofstream(data / "tavo_data") << description;
        host::set_data_root((scratch / "root").string());
    }

    gfx::MemoryDevice device;
    const fs::path scratch = fs::temp_directory_path() / ("marker-object-" + std::to_string(::getpid()));
    int pictures = 0;

private:
    std::string earlier_root_;
};

std::vector<double> numbers_in(const std::string& line) {
    std::string cleaned = line;
    for (char& c : cleaned)
        if (c == '[' || c == ']' || c == ',') c = ' ';
    std::istringstream in(cleaned);
    std::vector<double> v;
    for (double x; in >> x;) v.push_back(x);
    return v;
}

TEST_F(MarkerObject, WhatIsInViewSwitchesTheStoryTheDolphinAndThePicture) {
    testing::internal::CaptureStdout();
    object_marker object(make_story);
    const std::string said = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(marker_tracker::state().ready) << said;
    EXPECT_NE(said.find("Image size (x,y) = (320,240)\n*** Camera Parameter ***\n"), std::string::npos) << said;
    EXPECT_NE(said.find("Objectfile num = 2\n"), std::string::npos) << said;
    // Built hidden, the flag too, until the first frame.
    EXPECT_EQ(shown(object), (slots_shown{0, 0, 0, 0}));
    EXPECT_EQ(object._count, 12);
    // Slot 4 holds the story it was handed, drawn only while the first marker is in view.
    const auto* story = dynamic_cast<const story_stand_in*>(object._scenes[4]);
    ASSERT_NE(story, nullptr);

    struct view {
        bool sun, fish;
        slots_shown expected;
        int remembered;  // the object whose details the status lines give, -1 none
    };
    // In this order, so that markers also stay in view from one picture to the next.
    const view views[] = {
        {false, false, {0, 1, 0, 0}, -1},
        {true, false, {0, 1, 0, 1}, 0},
        {true, true, {1, 1, 1, 1}, 1},
        {false, true, {1, 1, 1, 0}, 1},
        {false, false, {0, 1, 0, 0}, -1},
    };
    for (const view& v : views) {
        SCOPED_TRACE(testing::Message() << "sun " << v.sun << ", fish " << v.fish);
        const int story_frames = story->renders;
        ASSERT_TRUE(look_at(object, camera_picture(v.sun, v.fish)));
        EXPECT_EQ(shown(object), v.expected);
        EXPECT_EQ(story->renders > story_frames, v.sun);
        EXPECT_EQ(marker_tracker::visible(0), v.sun ? 1 : 0);
        EXPECT_EQ(marker_tracker::visible(1), v.fish ? 1 : 0);

        const auto lines = object.status_lines();
        ASSERT_EQ(lines.size(), v.remembered < 0 ? 1u : 5u);
        EXPECT_EQ(lines[0].text, std::string("grab: 2  [") + (v.sun ? "1" : "0") + "," + (v.fish ? "1" : "0") + "] (" +
                                     std::to_string(object._buffer_info) + ") " + std::to_string(dxscene::_project(-1)) + "/" +
                                     std::to_string(dxscene::_active(-1)));
        EXPECT_EQ(lines[0].x, object._text_x);
        EXPECT_EQ(lines[0].y, object._text_y);
        if (v.remembered < 0) continue;
        EXPECT_EQ(lines[1].text, std::to_string(v.remembered) + ": 80 (0,0) ");
        EXPECT_EQ(lines[1].y, object._text_y + 50);
        // The pose rows: the marker's, in millimetres, within a few percent.
        const ar::synth::pose& truth = v.remembered == 0 ? sun_pose : fish_pose;
        for (int row = 0; row < 3; ++row) {
            const std::vector<double> values = numbers_in(lines[2 + static_cast<size_t>(row)].text);
            ASSERT_EQ(values.size(), 4u) << lines[2 + static_cast<size_t>(row)].text;
            EXPECT_EQ(lines[2 + static_cast<size_t>(row)].y, object._text_y + 75 + 25 * row);
            for (int c = 0; c < 3; ++c) EXPECT_NEAR(values[static_cast<size_t>(c)], truth[static_cast<size_t>(row)][static_cast<size_t>(c)], 0.07);
            EXPECT_NEAR(values[3], truth[static_cast<size_t>(row)][3], 0.03 * 430);
        }
    }
}

TEST_F(MarkerObject, WithOneObjectDescribedTheSecondIsNeverInView) {
    scratch_root({"camera_para.dat", "patt.sun", "patt.fish"}, "1\nVRML sun\npatt.sun\n80.0\n0.0 0.0\n");
    testing::internal::CaptureStdout();
    object_marker object(make_story);
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(marker_tracker::state().ready) << marker_tracker::state().problem;
    ASSERT_TRUE(look_at(object, camera_picture(true, true)));
    EXPECT_EQ(shown(object), (slots_shown{0, 1, 0, 1}));
    EXPECT_EQ(marker_tracker::visible(1), 0);
    EXPECT_EQ(object.status_lines().at(0).text.substr(0, 15), "grab: 1  [1,0] ");
}

TEST_F(MarkerObject, MissingDataLeavesTheObjectInertAndTheHostRunning) {
    struct row {
        const char* what;
        std::vector<std::string> files;
        std::string description;
        std::string names;  // the file the object names
        std::string said;   // a line it prints
    };
    const std::string two = "2\nVRML sun\npatt.sun\n80.0\n0.0 0.0\nVRML fish\npatt.fish\n80.0\n0.0 0.0\n";
    const row rows[] = {
        {"no camera parameters", {"tavo_data", "patt.sun", "patt.fish"}, "", "camera_para.dat", "Camera parameter load error !!\n"},
        {"no description", {"camera_para.dat", "patt.sun", "patt.fish"}, "", "tavo_data", "Opening Model File "},
        {"a pattern file missing", {"camera_para.dat", "patt.sun"}, two, "patt.fish", "Read in No.2: "},
        {"a broken description", {"camera_para.dat", "patt.sun", "patt.fish"}, "2\nVRML sun\npatt.sun\nwide\n", "tavo_data",
         "Read in No.1: "},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        scratch_root(r.files, r.description);
        testing::internal::CaptureStdout();
        object_marker object(make_story);
        const std::string said = testing::internal::GetCapturedStdout();
        EXPECT_NE(said.find(r.said), std::string::npos) << said;
        EXPECT_FALSE(marker_tracker::state().ready);

        // The host draws frame after frame; only the flag shows, with a line naming the file.
        host::presenter::set_video({"", ""});
        host::presenter host;
        host.attach(&device, 800, 600);
        host.show(&object);
        for (int i = 0; i < 5; ++i) {
            host.advance(0.03);
            EXPECT_EQ(host.frame(), gfx::S_OK);
        }
        host.show(nullptr);
        EXPECT_EQ(shown(object), (slots_shown{0, 1, 0, 0}));
        const auto lines = object.status_lines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].text.substr(0, 8), "vision: ");
        EXPECT_NE(lines[0].text.find(r.names), std::string::npos) << lines[0].text;
    }
}

}  // namespace
