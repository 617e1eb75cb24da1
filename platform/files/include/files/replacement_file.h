// A file written under a temporary name next to the file it is to replace, and renamed
// over it only once it is complete: until then an older file of that name stays exactly as
// it was, and a write that never completes leaves nothing behind.
//
// A target that is not a regular file (a device such as /dev/null, a pipe) cannot be
// replaced by a rename; it is written directly. A symbolic link keeps pointing where it
// did: the file it points to is the one replaced.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

namespace plink {

class ReplacementFile {
public:
    // Creates the empty temporary file beside `target`. Nothing, and a reason that names
    // the target, when its directory cannot take a new file.
    static std::unique_ptr<ReplacementFile> Create(const std::filesystem::path& target, std::string* error);

    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;
    // Removes the temporary file unless it was committed.
    ~ReplacementFile();

    // The name the file was asked for.
    const std::filesystem::path& Target() const { return target_; }
    // Where the contents go: the temporary file, or the target itself when it is written directly.
    const std::filesystem::path& WritePath() const { return writePath_; }
    bool WritesDirectly() const { return writePath_ == replaced_; }

    // Renames the temporary file over the target. False, with a reason naming the target,
    // when that fails; the temporary file is then removed and the target left alone.
    bool Commit(std::string* error);
    // Gives the new contents up: the temporary file is removed, the target left alone.
    void Discard();

private:
    ReplacementFile(std::filesystem::path target, std::filesystem::path replaced, std::filesystem::path writePath);

    std::filesystem::path target_;
    std::filesystem::path replaced_;  // the file the rename replaces (the target, or what its link points to)
    std::filesystem::path writePath_;
    bool pending_ = true;  // the temporary file exists and is ours to remove
};

}  // namespace plink
