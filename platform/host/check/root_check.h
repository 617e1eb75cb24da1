// A whole data root checked the way a show would meet it: the player, found beside this
// program, builds each registered scene on that root (headless, two frames, no camera) and
// every problem its readers and scenes report is gathered, with the scenes it came up in.
#pragma once

#include <string>
#include <vector>

namespace tavo_check {

struct root_problem {
    std::string line;                 // what the player said, as it said it
    std::vector<std::string> scenes;  // the registered scenes whose start-up said it
};

struct root_report {
    std::string failure;  // why the root could not be checked at all; empty when it was
    std::vector<std::string> scenes;
    std::vector<root_problem> problems;
};

root_report check_root(const std::string& player, const std::string& root);

// Whether a line the player printed reports a problem (rather than progress or a note).
bool is_problem(const std::string& line, const std::string& root);

}  // namespace tavo_check
