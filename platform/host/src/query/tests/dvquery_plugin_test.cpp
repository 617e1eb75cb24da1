// The kit works inside a library that the process loads later with dlopen, as plug-ins are.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <array>
#include <memory>
#include <string>

namespace {

struct library_closer {
    void operator()(void* handle) const { dlclose(handle); }
};

TEST(DvqueryPlugin, AQueryAnswersInsideALibraryLoadedWithDlopen) {
    const std::unique_ptr<void, library_closer> plugin(dlopen(PLINK_QUERY_PLUGIN, RTLD_NOW | RTLD_LOCAL));
    ASSERT_NE(plugin, nullptr) << dlerror();
    using answers_function = int (*)(char*, int);
    const auto answers = reinterpret_cast<answers_function>(dlsym(plugin.get(), "plugin_answers"));
    ASSERT_NE(answers, nullptr) << dlerror();
    std::array<char, 256> text{};
    ASSERT_EQ(answers(text.data(), static_cast<int>(text.size())), 0);
    EXPECT_EQ(std::string(text.data()), "from a plugin ");
}

}  // namespace
