#include "mesh_cache.h"

#include <sys/stat.h>

#include <ctime>
#include <map>
#include <mutex>

#include "host/x_mesh.h"

namespace effect_files {

namespace {

// What says a file is still the one read: one stat call, as every dolphin asks again.
struct file_stamp {
    off_t size = 0;
    std::time_t seconds = 0;
    long nanoseconds = 0;
    bool operator==(const file_stamp&) const = default;
};

bool stamp_of(const std::string& file, file_stamp* stamp) {
    struct stat status {};
    if (::stat(file.c_str(), &status) != 0) return false;
    *stamp = {status.st_size, status.st_mtim.tv_sec, status.st_mtim.tv_nsec};
    return true;
}

struct entry {
    file_stamp stamp;
    std::shared_ptr<const host::mesh_data> mesh;
};

struct mesh_cache {
    std::mutex lock;
    // By path as the search found it (absolute); another spelling of one file only costs
    // a second read.
    std::map<std::string, entry> meshes;
    std::size_t reads = 0;
};

// Never destroyed: objects may still ask while the process ends.
mesh_cache& cache() {
    static auto* c = new mesh_cache;
    return *c;
}

}  // namespace

gfx::HRESULT cached_x_mesh(const std::string& file, std::shared_ptr<const host::mesh_data>* out) {
    if (!out) return gfx::ERR_INVALIDCALL;
    out->reset();
    file_stamp stamp;
    const bool stamped = stamp_of(file, &stamp);

    mesh_cache& c = cache();
    const std::scoped_lock hold(c.lock);
    if (const auto found = c.meshes.find(file); found != c.meshes.end() && stamped && found->second.stamp == stamp) {
        *out = found->second.mesh;
        return gfx::S_OK;
    }
    auto mesh = std::make_shared<host::mesh_data>();
    ++c.reads;
    if (const gfx::HRESULT hr = host::load_x_mesh(file.c_str(), mesh.get()); gfx::Failed(hr)) {
        c.meshes.erase(file);
        return hr;
    }
    if (stamped) c.meshes[file] = {stamp, mesh};
    *out = std::move(mesh);
    return gfx::S_OK;
}

std::size_t cached_x_mesh_reads() {
    const std::scoped_lock hold(cache().lock);
    return cache().reads;
}

void forget_cached_x_meshes() {
    std::map<std::string, entry> going;
    const std::scoped_lock hold(cache().lock);
    going.swap(cache().meshes);
}

}  // namespace effect_files
