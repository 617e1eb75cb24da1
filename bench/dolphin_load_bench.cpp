// Making ready every dolphin the menu tree holds, as the host does when it first shows the
// menus:
//   BM_WithoutSharing  every dolphin finds and reads its pictures and meshes and makes its
//                      buffers, declarations and programs itself (the caches are emptied
//                      before each), as it was before the caches;
//   BM_FirstLoad       nothing read or made yet: the first dolphin reads and makes, the
//                      others share;
//   BM_CachedLoad      everything read and made: all of them share.
//
// The menu plug-in builds the tree (load_menu); its dolphins are counted there, and as
// many of our own dolphins, on a device in memory, are made ready from the data root the
// build fills.
#include <benchmark/benchmark.h>

#include <cstring>
#include <deque>
#include <set>
#include <vector>

#include "dolphin.h"
#include "gfx/memory_device.h"
#include "host/dvscene.h"
#include "host/loc.h"
#include "host/texture_loader.h"
#include "data_file.h"
#include "load_menu.h"
#include "mesh_cache.h"

namespace {

// The dolphins in the trees of the prototypes load_menu registers.
int dolphins_in_the_menu_tree() {
    static const int count = [] {
        load_menu();
        std::set<dxscene*> seen;
        std::vector<dxscene*> todo;
        for (const char* name : {"tavo/flag", "object/dolphin", "background", "menu/media", "menu/present", "menu/dots", "menu/tavo"})
            todo.push_back(static_cast<dxscene*>(dvscene::lookup(name)));
        int dolphins = 0;
        while (!todo.empty()) {
            dxscene* scene = todo.back();
            todo.pop_back();
            if (!scene || !seen.insert(scene).second) continue;
            if (std::strcmp(scene->_kind, "dolphin") == 0) ++dolphins;
            for (dxscene* child : scene->_scenes) todo.push_back(child);
            for (dxscene* other : {scene->_background, scene->_text, scene->_slides}) todo.push_back(other);
            scene->for_each_listed([&](const std::string&, dxscene* listed) { todo.push_back(listed); });
        }
        return dolphins;
    }();
    return count;
}

// That many dolphins made ready on `device`.
void make_ready(std::deque<dolphin>& dolphins, gfx::Device* device, benchmark::State& state) {
    for (dolphin& d : dolphins)
        if (d.init(device) != gfx::S_OK) state.SkipWithError("a dolphin could not be made ready");
}

void let_go(std::deque<dolphin>& dolphins, gfx::Device* device) {
    for (dolphin& d : dolphins) d.resources = {};
    host::release_textures(device);
}

void BM_WithoutSharing(benchmark::State& state) {
    host::set_data_root(TAVO_DATA_DIR);
    std::deque<dolphin> dolphins(static_cast<size_t>(dolphins_in_the_menu_tree()));
    for (auto _ : state) {
        gfx::MemoryDevice device;
        for (dolphin& d : dolphins) {
            effect_files::forget_cached_x_meshes();
            effect_files::forget_found_files();
            host::release_textures(&device);  // and with them the dolphins' device objects
            if (d.init(&device) != gfx::S_OK) state.SkipWithError("a dolphin could not be made ready");
        }
        state.PauseTiming();
        let_go(dolphins, &device);
        state.ResumeTiming();
    }
    state.counters["dolphins"] = static_cast<double>(dolphins.size());
}

void BM_FirstLoad(benchmark::State& state) {
    host::set_data_root(TAVO_DATA_DIR);
    std::deque<dolphin> dolphins(static_cast<size_t>(dolphins_in_the_menu_tree()));
    for (auto _ : state) {
        gfx::MemoryDevice device;
        effect_files::forget_cached_x_meshes();
        effect_files::forget_found_files();
        make_ready(dolphins, &device, state);
        state.PauseTiming();
        let_go(dolphins, &device);
        state.ResumeTiming();
    }
    state.counters["dolphins"] = static_cast<double>(dolphins.size());
}

void BM_CachedLoad(benchmark::State& state) {
    host::set_data_root(TAVO_DATA_DIR);
    std::deque<dolphin> dolphins(static_cast<size_t>(dolphins_in_the_menu_tree()));
    gfx::MemoryDevice device;
    make_ready(dolphins, &device, state);
    for (auto _ : state) make_ready(dolphins, &device, state);
    let_go(dolphins, &device);
    state.counters["dolphins"] = static_cast<double>(dolphins.size());
}

BENCHMARK(BM_WithoutSharing)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CachedLoad)->Unit(benchmark::kMillisecond);

}  // namespace
