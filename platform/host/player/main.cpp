// tavo: the presentation host's player. Loads the plug-ins, then shows a registered scene
// (or a child of one, see scene_path.h) in a window until Esc (or, unattended, for a
// number of frames).
#include <SDL.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <system_error>

#include "clip_recorder.h"
#include "framework/device_factory.h"
#include "host/dxscene.h"
#include "host/loc.h"
#include "host/presenter.h"
#include "install_paths.h"
#include "logging/log.h"
#include "media/codec_chooser.h"
#include "player_app.h"
#include "player_options.h"
#include "plugin_loader.h"
#include "scene_path.h"

namespace {

void list_registered() {
    bool any = false;
    std::string names;
    dvscene::for_each_declared([&](const std::string& name, dxscene*) {
        names += (any ? ", " : "") + name;
        any = true;
    });
    if (any)
        logging::Error("", "registered scenes: " + names);
    else
        logging::Error("", "no scene is registered at all");
}

}  // namespace

int main(int argc, char** argv) {
    tavo::player_options options;
    std::string error;
    if (!tavo::parse_player_options(argc, argv, &options, &error)) {
        logging::Error("", error + " (tavo --help lists the switches)");
        return framework::kExitBadCommandLine;
    }
    logging::Show(options.run.Shown());
    if (options.run.help) {
        std::fputs(tavo::player_usage(), stdout);
        return 0;
    }
    if (options.clip) {
        const std::optional<std::string> encoder = media::PickClipEncoder(options.clip->encoder, media::ListAviEncoders(), &error);
        if (!encoder) {
            logging::Error("", error);
            return options.clip->encoder.empty() ? framework::kExitFailedOutput : framework::kExitBadCommandLine;
        }
        options.clip->encoder = *encoder;
    }
    if (!options.root.empty()) {
        std::error_code ec;
        if (!std::filesystem::is_directory(options.root, ec)) {
            logging::Error("", "the data root " + options.root + " is not a directory");
            return 1;
        }
        host::set_data_root(std::filesystem::absolute(options.root, ec).lexically_normal().string());
    } else {
        const tavo::install_layout& layout = tavo::player_layout();
        if (!layout.found) logging::Info("", tavo::missing_data_root_note(layout));
        host::set_data_root(layout.data_root);
    }
    dxscene::width(static_cast<int>(options.width));
    dxscene::height(static_cast<int>(options.height));
    // A run with a fixed step shows the pictures of its host time, the same every time.
    host::presenter::set_video({options.camera, options.video_file, options.run.fixedStep > 0});
    if (options.seeded) host::presenter::seed(options.seed);

    // The libraries outlive the window: the scenes they made are deleted with the window.
    tavo::plugin_set plugins;
    tavo::player_app app(options);
    const bool defaults = options.plugins.empty();
    if (!plugins.load(defaults ? tavo::default_plugins() : options.plugins, defaults, &error)) {
        logging::Error("", error);
        return 1;
    }
    for (const tavo::plugin_library& library : plugins.libraries()) logging::Debug("", "plug-in " + library.path());
    logging::Debug("", "data root " + host::data_root());
    if (options.list_scenes) {
        // Marked, since scenes may print on standard output as the plug-ins make them.
        dvscene::for_each_declared([](const std::string& name, dxscene*) { std::printf("scene %s\n", name.c_str()); });
        return 0;
    }
    const tavo::scene_path_result scene = tavo::resolve_scene_path(options.scene);
    if (!scene.scene) {
        logging::Error("", scene.error);
        if (scene.why == tavo::scene_path_result::failure::unknown_name) list_registered();
        return 1;
    }
    app.set_scene(scene.scene);
    std::unique_ptr<tavo::clip_recorder> recorder;
    if (options.clip) {
        if (options.run.headless) {
            // The frames are the clip: without a window they are drawn by OpenGL in SDL's
            // off-screen driver, which needs no display.
            SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
            app.SetDeviceFactory(framework::MakeGlDeviceFactory());
        }
        recorder = std::make_unique<tavo::clip_recorder>(*options.clip, logging::Progress(), ::isatty(STDERR_FILENO) == 1);
        app.record(recorder.get());
    }
    if (gfx::Failed(app.Create(options.run))) {
        if (recorder) recorder->finish();
        return 1;
    }
    int code = app.Run();
    if (recorder && !recorder->finish() && code == 0) code = framework::kExitFailedOutput;
    return code;
}
