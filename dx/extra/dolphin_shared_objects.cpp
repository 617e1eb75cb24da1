#include "dolphin_shared_objects.h"

#include <sys/stat.h>

#include <mutex>

#include "host/device_release.h"

namespace dolphin_sharing {

namespace {

struct shared_cache {
    std::mutex lock;
    std::map<gfx::Device*, device_part> devices;
    // How many times the host has let go of a device: a session that saw one go by does
    // not commit, as what it made may belong to a device that is gone.
    std::uint64_t releases = 0;
};

// Removes the listener when this code goes (the plug-in being unloaded, or the end of the
// process), so the host never calls into code that is no longer there.
struct release_listener {
    release_listener() { host::add_device_release_listener(&release); }
    ~release_listener() { host::remove_device_release_listener(&release); }
    release_listener(const release_listener&) = delete;
    release_listener& operator=(const release_listener&) = delete;
};

// Never destroyed: a dolphin may still let go of its objects while the process ends.
shared_cache& cache() {
    static auto* c = new shared_cache;
    static const release_listener listening;
    return *c;
}

}  // namespace

session::session(gfx::Device* device) : device_(device) {
    shared_cache& c = cache();
    const std::scoped_lock hold(c.lock);
    releases_at_start_ = c.releases;
}

template <class T>
bool session::find(const std::string& key, const made_from& source, T* out) {
    shared_cache& c = cache();
    const std::scoped_lock hold(c.lock);
    const auto part = c.devices.find(device_);
    if (part == c.devices.end()) return false;
    const table<T>& kept = part->second.of<T>();
    const auto found = kept.find(key);
    if (found == kept.end() || !(found->second.source == source)) return false;
    *out = found->second.value;
    return true;
}

template bool session::find(const std::string&, const made_from&, gfx::Ref<gfx::Texture>*);
template bool session::find(const std::string&, const made_from&, key_pose_buffers*);
template bool session::find(const std::string&, const made_from&, dolphin_resources::mesh_buffers*);
template bool session::find(const std::string&, const made_from&, gfx::Ref<gfx::VertexDeclaration>*);
template bool session::find(const std::string&, const made_from&, gfx::Ref<gfx::Program>*);

namespace {

// Moves `from` into `into`; what it replaces is handed back in `replaced`, to be let go of
// outside the lock.
template <class T>
void move_into(table<T>& into, table<T>& from, table<T>& replaced) {
    for (auto& [key, made] : from) {
        if (auto old = into.find(key); old != into.end()) replaced.insert_or_assign(key, std::move(old->second));
        into.insert_or_assign(key, std::move(made));
    }
    from.clear();
}

}  // namespace

void session::commit() {
    if (made_.size() == 0) return;
    device_part replaced;
    {
        shared_cache& c = cache();
        const std::scoped_lock hold(c.lock);
        if (c.releases != releases_at_start_) return;
        device_part& part = c.devices[device_];
        move_into(part.pictures, made_.pictures, replaced.pictures);
        move_into(part.key_poses, made_.key_poses, replaced.key_poses);
        move_into(part.meshes, made_.meshes, replaced.meshes);
        move_into(part.declarations, made_.declarations, replaced.declarations);
        move_into(part.programs, made_.programs, replaced.programs);
    }
}

std::size_t kept_for(gfx::Device* device) {
    shared_cache& c = cache();
    const std::scoped_lock hold(c.lock);
    const auto part = c.devices.find(device);
    return part == c.devices.end() ? 0 : part->second.size();
}

void release(gfx::Device* device) {
    // The objects go after the lock is given back: their release reaches the device.
    device_part going;
    shared_cache& c = cache();
    const std::scoped_lock hold(c.lock);
    ++c.releases;
    if (const auto part = c.devices.find(device); part != c.devices.end()) {
        going = std::move(part->second);
        c.devices.erase(part);
    }
}

std::string file_stamp(const std::string& file) {
    struct stat status {};
    if (::stat(file.c_str(), &status) != 0) return {};
    return std::to_string(status.st_size) + ' ' + std::to_string(status.st_mtim.tv_sec) + '.' + std::to_string(status.st_mtim.tv_nsec);
}

}  // namespace dolphin_sharing
