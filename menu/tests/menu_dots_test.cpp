// "menu/dots": what its script gives it, and what it holds without a scripting kit.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "host/dxscene.h"
#include "host/menu.h"
#include "host_interposers.h"
#include "load_menu.h"
#include "menu_test_support.h"

namespace {

// Stands for the scenes other plug-ins register.
class registered_scene : public dxscene {};

struct dots_case {
    const char* what;
    std::optional<std::string> script;  // none: the data root has no script
    bool with_query_kit;
    const char* registered;  // a name a scene is registered under for this case, or null
    const char* title;       // null: the menu's title is null
    bool shows_registered;   // slot 2 holds the scene registered above; else null
};

// The package named by the script is a file that defines the predicate the scene choice
// calls, so a scene is found only when the package was loaded before the choice.
constexpr const char* package_file = "picked('test/picked').\n";
constexpr const char* chooses_through_package =
    "title('Picked dots').\npackage('/tavo/scripts/picks.pl').\nscene(S) :- picked(S).\n";
constexpr const char* names_no_package = "title('Picked dots').\nscene(S) :- picked(S).\n";

const dots_case cases[] = {
    {"the script's title, package and scene", chooses_through_package, true, "test/picked", "Picked dots", true},
    {"a script with a plain scene name", "title(plain).\nscene('test/plain').\n", true, "test/plain", "plain", true},
    {"the scene choice needs the package the script does not name", names_no_package, true, "test/picked",
     "Picked dots", false},
    {"no script: the answers are null", std::nullopt, true, "sim", nullptr, false},
    {"no scripting kit: the scene registered as sim", chooses_through_package, false, "sim", "...", true},
    {"no scripting kit and nothing registered as sim", chooses_through_package, false, nullptr, "...", false},
};

TEST(MenuDots, TakesTitleAndSceneFromTheScriptWhenThereIsAKit) {
    for (const dots_case& c : cases) {
        SCOPED_TRACE(c.what);
        menu_test::scratch_root root;
        if (c.script) root.write_script(*c.script);
        root.write("scripts/picks.pl", package_file);

        // Earlier cases' names are forgotten, so only this case's scene can be found.
        for (const char* name : {"sim", "test/picked", "test/plain"}) dvscene::declare(name, nullptr, 0);
        auto* const shown = new registered_scene;
        if (c.registered) dvscene::declare(c.registered, shown, 0);
        auto* const x = new registered_scene;
        dvscene::declare("x", x, 0);

        std::optional<menu_test::no_queries> without_kit;
        if (!c.with_query_kit) without_kit.emplace();
        testing::internal::CaptureStdout();
        EXPECT_EQ(load_menu(), 1);
        testing::internal::GetCapturedStdout();
        without_kit.reset();

        auto* const dots = menu_test::reach_menu("menu/dots");
        ASSERT_NE(dots, nullptr);
        if (c.title)
            EXPECT_STREQ(dots->_title, c.title);
        else
            EXPECT_EQ(dots->_title, nullptr);
        EXPECT_EQ(dots->_query != nullptr, c.with_query_kit);
        EXPECT_EQ(dots->_scenes[2], c.shows_registered ? shown : nullptr);

        // What does not depend on the script.
        ASSERT_NE(dots->_table, nullptr);
        EXPECT_STREQ((*dots->_table)[1][2], "...");
        EXPECT_EQ(lines_on_page(*dots->_table, 1), 1);
        EXPECT_EQ(dots->_scenes[3], x);
        EXPECT_EQ(dots->_scenes[4], dvscene::lookup("tavo/flag"));
        EXPECT_NE(dots->_scenes[4], nullptr);
        EXPECT_EQ(dots->_three_d, 1);
        EXPECT_EQ(dots->_skip[10], 1) << "the dolphin waits for the first frame";
    }
}

}  // namespace
