// tavo-data-dolphin: writes the dolphin's meshes and pictures under a data root.
//   tavo-data-dolphin ROOT
// models/: dolphin1.x, dolphin2.x, dolphin3.x (the key poses: tail up, level, down),
// SeaFloor.x, Dolphin.bmp, SeaFloor.bmp; effects/: Caust00.tga .. Caust31.tga.
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "dolphin_mesh.h"
#include "pictures.h"
#include "sea_floor_mesh.h"
#include "x_file.h"

namespace {

namespace fs = std::filesystem;

// Thirty-two frames are written, Caust00.tga to Caust31.tga; caustic() loops over `frames`, so
// frame 31 leads smoothly back to frame 0.
constexpr int caustic_frames = 32;

// Reports a failed write with the file's name and hands `ok` back unchanged, so each write can be
// folded into the overall result.
bool said(bool ok, const fs::path& file) {
    if (!ok) std::fprintf(stderr, "tavo-data-dolphin: cannot write %s\n", file.string().c_str());
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    // The exit codes are 2 for wrong usage, 1 when any file failed and 0 when all were written.
    if (argc != 2) {
        std::fprintf(stderr, "usage: tavo-data-dolphin ROOT\n");
        return 2;
    }
    const fs::path models = fs::path(argv[1]) / "models", effects = fs::path(argv[1]) / "effects";
    // Directory errors are not checked here; a directory that cannot be made shows up as its files
    // failing to write, and each of those is reported.
    std::error_code ec;
    fs::create_directories(models, ec);
    fs::create_directories(effects, ec);

    using namespace dolphin_data;
    // Each pose bends a copy of this one rest mesh, so the three pose files keep the same vertices
    // and triangles.
    const mesh rest = dolphin_at_rest();
    // This gives dolphin1 the tail up (+0.6 radians), dolphin2 level and dolphin3 down.
    const float tails[3] = {tail_beat, 0.0f, -tail_beat};
    bool ok = true;
    for (int k = 0; k < 3; ++k) {
        const fs::path file = models / ("dolphin" + std::to_string(k + 1) + ".x");
        // `ok` is placed after the write, so every file is still attempted after an earlier
        // failure.
        ok = said(write_x_file(dolphin_with_tail(rest, tails[k]), "dolphin" + std::to_string(k + 1), file.string()), file) && ok;
    }
    ok = said(write_x_file(sea_floor(), "SeaFloor", (models / "SeaFloor.x").string()), models / "SeaFloor.x") && ok;
    ok = said(write_bmp(dolphin_skin(), (models / "Dolphin.bmp").string()), models / "Dolphin.bmp") && ok;
    ok = said(write_bmp(sand(), (models / "SeaFloor.bmp").string()), models / "SeaFloor.bmp") && ok;
    for (int frame = 0; frame < caustic_frames; ++frame) {
        char name[16];
        std::snprintf(name, sizeof name, "Caust%02d.tga", frame);
        ok = said(write_tga(caustic(frame, caustic_frames), (effects / name).string()), effects / name) && ok;
    }
    return ok ? 0 : 1;
}
