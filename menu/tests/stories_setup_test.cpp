// How each picture story is put together: its children, where they stand, which are hidden
// at first, its timeline, and the culling it leaves; the picture show's series against the
// pictures the data root holds.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "blocks/cylinder.h"
#include "gfx/memory_device.h"
#include "host/image.h"
#include "host/loc.h"
#include "menu_test_support.h"
#include "stories/opening_story.h"
#include "stories/picture_show.h"
#include "stories/story_1.h"
#include "stories/story_2.h"
#include "stories/story_3.h"
#include "stories_test_support.h"

namespace {

using menu_test::class_name;
using stories_test::placed;
using stories_test::same_matrix;

// Expected contents of one slot. A missing transform leaves the child's transform unchecked, and
// cylinder_mode -1 skips the cylinder check.
struct child {
    std::string class_name;
    std::optional<gfx::Matrix> transform;  // when the story places the child
    int cylinder_mode = -1;                // for cylinders
};

// One row per story: its factory, its own expected transform, its slot count, the hidden flag of
// each of the first `count` slots, and the expected children by slot. Any slot missing from
// `children` must be empty. A missing duration or repeat means the value of a default-constructed
// dxscene.
struct story_case {
    const char* name;
    std::function<dxscene*()> make;
    gfx::Matrix transform;
    int count;
    std::vector<int> skip;
    std::map<int, child> children;
    std::optional<double> duration;  // none: the host's default
    std::optional<int> repeat;
};

// Unlike a missing transform, this demands exactly the identity.
gfx::Matrix unplaced() { return gfx::MatrixIdentity(); }

// The picture story's slots; the pictures in slots 4 to 6 vary.
std::map<int, child> picture_story_children() {
    // Slot 1's transform is not checked. Slots 4 and 5 are small pictures at x -1 and +1, and slot
    // 6 matches slot 2's placement.
    return {
        {0, {"cylinder", placed({0.2f, 0.3f, 1}, {-1, 0, 1}), 2}},
        {1, {"wave_quad", std::nullopt}},
        {2, {"image", placed({0.5f, 0.5f, 0.5f}, {0, 0, -0.5f})}},
        {3, {"logo_group", placed({1.2f, 1.1f, 1}, {0, -2, 1})}},
        {4, {"image", placed({0.3f, 0.3f, 0.3f}, {-1, 1.3f, 0})}},
        {5, {"image", placed({0.3f, 0.3f, 0.3f}, {1, 1.3f, 0})}},
        {6, {"image", placed({0.5f, 0.5f, 0.5f}, {0, 0, -0.5f})}},
    };
}

// A function-local static is built once, so the reference ValuesIn reads stays valid. Story 3 and
// the picture show expect the same layout.
const std::vector<story_case>& stories() {
    static const std::vector<story_case> all = {
        {"opening story", [] { return new opening_story; }, placed({0.9f, 0.9f, 0.9f}, {0, 0, 1}), 6,
         {0, 1, 1, 0, 0, 0},
         {{0, {"cylinder", std::nullopt, 0}},
          {1, {"wave_quad", std::nullopt}},
          {2, {"screen_quad", std::nullopt}},
          {3, {"logo_group", placed({1.2f, 1.2f, 1.2f})}},
          {4, {"colour_quad", placed({0.9f, 0.9f, 0.9f}, {-3, 0, 3})}},
          {5, {"colour_quad", placed({1, 1, 1}, {0, 0, -1})}}},
         std::nullopt, std::nullopt},
        {"story 1", [] { return new story_1; }, placed({1, 1, 1}, {0, 1.5f, -2.5f}), 6, {1, 0, 1, 1, 0, 1},
         {{0, {"cylinder", std::nullopt, 0}},
          {1, {"wave_quad", std::nullopt}},
          {2, {"screen_quad", std::nullopt}},
          {3, {"logo_group", std::nullopt}},
          {4, {"colour_quad", unplaced()}},
          {5, {"colour_quad", placed({1, 1, 1}, {0, 0, 3})}}},
         10.0, 0},
        {"story 2", [] { return new story_2; }, placed({0.9f, 0.9f, 0.9f}, {0, 0, 1}), 6, {0, 0, 1, 0, 0, 1},
         {{0, {"cylinder", std::nullopt, 1}},
          {1, {"cylinder", std::nullopt, 2}},
          {2, {"screen_quad", std::nullopt}},
          {3, {"logo_group", placed({1.2f, 1.2f, 1.2f})}},
          {4, {"colour_quad", placed({0.9f, 0.9f, 0.9f})}},
          {5, {"colour_quad", placed({1, 1, 1}, {0, 0, 3})}}},
         std::nullopt, std::nullopt},
        {"story 3", [] { return new story_3; }, unplaced(), 7, {1, 1, 1, 1, 0, 0, 1}, picture_story_children(), 20.0, 1},
        {"picture show", [] { return new picture_show; }, unplaced(), 7, {1, 1, 1, 1, 0, 0, 1}, picture_story_children(),
         20.0, 1},
    };
    return all;
}

class StorySetUp : public testing::TestWithParam<story_case> {};

// Found by gtest through argument lookup, so failure messages show the story's name instead of the
// struct's bytes.
void PrintTo(const story_case& c, std::ostream* os) { *os << c.name; }

TEST_P(StorySetUp, ChildrenPlacesAndHiddenSlots) {
    const story_case& c = GetParam();
    dxscene* story = c.make();
    ASSERT_NE(story, nullptr);
    // Made with `new`, the story and its children are the host's to keep and release.
    EXPECT_TRUE(story->on_host_list());
    // Empty slots are allowed here. Only the children present must be on the host's list.
    for (const dxscene* child : story->_scenes) EXPECT_TRUE(!child || child->on_host_list());
    EXPECT_TRUE(same_matrix(story->local_transform(), c.transform));
    EXPECT_EQ(story->_count, c.count);
    // Only the first `count` flags are compared. Each row's skip vector holds exactly `count`
    // entries (6 or 7).
    for (int slot = 0; slot < c.count; ++slot) EXPECT_EQ(story->_skip[slot], c.skip[static_cast<size_t>(slot)]) << slot;

    // Every slot up to dxscene::slots is walked, not just the first `count`, so a stray child in
    // any slot fails the test.
    for (int slot = 0; slot < dxscene::slots; ++slot) {
        const auto want = c.children.find(slot);
        if (want == c.children.end()) {
            EXPECT_EQ(story->_scenes[slot], nullptr) << "slot " << slot;
            continue;
        }
        dxscene* got = story->_scenes[slot];
        ASSERT_NE(got, nullptr) << "slot " << slot;
        EXPECT_EQ(class_name(got), want->second.class_name) << "slot " << slot;
        if (want->second.transform) {
            EXPECT_TRUE(same_matrix(got->local_transform(), *want->second.transform)) << "slot " << slot;
        }
        // ASSERT ends the case when a slot expected to hold a cylinder holds something else,
        // before `mode` is read.
        if (want->second.cylinder_mode >= 0) {
            const auto* spinning = dynamic_cast<const cylinder*>(got);
            ASSERT_NE(spinning, nullptr);
            EXPECT_EQ(spinning->mode, want->second.cylinder_mode) << "slot " << slot;
        }
        // Pictures show without their frame.
        if (want->second.class_name == "image") {
            EXPECT_EQ(got->_mode, 0) << "slot " << slot;
        }
    }

    // A default-constructed dxscene supplies the host's defaults. The opening story and story 2,
    // for example, must keep its duration and repeat.
    const dxscene host_default;
    EXPECT_DOUBLE_EQ(story->_duration, c.duration.value_or(host_default._duration));
    EXPECT_EQ(story->_repeat, c.repeat.value_or(host_default._repeat));
}

// Test names allow only letters, digits and underscores, so "story 1" becomes "story_1".
INSTANTIATE_TEST_SUITE_P(Stories, StorySetUp, testing::ValuesIn(stories()),
                         [](const testing::TestParamInfo<story_case>& param) {
                             std::string name = param.param.name;
                             for (char& ch : name)
                                 if (ch == ' ') ch = '_';
                             return name;
                         });

// Each story is given init and then restore on one shared device. The cull mode is reset to CCW
// before each restore, so the value read afterwards is what that restore left; only story 1 leaves
// culling off.
TEST(StoryDevice, OnlyTheFirstStoryTurnsCullingOffAndEveryRestoreSucceeds) {
    struct device_case {
        const char* name;
        std::function<dxscene*()> make;
        gfx::DWORD cull_after;
    };
    const device_case cases[] = {
        {"opening story", [] { return new opening_story; }, gfx::CULL_CCW},
        {"story 1", [] { return new story_1; }, gfx::CULL_NONE},
        {"story 2", [] { return new story_2; }, gfx::CULL_CCW},
        {"story 3", [] { return new story_3; }, gfx::CULL_CCW},
        {"picture show", [] { return new picture_show; }, gfx::CULL_CCW},
    };
    gfx::MemoryDevice device(800, 600);
    for (const device_case& c : cases) {
        SCOPED_TRACE(c.name);
        dxscene* story = c.make();
        EXPECT_EQ(story->init(&device), gfx::S_OK);
        ASSERT_EQ(device.SetRenderState(gfx::RS_CULLMODE, gfx::CULL_CCW), gfx::S_OK);
        EXPECT_EQ(story->restore(&device), 0);
        // GetRenderState fills this, and the ASSERT stops the case if it fails.
        gfx::DWORD cull = 0;
        ASSERT_EQ(device.GetRenderState(gfx::RS_CULLMODE, &cull), gfx::S_OK);
        EXPECT_EQ(cull, c.cull_after);
    }
}

// The picture show's series, as the host numbers them, against the pictures of the data
// root the player is given.
TEST(PictureShowSeries, EveryPictureIsInTheDataRoot) {
    // The data root is saved so it can be put back at the end. Story construction and map_path
    // read the data root set on the next line.
    const std::string earlier = host::data_root();
    host::set_data_root(TAVO_DATA_DIR);
    struct series_case {
        int slot;
        const char* name;
        int count;
    };
    // Slot, file stem and number of pictures. Storm, for example, has storm1.jpg to storm19.jpg.
    const series_case cases[] = {{4, "storm", 19}, {5, "horror", 18}, {6, "life", 27}};
    dxscene* show = new picture_show;
    for (const series_case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* pictures = dynamic_cast<image*>(show->_scenes[c.slot]);
        ASSERT_NE(pictures, nullptr);
        ASSERT_EQ(pictures->picture_count(), c.count);
        for (int i = 0; i < c.count; ++i) {
            // Selects picture i, which current_file then names. The names count from 1, so i = 0
            // expects "storm1.jpg".
            pictures->index(i);
            const std::string file = pictures->current_file();
            const std::string want = std::string(c.name) + std::to_string(i + 1) + ".jpg";
            // The name must be longer than the expected ending, so that the character just before
            // it exists and can be checked as a path separator.
            ASSERT_GT(file.size(), want.size());
            EXPECT_TRUE(file.ends_with(want)) << file;
            const char separator = file[file.size() - want.size() - 1];
            EXPECT_TRUE(separator == '/' || separator == '\\') << file;
            // Resolved against the data root set above. No value means the host cannot map the
            // name.
            const std::optional<std::string> path = host::map_path(file);
            ASSERT_TRUE(path.has_value()) << file;
            EXPECT_TRUE(std::filesystem::is_regular_file(*path)) << *path;
        }
    }
    host::set_data_root(earlier);
}

}  // namespace
