// The device objects that every dolphin on a device would make alike and that never change
// after init: the key poses' buffers, the sea floor's, the two declarations and the four
// programs. The first dolphin on a device makes them; the others take references to the
// same objects. The menu tree holds a dozen dolphins, and a program alone costs more to
// make than everything else a dolphin's init does once its files have been read. The
// pictures are kept here too, though the host's cache already reads each once per device:
// asking the host costs a walk of each file's path, 34 times per dolphin.
//
// The cache is process-wide, by device and then by what an object was made from (the files'
// paths, and which meshes or which version of a program file). It holds a reference to each
// object until the host lets go of the device (host/device_release.h); then the device's
// part goes, so a device made later at the same address starts with nothing.
//
// An init goes through a `session`: it takes what the device already has, makes the rest
// and keeps that aside; only `commit`, once the whole init has succeeded, adds it to the
// cache. A failed init leaves the cache as it found it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "dolphin_resources.h"
#include "gfx/device.h"
#include "host/mesh_data.h"

namespace dolphin_sharing {

using mesh_ptr = std::shared_ptr<const host::mesh_data>;

// What a shared object was made from; an ask finds it only when made from the same.
struct made_from {
    // The meshes, by identity: a file read again is another mesh (mesh_cache.h). Held, so
    // no other mesh can take their addresses while the object is kept.
    std::vector<mesh_ptr> meshes;
    // A program file's size and time of change.
    std::string file_stamp;
    bool operator==(const made_from&) const = default;
};

// The key poses' vertex buffers and the first pose's triangles.
struct key_pose_buffers {
    std::array<gfx::Ref<gfx::VertexBuffer>, dolphin_resources::key_poses> vertices;
    gfx::Ref<gfx::IndexBuffer> indices;
    gfx::UINT vertex_count = 0, triangle_count = 0;
};

template <class T>
struct entry {
    made_from source;
    T value;
};

template <class T>
using table = std::map<std::string, entry<T>>;

// What the cache holds for one device, or what one session made.
struct device_part {
    table<gfx::Ref<gfx::Texture>> pictures;
    table<key_pose_buffers> key_poses;
    table<dolphin_resources::mesh_buffers> meshes;
    table<gfx::Ref<gfx::VertexDeclaration>> declarations;
    table<gfx::Ref<gfx::Program>> programs;

    template <class T>
    table<T>& of();
    std::size_t size() const { return pictures.size() + key_poses.size() + meshes.size() + declarations.size() + programs.size(); }
};

template <>
inline table<gfx::Ref<gfx::Texture>>& device_part::of() { return pictures; }
template <>
inline table<key_pose_buffers>& device_part::of() { return key_poses; }
template <>
inline table<dolphin_resources::mesh_buffers>& device_part::of() { return meshes; }
template <>
inline table<gfx::Ref<gfx::VertexDeclaration>>& device_part::of() { return declarations; }
template <>
inline table<gfx::Ref<gfx::Program>>& device_part::of() { return programs; }

// One init's dealings with the cache, on one device.
class session {
public:
    explicit session(gfx::Device* device);
    session(const session&) = delete;
    session& operator=(const session&) = delete;

    // The object the device has under `key`, made from `source`; else the one `make(T*)`
    // makes (its failure is returned as it is, and nothing is kept).
    template <class T, class Make>
    gfx::HRESULT get(const std::string& key, const made_from& source, T* out, Make&& make) {
        if (find(key, source, out)) return gfx::S_OK;
        T made{};
        if (const gfx::HRESULT hr = std::forward<Make>(make)(&made); gfx::Failed(hr)) return hr;
        *out = made;
        made_.of<T>().insert_or_assign(key, entry<T>{source, std::move(made)});
        return gfx::S_OK;
    }

    // Adds what this session made to the device's part, replacing objects of the same key
    // made from something else. Nothing is added when the host let go of any device since
    // the session began: the device may be gone.
    void commit();

private:
    template <class T>
    bool find(const std::string& key, const made_from& source, T* out);

    gfx::Device* device_;
    std::uint64_t releases_at_start_ = 0;
    device_part made_;
};

// How many objects the cache keeps for `device` (each picture, key pose set, sea floor,
// declaration and program counts one).
std::size_t kept_for(gfx::Device* device);

// Lets go of everything kept for `device`; the host's listener.
void release(gfx::Device* device);

// A program file's stamp for made_from; empty when the file cannot be looked at.
std::string file_stamp(const std::string& file);

}  // namespace dolphin_sharing
