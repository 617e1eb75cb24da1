// What the ripple's tests share: a data root of their own holding (or not) the program,
// and the host on a device in memory.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "gfx/memory_device.h"
#include "gfx/recording_device.h"
#include "host/loc.h"
#include "host/presenter.h"
#include "ripple.h"

namespace ripple_test {

// Where the ripple's program lands under a data root.
inline constexpr const char* program_name = "effects/HLSLwithoutEffects.vsh";

// The program as kept in the source tree.
inline std::string real_program() {
    std::ifstream in(RIPPLE_PROGRAM_SOURCE, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A fresh data root in the temporary directory for one test, removed afterwards; the
// host's earlier root comes back then.
class scratch_root {
public:
    scratch_root() : earlier_(host::data_root()) {
        static int count = 0;
        path_ = std::filesystem::temp_directory_path() / ("tavo-ripple-" + std::to_string(::getpid()) + "-" + std::to_string(count++));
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

    void write_program(const std::string& text) const {
        const auto file = path_ / program_name;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }
    std::string program_path() const { return (path_ / program_name).string(); }

private:
    std::filesystem::path path_;
    std::string earlier_;
};

// The host attached to a recording device in front of a memory device.
struct host_on_recording_device {
    host_on_recording_device() { host.attach(&device, 800, 600); }
    ~host_on_recording_device() { host.attach(nullptr, 800, 600); }
    gfx::MemoryDevice& memory() { return static_cast<gfx::MemoryDevice&>(device.Inner()); }
    gfx::RecordingDevice device;
    host::presenter host;
};

}  // namespace ripple_test
