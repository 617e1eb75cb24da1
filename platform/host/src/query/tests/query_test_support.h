// Scripts in a scratch directory and the diagnostic lines a piece of work writes.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace query_test {

// A fresh directory for the scripts of one test, removed afterwards.
class script_dir {
public:
    script_dir() {
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        path_ = std::filesystem::temp_directory_path() /
                ("dvquery-" + std::string(info->test_suite_name()) + "-" + info->name() + "-" +
                 std::to_string(::getpid()));
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~script_dir() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    script_dir(const script_dir&) = delete;
    script_dir& operator=(const script_dir&) = delete;

    // Writes a file under the directory and returns its full path.
    std::string write(const std::string& name, const std::string& text) const {
        const auto file = path_ / name;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
        return file.string();
    }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// Everything written to standard error between construction and lines().
class stderr_lines {
public:
    stderr_lines() { testing::internal::CaptureStderr(); }
    ~stderr_lines() {
        if (!taken_) testing::internal::GetCapturedStderr();
    }
    stderr_lines(const stderr_lines&) = delete;
    stderr_lines& operator=(const stderr_lines&) = delete;

    std::vector<std::string> lines() {
        taken_ = true;
        std::istringstream text(testing::internal::GetCapturedStderr());
        std::vector<std::string> result;
        for (std::string line; std::getline(text, line);) result.push_back(line);
        return result;
    }

private:
    bool taken_ = false;
};

}  // namespace query_test
