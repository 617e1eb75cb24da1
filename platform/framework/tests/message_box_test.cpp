// Message boxes write "Title: text" to standard error and never block an unattended run.
#include <gtest/gtest.h>

#include "framework/message_box.h"

namespace framework {
namespace {

TEST(MessageBox, TitleAndTextReachStandardError) {
    ASSERT_FALSE(MessageBoxesEnabled());  // tests never show a modal box
    struct Case {
        const char* text;
        const char* title;
        const char* line;
    };
    const Case cases[] = {
        {"drop.tga: cannot open file", "Error", "Error: drop.tga: cannot open file\n"},
        {"Vertex program compile error\nDoes your hardware support vs 1.1 ?", "VP Error",
         "VP Error: Vertex program compile error\nDoes your hardware support vs 1.1 ?\n"},
        {"", "FP Error", "FP Error: \n"},
    };
    for (const Case& c : cases) {
        ::testing::internal::CaptureStderr();
        MessageBox(c.text, c.title);
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.line);
    }
}

}  // namespace
}  // namespace framework
