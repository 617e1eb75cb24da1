// A file written under a temporary name next to the file it is to replace, and renamed
// over it only once it is complete: until then an older file of that name stays exactly as
// it was, and a write that never completes leaves nothing behind.
//
// A target that is not a regular file (a device such as /dev/null, a pipe) cannot be
// replaced by a rename; it is written directly. A symbolic link keeps pointing where it
// did: the file it points to is the one replaced.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>

namespace files {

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

    // Writes `bytes` as the whole contents, checking every write, the sync and the close.
    // For contents that another writer (an encoder given WritePath) does not put there
    // itself. False, with a reason naming the target and errno set, when any of them
    // fails; the temporary file is then removed and the target left alone.
    bool Write(std::span<const std::uint8_t> bytes, std::string* error);
    // Makes sure the temporary file's contents are on the disk, then renames it over the
    // target. False, with a reason naming the target, when either fails (a disk that turns
    // out to be full can say so only at the sync); the temporary file is then removed and
    // the target left alone.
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

// Writes `bytes` whole to `target` through a ReplacementFile: every write, the sync and the
// close are checked, and only a file written whole takes the name. False, with a reason
// naming the target, when anything fails; an older file of that name is then as it was,
// and errno is that of the call that failed.
bool WriteWholeFile(const std::filesystem::path& target, std::span<const std::uint8_t> bytes, std::string* error);

}  // namespace files
