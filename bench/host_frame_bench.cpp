// Whole frames of the host's scenes, drawn off-screen by the OpenGL device at 800 x 600 with
// a fixed step, as the player draws them: the plug-ins loaded, the scene shown from its
// path, host time moved on to the moment that matters, then one frame an iteration (the
// presenter's frame and the present, with the GPU finished).
//
// all_cpu_ms is the CPU time of all the process's threads per frame (Mesa's renderer draws
// on threads of its own), the figure to compare; "menu" is the empty menu's frame, the
// floor every scene's frame stands on. Needs no display (SDL's off-screen driver).
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cstdio>
#include <ctime>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "framework/device_factory.h"
#include "host/loc.h"
#include "host/presenter.h"
#include "player_app.h"
#include "plugin_loader.h"
#include "scene_path.h"

namespace {

double ProcessCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

// One player and one device for the run, as in the player: some objects (the flag) make
// their device objects once and live on one device. Made in main, before the cases.
tavo::player_app* player = nullptr;

struct SceneCase {
    const char* name;
    const char* path;
    double seconds;  // of the scene's own time when the measured frames start
    std::vector<std::pair<double, std::string>> keys;  // "key" inputs at the scene's times, before that
};

const SceneCase Cases[] = {
    {"menu", "menu/tavo", 2, {}},
    {"poem", "menu/tavo/1", 20, {{0.2, "return"}}},  // on a page over a story
    {"promotion", "menu/tavo", 30, {{0.2, "return"}}},  // story 1 before the spectrum, the captions
    {"demo_lecture", "menu/tavo/3/5/1", 24, {}},  // in front of the spectrum
    {"spectrum", "menu/tavo/3/5/5", 10, {}},
    {"water", "menu/tavo/3/5/4", 3, {}},
    {"ripple", "menu/tavo/3/5/2", 3, {}},
    {"dolphin", "menu/tavo/3/5/3", 16, {}},
    {"flag", "menu/tavo/3/5/6", 3, {}},
    {"vision", "menu/tavo/3/7/2/2", 6, {}},  // on its movie
};

void BM_HostFrame(benchmark::State& state) {
    const SceneCase& c = Cases[state.range(0)];
    state.SetLabel(c.name);
    tavo::player_app* app = player;
    if (!app) return state.SkipWithError("the player did not start");
    const tavo::scene_path_result scene = tavo::resolve_scene_path(c.path);
    if (!scene.scene) return state.SkipWithError(scene.error.c_str());

    host::presenter& presenter = app->presenter();
    presenter.show(scene.scene);
    const double shown = presenter.time();
    app->RunFrames(2);
    // To the moment: the inputs at their times, then the rest of the way in one move.
    for (const auto& [at, key] : c.keys) {
        if (shown + at > presenter.time()) presenter.advance(shown + at - presenter.time());
        presenter.input("key", key.c_str());
        app->RunFrames(1);
    }
    if (shown + c.seconds > presenter.time()) presenter.advance(shown + c.seconds - presenter.time());
    app->RunFrames(3);
    glFinish();

    const double start = ProcessCpuMs();
    for (auto _ : state) {
        app->RunFrames(1);
        glFinish();
    }
    state.counters["all_cpu_ms"] = benchmark::Counter(ProcessCpuMs() - start, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_HostFrame)->DenseRange(0, static_cast<int>(std::size(Cases)) - 1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

// The plug-ins and the player live through every case, and end in the player's order: the
// scenes, then the libraries that made them. The live video is the generated movie of
// markers for every scene (vision needs it; the others only show it).
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    host::set_data_root(TAVO_DATA_DIR);
    tavo::plugin_set plugins;
    std::string error;
    if (!plugins.load({{TAVO_TEXT_LIBRARY, "load_text"}, {TAVO_MENU_LIBRARY, "load_menu"}}, false, &error)) {
        std::fprintf(stderr, "host_frame_bench: %s\n", error.c_str());
        return 1;
    }
    host::presenter::set_video({"", TAVO_DATA_DIR "/media/markers.avi", true});
    host::presenter::seed(1);
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    tavo::player_options options;
    options.run.headless = true;
    options.run.fixedStep = 1.0 / 60.0;
    tavo::player_app app(options);
    app.SetDeviceFactory(framework::MakeGlDeviceFactory());
    if (gfx::Succeeded(app.Create(options.run))) player = &app;
    benchmark::RunSpecifiedBenchmarks();
    player = nullptr;
    app.Cleanup();
    benchmark::Shutdown();
    return 0;
}
