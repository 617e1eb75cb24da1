// A fresh data root in the temporary directory holding copies of some of the files the build
// puts in its data root (which a test may take away or spoil), removed afterwards; the
// host's earlier root comes back then.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/loc.h"

namespace extra_test {

class copied_data_root {
public:
    // `files` are paths under `built`, copied to the same paths under the new root; `name`
    // tells the roots of different objects apart in the temporary directory.
    copied_data_root(const std::string& name, const std::filesystem::path& built, const std::vector<std::string>& files)
        : earlier_(host::data_root()) {
        namespace fs = std::filesystem;
        static int count = 0;
        path_ = fs::temp_directory_path() / ("tavo-" + name + "-" + std::to_string(::getpid()) + "-" + std::to_string(count++));
        fs::remove_all(path_);
        for (const std::string& file : files) {
            fs::create_directories((path_ / file).parent_path());
            fs::copy_file(built / file, path_ / file);
        }
        host::set_data_root(path_.string());
    }
    ~copied_data_root() {
        host::set_data_root(earlier_);
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    copied_data_root(const copied_data_root&) = delete;
    copied_data_root& operator=(const copied_data_root&) = delete;

    std::filesystem::path path(const std::string& file) const { return path_ / file; }
    void remove(const std::string& file) const { std::filesystem::remove(path_ / file); }
    void write(const std::string& file, const std::string& text) const {
        std::ofstream(path_ / file, std::ios::binary) << text;
    }

private:
    std::filesystem::path path_;
    std::string earlier_;
};

}  // namespace extra_test
