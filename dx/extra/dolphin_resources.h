// What the dolphin builds on a device in `init`: the pictures it holds, its three key
// poses in vertex buffers of their own with the first pose's triangles, the three-stream
// declaration that reads them as one vertex, its two programs, and the sea floor (its
// picture, buffers, declaration and programs), which it holds but does not draw. None of
// them changes after init, so the dolphins on one device share them
// (dolphin_shared_objects.h): each holds references to the same objects.
#pragma once

#include <array>

#include "gfx/device.h"

// The device objects of one successful load; all null before.
struct dolphin_resources {
    static constexpr int key_poses = 3;
    static constexpr int caustic_frames = 32;
    static constexpr gfx::UINT vertex_stride = 32;  // position, normal, one pair of texture coordinates
    // What 16-bit indices can address: larger meshes are refused.
    static constexpr gfx::UINT max_vertices = 0xFFFF;

    gfx::Ref<gfx::Texture> skin, sea_floor_picture;
    std::array<gfx::Ref<gfx::Texture>, caustic_frames> caustics;

    // One mesh's buffers: N vertices of 32 bytes, F triangles as 16-bit indices.
    struct mesh_buffers {
        gfx::Ref<gfx::VertexBuffer> vertices;
        gfx::Ref<gfx::IndexBuffer> indices;
        gfx::UINT vertex_count = 0, triangle_count = 0;
    };
    // Key pose k in key_vertices[k]; the triangles (of the first pose) in `indices`.
    std::array<gfx::Ref<gfx::VertexBuffer>, key_poses> key_vertices;
    gfx::Ref<gfx::IndexBuffer> indices;
    gfx::UINT vertex_count = 0;    // N
    gfx::UINT triangle_count = 0;  // F
    mesh_buffers sea_floor;

    // Streams 0, 1, 2, each position, normal and texture coordinates with the stream's
    // number as usage index; the sea floor's: stream 0 alone.
    gfx::Ref<gfx::VertexDeclaration> declaration, sea_floor_declaration;
    gfx::Ref<gfx::Program> main_program, second_program, sea_floor_program, sea_floor_caustics_program;

    bool ready() const { return declaration && main_program && second_program && indices && key_vertices[key_poses - 1]; }
};

// Loads the files and makes the device objects, in this order: the skin, the sea-floor
// picture and the 32 caustic pictures; the three key poses and the sea floor's mesh; the
// buffers; the declarations and the four programs. The first failure ends it with its code
// (a file that cannot be found: the search's; a picture or mesh that cannot be read: -1;
// meshes beyond 16-bit indices, or key poses of different vertex counts: E_FAIL; the
// device's own), said in one line on standard error naming the file, and *out is left
// empty. On success *out holds everything. Objects the device already has for the same
// files (from an earlier load) are taken instead of made; what a load made is shared
// from then on only when the whole load succeeded.
gfx::HRESULT load_dolphin_resources(gfx::Device* device, dolphin_resources* out);
