// A small file system of its own for a test: a tmpfs of a given size, mounted for the
// test's lifetime, so that a full disk (and a read-only one) can be met for real. Mounting
// needs the right to (root, or a user namespace that allows it); where it is refused, Mount
// says why and the test skips.
#pragma once

#include <sys/mount.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>

namespace test_support {

class SmallDisk {
public:
    // A tmpfs of `bytes` (whole pages) at `where`, a directory made for it.
    static std::unique_ptr<SmallDisk> Mount(const std::filesystem::path& where, std::size_t bytes, std::string* whyNot) {
        std::error_code ec;
        std::filesystem::create_directories(where, ec);
        if (ec) {
            *whyNot = where.string() + ": " + ec.message();
            return nullptr;
        }
        const std::string options = "size=" + std::to_string(bytes) + ",mode=0777";
        if (::mount("tmpfs", where.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
            *whyNot = "mount of a tmpfs at " + where.string() + " refused: " + std::strerror(errno);
            std::filesystem::remove(where, ec);
            return nullptr;
        }
        return std::unique_ptr<SmallDisk>(new SmallDisk(where, options));
    }

    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;
    ~SmallDisk() {
        ::umount2(path_.c_str(), MNT_DETACH);
        std::error_code ignored;
        std::filesystem::remove(path_, ignored);
    }

    const std::filesystem::path& Path() const { return path_; }

    // From now on nothing can be written to it.
    bool MakeReadOnly() {
        return ::mount("tmpfs", path_.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV,
                       options_.c_str()) == 0;
    }

    // Fills what is left with a file named `name`; false when anything else went wrong.
    bool Fill(const std::string& name) {
        std::ofstream out(path_ / name, std::ios::binary);
        const std::string block(4096, 'f');
        while (out.write(block.data(), static_cast<std::streamsize>(block.size()))) {
        }
        return std::filesystem::exists(path_ / name);
    }

private:
    SmallDisk(std::filesystem::path path, std::string options) : path_(std::move(path)), options_(std::move(options)) {}

    std::filesystem::path path_;
    std::string options_;
};

// The bytes of a file, for byte-for-byte comparisons.
inline std::string FileBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Bytes no movie or picture writer would write: what an earlier file of a name holds, to
// show that a failed write leaves it byte for byte.
inline std::string EarlierFileBytes() {
    std::string bytes(40000, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 13 % 247);
    return bytes;
}

// The names in a directory, to show that nothing (a temporary file) was left beside a file.
inline std::set<std::string> Listing(const std::filesystem::path& directory) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory)) names.insert(entry.path().filename().string());
    return names;
}

}  // namespace test_support
