// One update of the water surface at 64 x 64: the height step alone, the mesh alone, and
// both with the mesh written into the dynamic vertex buffer (a device in memory, so the
// lock costs what the device's own bookkeeping costs and no more).
#include <benchmark/benchmark.h>

#include <vector>

#include "gfx/memory_device.h"
#include "water_surface.h"

namespace {

// A surface with waves running: a few drops, some steps taken.
void make_waves(water_surface& s) {
    s.create(64.0f, 20.0f);
    int n = 0;
    s.set_cell_picker([&n] { return (n++ * 23 + 7) & 63; });
    for (int i = 0; i < 60; ++i) {
        if (i % 6 == 0) s.add_drop();
        s.step();
    }
}

const gfx::Vec3 eye(1.335221f, 6.238638f, 18.534956f);

void BM_WaterHeightStep(benchmark::State& state) {
    water_surface s;
    make_waves(s);
    for (auto _ : state) {
        s.step();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_WaterHeightStep);

void BM_WaterMesh(benchmark::State& state) {
    water_surface s;
    make_waves(s);
    std::vector<water_vertex> out(water_surface::cells);
    for (auto _ : state) {
        s.write_mesh(out.data(), eye);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_WaterMesh);

void BM_WaterUpdate(benchmark::State& state) {
    gfx::MemoryDevice device;
    water_surface s;
    make_waves(s);
    s.set_device(&device);
    if (gfx::Failed(s.restore())) {
        state.SkipWithError("the buffers could not be made");
        return;
    }
    for (auto _ : state) {
        if (gfx::Failed(s.update(eye))) {
            state.SkipWithError("update failed");
            return;
        }
    }
}
BENCHMARK(BM_WaterUpdate);

}  // namespace
