// The library's load and unload lines and the entry's line, seen from a process that loads
// the plug-in as the host does.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <sstream>
#include <string>

namespace {

struct run_result {
    std::string out;
    int status = -1;
};

run_result run(const std::string& command) {
    run_result result;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return result;
    char chunk[4096];
    for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;) result.out.append(chunk, n);
    result.status = pclose(pipe);
    return result;
}

TEST(LibraryNotice, LoadingAndUnloadingAreCountedAroundTheEntry) {
    // The probe runs on the host's default data root, whose script (if any) is not what
    // this test looks at; the query's diagnostics go to standard error.
    const run_result r = run(std::string(MENU_LIBRARY_PROBE) + " " + MENU_LIBRARY + " 2>/dev/null");
    ASSERT_TRUE(WIFEXITED(r.status));
    EXPECT_EQ(WEXITSTATUS(r.status), 0);
    // The marker object, made by the entry, says its own set-up lines in between; only the
    // library's and the entry's lines are looked at here.
    std::istringstream said(r.out);
    std::string counted;
    for (std::string line; std::getline(said, line);)
        if (line.starts_with("tavo: main") || line.starts_with("probe:") || line.starts_with("Loading")) counted += line + "\n";
    EXPECT_EQ(counted,
              "tavo: main 0\n"
              "probe: loaded\n"
              "Loading (tavo) menu \n"
              "probe: first call gave 1\n"
              "Loading (tavo) menu \n"
              "probe: second call gave 1\n"
              "tavo: main 1\n");
}

}  // namespace
