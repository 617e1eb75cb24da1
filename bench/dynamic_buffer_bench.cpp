// A 4,096-vertex dynamic vertex buffer (36-byte vertices, the water surface's) rewritten
// and drawn as one indexed strip every frame on the OpenGL device, the way a simulated
// surface is. Run by hand under a display (scripts/with-display.sh).
//
// BM_RewriteDiscard locks with LOCK_DISCARD (the buffer gets a new store, so the frame
// never waits for draws still reading the last one); BM_RewriteInPlace locks with no flags
// (the same store is updated in place). all_cpu_ms is the CPU time of all the process's
// threads per frame, since Mesa's renderer draws on threads of its own.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <ctime>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "gfx/filled_buffer.h"
#include "gfx/gl_device.h"

namespace {

using namespace gfx;

constexpr UINT kSide = 64;
constexpr UINT kVertices = kSide * kSide;
constexpr DWORD kFvf = FVF_XYZ | FVF_NORMAL | FVF_DIFFUSE | FVF_TEX1;

struct Vertex {
    float x, y, z;
    float nx, ny, nz;
    DWORD color;
    float u, v;
};
static_assert(sizeof(Vertex) == 36);

double ProcessCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

// One strip over the grid, row pair after row pair, joined by repeated indices.
std::vector<std::uint16_t> StripIndices() {
    std::vector<std::uint16_t> indices;
    for (UINT row = 0; row + 1 < kSide; ++row) {
        if (row > 0) indices.push_back(static_cast<std::uint16_t>(row * kSide));
        for (UINT col = 0; col < kSide; ++col) {
            indices.push_back(static_cast<std::uint16_t>(row * kSide + col));
            indices.push_back(static_cast<std::uint16_t>((row + 1) * kSide + col));
        }
        if (row + 2 < kSide) indices.push_back(static_cast<std::uint16_t>((row + 1) * kSide + kSide - 1));
    }
    return indices;
}

// The grid as a rippling height field at time t.
void FillVertices(Vertex* out, float t) {
    for (UINT row = 0; row < kSide; ++row)
        for (UINT col = 0; col < kSide; ++col) {
            const float x = static_cast<float>(col) / (kSide - 1) * 2.0f - 1.0f;
            const float z = static_cast<float>(row) / (kSide - 1) * 2.0f - 1.0f;
            const float h = 0.05f * std::sin(8.0f * (x + z) + t);
            out[row * kSide + col] = {x, h, 0.5f + 0.25f * z, 0, 1, 0, 0xFF3060A0u, (x + 1) / 2, (z + 1) / 2};
        }
}

struct Scene {
    std::unique_ptr<GlDevice> device;
    Ref<VertexBuffer> vertices;
    Ref<IndexBuffer> indices;
    UINT primitives = 0;
};

bool MakeScene(Scene* s, std::string* error) {
    s->device = GlDevice::CreateHidden(256, 256, error);
    if (!s->device) return false;
    SDL_GL_SetSwapInterval(0);
    Device& d = *s->device;
    const std::vector<std::uint16_t> order = StripIndices();
    s->primitives = static_cast<UINT>(order.size() - 2);
    if (Failed(d.CreateVertexBuffer(kVertices * sizeof(Vertex), USAGE_DYNAMIC | USAGE_WRITEONLY, kFvf, POOL_DEFAULT, &s->vertices)) ||
        Failed(CreateFilledIndexBuffer(d, std::as_bytes(std::span(order)), USAGE_DYNAMIC | USAGE_WRITEONLY, FMT_INDEX16, POOL_DEFAULT,
                                       &s->indices, LOCK_DISCARD))) {
        *error = "cannot make the buffers";
        return false;
    }
    d.SetFVF(kFvf);
    d.SetStreamSource(0, s->vertices, 0, sizeof(Vertex));
    d.SetIndices(s->indices);
    d.SetRenderState(RS_LIGHTING, 0);
    d.SetRenderState(RS_CULLMODE, CULL_NONE);
    return true;
}

void Rewrite(benchmark::State& state, DWORD lockFlags) {
    Scene s;
    std::string error;
    if (!MakeScene(&s, &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    Device& d = *s.device;
    float t = 0;
    const double start = ProcessCpuMs();
    for (auto _ : state) {
        void* data = nullptr;
        if (Failed(s.vertices->Lock(0, 0, &data, lockFlags))) {
            state.SkipWithError("lock refused");
            return;
        }
        FillVertices(static_cast<Vertex*>(data), t += 0.1f);
        s.vertices->Unlock();
        d.BeginScene();
        d.Clear(CLEAR_TARGET, 0xFF000000, 1.0f, 0);
        d.DrawIndexedPrimitive(PT_TRIANGLESTRIP, 0, 0, kVertices, 0, s.primitives);
        d.EndScene();
        d.Present();
    }
    state.counters["all_cpu_ms"] = benchmark::Counter(ProcessCpuMs() - start, benchmark::Counter::kAvgIterations);
}

void BM_RewriteDiscard(benchmark::State& state) { Rewrite(state, LOCK_DISCARD); }
void BM_RewriteInPlace(benchmark::State& state) { Rewrite(state, 0); }

BENCHMARK(BM_RewriteDiscard)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RewriteInPlace)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
