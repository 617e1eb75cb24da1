// A folder of the harness's own under the temporary directory, for readers that look for
// companion files beside the one they read (a model description's patterns, an effect's
// program files). Removed with its contents when the harness ends normally.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace fuzz {

class ScratchFolder {
public:
    explicit ScratchFolder(std::string_view prefix);
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    // Writes (replaces) the file `name` in the folder; its path.
    std::string Write(std::string_view name, const std::uint8_t* data, std::size_t size) const;
    std::string Write(std::string_view name, std::string_view text) const;
    std::string Path(std::string_view name) const { return (folder_ / name).string(); }

private:
    std::filesystem::path folder_;
};

}  // namespace fuzz
