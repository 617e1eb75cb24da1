// The text scenes shown by the host, frame by frame on a device in memory, as the player
// shows them: the host's simulation turns the pages.
#include <gtest/gtest.h>

#include <set>

#include "host/presenter.h"
#include "text_roundup.h"
#include "text_tavo.h"
#include "text_test_support.h"
#include "text_vez.h"

namespace {

// Shows `scene` for `seconds` of host time in steps of 0.1 s; returns the pages the text
// child was given, frame by frame.
std::vector<int> show(dxscene& scene, double seconds) {
    text_test::host_on_memory_device host;
    host::presenter::seed(9);
    host.host.show(&scene);
    std::vector<int> pages;
    for (double t = 0; t < seconds; t += 0.1) {
        host.host.frame();
        if (scene._text) pages.push_back(scene._text->_mode);
        host.host.advance(0.1);
    }
    host.host.show(nullptr);
    return pages;
}

TEST(HostShow, VezTurnsItsPagesOverAMinute) {
    text_vez scene;
    const std::vector<int> pages = show(scene, 60.0);
    ASSERT_FALSE(pages.empty());
    const std::set<int> seen(pages.begin(), pages.end());
    EXPECT_TRUE(seen.contains(5)) << "the address page";
    EXPECT_GE(seen.size(), 3u);
    delete scene._text;
}

TEST(HostShow, RoundupTurnsItsPagesOverAMinute) {
    text_roundup scene;
    scene._mode = 2;
    const std::vector<int> pages = show(scene, 60.0);
    const std::set<int> seen(pages.begin(), pages.end());
    EXPECT_TRUE(seen.contains(0));
    EXPECT_GE(seen.size(), 3u);
    delete scene._text;
}

TEST(HostShow, TavoStaysOnItsPage) {
    text_tavo scene;
    scene._mode = 3;
    const std::vector<int> pages = show(scene, 60.0);
    ASSERT_FALSE(pages.empty());
    EXPECT_EQ(std::set<int>(pages.begin(), pages.end()), std::set<int>{3});
    delete scene._text;
}

}  // namespace
