// What the readers print while one check runs (they say their reasons on standard error and
// some of them their progress on standard output), taken aside instead of shown.
#pragma once

#include <string>
#include <vector>

namespace tavo_check {

class captured_output {
public:
    // From now on standard output and error go to files of our own.
    captured_output();
    // Puts standard output and error back (if lines() did not already).
    ~captured_output();
    captured_output(const captured_output&) = delete;
    captured_output& operator=(const captured_output&) = delete;

    // Puts them back and gives the lines printed meanwhile, standard error's first.
    std::vector<std::string> lines();

private:
    void restore();
    int saved_[2] = {-1, -1};
    int files_[2] = {-1, -1};
};

}  // namespace tavo_check
