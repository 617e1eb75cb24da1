// The hooks of the table scenes: the host text child they make, and the page they hand it.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/dxtext.h"
#include "text_roundup.h"
#include "text_tavo.h"
#include "text_test_support.h"
#include "text_vez.h"
#include "text_web3d.h"

namespace {

// build hands back a raw pointer that each test wraps in a unique_ptr. table casts the scene to
// its own type to reach that type's table, so the child's table can be compared by address.
struct scene_case {
    const char* name;
    std::function<dxscene*()> build;  // made with new, as the plug-in makes them
    std::function<const text_table&(const dxscene&)> table;
};

std::vector<scene_case> scenes() {
    return {
        {"tavo", [] { return new text_tavo; }, [](const dxscene& s) -> const text_table& { return dynamic_cast<const text_tavo&>(s).table; }},
        {"vez", [] { return new text_vez; }, [](const dxscene& s) -> const text_table& { return dynamic_cast<const text_vez&>(s).table; }},
        {"web3d", [] { return new text_web3d; }, [](const dxscene& s) -> const text_table& { return dynamic_cast<const text_web3d&>(s).table; }},
        {"roundup", [] { return new text_roundup; }, [](const dxscene& s) -> const text_table& { return dynamic_cast<const text_roundup&>(s).table; }},
    };
}

class TextChild : public testing::Test {
protected:
    gfx::MemoryDevice device{800, 600};
};

// After init the scene has four child slots with the text child in slot 1 only. That child points
// at the scene's own table rather than a copy, and it is made with the option "select:".
TEST_F(TextChild, InitMakesAHostTextSceneOnTheTableInSlotOne) {
    for (const scene_case& c : scenes()) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<dxscene> scene(c.build());
        ASSERT_TRUE(gfx::Succeeded(scene->init(&device)));
        EXPECT_EQ(scene->_count, 4);
        ASSERT_NE(scene->_text, nullptr);
        EXPECT_EQ(scene->_scenes[1], scene->_text);
        for (const int slot : {0, 2, 3}) EXPECT_EQ(scene->_scenes[slot], nullptr);
        const auto* text = dynamic_cast<const dxtext*>(scene->_text);
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->table(), &c.table(*scene));
        EXPECT_STREQ(text->_kind, "text");
        EXPECT_STREQ(text->opt("options"), "select:");
        EXPECT_EQ(scene->restore(&device), 0);
        delete scene->_text;
    }
}

// listed_count rises by one on the first init and not again on the second. A repeated init, as on
// a new device, must therefore free the child it replaces before it makes another.
TEST_F(TextChild, InitAgainReleasesTheEarlierChild) {
    for (const scene_case& c : scenes()) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<dxscene> scene(c.build());
        const std::size_t before = dvscene::listed_count();
        ASSERT_TRUE(gfx::Succeeded(scene->init(&device)));
        EXPECT_EQ(dvscene::listed_count(), before + 1);
        ASSERT_TRUE(gfx::Succeeded(scene->init(&device)));
        EXPECT_EQ(dvscene::listed_count(), before + 1) << "the first text child is still alive";
        ASSERT_NE(scene->_text, nullptr);
        EXPECT_EQ(scene->_scenes[1], scene->_text);
        delete scene->_text;
    }
}

// The pages come out of order and include page 7, which tavo leaves empty and which must then draw
// nothing. Calls are cleared before each frame, so a stale page or an extra draw shows up in that
// page's count.
TEST_F(TextChild, RenderHandsThePageToTheChildWhichDrawsItsLines) {
    text_test::host_on_recording_device drawn;
    for (const scene_case& c : scenes()) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<dxscene> scene(c.build());
        ASSERT_TRUE(gfx::Succeeded(scene->init(&drawn.device)));
        for (const int page : {3, 0, 4, 7}) {
            SCOPED_TRACE(page);
            scene->_mode = page;
            drawn.device.ClearCalls();
            EXPECT_TRUE(gfx::Succeeded(scene->render(&drawn.device, nullptr)));
            EXPECT_EQ(scene->_text->_mode, page);
            // One draw for each line of the page.
            EXPECT_EQ(drawn.device.Count("DrawPrimitiveUP"), static_cast<std::size_t>(lines_on_page(c.table(*scene), page)));
        }
        delete scene->_text;
    }
}

// Setting _mode only changes the scene; render is what copies it into the child, so until then the
// child keeps page 0.
TEST_F(TextChild, ThePageReachesTheChildOnlyAtTheNextRender) {
    text_test::host_on_memory_device host;
    text_vez scene;
    ASSERT_TRUE(gfx::Succeeded(scene.init(&host.device)));
    scene._mode = 2;
    EXPECT_EQ(scene._text->_mode, 0);
    scene.render(&host.device, nullptr);
    EXPECT_EQ(scene._text->_mode, 2);
    delete scene._text;
}

}  // namespace
