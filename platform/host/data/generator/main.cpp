// tavo-data-pictures: draws the presentations' sample pictures under a data root.
//   tavo-data-pictures ROOT
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "pictures.h"

namespace {

namespace fs = std::filesystem;

// Writes every sample picture under the single root argument: the media katrel picture, eight each
// for imm-intro and vez, and the storm, horror and life series. save creates the parent
// directories, ignoring errors, so a failure only appears when writing fails. main carries on past
// failures and returns 1 if any picture failed, 2 for wrong usage.
bool save(const tavo_data::canvas& c, const fs::path& file) {
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    if (!c.write_jpeg(file.string(), 88)) {
        std::fprintf(stderr, "tavo-data-pictures: cannot write %s\n", file.string().c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: tavo-data-pictures ROOT\n");
        return 2;
    }
    const fs::path root = argv[1];
    bool ok = save(tavo_data::katrel_picture(), root / "media" / "katrel.jpg");
    for (int i = 1; i <= 8; ++i) {
        const std::string name = "img0" + std::to_string(i) + ".jpg";
        // save comes before && ok so it still runs after an earlier failure; the reverse order
        // would skip it.
        ok = save(tavo_data::multimedia_picture(i), root / "present" / "imm-intro" / name) && ok;
        ok = save(tavo_data::vez_picture(i), root / "present" / "vez" / name) && ok;
    }
    const fs::path pictures = root / "present" / "pictures";
    for (int i = 1; i <= 19; ++i) ok = save(tavo_data::storm_picture(i, 19), pictures / "storm" / ("storm" + std::to_string(i) + ".jpg")) && ok;
    for (int i = 1; i <= 18; ++i) ok = save(tavo_data::horror_picture(i, 18), pictures / "horror" / ("horror" + std::to_string(i) + ".jpg")) && ok;
    for (int i = 1; i <= 27; ++i) ok = save(tavo_data::life_picture(i, 27), pictures / "life" / ("life" + std::to_string(i) + ".jpg")) && ok;
    return ok ? 0 : 1;
}
