// The prolog:: calls of prolog_engine.h, each sent to the engine of its script.
#include "diagnostic.h"
#include "engine_process.h"
#include "prolog_engine.h"
#include "script_file.h"
#include "script_limits.h"
#include "script_roots.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

namespace host::query::prolog {
namespace {

namespace fs = std::filesystem;

// Past its limit, an engine gets this long to give up the call itself (its own watchdog
// looks every 20 ms) before the host ends it.
constexpr auto grace = std::chrono::milliseconds(1'000);

// Engines kept running at once; beyond it the one used longest ago is ended, to be started
// again (its loads replayed) when its script is asked again.
constexpr std::size_t most_running = 8;

// A load that succeeded, replayed into a fresh engine after the last one died.
struct recorded_load {
    wire::kind kind;
    std::string module;
    std::string path_or_name;
};

// What an engine works within, in the order the engine reads them.
wire::writer request(wire::kind kind, const call_limits& limits) {
    wire::writer frame(kind);
    frame.integer(limits.milliseconds)
        .integer(limits.inferences)
        .integer(limits.memory_growth_bytes)
        .integer(limits.answer_characters)
        .integer(limits.output_bytes);
    return frame;
}

reply error_reply(std::string reason) {
    reply answer;
    answer.reason = std::move(reason);
    return answer;
}

// The engine of one script (or of the queries that loaded none).
class script_engine {
public:
    explicit script_engine(std::string shown_as) : shown_as_(std::move(shown_as)) {}

    // Sends one request; `load` names it for replay when it succeeds.
    reply call(const std::string& frame, std::int64_t milliseconds, std::optional<recorded_load> load);

    // Ends the process when no call is under way; false when one is.
    bool try_stop() {
        const std::unique_lock hold(busy_, std::try_to_lock);
        if (!hold.owns_lock()) return false;
        process_.reset();
        running_ = false;
        return true;
    }
    bool running() const { return running_; }
    std::uint64_t last_used() const { return last_used_; }

private:
    std::string start_if_needed();

    std::mutex busy_;
    std::string shown_as_;
    std::unique_ptr<engine_process> process_;
    std::vector<recorded_load> loads_;
    // Read by the pool without the engine's lock.
    std::atomic<bool> running_ = false;
    std::atomic<std::uint64_t> last_used_ = 0;
};

class engine_pool {
public:
    std::shared_ptr<script_engine> for_module(const std::string& module) {
        const std::scoped_lock hold(lock_);
        auto& engine = engines_[module];
        if (!engine) {
            engine = std::make_shared<script_engine>(module == start_module ? "queries without a script"
                                                                          : "\"" + module + "\"");
        }
        return engine;
    }

    std::uint64_t tick() { return ++ticks_; }

    // Room for one more engine: the one used longest ago is ended if there are too many.
    void make_room(const script_engine* starting) {
        std::vector<std::shared_ptr<script_engine>> others;
        {
            const std::scoped_lock hold(lock_);
            for (const auto& [module, engine] : engines_) {
                if (engine.get() != starting && engine->running()) others.push_back(engine);
            }
        }
        if (others.size() < most_running) return;
        std::sort(others.begin(), others.end(),
                  [](const auto& a, const auto& b) { return a->last_used() < b->last_used(); });
        for (const auto& engine : others) {
            if (engine->try_stop()) return;
        }
    }

    const engine_program* program() {
        std::call_once(found_, [this] {
            std::string why_not;
            program_ = find_engine_program(why_not);
            if (!program_) diagnose("the Prolog kit is not available: " + why_not + "; every Prolog query answers null");
        });
        return program_ ? &*program_ : nullptr;
    }

    void note_once(const std::string& notes) {
        if (notes.empty()) return;
        std::call_once(noted_, [&] { diagnose(notes); });
    }

private:
    std::mutex lock_;
    std::map<std::string, std::shared_ptr<script_engine>> engines_;
    std::atomic<std::uint64_t> ticks_ = 0;
    std::once_flag found_;
    std::optional<engine_program> program_;
    std::once_flag noted_;
};

engine_pool& pool() {
    static engine_pool instance;
    return instance;
}

wire::writer load_request(const recorded_load& load, const call_limits& limits, const script_text& file) {
    wire::writer frame = request(load.kind, limits);
    if (load.kind == wire::kind::load_script) {
        frame.text(load.path_or_name).text(file.text);
    } else if (load.kind == wire::kind::load_package) {
        frame.text(load.module).text(load.path_or_name).text(file.text);
    } else {
        frame.text(load.module).text(load.path_or_name);
    }
    return frame;
}

std::string script_engine::start_if_needed() {
    if (process_ && process_->running()) return {};
    const engine_program* program = pool().program();
    if (program == nullptr) return "the Prolog kit is not available";
    pool().make_room(this);
    engine_start settings;
    if (std::string root = data_root_for_scripts(); !root.empty()) settings.readable.push_back(std::move(root));
    settings.address_space_bytes = current_limits().address_space_bytes;
    std::string failure;
    std::string notes;
    process_ = engine_process::start(*program, settings, failure, notes);
    if (!process_) return failure;
    running_ = true;
    pool().note_once(notes);
    // The loads of the engine before: quietly, since their lines were said the first time.
    const call_limits limits = load_limits(current_limits());
    for (const recorded_load& load : loads_) {
        script_text file;
        if (load.kind != wire::kind::load_library) file = read_script_file(load.path_or_name);
        if (!file.refused.empty()) continue;
        const auto deadline = wire::clock::now() + std::chrono::milliseconds(limits.milliseconds) + grace;
        const auto answer = process_->ask(load_request(load, limits, file).frame(), deadline, true);
        if (!answer.answered) {
            process_.reset();
            running_ = false;
            return "the script engine of " + shown_as_ + " ended as it loaded its files again: " + answer.ended;
        }
    }
    return {};
}

reply script_engine::call(const std::string& frame, std::int64_t milliseconds, std::optional<recorded_load> load) {
    const std::scoped_lock hold(busy_);
    last_used_ = pool().tick();
    if (std::string failure = start_if_needed(); !failure.empty()) return error_reply(failure);
    auto result = process_->ask(frame, wire::clock::now() + std::chrono::milliseconds(milliseconds) + grace, false);
    if (!result.answered) {
        process_.reset();
        running_ = false;
        return error_reply("the script engine of " + shown_as_ + " ended: " + result.ended +
                           "; the next query starts a new one");
    }
    if (!load) return std::move(result.answer);
    // A script loaded again starts afresh, and one that did not load is not there at all.
    if (load->kind == wire::kind::load_script) {
        std::erase_if(loads_, [](const recorded_load& earlier) { return earlier.kind == wire::kind::load_script; });
    }
    if (result.answer.result == outcome::ok) loads_.push_back(std::move(*load));
    return std::move(result.answer);
}

// The file a script or package path names, as Prolog finds a source file: the path as it
// is, or with ".pl" added; absolute, as the module of a script is named.
std::string source_file(const std::string& path) {
    std::error_code error;
    const fs::path absolute = fs::absolute(path, error).lexically_normal();
    if (error) return path;
    if (fs::is_regular_file(absolute, error)) return absolute.string();
    fs::path with_extension = absolute;
    with_extension += ".pl";
    if (absolute.extension() != ".pl" && fs::is_regular_file(with_extension, error)) return with_extension.string();
    return absolute.string();
}

reply load_file(wire::kind kind, const std::string& module, const std::string& path) {
    const std::string file = source_file(path);
    const script_text text = read_script_file(file);
    if (!text.refused.empty()) return error_reply(text.refused);
    const recorded_load load{kind, module, file};
    const call_limits limits = load_limits(current_limits());
    // A script's engine is known by the script's module, which is named by its path.
    const auto engine = pool().for_module(kind == wire::kind::load_script ? file : module);
    return engine->call(load_request(load, limits, text).frame(), limits.milliseconds, load);
}

}  // namespace

bool available() { return pool().program() != nullptr; }

reply load_script(const std::string& path) { return load_file(wire::kind::load_script, start_module, path); }

reply load_package(const std::string& module, const std::string& path) {
    return load_file(wire::kind::load_package, module, path);
}

reply load_library(const std::string& module, const std::string& name) {
    const recorded_load load{wire::kind::load_library, module, name};
    const call_limits limits = load_limits(current_limits());
    return pool().for_module(module)->call(load_request(load, limits, {}).frame(), limits.milliseconds, load);
}

reply answers(const std::string& module, const std::string& query, std::size_t most) {
    const call_limits limits = query_limits(current_limits());
    wire::writer frame = request(wire::kind::answers, limits);
    frame.text(module).text(query).integer(static_cast<std::int64_t>(most));
    return pool().for_module(module)->call(frame.frame(), limits.milliseconds, std::nullopt);
}

reply run(const std::string& module, const std::string& query) {
    const call_limits limits = query_limits(current_limits());
    wire::writer frame = request(wire::kind::run, limits);
    frame.text(module).text(query);
    return pool().for_module(module)->call(frame.frame(), limits.milliseconds, std::nullopt);
}

}  // namespace host::query::prolog
