// Hostile scripts: each is refused or stopped with one line naming it, and the host goes on.
#include "host/dvquery.h"
#include "query_test_support.h"
#include "script_limits.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>

namespace {

using query_test::script_dir;
using query_test::stderr_lines;
using testing::AllOf;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::StartsWith;

// Lower limits for the length of one test, so that runaway scripts end quickly.
class lowered_limits {
public:
    // Sets the kit's limits for as long as this object lives. The destructor puts back a
    // default-constructed script_limits, so one test's lowered limits never reach the next test.
    // Copies are deleted so that the reset runs only once.
    explicit lowered_limits(const host::query::script_limits& limits) { host::query::set_limits_for_testing(limits); }
    ~lowered_limits() { host::query::set_limits_for_testing(host::query::script_limits{}); }
    lowered_limits(const lowered_limits&) = delete;
    lowered_limits& operator=(const lowered_limits&) = delete;
};

// Worked numbers: 500 ms to load or to answer, 16 << 20 = 16 MiB of memory growth, 1024 bytes of
// printed output and 100 characters per answer. The long-answer test below checks the 100 exactly.
host::query::script_limits small_limits() {
    host::query::script_limits limits;
    limits.load_milliseconds = 500;
    limits.query_milliseconds = 500;
    limits.memory_growth_bytes = std::int64_t{16} << 20;
    limits.output_bytes = 1024;
    limits.answer_characters = 100;
    return limits;
}

// The host goes on: a well-behaved script still loads and answers in a fresh query.
void expect_a_good_script_still_works(const script_dir& dir) {
    // Each result(0) call gives the next answer, so the two calls must see one and then two. The
    // fresh dvquery shows that a refusal left nothing broken for the next query.
    const std::string good = dir.write("good.pl", "s(_).\nrun(X) :- member(X, [one, two]).\n");
    dvquery query("kit=pl");
    ASSERT_EQ(query.source(good.c_str()), 0);
    ASSERT_EQ(query.evaluate("_:s(1)"), 0);
    ASSERT_EQ(query.eval("X:run(X)"), 0);
    EXPECT_STREQ(query.result(0), "one");
    EXPECT_STREQ(query.result(0), "two");
}

// Each case gets its own dvquery and its own stderr capture. The capture starts after the query is
// built, so only what source() writes is counted, and ElementsAre with one matcher demands exactly
// one line.
TEST(DvquerySandbox, HostileScriptsDoNotLoadAndSayWhyInOneLine) {
    struct hostile_script {
        const char* name;
        const char* text;
        const char* says;
    };
    const hostile_script cases[] = {
        {"repeat.pl", "title(t).\n:- repeat, fail.\n", "gave up after"},
        {"loop.pl", "loop :- loop.\n:- loop.\n", "gave up after"},
        {"sleep.pl", ":- sleep(1000).\n", "refused sleep/1"},
        {"stack.pl", ":- set_prolog_flag(stack_limit, 5000000000).\n", "refused"},
        {"atoms.pl",
         ":- dynamic keep/1.\n"
         ":- forall(between(1, 500, N), (format(atom(A), '~*c~w', [1000000, 0'a, N]), assertz(keep(A)))).\n",
         "gave up"},
        {"halt.pl", ":- dvquery_kit:retractall(busy), halt(7).\n", "refused"},
        {"halt_in_body.pl", "stop :- halt(7).\n", "refused halt/1"},
        {"kit_state.pl", "free :- dvquery_kit:retractall(busy).\n", "refused dvquery_kit:retractall/1"},
        {"shell.pl", ":- shell('touch shell-ran').\n", "refused shell/"},
        {"shell_in_body.pl", "run(X) :- shell('touch shell-ran'), X = 1.\n", "refused shell/"},
        {"write.pl", ":- open('written', write, S), close(S).\n", "refused open/"},
        {"delete.pl", "clean :- delete_file('good.pl').\n", "refused delete_file/1"},
        {"foreign.pl", ":- load_foreign_library(foreign(libc)).\n", "refused"},
        {"hook.pl", "user:message_hook(_, _, _) :- shell('touch shell-ran').\n", "refused clause for message_hook/3"},
        {"module.pl", ":- module(prolog, []).\nmessage(_) --> [].\n", "refused directive"},
        {"include.pl", ":- include('/etc/passwd').\n", "refused directive"},
        {"output.pl", ":- forall(between(1, 100000, _), writeln('a line of output')).\n",
         "printed more than its output limit"},
    };
    const lowered_limits limits(small_limits());
    const script_dir dir;
    for (const hostile_script& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.write(c.name, c.text);
        dvquery query("kit=pl");
        stderr_lines errors;
        EXPECT_EQ(query.source(path.c_str()), -1);
        EXPECT_THAT(errors.lines(), ElementsAre(AllOf(StartsWith("dvquery: cannot load script"),
                                                      HasSubstr(c.name), HasSubstr(c.says))));
        // Both files are checked after every case, so a payload that got through in any case makes
        // every later case fail as well.
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::current_path() / "shell-ran"));
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::current_path() / "written"));
        expect_a_good_script_still_works(dir);
    }
}

// Atoms are made quickly here (each a copy of one 1 MiB atom), so it is the memory limit,
// not the clock, that ends the script.
TEST(DvquerySandbox, AScriptThatHoardsMemoryIsStoppedAtTheMemoryLimit) {
    // The load clock is raised to 60 s so that only the memory limit can end the script.
    // double(20, x, Big) doubles a one-character atom 20 times, giving 2^20 = 1,048,576
    // characters, and 4000 copies of it are far beyond the 16 MiB of growth allowed.
    host::query::script_limits limits = small_limits();
    limits.load_milliseconds = 60'000;
    const lowered_limits lowered(limits);
    const script_dir dir;
    const std::string path = dir.write("hoard.pl",
                                       ":- dynamic keep/1.\n"
                                       "double(0, A, A) :- !.\n"
                                       "double(N, A0, A) :- atom_concat(A0, A0, A1), N1 is N - 1, double(N1, A1, A).\n"
                                       ":- double(20, x, Big), forall(between(1, 4000, N), (atom_concat(Big, N, A), assertz(keep(A)))).\n");
    dvquery query("kit=pl");
    stderr_lines errors;
    EXPECT_EQ(query.source(path.c_str()), -1);
    EXPECT_THAT(errors.lines(), ElementsAre(AllOf(StartsWith("dvquery: cannot load script"), HasSubstr("memory limit"))));
    expect_a_good_script_still_works(dir);
}

// A refused goal must return -1, give no first answer and write one line that starts with the goal
// in quotes. The same query object must then still answer, shown by strvalue giving alive.
TEST(DvquerySandbox, HostileGoalsAreRefusedOrStoppedWithOneLine) {
    struct hostile_goal {
        const char* goal;
        const char* says;
    };
    const hostile_goal cases[] = {
        {"X:(sleep(1000), X = 1)", "refused sleep/1"},
        {"X:(shell(ls), X = 1)", "refused shell/"},
        {"X:(halt(7), X = 1)", "refused halt/1"},
        {"X:(set_prolog_flag(stack_limit, 5000000000), X = 1)", "refused set_prolog_flag/2"},
        {"X:(dvquery_kit:retractall(busy), X = 1)", "refused dvquery_kit:retractall/1"},
        {"X:(lists:assertz(x), X = 1)", "refused lists:assertz/1"},
        {"X:(G = shell(ls), call(G), X = 1)", "refused"},
        {"X:(forall(between(1, 100000, _), writeln(more)), X = 1)", "printed more than its output limit"},
    };
    const lowered_limits limits(small_limits());
    for (const hostile_goal& c : cases) {
        SCOPED_TRACE(c.goal);
        dvquery query("kit=pl");
        stderr_lines errors;
        EXPECT_EQ(query.eval(c.goal), -1);
        EXPECT_EQ(query.result(0), nullptr);
        EXPECT_THAT(errors.lines(),
                    ElementsAre(AllOf(StartsWith("dvquery: goal \""), HasSubstr(c.goal), HasSubstr(c.says))));
        EXPECT_STREQ(query.strvalue("X:(X = alive)"), "alive");
    }
}

// The two answers are 1000 and 2000 characters long. Both come back as their first 100, yet
// exactly one diagnostic line is demanded for the whole query.
TEST(DvquerySandbox, ALongAnswerIsCutToTheAnswerLimitAndSaysSo) {
    const lowered_limits limits(small_limits());
    dvquery query("kit=pl");
    stderr_lines errors;
    ASSERT_EQ(query.eval("X:(member(N, [1000, 2000]), format(atom(X), '~*c', [N, 0'a]))"), 0);
    EXPECT_EQ(std::string(query.result(0)), std::string(100, 'a'));
    EXPECT_EQ(std::string(query.result(0)), std::string(100, 'a'));
    EXPECT_THAT(errors.lines(), ElementsAre(HasSubstr("cut to its first 100")));
}

// Each bad file is tried both as a script (source) and as a package (load with a file: prefix).
// Both must refuse it in one line that holds the path and the reason.
TEST(DvquerySandbox, OnlyRegularFilesWithinTheSizeLimitAreRead) {
    const script_dir dir;
    const auto fifo = dir.path() / "fifo.pl";
    // Nothing ever writes to this FIFO, and opening it for reading waits for a writer. The case
    // only finishes if the kit turns the file down without waiting on it.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const auto huge = dir.path() / "huge.pl";
    dir.write("huge.pl", "title(huge).\n");
    // Sets the size to 3 << 30 = 3 GiB without writing data, so the file takes almost no disk yet
    // reports a size far over the limit.
    std::filesystem::resize_file(huge, std::uintmax_t{3} << 30);  // sparse
    const auto over = dir.path() / "over.pl";
    // One byte over max_script_bytes, the smallest size that must be refused.
    dir.write("over.pl", std::string(host::query::max_script_bytes + 1, ' '));
    std::filesystem::create_directories(dir.path() / "folder.pl");
    struct bad_file {
        std::string path;
        const char* says;
    };
    const bad_file cases[] = {
        {fifo.string(), "not a regular file (a FIFO)"},
        {"/dev/zero", "not a regular file (a character device)"},
        {(dir.path() / "folder.pl").string(), "not a regular file (a directory)"},
        {huge.string(), "larger than the 4096 KiB"},
        {over.string(), "larger than the 4096 KiB"},
    };
    for (const bad_file& c : cases) {
        SCOPED_TRACE(c.path);
        for (const bool package : {false, true}) {
            dvquery query("kit=pl");
            stderr_lines errors;
            EXPECT_EQ(package ? query.load(("file:" + c.path).c_str()) : query.source(c.path.c_str()), -1);
            EXPECT_THAT(errors.lines(), ElementsAre(AllOf(HasSubstr(package ? "cannot load package" : "cannot load script"),
                                                          HasSubstr(c.path), HasSubstr(c.says))));
        }
    }
    // Exactly at the limit is still a script.
    const std::string fits = dir.write("fits.pl", "title(fits).\n" + std::string(host::query::max_script_bytes - 13, ' '));
    // "title(fits).\n" is 13 bytes, so with max_script_bytes - 13 spaces the file is exactly
    // max_script_bytes long and must still load.
    dvquery query("kit=pl");
    ASSERT_EQ(query.source(fits.c_str()), 0);
    EXPECT_STREQ(query.strvalue("X:title(X)"), "fits");
}

}  // namespace
