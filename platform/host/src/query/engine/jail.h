// What a script engine's process may do once it serves scripts, enforced by the kernel and
// not by anything a script can argue with (the kit's sandbox check is the first line; this
// is the second):
//
//   - resource limits: its address space, a file size of 0 (it can write no file, even one
//     it was handed), no core dumps, few descriptors; CPU time per request
//     (limit_cpu_for_next);
//   - Landlock, where the kernel offers it: files and folders may be read only below the
//     Prolog home and the data root, and nothing may be written, made, removed or run;
//   - a seccomp filter that lets through what reading files and computing need and refuses,
//     with "operation not permitted", everything else: running programs, making processes
//     (threads are allowed), sockets and sending, opening files for writing, making,
//     renaming or removing files, ptrace, signals to other processes, and the like.
//
// The host starts the engine with no descriptor but its socket and no environment.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace host::query::engine {

struct jail_settings {
    std::vector<std::string> readable;    // folders whose files may be read
    std::int64_t address_space_bytes = 0;  // 0 leaves the address space as it is
};

struct jail_report {
    std::string failure;  // why the process could not be closed in; empty when it was
    std::string notes;    // what the kernel did not offer (said once by the host)
};

// Closes the process in, for good, in two steps: the resource limits and Landlock before
// Prolog starts (Landlock binds the threads made after it, and Prolog makes some), the
// system-call filter (on every thread) after Prolog started and before any script is read.
jail_report lock_files(const jail_settings& settings);
std::string filter_system_calls();

// The CPU time the next request may take, from now: past it the kernel ends the process.
void limit_cpu_for_next(std::int64_t milliseconds);

}  // namespace host::query::engine
