#include "jail.h"

#include <fcntl.h>
#include <linux/landlock.h>
#include <sched.h>
#include <seccomp.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <memory>

// Rights of later Landlock versions than the system's headers may know.
#ifndef LANDLOCK_ACCESS_FS_REFER
#define LANDLOCK_ACCESS_FS_REFER (1ULL << 13)
#endif
#ifndef LANDLOCK_ACCESS_FS_TRUNCATE
#define LANDLOCK_ACCESS_FS_TRUNCATE (1ULL << 14)
#endif
#ifndef LANDLOCK_ACCESS_FS_IOCTL_DEV
#define LANDLOCK_ACCESS_FS_IOCTL_DEV (1ULL << 15)
#endif

namespace host::query::engine {
namespace {

std::string system_error(const char* call) { return std::string(call) + ": " + std::strerror(errno); }

class descriptor {
public:
    explicit descriptor(int fd) : fd_(fd) {}
    ~descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    descriptor(const descriptor&) = delete;
    descriptor& operator=(const descriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

std::string set_limit(int resource, rlim_t value, const char* name) {
    const rlimit limit{value, value};
    if (::setrlimit(resource, &limit) != 0) return system_error(name);
    return {};
}

std::string limit_resources(std::int64_t address_space_bytes) {
    for (const std::string& failure :
         {set_limit(RLIMIT_FSIZE, 0, "setrlimit(RLIMIT_FSIZE)"), set_limit(RLIMIT_CORE, 0, "setrlimit(RLIMIT_CORE)"),
          set_limit(RLIMIT_NOFILE, 64, "setrlimit(RLIMIT_NOFILE)"),
          set_limit(RLIMIT_MEMLOCK, 0, "setrlimit(RLIMIT_MEMLOCK)")}) {
        if (!failure.empty()) return failure;
    }
    // AddressSanitizer maps terabytes of shadow memory; its builds go without this one.
#if !defined(__SANITIZE_ADDRESS__)
    if (address_space_bytes > 0) {
        if (std::string failure = set_limit(RLIMIT_AS, static_cast<rlim_t>(address_space_bytes), "setrlimit(RLIMIT_AS)");
            !failure.empty())
            return failure;
    }
#else
    (void)address_space_bytes;
#endif
    return {};
}

// The rights Landlock of this kernel's version can take away.
std::uint64_t landlock_rights(long abi) {
    std::uint64_t rights = LANDLOCK_ACCESS_FS_EXECUTE | LANDLOCK_ACCESS_FS_WRITE_FILE | LANDLOCK_ACCESS_FS_READ_FILE |
                           LANDLOCK_ACCESS_FS_READ_DIR | LANDLOCK_ACCESS_FS_REMOVE_DIR |
                           LANDLOCK_ACCESS_FS_REMOVE_FILE | LANDLOCK_ACCESS_FS_MAKE_CHAR |
                           LANDLOCK_ACCESS_FS_MAKE_DIR | LANDLOCK_ACCESS_FS_MAKE_REG | LANDLOCK_ACCESS_FS_MAKE_SOCK |
                           LANDLOCK_ACCESS_FS_MAKE_FIFO | LANDLOCK_ACCESS_FS_MAKE_BLOCK | LANDLOCK_ACCESS_FS_MAKE_SYM;
    if (abi >= 2) rights |= LANDLOCK_ACCESS_FS_REFER;
    if (abi >= 3) rights |= LANDLOCK_ACCESS_FS_TRUNCATE;
    if (abi >= 5) rights |= LANDLOCK_ACCESS_FS_IOCTL_DEV;
    return rights;
}

// Landlock binds the calling thread only: the process must have no other thread yet.
bool single_threaded() {
    std::error_code error;
    std::size_t threads = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task", error)) {
        (void)entry;
        ++threads;
    }
    return !error && threads == 1;
}

// Reading only below the given folders. Returns a note when the kernel does not offer
// Landlock; a failure of a kernel that does offer it is a failure.
std::string restrict_files(const std::vector<std::string>& readable, std::string& notes) {
    const long abi = ::syscall(SYS_landlock_create_ruleset, nullptr, 0, LANDLOCK_CREATE_RULESET_VERSION);
    if (abi < 1) {
        notes = "this kernel does not offer Landlock (" + std::string(std::strerror(errno)) +
                "), so a script engine may read any file the host can; the system-call filter "
                "still keeps it from writing, running programs and opening sockets";
        return {};
    }
    if (!single_threaded()) return "the engine has a thread that Landlock would not bind";
    landlock_ruleset_attr attributes{};
    attributes.handled_access_fs = landlock_rights(abi);
    const descriptor ruleset(static_cast<int>(
        ::syscall(SYS_landlock_create_ruleset, &attributes, sizeof attributes, 0)));
    if (ruleset.get() < 0) return system_error("landlock_create_ruleset");
    for (const std::string& folder : readable) {
        const descriptor path(::open(folder.c_str(), O_PATH | O_CLOEXEC));
        if (path.get() < 0) continue;  // a folder that is not there needs no right
        landlock_path_beneath_attr rule{};
        rule.allowed_access = LANDLOCK_ACCESS_FS_READ_FILE | LANDLOCK_ACCESS_FS_READ_DIR;
        rule.parent_fd = path.get();
        if (::syscall(SYS_landlock_add_rule, ruleset.get(), LANDLOCK_RULE_PATH_BENEATH, &rule, 0) != 0)
            return system_error("landlock_add_rule");
    }
    if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) return system_error("prctl(PR_SET_NO_NEW_PRIVS)");
    if (::syscall(SYS_landlock_restrict_self, ruleset.get(), 0) != 0) return system_error("landlock_restrict_self");
    return {};
}

struct filter_deleter {
    void operator()(void* filter) const { seccomp_release(filter); }
};

// What reading files and computing take: memory, threads and their synchronisation, time,
// signals within the process, reading and examining files and folders, and the socket to
// the host.
constexpr int plain_calls[] = {
    // memory
    SCMP_SYS(brk), SCMP_SYS(mmap), SCMP_SYS(munmap), SCMP_SYS(mremap), SCMP_SYS(mprotect), SCMP_SYS(madvise),
    SCMP_SYS(mincore),
    // threads
    SCMP_SYS(futex), SCMP_SYS(set_robust_list), SCMP_SYS(get_robust_list), SCMP_SYS(rseq),
    SCMP_SYS(set_tid_address), SCMP_SYS(sched_yield), SCMP_SYS(sched_getaffinity), SCMP_SYS(sched_getparam),
    SCMP_SYS(sched_getscheduler), SCMP_SYS(gettid), SCMP_SYS(getpid), SCMP_SYS(getppid), SCMP_SYS(exit),
    SCMP_SYS(exit_group), SCMP_SYS(membarrier),
    // time
    SCMP_SYS(clock_gettime), SCMP_SYS(clock_getres), SCMP_SYS(gettimeofday), SCMP_SYS(time),
    SCMP_SYS(nanosleep), SCMP_SYS(clock_nanosleep), SCMP_SYS(getrusage), SCMP_SYS(times),
    // signals (to threads of this process only: see tgkill below)
    SCMP_SYS(rt_sigaction), SCMP_SYS(rt_sigprocmask), SCMP_SYS(rt_sigreturn), SCMP_SYS(rt_sigpending),
    SCMP_SYS(rt_sigsuspend), SCMP_SYS(rt_sigtimedwait), SCMP_SYS(sigaltstack),
    // reading and examining files
    SCMP_SYS(read), SCMP_SYS(readv), SCMP_SYS(pread64), SCMP_SYS(preadv), SCMP_SYS(lseek), SCMP_SYS(close),
    SCMP_SYS(fstat), SCMP_SYS(stat), SCMP_SYS(lstat), SCMP_SYS(newfstatat), SCMP_SYS(statx), SCMP_SYS(statfs),
    SCMP_SYS(fstatfs), SCMP_SYS(access), SCMP_SYS(faccessat), SCMP_SYS(faccessat2), SCMP_SYS(readlink),
    SCMP_SYS(readlinkat), SCMP_SYS(getdents64), SCMP_SYS(getcwd), SCMP_SYS(fcntl), SCMP_SYS(dup), SCMP_SYS(dup3),
    SCMP_SYS(fadvise64),
    // the socket to the host (writes to anything else fail: no file is open for writing)
    SCMP_SYS(write), SCMP_SYS(writev), SCMP_SYS(poll), SCMP_SYS(ppoll), SCMP_SYS(select), SCMP_SYS(pselect6),
    // what the process is and may use
    SCMP_SYS(uname), SCMP_SYS(sysinfo), SCMP_SYS(getuid), SCMP_SYS(geteuid), SCMP_SYS(getgid),
    SCMP_SYS(getegid), SCMP_SYS(getgroups), SCMP_SYS(getrlimit), SCMP_SYS(getrandom), SCMP_SYS(getpgrp),
    SCMP_SYS(getpgid), SCMP_SYS(getsid), SCMP_SYS(arch_prctl),
};

// Opening for reading only: no write access, no creating, truncating or appending.
constexpr scmp_datum_t writing_flags = O_WRONLY | O_RDWR | O_CREAT | O_TRUNC | O_APPEND | O_EXCL;

std::string add_rules(scmp_filter_ctx filter) {
    const auto allow = [&](int call, std::initializer_list<scmp_arg_cmp> conditions) {
        return seccomp_rule_add_array(filter, SCMP_ACT_ALLOW, call, static_cast<unsigned>(conditions.size()),
                                      conditions.size() == 0 ? nullptr : conditions.begin());
    };
    for (const int call : plain_calls) {
        if (const int failed = allow(call, {}); failed != 0) return "seccomp_rule_add: " + std::string(std::strerror(-failed));
    }
    const int failures[] = {
        allow(SCMP_SYS(openat), {SCMP_A2(SCMP_CMP_MASKED_EQ, writing_flags, 0)}),
        allow(SCMP_SYS(open), {SCMP_A1(SCMP_CMP_MASKED_EQ, writing_flags, 0)}),
        // Threads, not processes.
        allow(SCMP_SYS(clone), {SCMP_A0(SCMP_CMP_MASKED_EQ, CLONE_THREAD, CLONE_THREAD)}),
        // Signals to this process's own threads (Prolog's thread signals, the watchdog).
        allow(SCMP_SYS(tgkill), {SCMP_A0(SCMP_CMP_EQ, static_cast<scmp_datum_t>(::getpid()))}),
        allow(SCMP_SYS(kill), {SCMP_A0(SCMP_CMP_EQ, static_cast<scmp_datum_t>(::getpid()))}),
        // Whether a stream is a terminal.
        allow(SCMP_SYS(ioctl), {SCMP_A1(SCMP_CMP_EQ, TCGETS)}),
        // Limits may be read, and only the CPU limit set (limit_cpu_for_next).
        allow(SCMP_SYS(prlimit64), {SCMP_A2(SCMP_CMP_EQ, 0)}),
        allow(SCMP_SYS(prlimit64), {SCMP_A1(SCMP_CMP_EQ, RLIMIT_CPU)}),
        allow(SCMP_SYS(setrlimit), {SCMP_A0(SCMP_CMP_EQ, RLIMIT_CPU)}),
        // Naming threads.
        allow(SCMP_SYS(prctl), {SCMP_A0(SCMP_CMP_EQ, PR_SET_NAME)}),
        allow(SCMP_SYS(prctl), {SCMP_A0(SCMP_CMP_EQ, PR_GET_NAME)}),
    };
    for (const int failed : failures) {
        if (failed != 0) return "seccomp_rule_add: " + std::string(std::strerror(-failed));
    }
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizers' run-time tests whether memory can be read by writing it into a pipe.
    for (const int call : {SCMP_SYS(pipe), SCMP_SYS(pipe2)}) {
        if (const int failed = allow(call, {}); failed != 0) return "seccomp_rule_add: " + std::string(std::strerror(-failed));
    }
#endif
    // glibc makes threads with clone3 when it can, whose flags a filter cannot see; told it
    // is not there, it falls back to clone, which the rule above checks.
    if (const int failed = seccomp_rule_add(filter, SCMP_ACT_ERRNO(ENOSYS), SCMP_SYS(clone3), 0); failed != 0)
        return "seccomp_rule_add(clone3): " + std::string(std::strerror(-failed));
    return {};
}

}  // namespace

std::string filter_system_calls() {
    const std::unique_ptr<void, filter_deleter> filter(seccomp_init(SCMP_ACT_ERRNO(EPERM)));
    if (!filter) return "seccomp_init failed";
    // Every thread of the process, including any Prolog started already.
    if (const int failed = seccomp_attr_set(filter.get(), SCMP_FLTATR_CTL_TSYNC, 1); failed != 0)
        return "seccomp_attr_set(TSYNC): " + std::string(std::strerror(-failed));
    if (std::string failure = add_rules(filter.get()); !failure.empty()) return failure;
    if (const int failed = seccomp_load(filter.get()); failed != 0)
        return "seccomp_load: " + std::string(std::strerror(-failed));
    return {};
}

jail_report lock_files(const jail_settings& settings) {
    jail_report report;
    report.failure = limit_resources(settings.address_space_bytes);
    if (report.failure.empty()) report.failure = restrict_files(settings.readable, report.notes);
    return report;
}

void limit_cpu_for_next(std::int64_t milliseconds) {
    rusage used{};
    ::getrusage(RUSAGE_SELF, &used);
    const std::int64_t spent = used.ru_utime.tv_sec + used.ru_stime.tv_sec + 1;
    // Whole seconds; a second more than the wall clock allows, so the watchdog speaks first.
    const rlim_t allowed = static_cast<rlim_t>(spent + (milliseconds + 999) / 1000 + 1);
    const rlimit limit{allowed, RLIM_INFINITY};
    ::setrlimit(RLIMIT_CPU, &limit);
}

}  // namespace host::query::engine
