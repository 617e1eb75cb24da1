// Scripts that try to get out of their engine, or to bring it down: each is refused or
// ended with one line, nothing they asked for happens, and the next query is answered.
#include "host/dvquery.h"
#include "escape_routes.h"
#include "query_test_support.h"
#include "script_limits.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using query_test::escapes;
using query_test::script_dir;
using query_test::with_target;
using query_test::stderr_lines;
using testing::AllOf;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::StartsWith;

class lowered_limits {
public:
    explicit lowered_limits(const host::query::script_limits& limits) { host::query::set_limits_for_testing(limits); }
    ~lowered_limits() { host::query::set_limits_for_testing(host::query::script_limits{}); }
    lowered_limits(const lowered_limits&) = delete;
    lowered_limits& operator=(const lowered_limits&) = delete;
};

// The script engines this process started, by their process ids.
std::vector<pid_t> engine_processes() {
    std::vector<pid_t> found;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        std::getline(stat, line);
        const auto close = line.rfind(')');
        if (close == std::string::npos || line.find("(tavo-script-en") == std::string::npos) continue;
        std::istringstream rest(line.substr(close + 2));
        char state = 0;
        pid_t parent = 0;
        rest >> state >> parent;
        if (parent == ::getpid()) found.push_back(static_cast<pid_t>(std::stoi(name)));
    }
    return found;
}

TEST(DvqueryEscapes, EveryRouteOutIsRefusedWithALineAndRunsNothing) {
    const script_dir dir;
    const std::string target = (dir.path() / "escaped").string();
    for (const query_test::escape& e : escapes) {
        SCOPED_TRACE(e.route);
        const std::string script = dir.write(std::string("route-") + std::to_string(&e - escapes.data()) + ".pl",
                                             with_target(e.script, target));
        {
            dvquery query("kit=pl");
            stderr_lines errors;
            EXPECT_EQ(query.source(script.c_str()), -1);
            EXPECT_THAT(errors.lines(), ElementsAre(AllOf(StartsWith("dvquery: cannot load script"),
                                                          HasSubstr(script), HasSubstr(e.says))));
        }
        if (e.goal != nullptr) {
            const std::string goal = with_target(e.goal, target);
            dvquery query("kit=pl");
            stderr_lines errors;
            EXPECT_EQ(query.eval(goal.c_str()), -1);
            EXPECT_THAT(errors.lines(),
                        ElementsAre(AllOf(StartsWith("dvquery: goal \""), HasSubstr(goal), HasSubstr(e.says))));
            EXPECT_STREQ(query.strvalue("X:(X = alive)"), "alive");
        }
        EXPECT_FALSE(std::filesystem::exists(target));
    }
}

host::query::script_limits short_limits() {
    host::query::script_limits limits;
    limits.load_milliseconds = 1'000;
    limits.query_milliseconds = 500;
    return limits;
}

// A term nested deeper than the C stack can print: answered by an error, or the engine
// goes down; either way with one line, and the next query is answered.
TEST(DvqueryEscapes, DeepTermsAndOneCallHogsEndWithinTheLimits) {
    const lowered_limits lowered(short_limits());
    const script_dir dir;
    const std::string script = dir.write("deep.pl",
                                         "deep(0, a) :- !.\n"
                                         "deep(N, f(T)) :- N1 is N - 1, deep(N1, T).\n"
                                         "title(deep).\n");
    const char* const hogs[] = {
        "X:deep(1000000, X)",
        "X:(deep(1000000, T), X = 1, throw(error(type_error(integer, T), _)))",
        // One builtin that would take gigabytes and a minute: the engine's address space
        // stops it at once, or the host's watchdog at the wall-clock limit.
        "X:format(atom(X), \"~*c\", [1000000000, 0'x])",
        "X:(format(atom(A), \"~*c\", [300000000, 0'x]), atom_length(A, X))",
    };
    for (const char* goal : hogs) {
        SCOPED_TRACE(goal);
        dvquery query("kit=pl");
        ASSERT_EQ(query.source(script.c_str()), 0);
        stderr_lines errors;
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(query.eval(goal), -1);
        const auto took = std::chrono::steady_clock::now() - start;
        EXPECT_LT(took, std::chrono::seconds(5)) << "the hog was not ended at its limits";
        EXPECT_THAT(errors.lines(), ElementsAre(AllOf(StartsWith("dvquery: goal \""), HasSubstr(goal))));
        EXPECT_STREQ(query.strvalue("X:title(X)"), "deep") << "the show goes on, the script still loaded";
    }
}

TEST(DvqueryEscapes, AnEngineThatDiesIsNamedAndTheNextQueryGetsAFreshOne) {
    const script_dir dir;
    const std::string script = dir.write("scene.pl", "title(kept).\n");
    const std::vector<pid_t> before = engine_processes();
    dvquery query("kit=pl");
    ASSERT_EQ(query.source(script.c_str()), 0);
    ASSERT_STREQ(query.strvalue("X:title(X)"), "kept");
    // The script's engine is the one that was not there before.
    int killed = 0;
    for (const pid_t engine : engine_processes()) {
        if (std::find(before.begin(), before.end(), engine) != before.end()) continue;
        ASSERT_EQ(::kill(engine, SIGKILL), 0);
        ++killed;
    }
    ASSERT_EQ(killed, 1);
    stderr_lines errors;
    // The query that meets a dead engine fails with one line naming the script and how it
    // ended; the next one starts an engine with the script loaded again.
    EXPECT_EQ(query.strvalue("X:title(X)"), nullptr);
    EXPECT_STREQ(query.strvalue("X:title(X)"), "kept");
    EXPECT_THAT(errors.lines(), ElementsAre(AllOf(HasSubstr("X:title(X)"), HasSubstr(script),
                                                  HasSubstr("killed by signal 9"))));
}

// The engine gets its socket and nothing else of the host: no descriptor the host had open,
// and no environment (a sanitizer build hands on only its own options).
TEST(DvqueryEscapes, AnEngineInheritsOnlyItsSocket) {
    const script_dir dir;
    const std::string script = dir.write("scene.pl", "title(alone).\n");
    const std::string secret = dir.write("secret.txt", "the host's own file\n");
    const int held = ::open(secret.c_str(), O_RDONLY);  // not close-on-exec
    ASSERT_GE(held, 0);
    ::setenv("TAVO_TEST_SECRET", "from the host", 1);
    const std::vector<pid_t> before = engine_processes();
    dvquery query("kit=pl");
    ASSERT_EQ(query.source(script.c_str()), 0);
    ::close(held);
    ::unsetenv("TAVO_TEST_SECRET");
    pid_t engine = 0;
    for (const pid_t pid : engine_processes()) {
        if (std::find(before.begin(), before.end(), pid) == before.end()) engine = pid;
    }
    ASSERT_NE(engine, 0);
    const std::filesystem::path proc = "/proc/" + std::to_string(engine);
    int sockets = 0;
    for (const auto& fd : std::filesystem::directory_iterator(proc / "fd")) {
        std::error_code error;
        const std::string target = std::filesystem::read_symlink(fd.path(), error).string();
        EXPECT_NE(target, secret);
        const int number = std::stoi(fd.path().filename().string());
        if (number <= 2) {
            EXPECT_EQ(target, "/dev/null") << number;
        }
        if (target.starts_with("socket:")) ++sockets;
    }
    EXPECT_EQ(sockets, 1);
    std::ostringstream read;
    read << std::ifstream(proc / "environ").rdbuf();
    const std::string environment = read.str();
    EXPECT_EQ(environment.find("TAVO_TEST_SECRET"), std::string::npos);
    EXPECT_EQ(environment.find("PATH="), std::string::npos);
    EXPECT_EQ(environment.find("HOME="), std::string::npos);
}

TEST(DvqueryEscapes, OneScriptsFlagsAreUnseenByAnother) {
    const script_dir dir;
    const std::string first = dir.write("scripts/scene.pl",
                                        ":- set_prolog_flag(var_prefix, true).\nsetting(on).\n");
    const std::string second = dir.write("bin/scene.pl", "title(plain).\n");
    dvquery changes("kit=pl");
    dvquery reads("kit=pl");
    ASSERT_EQ(changes.source(first.c_str()), 0);
    ASSERT_EQ(changes.evaluate("_:set_prolog_flag(var_prefix, true)"), 0);
    ASSERT_EQ(reads.source(second.c_str()), 0);
    // With var_prefix on, X would be an atom and the goal would have no answer variable.
    EXPECT_STREQ(reads.strvalue("X:title(X)"), "plain");
    dvquery without_script("kit=pl");
    EXPECT_STREQ(without_script.strvalue("Y:(Y = still_a_variable)"), "still_a_variable");
}

}  // namespace
