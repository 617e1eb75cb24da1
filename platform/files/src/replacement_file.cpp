#include "capture/replacement_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>

namespace plink {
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
        std::fclose(file);
        // The new file keeps the access rights of the one it replaces.
        if (fs::exists(existing)) fs::permissions(candidate, existing.permissions(), ec);
        return std::unique_ptr<ReplacementFile>(new ReplacementFile(target, replaced, candidate));
    }
    if (error != nullptr)
        *error = target.string() + ": cannot create a file in " + (directory.empty() ? "." : directory.string()) +
                 ": " + std::strerror(reason);
    return nullptr;
}

bool ReplacementFile::Commit(std::string* error) {
    if (!pending_) return true;
    std::error_code ec;
    fs::rename(writePath_, replaced_, ec);
    if (ec) {
        if (error != nullptr)
            *error = target_.string() + ": cannot put " + writePath_.string() + " in its place: " + ec.message();
        Discard();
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

}  // namespace plink
