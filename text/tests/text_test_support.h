// Helpers of the text plug-in's tests: a scratch data root for the host's paths, and what
// the host needs to draw on a device in memory.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "gfx/memory_device.h"
#include "host/loc.h"
#include "host/presenter.h"

namespace text_test {

// A fresh data root for one test ("/tavo/bin/scene.pl" lands in it), removed afterwards;
// the host's earlier root comes back then.
class scratch_root {
public:
    scratch_root() : earlier_(host::data_root()) {
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        path_ = std::filesystem::temp_directory_path() /
                ("tavo-text-" + std::string(info->test_suite_name()) + "-" + info->name() + "-" +
                 std::to_string(::getpid()) + "-" + std::to_string(counter()++));
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
        host::set_data_root(path_.string());
    }
    ~scratch_root() {
        host::set_data_root(earlier_);
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    scratch_root(const scratch_root&) = delete;
    scratch_root& operator=(const scratch_root&) = delete;

    // Writes the script the scripted scene runs.
    void write_script(const std::string& text) const { write("bin/scene.pl", text); }
    void write(const std::string& name, const std::string& text) const {
        const auto file = path_ / name;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }
    const std::filesystem::path& path() const { return path_; }

private:
    static int& counter() {
        static int n = 0;
        return n;
    }
    std::string earlier_;
    std::filesystem::path path_;
};

// A device in memory with the host attached to it, so scenes can draw (nothing is seen).
// The host lets go of its fonts on the device before the device goes.
struct host_on_memory_device {
    host_on_memory_device() { host.attach(&device, 800, 600); }
    gfx::MemoryDevice device{800, 600};
    host::presenter host;
};

}  // namespace text_test

#include "gfx/recording_device.h"

namespace text_test {

// The same with every device call noted.
struct host_on_recording_device {
    host_on_recording_device() { host.attach(&device, 800, 600); }
    gfx::RecordingDevice device;
    host::presenter host;
};

}  // namespace text_test
