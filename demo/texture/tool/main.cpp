// plink-texture: see texture_tool.h.
#include <iostream>
#include <string_view>
#include <vector>

#include "texture_tool.h"

int main(int argc, char** argv) {
    // Skips argv[0], the program name, when there is one; with argc 0 the list is empty.
    const std::vector<std::string_view> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    return RunTextureTool(args, std::cout, std::cerr);
}
