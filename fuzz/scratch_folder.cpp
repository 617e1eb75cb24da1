/*
 * Makes a uniquely named folder under the temporary directory with mkdtemp, writes whole files
 * into it by name, and removes it with everything in it on destruction. Creation and write
 * failures abort; removal errors are ignored.
 */
#include "scratch_folder.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <system_error>
#include <vector>

namespace fuzz {

ScratchFolder::ScratchFolder(std::string_view prefix) {
    std::string pattern = (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
    // mkdtemp replaces the trailing XXXXXX in place, so it needs a writable, null-terminated copy
    // of the pattern.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (!::mkdtemp(name.data())) {
        std::perror("fuzz scratch folder: mkdtemp");
        std::abort();
    }
    folder_ = name.data();
}

ScratchFolder::~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

std::string ScratchFolder::Write(std::string_view name, const std::uint8_t* data, std::size_t size) const {
    const std::string path = Path(name);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    // Closing before the check flushes the buffer, so a write that fails only on flush is still
    // caught.
    out.close();
    if (!out) {
        std::fprintf(stderr, "fuzz scratch folder: cannot write %s\n", path.c_str());
        std::abort();
    }
    return path;
}

std::string ScratchFolder::Write(std::string_view name, std::string_view text) const {
    return Write(name, reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

}  // namespace fuzz
