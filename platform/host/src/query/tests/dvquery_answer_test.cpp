// Queries that work: answers in order, their texts, strvalue, packages, effects, paths, and
// several queries sharing the one engine.
#include "host/dvquery.h"
#include "query_test_support.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <thread>
#include <vector>

namespace {

using query_test::script_dir;
using query_test::stderr_lines;
using testing::ElementsAre;
using testing::HasSubstr;

// Drives dvquery with the pl kit through scripts written into a temporary script_dir and checks
// the answers that come back. Each test builds its own dvquery, may call source or load, then asks
// goals of the form Var:Goal in one of three ways: eval opens a list of answers that result reads
// one at a time, strvalue gives only the first binding, and evaluate runs a goal for its effect.
// stderr_lines captures diagnostic lines so that a test can require silence. all_results drains
// result(0) until it gives null, so it must follow a successful eval.
std::vector<std::string> all_results(dvquery& query) {
    std::vector<std::string> texts;
    while (const char* text = query.result(0)) texts.emplace_back(text);
    return texts;
}

// Answers come in the order the clauses are written in the script, so line/1's three facts give
// first, second, third.
TEST(DvqueryAnswers, EvalGivesEveryBindingInOrderThenNull) {
    const script_dir dir;
    const std::string script = dir.write("scene.pl",
                                         "title('The Sea').\n"
                                         "line(first).\nline(second).\nline(third).\n");
    dvquery query("kit=pl");
    stderr_lines errors;
    ASSERT_EQ(query.source(script.c_str()), 0);
    ASSERT_EQ(query.eval("X:line(X)"), 0);
    EXPECT_EQ(all_results(query), (std::vector<std::string>{"first", "second", "third"}));
    EXPECT_EQ(query.result(0), nullptr) << "stays null after the last answer";

    // A new eval starts a new list of answers.
    ASSERT_EQ(query.eval("X:title(X)"), 0);
    // The second eval replaces the used-up list, so result(0) starts again from the new goal's
    // first answer.
    const char* title = query.result(0);
    ASSERT_NE(title, nullptr);
    EXPECT_STREQ(title, "The Sea");
    EXPECT_EQ(query.result(0), nullptr);
    EXPECT_TRUE(errors.lines().empty());
}

// A goal that simply has no solution is not an error: eval still returns 0, both ways of asking
// give null, and no line is written.
TEST(DvqueryAnswers, GoalWithoutSolutionsIsNullAtOnceAndSaysNothing) {
    dvquery query("kit=pl");
    stderr_lines errors;
    EXPECT_EQ(query.eval("X:member(X, [])"), 0);
    EXPECT_EQ(query.result(0), nullptr);
    EXPECT_EQ(query.strvalue("X:member(X, [])"), nullptr);
    EXPECT_TRUE(errors.lines().empty());
}

// result(n) skips n answers and returns the one after them. With answers a to e: result(0) gives
// a; result(2) skips b and c and gives d; result(-1) gives null, yet the next result(0) gives e,
// so the negative call used up nothing.
TEST(DvqueryAnswers, ResultSkipsTheGivenNumberOfAnswers) {
    dvquery query("kit=pl");
    ASSERT_EQ(query.eval("X:member(X, [a, b, c, d, e])"), 0);
    EXPECT_STREQ(query.result(0), "a");
    EXPECT_STREQ(query.result(2), "d");
    EXPECT_EQ(query.result(-1), nullptr);
    EXPECT_STREQ(query.result(0), "e") << "a negative index skips nothing";
    EXPECT_EQ(query.result(0), nullptr);
}

// Each goal binds X once, and its text is checked both through eval and result and through
// strvalue on the same goal, so both paths must write answers the same way.
TEST(DvqueryAnswers, AnswerTextsArePlainText) {
    struct text_case {
        const char* goal;
        const char* text;
    };
    // Expected texts written out by hand: atoms and strings without quotes, numbers as
    // written, compound terms as write/1 writes them.
    const text_case cases[] = {
        {"X:(X = 'two words')", "two words"},
        {"X:(X = 'it''s')", "it's"},
        {"X:(X = \"say \\\"hi\\\"\")", "say \"hi\""},
        {"X:(X = '100% sure')", "100% sure"},
        {"X:(X = 42)", "42"},
        {"X:(X = -7)", "-7"},
        {"X:(X = 1.5)", "1.5"},
        {"X:(X is 2**70)", "1180591620717411303424"},
        {"X:(X = f(a, 'B c', [1, 2]))", "f(a,B c,[1,2])"},
        {"X:(X = 1 + 2)", "1+2"},
        {"X:(X = 'café')", "café"},
        {"X:(X = [])", "[]"},
        {"Text:atom_string(Text, \"from a string\")", "from a string"},
    };
    dvquery query("kit=pl");
    for (const text_case& c : cases) {
        SCOPED_TRACE(c.goal);
        // One dvquery serves every case; each eval drops the previous case's answers.
        ASSERT_EQ(query.eval(c.goal), 0);
        const char* text = query.result(0);
        ASSERT_NE(text, nullptr);
        EXPECT_STREQ(text, c.text);
        EXPECT_STREQ(query.strvalue(c.goal), c.text);
    }
}

// Text beyond ASCII must come through whole both ways: from a script file into the engine, and
// inside a goal string passed to strvalue.
TEST(DvqueryAnswers, ScriptTextIsReadAsUtf8) {
    const script_dir dir;
    const std::string script = dir.write("utf8.pl", "title('Über die Brücke').\nsize(größe).\n");
    dvquery query("kit=pl");
    ASSERT_EQ(query.source(script.c_str()), 0);
    const char* title = query.strvalue("X:title(X)");
    ASSERT_NE(title, nullptr);
    EXPECT_STREQ(title, "Über die Brücke");
    EXPECT_STREQ(query.strvalue("X:size(X)"), "größe") << "an unquoted atom with letters beyond ASCII";
    EXPECT_STREQ(query.strvalue("X:(size(größe), X = found)"), "found") << "and the same in a goal";
}

// strvalue runs its goal apart from eval's list. With one and two pending from eval, strvalue on
// the same goal gives one again and leaves two as eval's next answer.
TEST(DvqueryAnswers, StrvalueGivesTheFirstBindingAndLeavesEvalAnswersAlone) {
    const script_dir dir;
    const std::string script = dir.write("scene.pl",
                                         "title(one).\ntitle(two).\n"
                                         "package(lists).\nscene('text/vez').\n");
    dvquery query("kit=pl");
    ASSERT_EQ(query.source(script.c_str()), 0);
    ASSERT_EQ(query.eval("X:title(X)"), 0);
    EXPECT_STREQ(query.result(0), "one");
    EXPECT_STREQ(query.strvalue("X:title(X)"), "one");
    EXPECT_STREQ(query.strvalue("X:scene(X)"), "text/vez");
    // The goal fails because there is no title(three) fact, so strvalue gives null.
    EXPECT_EQ(query.strvalue("X:title(three), X = 3"), nullptr);
    EXPECT_STREQ(query.result(0), "two") << "strvalue must not disturb the answers of eval";
    EXPECT_EQ(query.result(0), nullptr);
}

TEST(DvqueryAnswers, StrvalueDoesNotAskForMoreThanOneSolution) {
    // The second solution would never end; strvalue has its answer before that.
    dvquery query("kit=pl");
    stderr_lines errors;
    // The test only returns at all because strvalue stops after the first solution; asking for a
    // second would loop forever.
    EXPECT_STREQ(query.strvalue("X:(X = first ; repeat, fail)"), "first");
    EXPECT_TRUE(errors.lines().empty());
}

// The returned char pointers belong to the query and must stay readable through later calls. Here
// 20 evals of 200 answers each, 4000 texts in all, run before the first two texts are checked.
TEST(DvqueryAnswers, AnswerPointersStayValidWhileTheQueryLives) {
    dvquery query("kit=pl");
    ASSERT_EQ(query.eval("X:member(X, [alpha, beta])"), 0);
    const char* alpha = query.result(0);
    const char* value = query.strvalue("X:(X = gamma)");
    ASSERT_NE(alpha, nullptr);
    ASSERT_NE(value, nullptr);
    // Many more answers and evals afterwards must not move or free the earlier texts.
    for (int round = 0; round < 20; ++round) {
        ASSERT_EQ(query.eval("X:between(1, 200, N), format(atom(X), 'answer number ~d', [N])"), 0);
        while (query.result(0) != nullptr) {
        }
    }
    EXPECT_STREQ(alpha, "alpha");
    EXPECT_STREQ(value, "gamma");
}

TEST(DvqueryAnswers, LoadMakesALibraryAvailable) {
    dvquery query("kit=pl");
    stderr_lines errors;
    // Before load, ugraphs is not a current module, so the goal fails and gives null without a
    // line.
    EXPECT_EQ(query.strvalue("X:(current_module(ugraphs), X = loaded)"), nullptr);
    EXPECT_EQ(query.load("ugraphs"), 0);
    EXPECT_STREQ(query.strvalue("X:(current_module(ugraphs), X = loaded)"), "loaded");
    // The compound answer is written without spaces, as in the plain-text cases.
    EXPECT_STREQ(query.strvalue("X:(vertices_edges_to_ugraph([a, b], [a-b], G), X = G)"), "[a-[b],b-[]]");
    EXPECT_TRUE(errors.lines().empty());
}

// When load is given a file path rather than a library name, it loads that module file, and its
// exported predicate can then be called without a module prefix.
TEST(DvqueryAnswers, LoadOfAPathLoadsThatFileAsAPackage) {
    const script_dir dir;
    const std::string package = dir.write("pkg/greeting.pl",
                                          ":- module(greeting, [greeting/1]).\n"
                                          "greeting('good morning').\n");
    dvquery query("kit=pl");
    ASSERT_EQ(query.load(package.c_str()), 0);
    EXPECT_STREQ(query.strvalue("X:greeting(X)"), "good morning");
}

TEST(DvqueryAnswers, EvaluateRunsAGoalForItsEffect) {
    const script_dir dir;
    const std::string script = dir.write("bin/scene.pl",
                                         ":- dynamic step/1.\n"
                                         "s(N) :- assertz(step(N)).\n"
                                         "run(X) :- step(N), format(atom(X), 'step ~d', [N]).\n");
    dvquery query("kit=pl");
    ASSERT_EQ(query.source(script.c_str()), 0);
    // Goals whose answer variable is _ run for their effect; the facts asserted here stay in the
    // script's module for the eval that follows.
    EXPECT_EQ(query.evaluate("_:s(1)"), 0);
    EXPECT_EQ(query.evaluate("_:s(2)"), 0);
    ASSERT_EQ(query.eval("X:run(X)"), 0);
    EXPECT_EQ(all_results(query), (std::vector<std::string>{"step 1", "step 2"}));
    // A goal with no variable name in front, module-qualified, is a goal too.
    EXPECT_EQ(query.evaluate("lists:append([a], [b], [a, b])"), 0);
}

TEST(DvqueryAnswers, ScriptsDoNotClobberEachOther) {
    const script_dir dir;
    // Both scripts define title/1 and helper/1; each query keeps its own.
    const std::string menu = dir.write("scripts/scene.pl", "title(menu).\nhelper(a).\n");
    const std::string text = dir.write("bin/scene.pl", "title(text).\nhelper(b).\nrun(line_one).\n");
    // The two queries source different files, so each answers from its own definitions, and the
    // second source does not redefine the first's predicates or warn about them.
    dvquery first("kit=pl");
    dvquery second("kit=pl");
    stderr_lines errors;
    ASSERT_EQ(first.source(menu.c_str()), 0);
    ASSERT_EQ(second.source(text.c_str()), 0);
    EXPECT_STREQ(first.strvalue("X:title(X)"), "menu");
    EXPECT_STREQ(second.strvalue("X:title(X)"), "text");
    EXPECT_STREQ(first.strvalue("X:helper(X)"), "a");
    EXPECT_TRUE(errors.lines().empty()) << "no redefinition warnings";
}

// Two queries that source the same file share one engine and module. The second source reloads the
// file and drops seen(1), which was asserted through first, so both queries then see only seen(2).
TEST(DvqueryAnswers, QueriesOfOneScriptShareItsEngineAndNoOther) {
    const script_dir dir;
    const std::string text = dir.write("bin/scene.pl",
                                       ":- dynamic seen/1.\n"
                                       "s(N) :- assertz(seen(N)).\n"
                                       "run(X) :- seen(X).\n");
    dvquery first("kit=pl");
    ASSERT_EQ(first.source(text.c_str()), 0);
    ASSERT_EQ(first.evaluate("_:s(1)"), 0);
    {
        // Another query of the same script works in the same module.
        dvquery second("kit=pl");
        ASSERT_EQ(second.source(text.c_str()), 0) << "loading a script again reloads it";
        ASSERT_EQ(second.evaluate("_:s(2)"), 0);
        ASSERT_EQ(second.eval("X:run(X)"), 0);
        EXPECT_EQ(all_results(second), std::vector<std::string>{"2"}) << "a reload starts afresh";
        EXPECT_STREQ(first.strvalue("X:run(X)"), "2");
    }
    // What a query without a script (which works in `user`) keeps there is its own: a
    // script's engine does not see it. A query's end leaves the engines running.
    dvquery third("kit=pl");
    ASSERT_EQ(third.evaluate("_:assertz(shared(everyone))"), 0);
    EXPECT_STREQ(third.strvalue("X:shared(X)"), "everyone");
    stderr_lines errors;
    // first's module has no shared/1, so the call raises an unknown-procedure error: strvalue
    // gives null and exactly one line is written.
    EXPECT_EQ(first.strvalue("X:shared(X)"), nullptr);
    EXPECT_THAT(errors.lines(), ElementsAre(HasSubstr("Unknown procedure: shared/1")));
    // Destroying second at the end of the block did not stop the shared engine: first still finds
    // seen(2).
    EXPECT_STREQ(first.strvalue("X:run(X)"), "2");
}

TEST(DvqueryAnswers, PathsGoThroughTheHostsResolver) {
    const script_dir dir;
    dir.write("data/tavo/scripts/scene.pl", "title(mapped).\n");
    std::vector<std::string> asked;
    // The resolver is process-wide. This one maps file:/tavo/scripts/scene.pl to the data folder
    // inside dir followed by /tavo/scripts/scene.pl.
    dvquery::set_path_resolver([&](const std::string& path) {
        asked.push_back(path);
        const std::string prefix = "file:";
        const std::string rest = path.starts_with(prefix) ? path.substr(prefix.size()) : path;
        return (dir.path() / "data").string() + rest;
    });
    dvquery query("kit=pl");
    const int loaded = query.source("file:/tavo/scripts/scene.pl");
    // The resolver is reset to an empty function before any assertion can return early, so later
    // tests get the default resolver and the lambda's references to dir and asked cannot be used
    // after they are gone.
    dvquery::set_path_resolver({});
    ASSERT_EQ(loaded, 0);
    // The resolver was called exactly once, with the path exactly as it was given to source.
    EXPECT_EQ(asked, std::vector<std::string>{"file:/tavo/scripts/scene.pl"});
    EXPECT_STREQ(query.strvalue("X:title(X)"), "mapped");
}

// With no resolver set, the file: prefix in front of an absolute path is removed and the rest is
// used as it is.
TEST(DvqueryAnswers, DefaultResolverStripsTheFilePrefix) {
    const script_dir dir;
    const std::string script = dir.write("plain.pl", "title(plain).\n");
    dvquery query("kit=pl");
    ASSERT_EQ(query.source(("file:" + script).c_str()), 0);
    EXPECT_STREQ(query.strvalue("X:title(X)"), "plain");
}

TEST(DvqueryAnswers, StartingTheEngineKeepsTheHostsLocale) {
    // The locale is read before this test's first query and compared after strvalue has run, so
    // any locale change made while starting or using the engine would show.
    const std::string before = std::setlocale(LC_ALL, nullptr);
    dvquery query("kit=pl");
    ASSERT_STREQ(query.strvalue("X:(X = 0.5)"), "0.5");
    EXPECT_EQ(std::string(std::setlocale(LC_ALL, nullptr)), before);
}

// A dvquery created on another thread answers on its own, and the main thread's query still
// answers after the worker has finished.
TEST(DvqueryAnswers, AnotherThreadCanQueryToo) {
    dvquery main_query("kit=pl");
    ASSERT_STREQ(main_query.strvalue("X:(X = main)"), "main");
    std::string from_thread;
    std::thread worker([&] {
        dvquery query("kit=pl");
        if (query.eval("X:member(X, [worker, thread])") == 0) {
            while (const char* text = query.result(0)) from_thread += std::string(text) + ";";
        }
    });
    worker.join();
    EXPECT_EQ(from_thread, "worker;thread;");
    EXPECT_STREQ(main_query.strvalue("X:(X = still)"), "still");
}

}  // namespace
