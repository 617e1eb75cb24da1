// The commands of tavo-marker. Each takes the words after its name and returns the exit
// code: 0 done, 1 a file could not be read or written, 2 the command line is wrong.
#pragma once

#include <string>
#include <vector>

namespace marker_tool {

using words = std::vector<std::string>;

int camera(const words& args);
int pattern(const words& args);
int model(const words& args);
int detect(const words& args);

// "tavo-marker: " + message on standard error; returns `code`.
int complain(int code, const std::string& message);
// A whole number from a switch's value; false when it is not one.
bool whole_number(const std::string& text, int& out);
bool real_number(const std::string& text, double& out);

}  // namespace marker_tool
