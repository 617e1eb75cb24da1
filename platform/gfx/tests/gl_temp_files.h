// Program files written for a test into its temporary folder, removed when it ends.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace gfx::test {

class TempFiles {
public:
    TempFiles() = default;
    TempFiles(const TempFiles&) = delete;
    TempFiles& operator=(const TempFiles&) = delete;
    ~TempFiles() {
        for (const auto& path : written_) std::remove(path.c_str());
    }

    // The path of a new file holding `text`, named after the running test.
    std::string Write(const std::string& name, const std::string& text) {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string test = info ? info->name() : "none";
        for (char& c : test)
            if (c == '/') c = '_';
        const std::string path = ::testing::TempDir() + "gfx_" + test + "_" + std::to_string(getpid()) + "_" + name;
        std::ofstream(path) << text;
        written_.push_back(path);
        return path;
    }

private:
    std::vector<std::string> written_;
};

}  // namespace gfx::test
