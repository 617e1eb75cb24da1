// tavo-data-water: draws the water's pictures under a data root.
//   tavo-data-water ROOT
// Writes media/Water.bmp, the six lobby pictures media/lobby{x,y,z}{pos,neg}.jpg and the
// cube of the same lobby, media/LobbyCube.dds (uncompressed, see dds_format.h).
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "lobby.h"

namespace {

namespace fs = std::filesystem;
using namespace water_data;

constexpr int wall_size = 256;
constexpr int cube_size = 128;

bool said(bool ok, const fs::path& file) {
    if (!ok) std::fprintf(stderr, "tavo-data-water: cannot write %s\n", file.string().c_str());
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: tavo-data-water ROOT\n");
        return 2;
    }
    const fs::path media = fs::path(argv[1]) / "media";
    std::error_code ec;
    fs::create_directories(media, ec);

    bool ok = said(water_surface_picture(256).write_bmp((media / "Water.bmp").string()), media / "Water.bmp");

    // In the cube's face order: +x, -x, +y, -y, +z, -z.
    struct face {
        const char* file;
        picture drawn;
    };
    std::vector<face> faces;
    faces.push_back({"lobbyxpos.jpg", lobby_wall(wall_size, wall::doorway)});
    faces.push_back({"lobbyxneg.jpg", lobby_wall(wall_size, wall::windows)});
    faces.push_back({"lobbyypos.jpg", lobby_ceiling(wall_size)});
    faces.push_back({"lobbyyneg.jpg", lobby_floor(wall_size)});
    faces.push_back({"lobbyzpos.jpg", lobby_wall(wall_size, wall::counter)});
    faces.push_back({"lobbyzneg.jpg", lobby_wall(wall_size, wall::notice_board)});
    std::vector<picture> cube;
    for (const face& f : faces) {
        ok = said(f.drawn.write_jpeg((media / f.file).string(), 90), media / f.file) && ok;
        cube.push_back(f.drawn.resized(cube_size, cube_size));
    }
    ok = said(write_dds_cube((media / "LobbyCube.dds").string(), cube), media / "LobbyCube.dds") && ok;
    return ok ? 0 : 1;
}
