// The kit works inside a library that the process loads later with dlopen, as plug-ins are.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <array>
#include <memory>
#include <string>

#if defined(__SANITIZE_ADDRESS__)
// Prolog arrives here only through dlopen, so its threads' thread-local blocks are
// allocated lazily, where GCC 12's leak checker cannot follow them: it crashes reading them
// at exit. Nothing else in this program has thread-local pointers for it to follow.
extern "C" const char* __lsan_default_options() { return "use_tls=0"; }
#endif

namespace {

struct library_closer {
    void operator()(void* handle) const { dlclose(handle); }
};

TEST(DvqueryPlugin, AQueryAnswersInsideALibraryLoadedWithDlopen) {
    // Kept mapped after the close, as the player keeps its plug-ins: the kit's watchdog
    // thread lives on to the end of the process with thread-local data of the library.
    const std::unique_ptr<void, library_closer> plugin(dlopen(PLINK_QUERY_PLUGIN, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE));
    ASSERT_NE(plugin, nullptr) << dlerror();
    using answers_function = int (*)(char*, int);
    const auto answers = reinterpret_cast<answers_function>(dlsym(plugin.get(), "plugin_answers"));
    ASSERT_NE(answers, nullptr) << dlerror();
    std::array<char, 256> text{};
    ASSERT_EQ(answers(text.data(), static_cast<int>(text.size())), 0);
    EXPECT_EQ(std::string(text.data()), "from a plugin ");
}

}  // namespace
