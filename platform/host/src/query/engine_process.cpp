/*
 * Finds the script engine program and Prolog's home, starts the engine as a child with
 * posix_spawn, and talks to it over a Unix socket pair in wire frames. start gives the child its
 * socket on descriptor 3, then waits for a ready frame whose body says whether the engine works.
 * ask writes one request and reads frames until a done frame, passing say and output frames on to
 * the host's diagnostics and standard output. finish is the one place that closes the socket,
 * kills if asked, reaps the child and describes how it ended; afterwards pid_ is -1, so running()
 * is false.
 */
#include "engine_process.h"

#include "diagnostic.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string_view>

#if !defined(PLINK_SWIPL_HOME) || !defined(TAVO_SCRIPT_ENGINE_FROM_LIBRARY)
#error "the build names Prolog's home and where the script engine is (src/query/CMakeLists.txt)"
#endif

namespace host::query {
namespace {

namespace fs = std::filesystem;

// How long a new engine may take to start Prolog and close itself in.
constexpr auto ready_within = std::chrono::seconds(20);

// The file this code was loaded from: the host's library, or a program that links the kit.
fs::path this_module() {
    Dl_info info{};
    // dladdr on the address of a function in this file names the shared object or program that
    // contains it; a failed lookup gives an empty path, which find_engine_program treats as
    // nowhere to look beside.
    if (::dladdr(reinterpret_cast<const void*>(&this_module), &info) == 0 || info.dli_fname == nullptr) return {};
    std::error_code error;
    // canonical resolves symbolic links, so the parent_path taken later is the directory the file
    // really lives in; any error also yields an empty path.
    const fs::path path = fs::canonical(info.dli_fname, error);
    return error ? fs::path() : path;
}

bool is_program(const fs::path& path) {
    std::error_code error;
    // The path must be a regular file, with links followed, and executable by this process, so a
    // directory with execute permission is rejected by the first test.
    return fs::is_regular_file(path, error) && ::access(path.c_str(), X_OK) == 0;
}

std::string& program_for_testing() {
    // Empty until set_engine_program_for_testing stores a path, and while empty it adds no
    // candidate.
    static std::string path;
    return path;
}

// SWI_HOME_DIR, when set, wins over the home found when the build was configured, so an
// installed host can be pointed at a relocated Prolog.
std::string home_directory() {
    if (const char* home = std::getenv("SWI_HOME_DIR"); home != nullptr && *home != '\0') return home;
    return PLINK_SWIPL_HOME;
}

// The engine's environment: nothing, but what sanitizer builds need to run it.
std::vector<std::string> engine_environment() {
    // Without a sanitizer build this stays empty, so the engine starts with no environment
    // variables at all.
    std::vector<std::string> environment;
#if defined(__SANITIZE_ADDRESS__)
    // Its leak check at exit would need ptrace, which the jail refuses; the engine ends
    // with _exit anyway.
    for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS"}) {
        if (const char* value = std::getenv(name)) environment.push_back(std::string(name) + "=" + value);
    }
    environment.push_back("LSAN_OPTIONS=detect_leaks=0");
#endif
    return environment;
}

// Owns the posix_spawn file actions and attributes for one spawn and destroys both on scope exit;
// prepare must have returned true before actions() and attributes() are handed to posix_spawn.
class spawn_setup {
public:
    spawn_setup() {
        ::posix_spawn_file_actions_init(&actions_);
        ::posix_spawnattr_init(&attributes_);
    }
    ~spawn_setup() {
        ::posix_spawn_file_actions_destroy(&actions_);
        ::posix_spawnattr_destroy(&attributes_);
    }
    spawn_setup(const spawn_setup&) = delete;
    spawn_setup& operator=(const spawn_setup&) = delete;

    // The socket on descriptor 3, /dev/null on 0 to 2, nothing else; all signals as the
    // system has them, none blocked; a session of its own, so a terminal's Ctrl-C is the
    // host's to handle.
    bool prepare(int engine_socket) {
        sigset_t none;
        sigset_t all;
        sigemptyset(&none);
        sigfillset(&all);
        // The dup2 copy on descriptor 3 lacks close-on-exec, so the socket survives the exec
        // although socketpair made both ends SOCK_CLOEXEC; closefrom from 4 then drops every other
        // inherited descriptor. Any failing step makes the whole result false.
        return ::posix_spawn_file_actions_adddup2(&actions_, engine_socket, 3) == 0 &&
               ::posix_spawn_file_actions_addopen(&actions_, 0, "/dev/null", O_RDONLY, 0) == 0 &&
               ::posix_spawn_file_actions_addopen(&actions_, 1, "/dev/null", O_WRONLY, 0) == 0 &&
               ::posix_spawn_file_actions_addopen(&actions_, 2, "/dev/null", O_WRONLY, 0) == 0 &&
               ::posix_spawn_file_actions_addclosefrom_np(&actions_, 4) == 0 &&
               ::posix_spawnattr_setsigmask(&attributes_, &none) == 0 &&
               ::posix_spawnattr_setsigdefault(&attributes_, &all) == 0 &&
               ::posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF |
                                                            POSIX_SPAWN_SETSID) == 0;
    }
    const posix_spawn_file_actions_t* actions() const { return &actions_; }
    const posix_spawnattr_t* attributes() const { return &attributes_; }

private:
    posix_spawn_file_actions_t actions_;
    posix_spawnattr_t attributes_;
};

// The pointers point into texts, so texts must outlive the returned array and stay unchanged while
// it is used; the final null ends the argv or envp list.
std::vector<char*> pointers_to(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (std::string& text : texts) pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

// Turns a waitpid status into the clause used after "did not start:" and in exchange::ended; for
// example, exit status 3 gives "it exited with code 3".
std::string how_it_ended(int status) {
    if (WIFEXITED(status)) return "it exited with code " + std::to_string(WEXITSTATUS(status));
    if (!WIFSIGNALED(status)) return "it stopped";
    const int signal = WTERMSIG(status);
    // The kernel sends SIGXCPU when a process passes its CPU-time resource limit, so this signal
    // is named as that limit rather than by its number.
    if (signal == SIGXCPU) return "it used up its CPU time (the CPU limit)";
    const char* name = ::strsignal(signal);
    return "it was killed by signal " + std::to_string(signal) + " (" + (name != nullptr ? name : "unknown") + ")";
}

// The fields of a `done` frame, checked; false when they do not read.
bool read_reply(const std::string& body, reply& answer) {
    wire::reader fields(body);
    // The body is read as: result integer, reason text, count integer, then count texts.
    const std::int64_t result = fields.integer();
    answer.reason = fields.text();
    const std::int64_t count = fields.integer();
    // result must be 0 to 2, the values of outcome. A count above the body's byte length is
    // refused before reserve, so a bogus count cannot make reserve ask for a huge block.
    if (!fields.ok() || result < 0 || result > static_cast<std::int64_t>(outcome::error) || count < 0 ||
        static_cast<std::uint64_t>(count) > body.size())
        return false;
    answer.result = static_cast<outcome>(result);
    answer.texts.reserve(static_cast<std::size_t>(count));
    // Stops at the first unreadable field and then returns false, leaving answer partly filled.
    for (std::int64_t i = 0; i < count && fields.ok(); ++i) answer.texts.push_back(fields.text());
    return fields.ok();
}

}  // namespace

std::optional<engine_program> find_engine_program(std::string& why_not) {
    engine_program found;
    found.home = home_directory();
    std::error_code error;
    // The home counts as Prolog's when boot.prc is a regular file in it; nothing else is checked
    // here.
    if (!fs::is_regular_file(fs::path(found.home) / "boot.prc", error)) {
        why_not = "no SWI-Prolog home (boot.prc) in \"" + found.home + "\"";
        return std::nullopt;
    }
    // Beside the host's library in the build tree, in libexec when installed.
    const fs::path module = this_module();
    std::vector<fs::path> candidates;
    // Candidates are tried in order: the test path, the engine beside this module, then the path
    // set at build time, taken from the module's directory. The first executable one wins.
    if (!program_for_testing().empty()) candidates.emplace_back(program_for_testing());
    if (!module.empty()) {
        candidates.push_back(module.parent_path() / "tavo-script-engine");
        candidates.push_back((module.parent_path() / TAVO_SCRIPT_ENGINE_FROM_LIBRARY).lexically_normal());
    }
    for (const fs::path& candidate : candidates) {
        if (is_program(candidate)) {
            found.program = candidate.string();
            return found;
        }
    }
    // Every candidate tried is listed; with no module path and no test path the list is empty.
    why_not = "its engine program is missing (looked for";
    for (const fs::path& candidate : candidates) why_not += " \"" + candidate.string() + "\"";
    why_not += ")";
    return std::nullopt;
}

void set_engine_program_for_testing(std::string path) { program_for_testing() = std::move(path); }

std::unique_ptr<engine_process> engine_process::start(const engine_program& program, const engine_start& settings,
                                                      std::string& failure, std::string& notes) {
    int sockets[2];
    // SOCK_CLOEXEC keeps both ends out of any other program this process execs; the child gets its
    // end only through the dup2 onto descriptor 3.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sockets) != 0) {
        failure = std::string("no socket for the script engine: ") + std::strerror(errno);
        return nullptr;
    }
    std::vector<std::string> arguments = {program.program, "--home=" + program.home,
                                          "--address-space=" + std::to_string(settings.address_space_bytes)};
    for (const std::string& folder : settings.readable) arguments.push_back("--readable=" + folder);
    std::vector<std::string> environment = engine_environment();
    spawn_setup setup;
    pid_t pid = -1;
    // EINVAL is the error reported when prepare fails, since posix_spawn is then never called.
    int spawned = EINVAL;
    if (setup.prepare(sockets[1])) {
        spawned = ::posix_spawn(&pid, program.program.c_str(), setup.actions(), setup.attributes(),
                                pointers_to(arguments).data(), pointers_to(environment).data());
    }
    ::close(sockets[1]);
    if (spawned != 0) {
        ::close(sockets[0]);
        failure = "the script engine \"" + program.program + "\" did not start: " + std::strerror(spawned);
        return nullptr;
    }
    // From here the process object owns pid and socket, so every failure below goes through
    // finish.
    std::unique_ptr<engine_process> process(new engine_process(pid, sockets[0]));
    wire::frame hello;
    // The first frame must arrive within ready_within, 20 seconds as the message below says, and
    // must be ready; anything else, or a timeout, kills and reaps the child.
    const wire::read_status status = wire::read_frame(process->socket_, hello, wire::clock::now() + ready_within);
    if (status != wire::read_status::ok || hello.type != wire::kind::ready) {
        const std::string ended = process->finish(true);
        failure = status == wire::read_status::timed_out ? "the script engine did not start within 20 s"
                                                         : "the script engine did not start: " + ended;
        return nullptr;
    }
    wire::reader fields(hello.body);
    // The ready body is an integer, 1 when the engine works, then a text: the notes on success,
    // the reason on failure.
    const bool working = fields.integer() == 1;
    std::string text = fields.text();
    if (!working || !fields.ok()) {
        process->finish(true);
        failure = text.empty() ? "the script engine did not start" : one_line(text);
        return nullptr;
    }
    notes = std::move(text);
    return process;
}

engine_process::~engine_process() { finish(true); }

// The socket is closed first, so an engine blocked reading sees end of file; without kill_it,
// waitpid then blocks until the process exits by itself.
std::string engine_process::finish(bool kill_it) {
    if (socket_ >= 0) {
        ::close(socket_);
        socket_ = -1;
    }
    // pid_ is -1 after any earlier finish, so a second call, such as the destructor's, neither
    // signals nor waits.
    if (pid_ <= 0) return "it had ended";
    if (kill_it) ::kill(pid_, SIGKILL);
    int status = 0;
    pid_t reaped = -1;
    do {
        reaped = ::waitpid(pid_, &status, 0);
    } while (reaped < 0 && errno == EINTR);
    pid_ = -1;
    return reaped < 0 ? "it ended" : how_it_ended(status);
}

engine_process::exchange engine_process::ask(const std::string& request, wire::clock::time_point deadline,
                                             bool quiet) {
    exchange result;
    if (!running()) {
        result.ended = "it had ended";
        return result;
    }
    // A failed write means the engine's end is gone or broken; the engine is reaped without a
    // kill, and its exit status says why.
    if (!wire::write_all(socket_, request, true)) {
        result.ended = finish(false);
        return result;
    }
    for (;;) {
        wire::frame frame;
        // The same deadline covers every frame, so a stream of say or output frames cannot stretch
        // the time a request gets.
        switch (wire::read_frame(socket_, frame, deadline)) {
        case wire::read_status::ok:
            break;
        case wire::read_status::closed:
            // The engine closed its end, so it is reaped without SIGKILL, and ended gives its exit
            // status or signal.
            result.ended = finish(false);
            return result;
        case wire::read_status::malformed:
            finish(true);
            result.ended = "it sent what the host cannot read, and was ended";
            return result;
        case wire::read_status::timed_out:
            finish(true);
            result.ended = "it did not answer in time, and was ended (the time limit)";
            return result;
        }
        // Only a done frame ends the exchange; a done body that read_reply rejects ends the
        // process as well.
        if (frame.type == wire::kind::done) {
            if (read_reply(frame.body, result.answer)) {
                result.answered = true;
            } else {
                finish(true);
                result.ended = "it sent a reply the host cannot read, and was ended";
            }
            return result;
        }
        wire::reader fields(frame.body);
        const std::string text = fields.text();
        // In quiet mode, and for unreadable bodies, the frame is read and dropped; frames of kinds
        // other than say and output are dropped too.
        if (quiet || !fields.ok()) continue;
        if (frame.type == wire::kind::say) {
            diagnose(text);
        } else if (frame.type == wire::kind::output) {
            std::fwrite(text.data(), 1, text.size(), stdout);
            std::fflush(stdout);
        }
    }
}

}  // namespace host::query
