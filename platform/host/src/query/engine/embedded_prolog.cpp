#include "embedded_prolog.h"

#include "kit_foreign.h"
#include "prolog_kit_text.h"

#include <SWI-Prolog.h>

#include <array>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string_view>

namespace host::query::engine {
namespace {

// The kit's entry points (prolog_kit.pl), looked up once after it is loaded.
struct kit_predicates {
    predicate_t load_script;
    predicate_t load_package;
    predicate_t load_library;
    predicate_t answers;
    predicate_t run;
};

std::optional<kit_predicates> kit;

// Opens a foreign frame so that every term made during one call is given back after it.
class foreign_frame {
public:
    foreign_frame() : frame_(PL_open_foreign_frame()) {}
    ~foreign_frame() { PL_discard_foreign_frame(frame_); }
    foreign_frame(const foreign_frame&) = delete;
    foreign_frame& operator=(const foreign_frame&) = delete;

private:
    fid_t frame_;
};

std::optional<std::string> text_of(term_t term) {
    char* chars = nullptr;
    std::size_t length = 0;
    if (!PL_get_nchars(term, &length, &chars, CVT_ATOM | CVT_STRING | REP_UTF8 | BUF_STACK)) return std::nullopt;
    return std::string(chars, length);
}

// Loads the kit module from the text compiled into the engine.
bool load_kit() {
    foreign_frame frame;
    const term_t args = PL_new_term_refs(2);
    if (!PL_put_chars(args, PL_STRING | REP_UTF8, prolog_kit_text.size(), prolog_kit_text.data()))
        return false;
    // Text-Goal, both fixed texts of ours: Goal loads the module from a stream on Text, and
    // Text is then bound to the kit's source.
    const term_t goal = PL_new_term_ref();
    if (!PL_chars_to_term("Text-(setup_call_cleanup(open_string(Text, In),"
                          " load_files(dvquery_kit, [stream(In), silent(true)]),"
                          " close(In)))",
                          goal))
        return false;
    const term_t text = PL_new_term_ref();
    const term_t body = PL_new_term_ref();
    if (!PL_get_arg(1, goal, text) || !PL_get_arg(2, goal, body) || !PL_unify(text, args))
        return false;
    const predicate_t call = PL_predicate("call", 1, "system");
    return PL_call_predicate(nullptr, PL_Q_NODEBUG | PL_Q_CATCH_EXCEPTION, call, body) != 0;
}

outcome outcome_of(term_t term) {
    char* name = nullptr;
    if (!PL_get_atom_chars(term, &name)) return outcome::error;
    const std::string_view text(name);
    if (text == "ok") return outcome::ok;
    if (text == "failed") return outcome::failed;
    return outcome::error;
}

// limits(Milliseconds, Inferences, MemoryGrowth, AnswerCharacters), as prolog_kit.pl reads it.
bool put_limits(term_t term, const call_limits& limits) {
    const std::array<std::int64_t, 4> values = {limits.milliseconds, limits.inferences,
                                                limits.memory_growth_bytes, limits.answer_characters};
    const term_t args = PL_new_term_refs(static_cast<int>(values.size()));
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (!PL_put_int64(args + static_cast<term_t>(i), values[i])) return false;
    }
    return PL_cons_functor_v(term, PL_new_functor(PL_new_atom("limits"), values.size()), args) != 0;
}

std::string exception_text(term_t exception) {
    char* chars = nullptr;
    std::size_t length = 0;
    if (exception != 0 && PL_get_nchars(exception, &length, &chars, CVT_WRITEQ | REP_UTF8 | BUF_STACK))
        return "Prolog exception " + std::string(chars, length);
    return "Prolog exception";
}

// Calls a kit predicate Name(+Limits, +Text..., +Number..., -Texts, -Outcome, -Reason).
reply call_kit(predicate_t predicate, const call_limits& limits, std::initializer_list<std::string_view> texts,
               std::initializer_list<std::int64_t> numbers) {
    reply answer;
    if (!kit) {
        answer.reason = "the Prolog kit is not available";
        return answer;
    }
    begin_output_budget(limits.output_bytes);
    foreign_frame frame;
    const std::size_t arity = 1 + texts.size() + numbers.size() + 3;
    const term_t args = PL_new_term_refs(static_cast<int>(arity));
    term_t arg = args;
    if (!put_limits(arg++, limits)) {
        answer.reason = "the limits cannot be given to Prolog";
        return answer;
    }
    for (const std::string_view text : texts) {
        if (!PL_put_chars(arg++, PL_STRING | REP_UTF8, text.size(), text.data())) {
            answer.reason = "the text cannot be given to Prolog";
            return answer;
        }
    }
    for (const std::int64_t number : numbers) {
        if (!PL_put_int64(arg++, number)) {
            answer.reason = "the number cannot be given to Prolog";
            return answer;
        }
    }
    const term_t result_texts = arg;
    const term_t result = arg + 1;
    const term_t reason = arg + 2;
    if (!PL_call_predicate(nullptr, PL_Q_NODEBUG | PL_Q_CATCH_EXCEPTION, predicate, args)) {
        // The kit catches everything itself; this is left for resource errors in the kit.
        answer.reason = exception_text(PL_exception(0));
        PL_clear_exception();
        return answer;
    }
    answer.result = outcome_of(result);
    answer.reason = text_of(reason).value_or("");
    const term_t list = PL_copy_term_ref(result_texts);
    const term_t head = PL_new_term_ref();
    while (PL_get_list(list, head, list)) answer.texts.push_back(text_of(head).value_or(""));
    return answer;
}

}  // namespace

std::string start_prolog(const std::string& home) {
    // Without its boot file Prolog would end the process; find that out first.
    std::error_code error;
    if (!std::filesystem::is_regular_file(std::filesystem::path(home) / "boot.prc", error))
        return "no SWI-Prolog home (boot.prc) in \"" + home + "\"";
    // Prolog keeps pointers into its arguments (the argv flag) for the life of the process.
    static std::array<std::string, 12> arguments = {
        "tavo-script-engine", "--home=" + home, "-q", "--no-tty", "--no-packs", "--no-pce", "-f", "none", "-F",
        "none", "--stack-limit=" + std::to_string(stack_limit_bytes >> 20) + "m", "--on-error=print"};
    static std::array<char*, arguments.size() + 1> pointers{};
    for (std::size_t i = 0; i < arguments.size(); ++i) pointers[i] = arguments[i].data();
    if (!PL_initialise(static_cast<int>(arguments.size()), pointers.data()))
        return "SWI-Prolog did not start (home \"" + home + "\")";
    // The sink is there before the kit, whose message hook may need it while the kit loads.
    register_kit_foreign();
    note_prolog_thread();
    if (!load_kit()) return "its support module did not load";
    kit = kit_predicates{
        PL_predicate("dvq_load_script", 6, "dvquery_kit"),
        PL_predicate("dvq_load_package", 7, "dvquery_kit"),
        PL_predicate("dvq_load_library", 6, "dvquery_kit"),
        PL_predicate("dvq_answers", 7, "dvquery_kit"),
        PL_predicate("dvq_run", 6, "dvquery_kit"),
    };
    return {};
}

reply load_script(const call_limits& limits, const std::string& path, const std::string& text) {
    return call_kit(kit ? kit->load_script : nullptr, limits, {path, text}, {});
}

reply load_package(const call_limits& limits, const std::string& module, const std::string& path,
                   const std::string& text) {
    return call_kit(kit ? kit->load_package : nullptr, limits, {module, path, text}, {});
}

reply load_library(const call_limits& limits, const std::string& module, const std::string& name) {
    return call_kit(kit ? kit->load_library : nullptr, limits, {module, name}, {});
}

reply answers(const call_limits& limits, const std::string& module, const std::string& query, std::size_t most) {
    return call_kit(kit ? kit->answers : nullptr, limits, {module, query}, {static_cast<std::int64_t>(most)});
}

reply run(const call_limits& limits, const std::string& module, const std::string& query) {
    return call_kit(kit ? kit->run : nullptr, limits, {module, query}, {});
}

}  // namespace host::query::engine
