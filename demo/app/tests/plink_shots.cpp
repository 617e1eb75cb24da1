// Makes the pictures of the README: the demo as plink runs it, on a hidden window, after
// enough frames of each animation to show drops and trails.
//
//   cd build/demo-data && ../../scripts/with-display.sh ../demo/app/tests/plink_shots ../../docs/images
//
// Writes OUTDIR/rain-fall.png, shower.png, splatch.png, cylinder.png and zentrax2.png
// (400 x 300), and shower-magnified.png: 400 x 300 pixels from the middle of a 1200 x 900
// window, to show the surface and its water magnified.
#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <string>

#include "framework/grab.h"
#include "framework/message.h"
#include "framework/run_options.h"
#include "held_maps_demo.h"
#include "plink_menu.h"

namespace {

namespace cmd = plink_commands;

struct Shot {
    const char* file;
    std::initializer_list<unsigned> commands;
    int frames;
    // A window larger than the demo's own 400 x 300, of which the picture is the 400 x 300
    // pixels at (left, top).
    unsigned width = 0, height = 0, left = 0, top = 0;
};

// The 400 x 300 pixels at (left, top) of what the window shows.
bool SavePart(plink::testing::HeldMapsDemo& app, const Shot& shot, const std::string& file) {
    framework::Image whole;
    if (gfx::Failed(framework::GrabBackBuffer(&app.Device(), shot.width, shot.height, &whole))) return false;
    framework::Image part;
    part.width = 400;
    part.height = 300;
    for (gfx::UINT y = 0; y < part.height; ++y)
        for (gfx::UINT x = 0; x < part.width; ++x) part.pixels.push_back(whole.At(shot.left + x, shot.top + y));
    std::string error;
    if (framework::WriteImageFile(file, part, &error)) return true;
    std::fprintf(stderr, "%s\n", error.c_str());
    return false;
}

int Take(const Shot& shot, const std::filesystem::path& dir) {
    g_NextTexture = 1;
    plink::testing::HeldMapsDemo app;  // the maps are not held: the demo as it runs
    const std::string file = (dir / shot.file).string();
    framework::RunOptions options;
    options.hidden = true;
    options.fixedStep = 1.0 / 33.0;
    if (shot.width == 0) {
        options.frames = shot.frames;
        options.screenshot = file;
    }
    if (gfx::Failed(app.Create(options))) return 1;
    if (shot.width != 0 && gfx::Failed(app.Resize(shot.width, shot.height))) return 1;
    app.SendMessage(framework::Message::Char(U'h'));  // the status line's fps means nothing here
    for (unsigned command : shot.commands) app.SendMessage(framework::Message::Command(command));
    if (shot.width == 0) {
        app.Run();
    } else {
        app.RunFrames(shot.frames);
        const bool saved = SavePart(app, shot, file);
        app.Cleanup();
        if (!saved) return 1;
    }
    std::printf("%s\n", file.c_str());
    return std::filesystem::exists(file) ? 0 : 1;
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
        {"shower-magnified.png", {cmd::Shower}, 400, 1200, 900, 400, 300},
    };
    int failures = 0;
    try {
        for (const Shot& shot : shots) failures += Take(shot, dir);
    } catch (const DemoExit& exit) {
        return exit.code;
    }
    return failures == 0 ? 0 : 1;
}
