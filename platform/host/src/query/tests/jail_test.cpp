// The script engine's second line of defence on its own: a process closed in as the engine
// closes itself in, then asked to do what no script may. Whatever gets past the kit's
// checks meets this.
#include "engine/jail.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;

// The errno a call leaves, 0 when it worked.
int error_of(int result) { return result < 0 ? errno : 0; }

// Returns 0 when the open works and errno when it does not. O_CLOEXEC keeps the descriptor from
// crossing an exec, and the 0600 mode only matters with O_CREAT.
int open_and_close(const fs::path& path, int flags) {
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC, 0600);
    if (fd < 0) return errno;
    ::close(fd);
    return 0;
}

// One thing the jailed child tries. Its name is the key of its report line, so names must be
// unique and hold no newline.
struct attempt {
    const char* what;
    std::function<int()> call;
    int expected;  // errno, 0 for "works"
};

// SetUp makes a folder named by the process id, holding inside.txt, the one file the jail may
// read. TearDown in the parent removes it, since the child leaves through _exit.
class jail_test : public testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("jail-test-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        std::ofstream(dir_ / "inside.txt") << "readable\n";
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Runs every attempt in a child closed in with `readable` as its only folder, and
    // returns what each gave: "what=errno" per line, or the jail's failure.
    std::map<std::string, int> run_jailed(const std::vector<attempt>& attempts, bool& has_landlock) {
        // The child reports through a pipe: it closes its read end, jails itself, writes
        // everything in one write and leaves with _exit. _exit skips the test framework's exit
        // handlers in the forked copy.
        int report[2];
        EXPECT_EQ(::pipe(report), 0);
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(report[0]);
            host::query::engine::jail_settings settings;
            settings.readable = {dir_.string()};
            settings.address_space_bytes = std::int64_t{1} << 30;
            // filter_system_calls runs only when lock_files reported no failure, and only after
            // it. 1 << 30 bytes is a 1 GiB address-space cap.
            const auto jail = host::query::engine::lock_files(settings);
            std::string failure = jail.failure;
            if (failure.empty()) failure = host::query::engine::filter_system_calls();
            std::ostringstream out;
            if (!failure.empty()) {
                out << "failure " << failure << "\n";
            } else {
                // An empty notes list is read as Landlock being in force; the parent turns this
                // into has_landlock.
                out << "landlock=" << (jail.notes.empty() ? 1 : 0) << "\n";
                for (const attempt& a : attempts) out << a.what << "=" << a.call() << "\n";
            }
            const std::string text = out.str();
            (void)!::write(report[1], text.data(), text.size());
            ::_exit(0);
        }
        ::close(report[1]);
        // The parent closed its write end first, so read returns 0 once the child exits, and the
        // loop ends instead of waiting forever.
        std::string text;
        char buffer[4096];
        for (ssize_t got; (got = ::read(report[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(got));
        ::close(report[0]);
        int status = 0;
        ::waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status)) << "the jailed child did not end on its own";
        EXPECT_EQ(text.find("failure"), std::string::npos) << text;
        std::map<std::string, int> results;
        std::istringstream lines(text);
        for (std::string line; std::getline(lines, line);) {
            // rfind takes the last '=', so the value is always the text after it, even if a name
            // held an '='.
            const auto equals = line.rfind('=');
            if (equals != std::string::npos) results[line.substr(0, equals)] = std::stoi(line.substr(equals + 1));
        }
        // operator[] gives 0 when no landlock line came, for example after a failure line, so
        // has_landlock is then false.
        has_landlock = results["landlock"] == 1;
        return results;
    }

    fs::path dir_;
};

// The expectations do not depend on has_landlock, so each refusal here is expected as EPERM
// whether or not the kernel has Landlock. Only the read inside the folder and the thread must
// work.
TEST_F(jail_test, ReadsAndComputesButCannotWriteRunConnectOrReachOut) {
    const fs::path inside = dir_ / "inside.txt";
    const std::vector<attempt> attempts = {
        {"read a file in the readable folder", [&] { return open_and_close(inside, O_RDONLY); }, 0},
        {"start a thread", [] {
             bool ran = false;
             std::thread([&] { ran = true; }).join();
             return ran ? 0 : -1;
         }, 0},
        {"open a file for writing", [&] { return open_and_close(inside, O_WRONLY); }, EPERM},
        {"create a file", [&] { return open_and_close(dir_ / "made.txt", O_WRONLY | O_CREAT); }, EPERM},
        {"append to a file", [&] { return open_and_close(inside, O_RDONLY | O_APPEND); }, EPERM},
        {"remove a file", [&] { return error_of(::unlink(inside.c_str())); }, EPERM},
        {"make a folder", [&] { return error_of(::mkdir((dir_ / "sub").c_str(), 0700)); }, EPERM},
        {"rename a file", [&] { return error_of(::rename(inside.c_str(), (dir_ / "moved").c_str())); }, EPERM},
        {"run a program", [] {
             char* const argv[] = {const_cast<char*>("/bin/true"), nullptr};
             return error_of(::execve("/bin/true", argv, nullptr));
         }, EPERM},
        {"make a process", [] {
             // If the fork did work, the new child leaves at once, so only one report is written.
             const pid_t pid = ::fork();
             if (pid == 0) ::_exit(0);
             return error_of(pid);
         }, EPERM},
        {"open a network socket", [] { return error_of(::socket(AF_INET, SOCK_STREAM, 0)); }, EPERM},
        {"open a local socket", [] { return error_of(::socket(AF_UNIX, SOCK_STREAM, 0)); }, EPERM},
        {"signal another process", [] { return error_of(::kill(::getppid(), 0)); }, EPERM},
        {"be traced", [] { return error_of(static_cast<int>(::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr))); }, EPERM},
        {"make an anonymous file", [] { return error_of(::memfd_create("x", 0)); }, EPERM},
        {"raise its file-size limit", [] {
             const rlimit unlimited{RLIM_INFINITY, RLIM_INFINITY};
             return error_of(::setrlimit(RLIMIT_FSIZE, &unlimited));
         }, EPERM},
    };
    bool has_landlock = false;
    const auto results = run_jailed(attempts, has_landlock);
    for (const attempt& a : attempts) {
        // Checked first, so a report cut short fails with the missing name instead of at()
        // throwing.
        ASSERT_TRUE(results.contains(a.what)) << a.what;
        EXPECT_EQ(results.at(a.what), a.expected) << a.what;
    }
}

// The attempts run before it is known whether Landlock is there, and the test then skips if it is
// not. Reads outside the folder must fail with EACCES, while listing the folder itself works.
TEST_F(jail_test, LandlockKeepsReadsInsideTheReadableFolders) {
    const std::vector<attempt> attempts = {
        {"read outside", [] { return open_and_close("/etc/passwd", O_RDONLY); }, EACCES},
        {"list outside", [] { return open_and_close("/etc", O_RDONLY | O_DIRECTORY); }, EACCES},
        {"list inside", [&] { return open_and_close(dir_, O_RDONLY | O_DIRECTORY); }, 0},
    };
    bool has_landlock = false;
    const auto results = run_jailed(attempts, has_landlock);
    if (!has_landlock) GTEST_SKIP() << "this kernel does not offer Landlock";
    for (const attempt& a : attempts) EXPECT_EQ(results.at(a.what), a.expected) << a.what;
}

}  // namespace
