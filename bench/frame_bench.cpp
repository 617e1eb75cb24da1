// One frame of plink at full load on the OpenGL device, beside a baseline of textured passes
// with trivial programs and a frame of one such pass. Run by hand under a display
// (scripts/with-display.sh).
//
// Full load: 32 x 32 maps whose four layers each hold a drop in every 2 x 2 block (1,024
// drops, none merging or moving), so every layer is drawn and every block of the object
// has a drop in each. A frame is then: the simulation step (place and upload), the
// wet-areas pass (fade + layers into the 256 x 256 image), the surface passes (surface +
// layers over the quad) and the present.
//
// BM_DemoFrame, BM_BaselineFrame and BM_OnePassFrame time whole frames, as the device
// pipelines them, at 400 x 300 (the demo's window) and 800 x 600; all_cpu_ms is the CPU
// time of all the process's threads per frame (Mesa's renderer draws on threads of its
// own), the figure to compare. The baseline draws the passes of the demo's frame as it was
// when every layer had a pass of its own, each a textured quad over its whole target with
// trivial programs: fade and four layers into the 256 x 256 image, surface and four layers
// over the window.
// The *Parts benchmarks wait for the GPU (glFinish) at every boundary and report each
// part in milliseconds per frame; the demo's also gives the CPU time of its draws by target
// and fragment program ("wet.fixed" is the fade and the splash, "back.fp_plink_layer" the
// drops over the object, ...). Their totals are a little above the whole frames.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <span>
#include <string>
#include <tuple>
#include <type_traits>

#include "drop_animation.h"
#include "framework/device_factory.h"
#include "framework/message.h"
#include "framework/run_options.h"
#include "gfx/filled_buffer.h"
#include "gfx/gl_device.h"
#include "held_maps_demo.h"
#include "plink_app.h"
#include "random_source.h"

namespace {

// The device operations' parameter types, unqualified as the operation list spells them.
using namespace gfx;

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// CPU time of the whole process: the renderer's own threads draw, so the main thread's
// CPU time (the "CPU" column) misses most of the work. Less disturbed than the real time
// when other programs share the cores.
double ProcessCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

// Reports the process CPU time per frame since `startMs` as "all_cpu_ms".
void ReportAllThreads(benchmark::State& state, double startMs) {
    state.counters["all_cpu_ms"] = benchmark::Counter(ProcessCpuMs() - startMs, benchmark::Counter::kAvgIterations);
}

// Where the frame's time goes, stamped after the GPU has finished each part.
struct PartTimes {
    double simulation = 0, wet = 0, surface = 0, present = 0;
};

// Forwards every operation to the OpenGL device. While `timing`, it waits for the GPU and
// stamps the time where a plink frame changes parts: the wet-areas pass starts by asking
// for the render target and ends by setting the back buffer again; the surface passes
// end at Present. It also takes the CPU time of every draw on its own (all threads: the
// renderer's draw), under the name of its target ("wet" or "back") and of its fragment
// program's file ("fixed" without one).
class PassClock final : public gfx::Device {
public:
    explicit PassClock(std::unique_ptr<gfx::GlDevice> inner) : inner_(std::move(inner)) { inner_->SetFront(this); }
    ~PassClock() override { inner_->SetFront(nullptr); }

#define PLINK_FORWARD(name, params, args)                       \
    gfx::HRESULT name params override {                         \
        [this](const auto&... a) { Before(#name, a...); } args; \
        const gfx::HRESULT hr = inner_->name args;              \
        After(#name);                                           \
        return hr;                                              \
    }
    GFX_DEVICE_OPS(PLINK_FORWARD)
#undef PLINK_FORWARD

    gfx::GlDevice& Gl() { return *inner_; }

    bool timing = false;
    PartTimes total;
    std::map<std::string, double> draws;  // CPU milliseconds of all threads, by target and program

    // The frame starts now (the GPU is idle).
    void StartFrame() {
        glFinish();
        last_ = Clock::now();
        targetsSet_ = 0;
    }

private:
    Clock::duration Lap() {
        glFinish();
        const Clock::time_point now = Clock::now();
        const Clock::duration d = now - last_;
        last_ = now;
        return d;
    }
    template <class... Args>
    void Before(std::string_view op, const Args&... args) {
        if constexpr (sizeof...(Args) == 1 && (std::is_convertible_v<Args, gfx::Program*> && ...)) {
            if (op == "SetFragmentProgram") {
                gfx::Program* program = std::get<0>(std::tie(args...));
                fragmentProgram_ = program ? std::filesystem::path(program->Path()).stem().string() : "fixed";
            }
        }
        if (!timing) return;
        if (op == "GetRenderTarget") {
            total.simulation += Ms(Lap());
        } else if (op == "SetRenderTarget" && ++targetsSet_ == 2) {
            total.wet += Ms(Lap());
        } else if (op == "Present") {
            total.surface += Ms(Lap());
        } else if (op.starts_with("Draw")) {
            // The draw alone: what went before it is done first (and stays in its part).
            glFinish();
            drawStartMs_ = ProcessCpuMs();
        }
    }
    void After(std::string_view op) {
        if (!timing) return;
        if (op == "Present") total.present += Ms(Lap());
        if (op.starts_with("Draw")) {
            glFinish();
            const std::string target = targetsSet_ == 1 ? "wet." : "back.";
            draws[target + fragmentProgram_] += ProcessCpuMs() - drawStartMs_;
        }
    }

    std::unique_ptr<gfx::GlDevice> inner_;
    Clock::time_point last_;
    double drawStartMs_ = 0;
    int targetsSet_ = 0;
    std::string fragmentProgram_ = "fixed";
};

class ClockedGlFactory final : public framework::DeviceFactory {
public:
    explicit ClockedGlFactory(PassClock** made) : made_(made) {}
    std::unique_ptr<gfx::Device> Create(SDL_Window*, const framework::DeviceSettings& settings, std::string* error) override {
        std::unique_ptr<gfx::GlDevice> gl = gfx::GlDevice::CreateHidden(settings.width, settings.height, error);
        if (!gl) return nullptr;
        SDL_GL_SetSwapInterval(0);
        auto clock = std::make_unique<PassClock>(std::move(gl));
        *made_ = clock.get();
        return clock;
    }
    gfx::HRESULT Reset(gfx::Device& device, gfx::UINT width, gfx::UINT height) override {
        return static_cast<PassClock&>(device).Gl().Reset(width, height);
    }

private:
    PassClock** made_;
};

// The load's own view of the demo's maps: the application's operations, not the held ones.
class DemoMaps final : public plink::DropHost {
public:
    explicit DemoMaps(CPlinkApp& app) : app_(app) {}
    int MapSize() const override { return app_.CPlinkApp::MapSize(); }
    void ClearOffsetMaps() override { app_.CPlinkApp::ClearOffsetMaps(); }
    bool PlaceDrop(int layer, double x, double y, double angle, double size, bool force) override {
        return app_.CPlinkApp::PlaceDrop(layer, x, y, angle, size, force);
    }
    bool IsOccupied(int layer, double x, double y) const override { return app_.CPlinkApp::IsOccupied(layer, x, y); }
    bool IsOccupiedAnyLayer(double x, double y) const override { return app_.CPlinkApp::IsOccupiedAnyLayer(x, y); }
    void UploadOffsetMaps() override { app_.CPlinkApp::UploadOffsetMaps(); }
    void SetSplash(double x, double y, double radius) override { app_.CPlinkApp::SetSplash(x, y, radius); }
    void RequestWetClear() override { app_.CPlinkApp::RequestWetClear(); }

private:
    CPlinkApp& app_;
};

// Drops that stay where they are: the shared step still merges, places and uploads them.
class StillLoad final : public plink::DropAnimation {
public:
    using DropAnimation::DropAnimation;
    void MoveDrop(plink::Drop&) override {}
    void Reset() override { RemoveAllDrops(); }

    void Fill(int n) {
        Reset();
        std::mt19937 random(7);
        std::uniform_real_distribution<double> jitter(0.0, 0.999);
        for (int layer = 0; layer < 4; ++layer)
            for (int j = 0; j < n / 2; ++j)
                for (int i = 0; i < n / 2; ++i) {
                    plink::Drop d;
                    d.x = (2 * i + (layer & 1) + 0.5 + jitter(random)) / n;
                    d.y = (2 * j + (layer >> 1) + 0.5 + jitter(random)) / n;
                    d.size = 0.96;
                    d.angle = 3.0 + layer;
                    d.layer = layer;
                    AppendDrop(d);
                }
    }
};

// A window size, from the benchmark's arguments.
struct Size {
    gfx::UINT width, height;
};
Size SizeOf(const benchmark::State& state) {
    return {static_cast<gfx::UINT>(state.range(0)), static_cast<gfx::UINT>(state.range(1))};
}
void WindowSizes(benchmark::internal::Benchmark* b) { b->Args({400, 300})->Args({800, 600}); }

struct Demo {
    PassClock* device = nullptr;
    plink::testing::HeldMapsDemo app;
    std::unique_ptr<DemoMaps> maps;
    plink::DefaultRandomSource random;
    std::unique_ptr<StillLoad> load;
    bool ok = false;

    explicit Demo(Size size = {400, 300}) {
        std::filesystem::current_path(PLINK_DATA_DIR);
        app.SetDeviceFactory(std::make_unique<ClockedGlFactory>(&device));
        framework::RunOptions options;
        options.headless = true;
        options.fixedStep = 1.0 / 60.0;
        if (gfx::Failed(app.Create(options)) || !device) return;
        // As the window resized by its user: the device reset and the demo's objects restored.
        if (gfx::Failed(app.Resize(size.width, size.height))) return;
        app.SendMessage(framework::Message::Char(U'h'));  // no status text, as while recording
        app.held = true;
        maps = std::make_unique<DemoMaps>(app);
        load = std::make_unique<StillLoad>(*maps, random, 0.0);
        load->Fill(32);
        load->StepDrops();
        app.RunFrames(3);
        ok = true;
    }
    ~Demo() { app.Cleanup(); }

    void Frame() {
        load->StepDrops();
        app.RunFrames(1);
    }
};

void BM_DemoFrame(benchmark::State& state) {
    Demo demo(SizeOf(state));
    if (!demo.ok) return state.SkipWithError("the demo did not start (is there a display?)");
    const double start = ProcessCpuMs();
    for (auto _ : state) {
        demo.Frame();
        glFinish();
    }
    ReportAllThreads(state, start);
    state.counters["drops"] = demo.app.Maps().TotalDrops();
}
BENCHMARK(BM_DemoFrame)->Apply(WindowSizes)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DemoFrameParts(benchmark::State& state) {
    Demo demo;
    if (!demo.ok) return state.SkipWithError("the demo did not start (is there a display?)");
    demo.device->timing = true;
    demo.device->total = {};
    for (auto _ : state) {
        demo.device->StartFrame();
        demo.Frame();
    }
    const auto perFrame = [&](double ms) { return benchmark::Counter(ms, benchmark::Counter::kAvgIterations); };
    state.counters["sim_ms"] = perFrame(demo.device->total.simulation);
    state.counters["wet_ms"] = perFrame(demo.device->total.wet);
    state.counters["surface_ms"] = perFrame(demo.device->total.surface);
    state.counters["present_ms"] = perFrame(demo.device->total.present);
    for (const auto& [pass, ms] : demo.device->draws) state.counters[pass + "_cpu_ms"] = perFrame(ms);
}
BENCHMARK(BM_DemoFrameParts)->Unit(benchmark::kMillisecond)->UseRealTime();

// The baseline: textured quads, each over its whole target, with a trivial program pair,
// on a device of the same size. `layers` passes follow the first into each target: four
// make the demo's passes before its layers were drawn in one; none leaves a frame of one
// pass over the window (and one into the image).
struct Baseline {
    std::unique_ptr<gfx::GlDevice> device;
    gfx::Ref<gfx::Program> vertex, fragment;
    gfx::ProgramParam picture;
    gfx::Ref<gfx::Texture> source, target;
    gfx::Ref<gfx::Surface> targetSurface, back;
    gfx::Ref<gfx::VertexBuffer> quad;
    bool ok = false;

    struct Vertex {
        float x, y, z, u, v;
    };

    explicit Baseline(Size size = {400, 300}) {
        std::string error;
        device = gfx::GlDevice::CreateHidden(size.width, size.height, &error);
        if (!device) return;
        SDL_GL_SetSwapInterval(0);
        const std::filesystem::path dir = std::filesystem::temp_directory_path() / "plink-frame-bench";
        std::filesystem::create_directories(dir);
        std::ofstream(dir / "vp.glsl") << "layout(location = GFX_POSITION) in vec3 position;\n"
                                          "layout(location = GFX_TEXCOORD0) in vec2 uv;\n"
                                          "void main() { gl_Position = vec4(position, 1.0); gfx_TexCoord[0] = vec4(uv, 0.0, 1.0); }\n";
        std::ofstream(dir / "fp.glsl") << "uniform sampler2D Picture;\n"
                                          "void main() { gfx_FragColor = texture(Picture, gfx_TexCoord[0].xy); }\n";
        if (gfx::Failed(device->CreateProgramFromFile((dir / "vp.glsl").c_str(), gfx::ProgramKind::Vertex, &vertex)) ||
            gfx::Failed(device->CreateProgramFromFile((dir / "fp.glsl").c_str(), gfx::ProgramKind::Fragment, &fragment)))
            return;
        picture = fragment->GetParameter("Picture");

        device->CreateTexture(256, 256, 1, 0, gfx::FMT_A8R8G8B8, gfx::POOL_MANAGED, &source);
        gfx::LockedRect locked;
        if (!source || gfx::Failed(source->LockRect(0, &locked, nullptr, 0))) return;
        for (int y = 0; y < 256; ++y) {
            auto* row = reinterpret_cast<std::uint32_t*>(static_cast<char*>(locked.pBits) + y * locked.Pitch);
            for (int x = 0; x < 256; ++x) row[x] = 0x80000000u | static_cast<std::uint32_t>(x << 16 | y << 8 | (x ^ y));
        }
        source->UnlockRect(0);
        device->CreateTexture(256, 256, 1, gfx::USAGE_RENDERTARGET, gfx::FMT_A8R8G8B8, gfx::POOL_DEFAULT, &target);
        if (!target || gfx::Failed(target->GetSurfaceLevel(0, &targetSurface))) return;
        device->GetRenderTarget(0, &back);

        const Vertex v[6] = {{-1, -1, 0, 0, 1}, {-1, 1, 0, 0, 0}, {1, 1, 0, 1, 0},
                             {-1, -1, 0, 0, 1}, {1, 1, 0, 1, 0},  {1, -1, 0, 1, 1}};
        if (gfx::Failed(gfx::CreateFilledVertexBuffer(*device, std::as_bytes(std::span(v)), 0, gfx::FVF_XYZ | gfx::FVF_TEX1, gfx::POOL_DEFAULT,
                                                      &quad)))
            return;
        device->SetRenderState(gfx::RS_CULLMODE, gfx::CULL_NONE);
        device->SetRenderState(gfx::RS_ZENABLE, 0);
        ok = true;
    }

    void Pass(gfx::BaseTexture* texture) {
        device->SetProgramTexture(picture, texture);
        device->DrawPrimitive(gfx::PT_TRIANGLELIST, 0, 2);
    }

    // The frame, with a lap after each part when `laps` is given.
    void Frame(int layers, PartTimes* laps) {
        Clock::time_point last = Clock::now();
        const auto lap = [&](double& into) {
            if (!laps) return;
            glFinish();
            const Clock::time_point now = Clock::now();
            into += Ms(now - last);
            last = now;
        };
        if (laps) glFinish(), last = Clock::now();
        device->SetStreamSource(0, quad, 0, sizeof(Vertex));
        device->SetFVF(gfx::FVF_XYZ | gfx::FVF_TEX1);
        device->SetVertexProgram(vertex);
        device->SetFragmentProgram(fragment);

        device->SetRenderTarget(0, targetSurface);
        device->BeginScene();
        for (int i = 0; i <= layers; ++i) Pass(source);
        device->EndScene();
        device->SetRenderTarget(0, back);
        if (laps) lap(laps->wet);

        device->Clear(gfx::CLEAR_TARGET | gfx::CLEAR_ZBUFFER, 0x000000FF, 1.0f, 0);
        device->BeginScene();
        Pass(target);
        device->SetRenderState(gfx::RS_ALPHABLENDENABLE, 1);
        device->SetRenderState(gfx::RS_SRCBLEND, gfx::BLEND_SRCALPHA);
        device->SetRenderState(gfx::RS_DESTBLEND, gfx::BLEND_INVSRCALPHA);
        for (int i = 0; i < layers; ++i) Pass(source);
        device->SetRenderState(gfx::RS_ALPHABLENDENABLE, 0);
        device->EndScene();
        if (laps) lap(laps->surface);
        device->Present();
        if (laps) lap(laps->present);
    }
};

constexpr int BaselineLayers = 4;

void BM_BaselineFrame(benchmark::State& state) {
    Baseline baseline(SizeOf(state));
    if (!baseline.ok) return state.SkipWithError("the baseline could not be set up (is there a display?)");
    const double start = ProcessCpuMs();
    for (auto _ : state) {
        baseline.Frame(BaselineLayers, nullptr);
        glFinish();
    }
    ReportAllThreads(state, start);
}
BENCHMARK(BM_BaselineFrame)->Apply(WindowSizes)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BaselineFrameParts(benchmark::State& state) {
    Baseline baseline;
    if (!baseline.ok) return state.SkipWithError("the baseline could not be set up (is there a display?)");
    PartTimes laps;
    for (auto _ : state) baseline.Frame(BaselineLayers, &laps);
    const auto perFrame = [&](double ms) { return benchmark::Counter(ms, benchmark::Counter::kAvgIterations); };
    state.counters["wet_ms"] = perFrame(laps.wet);
    state.counters["surface_ms"] = perFrame(laps.surface);
    state.counters["present_ms"] = perFrame(laps.present);
}
BENCHMARK(BM_BaselineFrameParts)->Unit(benchmark::kMillisecond)->UseRealTime();

// One textured pass over the whole window (and one into the image) and the present: what
// a frame costs before it draws anything much, and how that grows with the window.
void BM_OnePassFrame(benchmark::State& state) {
    Baseline baseline(SizeOf(state));
    if (!baseline.ok) return state.SkipWithError("the baseline could not be set up (is there a display?)");
    const double start = ProcessCpuMs();
    for (auto _ : state) {
        baseline.Frame(0, nullptr);
        glFinish();
    }
    ReportAllThreads(state, start);
}
BENCHMARK(BM_OnePassFrame)->Apply(WindowSizes)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
