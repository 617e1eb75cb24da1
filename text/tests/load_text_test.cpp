// The entry: what it registers, in which order, and that it does so once.
//
// This program defines dvscene::declare itself and exports it, so the plug-in's calls of
// the host's registry come here first (the dynamic linker looks in the program before the
// host library); each call is noted and passed on to the host's own declare.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <string>
#include <vector>

#include "host/dxscene.h"
#include "load_text.h"
#include "text_roundup.h"
#include "text_scripted.h"
#include "text_tavo.h"
#include "text_test_support.h"
#include "text_vez.h"
#include "text_web3d.h"

namespace {

struct declaration {
    std::string name;
    dxscene* scene;
    int flags;
};

std::vector<declaration>& declarations() {
    static std::vector<declaration> noted;
    return noted;
}

}  // namespace

void dvscene::declare(const char* name, dxscene* scene, int flags) {
    declarations().push_back({name ? name : "", scene, flags});
    using declare_function = void (*)(const char*, dxscene*, int);
    static const auto host_declare = reinterpret_cast<declare_function>(dlsym(RTLD_NEXT, "_ZN7dvscene7declareEPKcP7dxscenei"));
    ASSERT_NE(host_declare, nullptr) << dlerror();
    host_declare(name, scene, flags);
}

namespace {

TEST(LoadText, RegistersTheFiveTextScenesInOrderOnlyOnce) {
    text_test::scratch_root root;
    root.write_script("s(_).\nrun(first).\nrun(second).\n");

    testing::internal::CaptureStdout();
    EXPECT_EQ(load_text(), 1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Loading (tavo) text \n");

    const std::vector<std::string> order{"text", "text/tavo", "text/vez", "text/roundup", "text/web3d"};
    ASSERT_EQ(declarations().size(), order.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        EXPECT_EQ(declarations()[i].name, order[i]);
        EXPECT_EQ(declarations()[i].flags, 0);
        EXPECT_NE(declarations()[i].scene, nullptr);
        EXPECT_EQ(dvscene::lookup(order[i].c_str()), declarations()[i].scene) << "the registry hands out the very scene";
    }
    EXPECT_NE(dynamic_cast<text_scripted*>(dvscene::lookup("text")), nullptr);
    EXPECT_NE(dynamic_cast<text_tavo*>(dvscene::lookup("text/tavo")), nullptr);
    EXPECT_NE(dynamic_cast<text_roundup*>(dvscene::lookup("text/roundup")), nullptr);
    EXPECT_NE(dynamic_cast<text_web3d*>(dvscene::lookup("text/web3d")), nullptr);

    // The scripted scene ran its script while it was registered.
    const auto* scripted = dynamic_cast<text_scripted*>(dvscene::lookup("text"));
    ASSERT_NE(scripted, nullptr);
    EXPECT_STREQ((*scripted->script_table)[0][0], "first");
    EXPECT_STREQ((*scripted->script_table)[0][1], "second");

    // "text/vez": page 4 has four lines, page 5 one line, in column 11.
    const auto* vez = dynamic_cast<text_vez*>(dvscene::lookup("text/vez"));
    ASSERT_NE(vez, nullptr);
    EXPECT_EQ(lines_on_page(vez->table, 4), 4);
    EXPECT_EQ(lines_on_page(vez->table, 5), 1);
    EXPECT_NE(vez->table[5][11], nullptr);

    // A second call registers nothing, says nothing and returns 1.
    testing::internal::CaptureStdout();
    EXPECT_EQ(load_text(), 1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(declarations().size(), order.size());
    for (std::size_t i = 0; i < order.size(); ++i) EXPECT_EQ(dvscene::lookup(order[i].c_str()), declarations()[i].scene);
}

}  // namespace
