#include "host/dvquery.h"

#include "diagnostic.h"
#include "path_resolver.h"
#include "prolog_engine.h"

#include <cctype>
#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

namespace query = host::query;

// The value of "kit=" among the blank-separated name=value pairs of a spec.
std::string kit_named_in(std::string_view spec) {
    std::istringstream pairs{std::string(spec)};
    std::string pair;
    std::string kit;
    while (pairs >> pair) {
        if (pair.starts_with("kit=")) kit = pair.substr(4);
    }
    return kit;
}

// A package name that is a path rather than a library name: "file:...", "/...", "\...",
// "d:\..." or "d:/...", or a name ending in ".pl".
bool names_a_file(std::string_view name) {
    if (name.starts_with("file:") || name.starts_with('/') || name.starts_with('\\')) return true;
    if (name.size() >= 3 && std::isalpha(static_cast<unsigned char>(name[0])) && name[1] == ':' &&
        (name[2] == '\\' || name[2] == '/'))
        return true;
    return name.ends_with(".pl");
}

std::string quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

}  // namespace

struct dvquery::State {
    bool prolog = false;         // the query asked for "kit=pl"
    bool script_failed = false;  // the last script did not load (already said)
    std::string module = query::prolog::start_module;  // where goals run: the last script's
    // Every text handed out, once each; a set's elements never move, so the pointers stay
    // valid for the query's life without growing on goals asked again and again.
    std::set<std::string, std::less<>> texts;
    std::vector<const char*> answers;  // of the last eval
    std::size_t next = 0;

    const char* keep(std::string text) { return texts.insert(std::move(text)).first->c_str(); }

    // Goals run only on the Prolog kit, with a goal text, and not after a script that failed.
    bool may_run(const char* goal) const {
        return prolog && goal != nullptr && !script_failed && query::prolog::available();
    }
};

dvquery::dvquery(const char* spec) : state_(std::make_unique<State>()) {
    const std::string kit = spec != nullptr ? kit_named_in(spec) : std::string();
    state_->prolog = kit == "pl";
    if (!state_->prolog) {
        query::diagnose("unknown kit in " + quoted(spec != nullptr ? spec : "") +
                        " (the kit is \"kit=pl\"); every answer of this query is null");
    }
}

dvquery::~dvquery() = default;

int dvquery::source(const char* path) {
    State& state = *state_;
    if (!state.prolog || path == nullptr || !query::prolog::available()) return -1;
    const std::string file = query::resolve_path(path);
    const query::reply reply = query::prolog::load_script(file);
    state.script_failed = reply.result != query::outcome::ok || reply.texts.size() != 1;
    if (state.script_failed) {
        const std::string where = file == path ? quoted(path) : quoted(path) + " (" + file + ")";
        query::diagnose("cannot load script " + where + ": " + reply.reason);
        return -1;
    }
    state.module = reply.texts.front();
    return 0;
}

int dvquery::eval(const char* goal) {
    State& state = *state_;
    state.answers.clear();
    state.next = 0;
    if (!state.may_run(goal)) return -1;
    // One answer more than kept tells whether some were dropped.
    query::reply reply = query::prolog::answers(state.module, goal, answer_limit + 1);
    if (reply.result != query::outcome::ok) {
        query::diagnose("goal " + quoted(goal) + ": " + reply.reason);
        return -1;
    }
    if (reply.texts.size() > answer_limit) {
        reply.texts.resize(answer_limit);
        query::diagnose("goal " + quoted(goal) + " has more than " + std::to_string(answer_limit) +
                        " answers; the first " + std::to_string(answer_limit) + " are kept");
    }
    state.answers.reserve(reply.texts.size());
    for (std::string& text : reply.texts) state.answers.push_back(state.keep(std::move(text)));
    return 0;
}

const char* dvquery::result(int index) {
    State& state = *state_;
    if (index < 0) return nullptr;
    const std::size_t wanted = state.next + static_cast<std::size_t>(index);
    if (wanted >= state.answers.size()) {
        state.next = state.answers.size();
        return nullptr;
    }
    state.next = wanted + 1;
    return state.answers[wanted];
}

const char* dvquery::strvalue(const char* goal) {
    State& state = *state_;
    if (!state.may_run(goal)) return nullptr;
    query::reply reply = query::prolog::answers(state.module, goal, 1);
    if (reply.result != query::outcome::ok) {
        query::diagnose("goal " + quoted(goal) + ": " + reply.reason);
        return nullptr;
    }
    if (reply.texts.empty()) return nullptr;
    return state.keep(std::move(reply.texts.front()));
}

int dvquery::load(const char* name) {
    State& state = *state_;
    if (!state.prolog || name == nullptr || !query::prolog::available()) return -1;
    const bool file = names_a_file(name);
    const std::string package = file ? query::resolve_path(name) : std::string(name);
    const query::reply reply =
        file ? query::prolog::load_package(state.module, package)
             : query::prolog::load_library(state.module, package);
    if (reply.result != query::outcome::ok) {
        const std::string where = package == name ? quoted(name) : quoted(name) + " (" + package + ")";
        query::diagnose("cannot load package " + where + ": " + reply.reason);
        return -1;
    }
    return 0;
}

int dvquery::evaluate(const char* goal) {
    State& state = *state_;
    if (!state.may_run(goal)) return -1;
    const query::reply reply = query::prolog::run(state.module, goal);
    if (reply.result == query::outcome::ok) return 0;
    query::diagnose("goal " + quoted(goal) +
                    (reply.result == query::outcome::failed ? " failed" : ": " + reply.reason));
    return -1;
}
