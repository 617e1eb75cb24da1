/*
 * Builds everything one dolphin draws with on a device: 34 pictures, the three key-pose meshes and
 * the sea-floor mesh as vertex and index buffers, two vertex declarations and four vertex
 * programs. load_dolphin_resources runs the steps in a fixed order and stops at the first failure.
 * Each object is requested through one dolphin_sharing::session, which returns what the device
 * already keeps for the same key and origin, or calls a maker lambda and holds the result aside.
 * Only the final commit, after every step has succeeded, adds the new objects to the shared cache.
 * Every failure is logged as a warning naming the file.
 */
#include "dolphin_resources.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <limits>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "data_file.h"
#include "dolphin_shared_objects.h"
#include "gfx/filled_buffer.h"
#include "host/dxscene.h"
#include "host/mesh_data.h"
#include "host/texture_loader.h"
#include "mesh_cache.h"
#include "logging/log.h"

namespace {

using gfx::HRESULT;
using mesh_ptr = std::shared_ptr<const host::mesh_data>;

// Passed as the first argument of every find_data_file call in this file.
constexpr const char* who = "dolphin";
// What init returns for a picture or mesh that is there but cannot be read.
constexpr HRESULT unreadable = -1;

constexpr const char* skin_path = "\\tavo\\models\\Dolphin.bmp";
constexpr const char* sea_floor_picture_path = "\\tavo\\models\\SeaFloor.bmp";
constexpr const char* pose_paths[dolphin_resources::key_poses] = {"\\tavo\\models\\dolphin1.x", "\\tavo\\models\\dolphin2.x",
                                                                   "\\tavo\\models\\dolphin3.x"};
constexpr const char* sea_floor_path = "\\tavo\\models\\SeaFloor.x";
constexpr const char* main_program_path = "\\tavo\\effects\\DolphinTween.vsh";
constexpr const char* second_program_path = "\\tavo\\effects\\DolphinTween2.vsh";
constexpr const char* sea_floor_program_path = "\\tavo\\effects\\SeaFloor.vsh";
constexpr const char* sea_floor_caustics_program_path = "\\tavo\\effects\\SeaFloor2.vsh";

// One warning of the dolphin's.
__attribute__((format(printf, 1, 2))) void say(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    logging::Warning("dolphin", logging::FormatList(format, arguments));
    va_end(arguments);
}

// Used only to print a code with %08X, so a negative code appears as its bit pattern in hex.
unsigned code(HRESULT hr) { return static_cast<unsigned>(hr); }

// As the host's cache, a picture is read once per device and file, and not again when the
// file changes.
HRESULT load_picture(gfx::Device* device, dolphin_sharing::session& shared, const std::string& host_path, gfx::Ref<gfx::Texture>* out) {
    std::string file;
    // A file that cannot be found returns the search's own code, and nothing is looked up or made.
    if (const HRESULT hr = effect_files::find_data_file(who, host_path.c_str(), &file); gfx::Failed(hr)) return hr;
    // The key is the found path and the origin is empty, so any picture already kept under that
    // path matches, whatever the file now holds. The loader's own code is replaced by unreadable.
    return shared.get(file, {}, out, [&](gfx::Ref<gfx::Texture>* made) {
        if (gfx::Succeeded(host::load_texture(device, file.c_str(), made))) return gfx::S_OK;
        say("cannot read the picture %s", host_path.c_str());
        return unreadable;
    });
}

HRESULT load_mesh(const char* host_path, mesh_ptr* out, std::string* found) {
    // found must not be null, and it receives the path even when reading the mesh then fails.
    std::string& file = *found;
    if (const HRESULT hr = effect_files::find_data_file(who, host_path, &file); gfx::Failed(hr)) return hr;
    if (gfx::Failed(effect_files::cached_x_mesh(file, out))) {
        say("cannot read the mesh %s", host_path);
        return unreadable;
    }
    return gfx::S_OK;
}

// Whether the mesh can be drawn from a 16-bit index buffer of its own.
HRESULT check_mesh(const char* host_path, const host::mesh_data& mesh) {
    // 65535 vertices are accepted and 65536 refused. Because every index must be below the count,
    // the largest index is 65534.
    if (mesh.vertex_count() > dolphin_resources::max_vertices) {
        say("%s has %zu vertices; 16-bit indices reach only %u", host_path, mesh.vertex_count(), dolphin_resources::max_vertices);
        return gfx::E_FAIL;
    }
    // A mesh with no triangles is refused. Each triangle takes 6 bytes of index buffer (three
    // 2-byte indices), so this bound keeps the buffer's byte size within a UINT.
    if (mesh.face_count() == 0 || mesh.face_count() > std::numeric_limits<gfx::UINT>::max() / 6) {
        say("%s has %zu triangles", host_path, mesh.face_count());
        return gfx::E_FAIL;
    }
    // Every index is checked, not only the largest, because make_index_buffer narrows each one to
    // 16 bits.
    for (const std::uint32_t index : mesh.indices)
        if (index >= mesh.vertex_count()) {
            say("%s has a triangle beyond its vertices", host_path);
            return gfx::E_FAIL;
        }
    return gfx::S_OK;
}

// The first `count` vertices of the mesh in a managed, write-only buffer.
HRESULT make_vertex_buffer(gfx::Device* device, const char* host_path, const host::mesh_data& mesh, gfx::UINT count,
                           gfx::Ref<gfx::VertexBuffer>* out) {
    static_assert(sizeof(host::mesh_vertex) == dolphin_resources::vertex_stride);
    // count must not exceed the mesh's vertices; the callers pass either the mesh's own count or a
    // count shown equal to it.
    const auto vertices = std::as_bytes(std::span(mesh.vertices).first(count));
    if (const HRESULT hr = gfx::CreateFilledVertexBuffer(*device, vertices, gfx::USAGE_WRITEONLY, host::mesh_data::fvf, gfx::POOL_MANAGED, out);
        gfx::Failed(hr)) {
        say("cannot fill a vertex buffer with %s (0x%08X)", host_path, code(hr));
        return hr;
    }
    return gfx::S_OK;
}

// The mesh's triangles as 16-bit indices in a managed, write-only buffer.
HRESULT make_index_buffer(gfx::Device* device, const char* host_path, const host::mesh_data& mesh, gfx::Ref<gfx::IndexBuffer>* out) {
    // check_mesh saw every index fit.
    std::vector<std::uint16_t> indices(mesh.indices.size());
    std::transform(mesh.indices.begin(), mesh.indices.end(), indices.begin(), [](std::uint32_t i) { return static_cast<std::uint16_t>(i); });
    if (const HRESULT hr = gfx::CreateFilledIndexBuffer(*device, std::as_bytes(std::span(indices)), gfx::USAGE_WRITEONLY, gfx::FMT_INDEX16,
                                                        gfx::POOL_MANAGED, out);
        gfx::Failed(hr)) {
        say("cannot fill an index buffer with %s (0x%08X)", host_path, code(hr));
        return hr;
    }
    return gfx::S_OK;
}

HRESULT make_mesh_buffers(gfx::Device* device, const char* host_path, const host::mesh_data& mesh, dolphin_resources::mesh_buffers* out) {
    const auto vertices = static_cast<gfx::UINT>(mesh.vertex_count());
    if (const HRESULT hr = make_vertex_buffer(device, host_path, mesh, vertices, &out->vertices); gfx::Failed(hr)) return hr;
    if (const HRESULT hr = make_index_buffer(device, host_path, mesh, &out->indices); gfx::Failed(hr)) return hr;
    // The counts are written only after both buffers exist, so a failure leaves them at zero.
    out->vertex_count = vertices;
    out->triangle_count = static_cast<gfx::UINT>(mesh.face_count());
    return gfx::S_OK;
}

// Position, normal and texture coordinates in each of `streams` streams, the usage index
// of each stream's elements its number.
HRESULT make_declaration(gfx::Device* device, int streams, gfx::Ref<gfx::VertexDeclaration>* out) {
    // Each stream takes 12 + 12 + 8 = 32 bytes, matching vertex_stride and the offsets 0, 12 and
    // 24. With streams = 3 there are nine elements plus the end marker.
    std::vector<gfx::VertexElement> elements;
    for (int s = 0; s < streams; ++s) {
        const auto stream = static_cast<std::uint16_t>(s);
        const auto index = static_cast<std::uint8_t>(s);
        elements.push_back({stream, 0, gfx::DECLTYPE_FLOAT3, gfx::DECLMETHOD_DEFAULT, gfx::DECLUSAGE_POSITION, index});
        elements.push_back({stream, 12, gfx::DECLTYPE_FLOAT3, gfx::DECLMETHOD_DEFAULT, gfx::DECLUSAGE_NORMAL, index});
        elements.push_back({stream, 24, gfx::DECLTYPE_FLOAT2, gfx::DECLMETHOD_DEFAULT, gfx::DECLUSAGE_TEXCOORD, index});
    }
    elements.push_back(gfx::DeclEnd());
    const HRESULT hr = device->CreateVertexDeclaration(elements.data(), out);
    if (gfx::Failed(hr)) say("the device refused a declaration of %d streams (0x%08X)", streams, code(hr));
    return hr;
}

// The file is looked for at every init, so one gone since is missed; the program is made
// again when the file has changed.
HRESULT make_program(gfx::Device* device, dolphin_sharing::session& shared, const char* host_path, gfx::Ref<gfx::Program>* out) {
    std::string file;
    if (const HRESULT hr = effect_files::find_data_file(who, host_path, &file); gfx::Failed(hr)) return hr;
    // The origin carries the file's size and change time. If either changes, the kept program no
    // longer matches and is made again, and the commit then replaces it under the same key. A file
    // that cannot be stat'ed gives an empty stamp.
    return shared.get(file, {{}, dolphin_sharing::file_stamp(file)}, out, [&](gfx::Ref<gfx::Program>* made) {
        const HRESULT hr = device->CreateProgramFromFile(file.c_str(), nullptr, gfx::ProgramKind::Vertex, made);
        if (gfx::Failed(hr)) say("cannot make a vertex program of %s (0x%08X)", host_path, code(hr));
        return hr;
    });
}

HRESULT shared_declaration(gfx::Device* device, dolphin_sharing::session& shared, int streams, gfx::Ref<gfx::VertexDeclaration>* out) {
    // Keys are "3 streams" and "1 streams" with an empty origin, so each declaration is made at
    // most once per device.
    return shared.get(std::to_string(streams) + " streams", {}, out,
                      [&](gfx::Ref<gfx::VertexDeclaration>* made) { return make_declaration(device, streams, made); });
}

HRESULT load_pictures(gfx::Device* device, dolphin_sharing::session& shared, dolphin_resources& r) {
    if (const HRESULT hr = load_picture(device, shared, skin_path, &r.skin); gfx::Failed(hr)) return hr;
    if (const HRESULT hr = load_picture(device, shared, sea_floor_picture_path, &r.sea_floor_picture); gfx::Failed(hr)) return hr;
    for (int frame = 0; frame < dolphin_resources::caustic_frames; ++frame) {
        char path[512];
        // The path is prefixed with what dxscene::_drive returns and numbered with two digits,
        // Caust00 to Caust31. snprintf cuts a path longer than 511 characters.
        std::snprintf(path, sizeof path, "%s\\tavo\\effects\\Caust%02d.tga", dxscene::_drive(nullptr), frame);
        if (const HRESULT hr = load_picture(device, shared, path, &r.caustics[static_cast<std::size_t>(frame)]); gfx::Failed(hr)) return hr;
    }
    return gfx::S_OK;
}

HRESULT make_key_pose_buffers(gfx::Device* device, const std::array<mesh_ptr, dolphin_resources::key_poses>& poses,
                              dolphin_sharing::key_pose_buffers& r) {
    // All poses are checked before any buffer is made, so a bad pose leaves nothing half-built.
    for (int k = 0; k < dolphin_resources::key_poses; ++k)
        if (const HRESULT hr = check_mesh(pose_paths[k], *poses[static_cast<std::size_t>(k)]); gfx::Failed(hr)) return hr;
    const host::mesh_data& first = *poses[0];
    // The poses are blended vertex by vertex, so they must be the same vertices.
    for (int k = 1; k < dolphin_resources::key_poses; ++k)
        if (poses[static_cast<std::size_t>(k)]->vertex_count() != first.vertex_count()) {
            say("the key poses differ: %s has %zu vertices, %s %zu", pose_paths[k], poses[static_cast<std::size_t>(k)]->vertex_count(),
                pose_paths[0], first.vertex_count());
            return gfx::E_FAIL;
        }
    // The index buffer comes from the first pose alone; the other poses' triangles are not
    // compared, only their vertex counts.
    const auto n = static_cast<gfx::UINT>(first.vertex_count());
    for (std::size_t k = 0; k < dolphin_resources::key_poses; ++k)
        if (const HRESULT hr = make_vertex_buffer(device, pose_paths[k], *poses[k], n, &r.vertices[k]); gfx::Failed(hr)) return hr;
    if (const HRESULT hr = make_index_buffer(device, pose_paths[0], first, &r.indices); gfx::Failed(hr)) return hr;
    r.vertex_count = n;
    r.triangle_count = static_cast<gfx::UINT>(first.face_count());
    return gfx::S_OK;
}

// The key poses' buffers, shared by every dolphin on the device that reads the same meshes.
HRESULT shared_key_pose_buffers(gfx::Device* device, dolphin_sharing::session& shared,
                                const std::array<std::string, dolphin_resources::key_poses>& files,
                                const std::array<mesh_ptr, dolphin_resources::key_poses>& poses, dolphin_resources& r) {
    dolphin_sharing::key_pose_buffers buffers;
    // The key joins the three found paths with newlines. The origin holds the three mesh pointers,
    // so a mesh re-read by the mesh cache is a different pointer and forces new buffers.
    const HRESULT hr = shared.get(files[0] + '\n' + files[1] + '\n' + files[2], {{poses.begin(), poses.end()}, {}}, &buffers,
                                  [&](dolphin_sharing::key_pose_buffers* made) { return make_key_pose_buffers(device, poses, *made); });
    if (gfx::Failed(hr)) return hr;
    // The vertex buffers and index buffer are copied into r, which then holds its own references
    // to the same objects the session kept.
    r.key_vertices = buffers.vertices;
    r.indices = buffers.indices;
    r.vertex_count = buffers.vertex_count;
    r.triangle_count = buffers.triangle_count;
    return gfx::S_OK;
}

HRESULT shared_sea_floor_buffers(gfx::Device* device, dolphin_sharing::session& shared, const std::string& file,
                                 const mesh_ptr& mesh, dolphin_resources& r) {
    return shared.get(file, {{mesh}, {}}, &r.sea_floor, [&](dolphin_resources::mesh_buffers* made) {
        // The check runs only inside the maker, so a sea floor already kept for this mesh is not
        // checked again.
        if (const HRESULT hr = check_mesh(sea_floor_path, *mesh); gfx::Failed(hr)) return hr;
        return make_mesh_buffers(device, sea_floor_path, *mesh, made);
    });
}

HRESULT make_declarations_and_programs(gfx::Device* device, dolphin_sharing::session& shared, dolphin_resources& r) {
    // The three-stream declaration matches key_poses, one stream per pose as declared by
    // make_declaration.
    if (const HRESULT hr = shared_declaration(device, shared, dolphin_resources::key_poses, &r.declaration); gfx::Failed(hr)) return hr;
    if (const HRESULT hr = make_program(device, shared, main_program_path, &r.main_program); gfx::Failed(hr)) return hr;
    if (const HRESULT hr = make_program(device, shared, second_program_path, &r.second_program); gfx::Failed(hr)) return hr;
    if (const HRESULT hr = shared_declaration(device, shared, 1, &r.sea_floor_declaration); gfx::Failed(hr)) return hr;
    if (const HRESULT hr = make_program(device, shared, sea_floor_program_path, &r.sea_floor_program); gfx::Failed(hr)) return hr;
    return make_program(device, shared, sea_floor_caustics_program_path, &r.sea_floor_caustics_program);
}

}  // namespace

gfx::HRESULT load_dolphin_resources(gfx::Device* device, dolphin_resources* out) {
    // The output is left untouched on a null argument; on any later failure it has already been
    // cleared.
    if (!device || !out) return gfx::ERR_INVALIDCALL;
    *out = {};
    dolphin_resources r;
    // What the device already has for these files is taken from the other dolphins there
    // (dolphin_shared_objects.h); what this load makes joins it only when the load succeeds.
    dolphin_sharing::session shared(device);
    // Pictures come first, so a missing picture ends the load before any mesh is read.
    if (const HRESULT hr = load_pictures(device, shared, r); gfx::Failed(hr)) return hr;

    // The meshes are shared with every other dolphin (mesh_cache.h); these references are
    // let go when the load ends, whichever way.
    std::array<mesh_ptr, dolphin_resources::key_poses> poses;
    std::array<std::string, dolphin_resources::key_poses> pose_files;
    mesh_ptr sea_floor;
    std::string sea_floor_file;
    for (std::size_t k = 0; k < dolphin_resources::key_poses; ++k)
        if (const HRESULT hr = load_mesh(pose_paths[k], &poses[k], &pose_files[k]); gfx::Failed(hr)) return hr;
    if (const HRESULT hr = load_mesh(sea_floor_path, &sea_floor, &sea_floor_file); gfx::Failed(hr)) return hr;

    if (const HRESULT hr = shared_key_pose_buffers(device, shared, pose_files, poses, r); gfx::Failed(hr)) return hr;
    if (const HRESULT hr = shared_sea_floor_buffers(device, shared, sea_floor_file, sea_floor, r); gfx::Failed(hr)) return hr;
    if (const HRESULT hr = make_declarations_and_programs(device, shared, r); gfx::Failed(hr)) return hr;
    // commit may still add nothing if the host let go of a device while this load ran. r is handed
    // out either way, because its references keep its objects alive.
    shared.commit();
    *out = std::move(r);
    return gfx::S_OK;
}
