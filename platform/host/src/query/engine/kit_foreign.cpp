#include "kit_foreign.h"

#include "channel.h"

#include <SWI-Prolog.h>
#include <SWI-Stream.h>

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace host::query {
namespace {

// What the current kit call on this thread may still print.
struct output_budget {
    std::int64_t left = 0;
    bool spent = false;           // something was refused or dropped for want of budget
    bool said_dropped = false;    // the one line saying so was written
};

output_budget& budget() {
    thread_local output_budget instance;
    return instance;
}

bool take_from_budget(std::size_t bytes) {
    output_budget& b = budget();
    if (static_cast<std::int64_t>(bytes) > b.left) {
        b.spent = true;
        return false;
    }
    b.left -= static_cast<std::int64_t>(bytes);
    return true;
}

std::optional<std::string> text_of(term_t term) {
    char* chars = nullptr;
    std::size_t length = 0;
    if (!PL_get_nchars(term, &length, &chars, CVT_ATOM | CVT_STRING | REP_UTF8 | BUF_STACK)) return std::nullopt;
    return std::string(chars, length);
}

foreign_t say(term_t text) {
    const auto line = text_of(text);
    if (!line) return TRUE;
    if (take_from_budget(line->size() + 1)) {
        engine::say(*line);
    } else if (!budget().said_dropped) {
        budget().said_dropped = true;
        engine::say("a script printed more than its output limit; its further lines are dropped");
    }
    return TRUE;
}

// Output of a script goes to the host (for its standard output) while the budget lasts; a
// write beyond it fails, which Prolog turns into an I/O error that ends the goal.
ssize_t write_within_budget(void*, char* bytes, size_t size) {
    if (!take_from_budget(size)) {
        errno = ENOSPC;
        return -1;
    }
    engine::print(std::string_view(bytes, size));
    return static_cast<ssize_t>(size);
}

int close_output(void*) { return 0; }

IOFUNCTIONS output_functions = {nullptr, &write_within_budget, nullptr, &close_output, nullptr, nullptr};

foreign_t open_output(term_t stream) {
    IOSTREAM* output = Snew(nullptr, SIO_OUTPUT | SIO_TEXT | SIO_LBUF, &output_functions);
    if (output == nullptr) return PL_resource_error("memory");
    output->encoding = ENC_UTF8;
    if (!PL_unify_stream(stream, output)) {
        Sclose(output);
        return FALSE;
    }
    return TRUE;
}

foreign_t output_spent() { return budget().spent ? TRUE : FALSE; }

// The process's resident memory in bytes. Prolog's own heap figure needs a malloc that
// reports it (the engine embedded here reports 0), so atoms, clauses and buffers a script
// piles up are seen the way the machine sees them. /proc/self/statm is opened before the
// jail closes the file system, and read again from the start each time.
int statm_descriptor() {
    static const int fd = ::open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
    return fd;
}

foreign_t resident_bytes(term_t bytes) {
    char text[128];
    const ssize_t got = ::pread(statm_descriptor(), text, sizeof text - 1, 0);
    if (got <= 0) return FALSE;
    text[got] = '\0';
    long long total = 0, resident = 0;
    if (std::sscanf(text, "%lld %lld", &total, &resident) != 2) return FALSE;
    return PL_unify_int64(bytes, static_cast<std::int64_t>(resident) * ::sysconf(_SC_PAGESIZE));
}

// Prolog threads by their Prolog id, for dvquery_alert.
struct thread_table {
    std::mutex lock;
    std::map<int, pthread_t> threads;
};

thread_table& threads() {
    static thread_table instance;
    return instance;
}

// The signal that interrupts a blocking system call in a Prolog thread. The engine runs
// without signal handling of its own, so the kit installs a handler that does nothing
// (without SA_RESTART, so the call returns with EINTR and Prolog looks at its pending
// signals); only when nothing else in the process handles the signal already.
constexpr int alert_signal = SIGUSR2;

void do_nothing(int) {}

bool install_alert_handler() {
    struct sigaction current{};
    if (sigaction(alert_signal, nullptr, &current) != 0) return false;
    if (current.sa_handler != SIG_DFL || (current.sa_flags & SA_SIGINFO) != 0) return false;
    struct sigaction action{};
    action.sa_handler = &do_nothing;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;
    return sigaction(alert_signal, &action, nullptr) == 0;
}

bool alert_handler_installed() {
    static const bool installed = install_alert_handler();
    return installed;
}

foreign_t alert(term_t thread) {
    int id = 0;
    if (!PL_get_integer(thread, &id) || !alert_handler_installed()) return TRUE;
    const std::scoped_lock hold(threads().lock);
    if (const auto found = threads().threads.find(id); found != threads().threads.end())
        pthread_kill(found->second, alert_signal);
    return TRUE;
}

}  // namespace

void open_memory_figure() { statm_descriptor(); }

void register_kit_foreign() {
    alert_handler_installed();
    const char* module = "dvquery_kit";
    PL_register_foreign_in_module(module, "dvquery_say", 1, reinterpret_cast<void*>(&say), 0);
    PL_register_foreign_in_module(module, "dvquery_open_output", 1, reinterpret_cast<void*>(&open_output), 0);
    PL_register_foreign_in_module(module, "dvquery_output_spent", 0, reinterpret_cast<void*>(&output_spent), 0);
    PL_register_foreign_in_module(module, "dvquery_alert", 1, reinterpret_cast<void*>(&alert), 0);
    PL_register_foreign_in_module(module, "dvquery_resident_bytes", 1, reinterpret_cast<void*>(&resident_bytes), 0);
}

void begin_output_budget(std::int64_t bytes) { budget() = output_budget{bytes, false, false}; }

void note_prolog_thread() {
    const int id = PL_thread_self();
    if (id < 0) return;
    const std::scoped_lock hold(threads().lock);
    threads().threads[id] = pthread_self();
}

void forget_prolog_thread() {
    const int id = PL_thread_self();
    const std::scoped_lock hold(threads().lock);
    threads().threads.erase(id);
}

}  // namespace host::query
