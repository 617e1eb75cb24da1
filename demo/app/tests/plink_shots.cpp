// Makes the pictures of the README: the demo as plink runs it, on a hidden window, after
// enough frames of each animation to show drops and trails.
//
//   cd build/demo-data && ../../scripts/with-display.sh ../demo/app/tests/plink_shots ../../docs/images
//
// Writes OUTDIR/rain-fall.png, shower.png, splatch.png, cylinder.png and zentrax2.png
// (400 x 300), and shower-large.png (1200 x 900).
#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <string>

#include "framework/message.h"
#include "framework/run_options.h"
#include "plink_app.h"
#include "plink_menu.h"

namespace {

namespace cmd = plink_commands;

struct Shot {
    const char* file;
    std::initializer_list<unsigned> commands;
    int frames;
    // A window larger than the demo's own 400 x 300, to show how the surface magnifies.
    unsigned width = 0, height = 0;
};

int Take(const Shot& shot, const std::filesystem::path& dir) {
    g_NextTexture = 1;
    CPlinkApp app;
    framework::RunOptions options;
    options.hidden = true;
    options.frames = shot.frames;
    options.fixedStep = 1.0 / 33.0;
    options.screenshot = (dir / shot.file).string();
    if (gfx::Failed(app.Create(options))) return 1;
    if (shot.width != 0 && gfx::Failed(app.Resize(shot.width, shot.height))) return 1;
    app.SendMessage(framework::Message::Char(U'h'));  // the status line's fps means nothing here
    for (unsigned command : shot.commands) app.SendMessage(framework::Message::Command(command));
    app.Run();
    std::printf("%s\n", options.screenshot.c_str());
    return std::filesystem::exists(options.screenshot) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTDIR (run in the directory of the demo's pictures)\n", argv[0]);
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    std::filesystem::create_directories(dir);
    const Shot shots[] = {
        {"rain-fall.png", {cmd::RainFall}, 400},
        {"shower.png", {cmd::Shower}, 400},
        {"splatch.png", {cmd::Splatch}, 200},
        {"cylinder.png", {cmd::Shower, cmd::ChangeObject}, 400},
        {"zentrax2.png", {cmd::Shower, cmd::NextTexture}, 200},
        {"shower-large.png", {cmd::Shower}, 400, 1200, 900},
    };
    int failures = 0;
    try {
        for (const Shot& shot : shots) failures += Take(shot, dir);
    } catch (const DemoExit& exit) {
        return exit.code;
    }
    return failures == 0 ? 0 : 1;
}
