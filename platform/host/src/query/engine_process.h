// One running script engine, seen from the host: the child process and the host's end of
// the socket between them.
#pragma once

#include "reply.h"
#include "wire.h"

#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace host::query {

// Where the engine's program and Prolog's home are; nullopt, with the reason, when either
// is missing.
struct engine_program {
    std::string program;  // tavo-script-engine
    std::string home;     // SWI-Prolog's home, handed to the engine
};
std::optional<engine_program> find_engine_program(std::string& why_not);

// For test programs that link the kit's objects themselves (not the host's library, beside
// which the engine is): where the build made it.
void set_engine_program_for_testing(std::string path);

struct engine_start {
    std::vector<std::string> readable;     // folders the engine may read below
    std::int64_t address_space_bytes = 0;  // its address-space limit
};

class engine_process {
public:
    // Starts an engine and waits (at most `ready_within`) until it says it is ready.
    // Null with `failure` set when it did not start; `notes` gets what the engine's jail
    // could not have on this kernel.
    static std::unique_ptr<engine_process> start(const engine_program& program, const engine_start& settings,
                                                 std::string& failure, std::string& notes);

    // Ends the process at once and waits for it.
    ~engine_process();
    engine_process(const engine_process&) = delete;
    engine_process& operator=(const engine_process&) = delete;

    struct exchange {
        bool answered = false;
        reply answer;        // when answered
        std::string ended;   // when not: why the process is gone (it is ended if it was not)
    };

    // Sends a request and waits until `deadline` for its reply. What the engine says and
    // prints meanwhile goes to the host's standard error and output, unless `quiet`.
    exchange ask(const std::string& request, wire::clock::time_point deadline, bool quiet);

    bool running() const { return pid_ > 0; }

private:
    engine_process(pid_t pid, int socket) : pid_(pid), socket_(socket) {}
    // Ends the process if it still runs, reaps it, and says how it ended.
    std::string finish(bool kill_it);

    pid_t pid_;
    int socket_;
};

}  // namespace host::query
