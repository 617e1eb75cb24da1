#include "files/replacement_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>

namespace files {
namespace {

namespace fs = std::filesystem;

// A few characters that tell temporary files of the same target apart.
std::string RandomTag() {
    static constexpr char Alphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    static std::mt19937 generator{std::random_device{}()};
    std::uniform_int_distribution<std::size_t> pick(0, sizeof Alphabet - 2);
    std::string tag(6, ' ');
    for (char& c : tag) c = Alphabet[pick(generator)];
    return tag;
}

// The file a rename over `target` must replace: what a symbolic link points to, so that
// the link stays.
fs::path Replaced(const fs::path& target) {
    std::error_code ec;
    if (!fs::is_symlink(target, ec)) return target;
    const fs::path resolved = fs::canonical(target, ec);
    return ec ? target : resolved;
}

// A file descriptor that is closed when it goes, unless Close was called and checked.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    int Get() const { return fd_; }
    bool Valid() const { return fd_ >= 0; }
    // 0, or the errno of a failed close (which can be the first word of a full disk).
    int Close() {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0 ? 0 : errno;
    }

private:
    int fd_;
};

// Devices, pipes and the like take no sync; that is no failure.
bool SyncRefused(int reason) { return reason == EINVAL || reason == EROFS || reason == ENOTSUP; }

// 0, or the errno of the failed fsync or close of `path`.
int SyncFile(const fs::path& path) {
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!file.Valid()) return errno;
    if (::fsync(file.Get()) != 0 && !SyncRefused(errno)) return errno;
    return file.Close();
}

// 0, or the errno of the first write, sync or close of `path` that failed.
int WriteAll(const fs::path& path, std::span<const std::uint8_t> bytes) {
    FileDescriptor file(::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC));
    if (!file.Valid()) return errno;
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t written = ::write(file.Get(), bytes.data() + done, bytes.size() - done);
        if (written < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        // A write of nothing would loop for ever; the disk has no room.
        if (written == 0) return ENOSPC;
        done += static_cast<std::size_t>(written);
    }
    if (::fsync(file.Get()) != 0 && !SyncRefused(errno)) return errno;
    return file.Close();
}

}  // namespace

ReplacementFile::ReplacementFile(fs::path target, fs::path replaced, fs::path writePath)
    : target_(std::move(target)), replaced_(std::move(replaced)), writePath_(std::move(writePath)) {}

ReplacementFile::~ReplacementFile() { Discard(); }

std::unique_ptr<ReplacementFile> ReplacementFile::Create(const fs::path& target, std::string* error) {
    const fs::path replaced = Replaced(target);
    std::error_code ec;
    const fs::file_status existing = fs::status(replaced, ec);
    if (fs::exists(existing) && !fs::is_regular_file(existing)) {
        auto direct = std::unique_ptr<ReplacementFile>(new ReplacementFile(target, replaced, replaced));
        direct->pending_ = false;
        return direct;
    }

    const fs::path directory = replaced.parent_path();
    int reason = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const fs::path candidate = directory / (replaced.filename().string() + "." + RandomTag() + ".part");
        // "x": created here and now, never an existing file taken over.
        std::FILE* file = std::fopen(candidate.c_str(), "wbx");
        if (file == nullptr) {
            reason = errno;
            if (reason == EEXIST) continue;
            break;
        }
        if (std::fclose(file) != 0) {
            reason = errno;
            std::error_code ignored;
            fs::remove(candidate, ignored);
            break;
        }
        // The new file keeps the access rights of the one it replaces.
        if (fs::exists(existing)) fs::permissions(candidate, existing.permissions(), ec);
        return std::unique_ptr<ReplacementFile>(new ReplacementFile(target, replaced, candidate));
    }
    if (error != nullptr)
        *error = target.string() + ": cannot create a file in " + (directory.empty() ? "." : directory.string()) +
                 ": " + std::strerror(reason);
    errno = reason;
    return nullptr;
}

bool ReplacementFile::Commit(std::string* error) {
    if (!pending_) return true;
    if (const int reason = SyncFile(writePath_); reason != 0) {
        if (error != nullptr)
            *error = target_.string() + ": cannot finish writing " + writePath_.string() + ": " + std::strerror(reason);
        Discard();
        errno = reason;
        return false;
    }
    std::error_code ec;
    fs::rename(writePath_, replaced_, ec);
    if (ec) {
        if (error != nullptr)
            *error = target_.string() + ": cannot put " + writePath_.string() + " in its place: " + ec.message();
        Discard();
        errno = ec.value();
        return false;
    }
    pending_ = false;
    return true;
}

void ReplacementFile::Discard() {
    if (!pending_) return;
    pending_ = false;
    std::error_code ignored;
    fs::remove(writePath_, ignored);
}

bool ReplacementFile::Write(std::span<const std::uint8_t> bytes, std::string* error) {
    if (const int reason = WriteAll(writePath_, bytes); reason != 0) {
        if (error != nullptr) *error = target_.string() + ": cannot write: " + std::strerror(reason);
        Discard();
        errno = reason;
        return false;
    }
    return true;
}

bool WriteWholeFile(const fs::path& target, std::span<const std::uint8_t> bytes, std::string* error) {
    const std::unique_ptr<ReplacementFile> file = ReplacementFile::Create(target, error);
    return file != nullptr && file->Write(bytes, error) && file->Commit(error);
}

}  // namespace files
