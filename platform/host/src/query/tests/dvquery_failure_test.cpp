// Queries that go wrong: each gives null answers and one diagnostic line, and the host goes on.
#include "host/dvquery.h"
#include "query_test_support.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using query_test::script_dir;
using query_test::stderr_lines;
using testing::AllOf;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::StartsWith;

// Checks that every call on dvquery that goes wrong returns -1 or null and writes a fixed number
// of lines to stderr, captured with stderr_lines, while the process and later queries go on. Cases
// cover scripts that do not load, goals that raise, fail or run away, unknown kits and packages,
// null arguments, halt, reads from the terminal, load warnings and a missing Prolog home. After a
// failed source, the same query refuses its later goals silently, and a fresh query must find
// nothing left of the script. The missing-home case runs in a child process through EXPECT_EXIT.
TEST(DvqueryFailures, ScriptsThatDoNotLoadGiveOneLineAndNoAnswers) {
    struct bad_script {
        const char* name;
        const char* text;  // null: the file is not written
        const char* says;
    };
    // The two_errors case shows that several errors collapse into one line that counts the rest,
    // as in the words and 1 more error.
    const bad_script cases[] = {
        {"syntax.pl", "title(kept).\nline(one .\nline(two).\n", "Syntax error"},
        {"two_errors.pl", "title(kept).\nline(one .\nline(two .\n", "and 1 more error"},
        {"directive.pl", "title(kept).\n:- atom_length(X, X).\n", "Arguments are not sufficiently instantiated"},
        {"init.pl", "title(kept).\n:- initialization(no_such_goal).\n", "no_such_goal"},
        {"missing.pl", nullptr, "no such file"},
    };
    const script_dir dir;
    for (const bad_script& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = c.text != nullptr ? dir.write(c.name, c.text) : (dir.path() / c.name).string();
        dvquery query("kit=pl");
        stderr_lines errors;
        // source fails and writes the single line. After it, eval, result, strvalue and evaluate
        // all give -1 or null without another line, which the single ElementsAre entry enforces.
        EXPECT_EQ(query.source(path.c_str()), -1);
        // The query's goals now answer null, without further lines.
        EXPECT_EQ(query.eval("X:title(X)"), -1);
        EXPECT_EQ(query.result(0), nullptr);
        EXPECT_EQ(query.strvalue("X:title(X)"), nullptr);
        EXPECT_EQ(query.evaluate("_:title(_)"), -1);
        EXPECT_THAT(errors.lines(), ElementsAre(AllOf(StartsWith("dvquery: cannot load script"),
                                                      HasSubstr(c.name), HasSubstr(c.says))));
        // Nothing of the script stays in the engine, not even the clause before the error.
        dvquery other("kit=pl");
        stderr_lines other_errors;
        // current_predicate, with the script path as the module, checks whether title/1, the
        // clause before the error, was left defined. A plain failure gives null and no line.
        const std::string left_over = "X:(current_predicate('" + path + "':title/1), X = left)";
        EXPECT_EQ(other.strvalue(left_over.c_str()), nullptr);
        EXPECT_THAT(other_errors.lines(), IsEmpty());
    }
}

// After a failed source the same query can source another file. The fresh query of good.pl adds no
// line, so the one expected line belongs to the bad script.
TEST(DvqueryFailures, AGoodScriptLoadsAfterABadOne) {
    const script_dir dir;
    const std::string bad = dir.write("bad.pl", "title(broken.\n");
    const std::string good = dir.write("good.pl", "title(working).\n");
    dvquery query("kit=pl");
    stderr_lines errors;
    EXPECT_EQ(query.source(bad.c_str()), -1);
    EXPECT_EQ(query.source(good.c_str()), 0);
    EXPECT_STREQ(query.strvalue("X:title(X)"), "working");
    dvquery fresh("kit=pl");
    EXPECT_EQ(fresh.source(good.c_str()), 0);
    EXPECT_STREQ(fresh.strvalue("X:title(X)"), "working");
    EXPECT_EQ(errors.lines().size(), 1U);
}

// Each case runs twice on one query: eval must write one line naming the goal and its cause, then
// strvalue on the same goal writes one more, and afterwards an ordinary goal still answers.
// Besides engine errors, the cases cover the host's own reading of the goal: nothing after the
// colon, a goal that cannot be called, an answer variable that does not occur, no Var: prefix, a
// goal that never gives an answer, and the stack limit.
TEST(DvqueryFailures, GoalsThatGoWrongGiveNullAndOneLineNamingTheGoal) {
    struct bad_goal {
        const char* goal;
        const char* says;
    };
    const bad_goal cases[] = {
        {"X:no_such_predicate(X)", "Unknown procedure: no_such_predicate/1"},
        {"X:(X is 1 / 0)", "zero_divisor"},
        {"X:atom_length(X, 3)", "Arguments are not sufficiently instantiated"},
        {"X:(X = 1, throw(my_ball))", "uncaught exception my_ball"},
        {"X:member(X, [a, b", "Syntax error"},
        {"X:", "empty goal"},
        {"X:42", "not callable"},
        {"X:member(Y, [a])", "the variable X does not occur in the goal"},
        {"member(X, [a])", "no answer variable"},
        {"X:(repeat, X = 1, fail)", "gave up after"},
        {"X:length(X, 100000000)", "Stack limit"},
    };
    for (const bad_goal& c : cases) {
        SCOPED_TRACE(c.goal);
        dvquery query("kit=pl");
        {
            stderr_lines errors;
            EXPECT_EQ(query.eval(c.goal), -1);
            EXPECT_EQ(query.result(0), nullptr);
            EXPECT_THAT(errors.lines(), ElementsAre(AllOf(StartsWith("dvquery: goal \""),
                                                          HasSubstr(c.goal), HasSubstr(c.says))));
        }
        {
            stderr_lines errors;
            EXPECT_EQ(query.strvalue(c.goal), nullptr);
            EXPECT_EQ(errors.lines().size(), 1U);
        }
        // The same query and the engine go on.
        EXPECT_STREQ(query.strvalue("X:(X = fine)"), "fine");
    }
}

// evaluate writes failed when its goal has no solution and the engine's message when the goal
// raises. The succeeding _:true adds no line, so exactly two lines are expected.
TEST(DvqueryFailures, EvaluateSaysWhenItsGoalFailsOrRaises) {
    dvquery query("kit=pl");
    stderr_lines errors;
    EXPECT_EQ(query.evaluate("_:fail"), -1);
    EXPECT_EQ(query.evaluate("_:no_such_step(1)"), -1);
    EXPECT_EQ(query.evaluate("_:true"), 0);
    EXPECT_THAT(errors.lines(),
                ElementsAre("dvquery: goal \"_:fail\" failed",
                            AllOf(HasSubstr("_:no_such_step(1)"), HasSubstr("Unknown procedure"))));
}

// A null package name returns -1 without a line, so only the unknown name is reported.
TEST(DvqueryFailures, UnknownPackageGivesOneLine) {
    dvquery query("kit=pl");
    stderr_lines errors;
    EXPECT_EQ(query.load("no_such_package"), -1);
    EXPECT_EQ(query.load(nullptr), -1);
    EXPECT_THAT(errors.lines(), ElementsAre(AllOf(StartsWith("dvquery: cannot load package"),
                                                  HasSubstr("no_such_package"))));
}

// The kit is taken from the spec string. stderr_lines is set up before each query is built, so its
// one line may come at construction; every later call returns -1 or null without a further line. A
// null spec also gives exactly one line.
TEST(DvqueryFailures, UnknownKitSaysSoOnceAndAnswersNull) {
    for (const char* spec : {"kit=lua", "", "lecture=tavo"}) {
        SCOPED_TRACE(spec);
        stderr_lines errors;
        dvquery query(spec);
        EXPECT_EQ(query.source("/dev/null"), -1);
        EXPECT_EQ(query.eval("X:member(X, [a])"), -1);
        EXPECT_EQ(query.result(0), nullptr);
        EXPECT_EQ(query.strvalue("X:member(X, [a])"), nullptr);
        EXPECT_EQ(query.load("lists"), -1);
        EXPECT_EQ(query.evaluate("_:true"), -1);
        EXPECT_THAT(errors.lines(),
                    ElementsAre(AllOf(StartsWith("dvquery: unknown kit"), HasSubstr(std::string("\"") + spec + "\""))));
    }
    stderr_lines errors;
    dvquery no_spec(nullptr);
    EXPECT_EQ(no_spec.strvalue("X:member(X, [a])"), nullptr);
    EXPECT_EQ(errors.lines().size(), 1U);
}

// kit= is picked out of a list of options separated by spaces; the other option does not stop the
// pl kit.
TEST(DvqueryFailures, KitIsFoundAmongOtherOptions) {
    dvquery query("lecture=tavo kit=pl");
    EXPECT_STREQ(query.strvalue("X:(X = yes)"), "yes");
}

// Null arguments give -1 or null with no line, and result(0) is null because no eval succeeded.
TEST(DvqueryFailures, NullArgumentsGiveNullWithoutALine) {
    dvquery query("kit=pl");
    stderr_lines errors;
    EXPECT_EQ(query.source(nullptr), -1);
    EXPECT_EQ(query.eval(nullptr), -1);
    EXPECT_EQ(query.result(0), nullptr);
    EXPECT_EQ(query.strvalue(nullptr), nullptr);
    EXPECT_EQ(query.evaluate(nullptr), -1);
    EXPECT_THAT(errors.lines(), IsEmpty());
}

// An endless generator is cut at dvquery::answer_limit answers. between(1, inf, X) gives 1, 2, 3
// and so on, so the last answer kept is the limit written as a number, and one line says the goal
// had more than that.
TEST(DvqueryFailures, RunawayGoalKeepsTheFirstAnswersAndSaysSo) {
    dvquery query("kit=pl");
    stderr_lines errors;
    ASSERT_EQ(query.eval("X:between(1, inf, X)"), 0);
    std::size_t count = 0;
    std::string last;
    while (const char* text = query.result(0)) {
        ++count;
        last = text;
    }
    EXPECT_EQ(count, dvquery::answer_limit);
    EXPECT_EQ(last, std::to_string(dvquery::answer_limit));
    EXPECT_THAT(errors.lines(), ElementsAre(AllOf(HasSubstr("between(1, inf, X)"), HasSubstr("more than"))));
}

// halt is refused rather than ending the host. The script fails to load even though halt only
// appears in clause bodies that are never called, and the two goals that call halt are each
// refused with their own line.
TEST(DvqueryFailures, AScriptCannotEndTheHost) {
    const script_dir dir;
    const std::string script = dir.write("halting.pl", "stop :- halt.\nstop_with(Code) :- halt(Code).\n");
    dvquery query("kit=pl");
    stderr_lines errors;
    // The script that would halt does not load; a goal that would halt is refused.
    EXPECT_EQ(query.source(script.c_str()), -1);
    dvquery other("kit=pl");
    EXPECT_EQ(other.evaluate("_:halt"), -1);
    EXPECT_EQ(other.eval("X:(halt(3), X = 1)"), -1);
    EXPECT_EQ(other.result(0), nullptr);
    EXPECT_THAT(errors.lines(),
                ElementsAre(AllOf(StartsWith("dvquery: cannot load script"), HasSubstr("halting.pl"), HasSubstr("refused halt/")),
                            AllOf(HasSubstr("_:halt"), HasSubstr("refused halt/")),
                            AllOf(HasSubstr("halt(3)"), HasSubstr("refused halt/"))));
    // Still here, and the engine still answers.
    EXPECT_STREQ(other.strvalue("X:(X = alive)"), "alive");
}

// read/1 and trace/0 are refused at once, each with its own line, so no goal waits on a terminal.
TEST(DvqueryFailures, ScriptsNeverWaitForAPerson) {
    dvquery query("kit=pl");
    stderr_lines errors;
    // Reading the terminal and the tracer are refused at once instead of waiting.
    EXPECT_EQ(query.strvalue("X:read(X)"), nullptr);
    EXPECT_EQ(query.strvalue("X:(trace, X = traced)"), nullptr);
    EXPECT_STREQ(query.strvalue("X:(X = after)"), "after");
    EXPECT_THAT(errors.lines(), ElementsAre(HasSubstr("refused read/1"), HasSubstr("refused trace/0")));
}

// The singleton variables in the first clause give one warning line with file and line number, yet
// source still returns 0 and the later clause loads.
TEST(DvqueryFailures, WarningsWhileLoadingAreSingleLinesAndTheScriptLoads) {
    const script_dir dir;
    const std::string script = dir.write("warn.pl", "title(X) :- Y = 1.\ntitle(kept).\n");
    dvquery query("kit=pl");
    stderr_lines errors;
    EXPECT_EQ(query.source(script.c_str()), 0);
    EXPECT_STREQ(query.strvalue("X:(title(kept), X = yes)"), "yes");
    EXPECT_THAT(errors.lines(),
                ElementsAre(AllOf(StartsWith("dvquery: warning:"), HasSubstr("warn.pl:1"), HasSubstr("Singleton"))));
}

}  // namespace

namespace {

// Runs in a fresh process (the engine of this one may be running already): without a
// Prolog home the kit says so once, answers null, and the process goes on.
void query_without_a_prolog_home() {
    ::setenv("SWI_HOME_DIR", "/nonexistent/swi-prolog", 1);
    // Lines from both queries are captured, since the kit must report the missing home only once
    // for the pair.
    stderr_lines errors;
    dvquery first("kit=pl");
    dvquery second("kit=pl");
    // Every kind of call, spread over both queries, must give -1 or null.
    const bool all_null = first.source("/dev/null") == -1 && first.eval("X:member(X, [a])") == -1 &&
                          first.result(0) == nullptr && second.strvalue("X:member(X, [a])") == nullptr &&
                          second.load("lists") == -1 && second.evaluate("_:true") == -1;
    const std::vector<std::string> lines = errors.lines();
    // The count and the first line go to stderr so that the parent's EXPECT_EXIT pattern can check
    // them; the exit code carries the verdict on the results.
    std::fprintf(stderr, "lines=%zu first=%s\n", lines.size(), lines.empty() ? "" : lines.front().c_str());
    std::exit(all_null && lines.size() == 1 ? 0 : 1);
}

TEST(DvqueryFailures, WithoutAPrologHomeEveryAnswerIsNullAndTheHostGoesOn) {
    // The threadsafe death test style runs the test program again for the child, so SWI_HOME_DIR
    // is set in a process where no engine has started yet.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(query_without_a_prolog_home(), testing::ExitedWithCode(0),
                "lines=1 first=dvquery: the Prolog kit is not available: .*/nonexistent/swi-prolog");
}

}  // namespace
