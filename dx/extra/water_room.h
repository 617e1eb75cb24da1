// The box around the water: six faces of a cube, half size h, each a strip of two
// triangles drawn from memory with the host's capture texture, seen from inside. The six
// pictures of the room are handed over and held, though no face draws them.
#pragma once

#include <array>

#include "gfx/device.h"

// One corner of a face, as the vertex format 0x102 lays it out (20 bytes).
struct water_room_vertex {
    float x, y, z;
    float u, v;
};

class water_room {
public:
    using HRESULT = gfx::HRESULT;
    static constexpr gfx::DWORD fvf = gfx::FVF_XYZ | gfx::FVF_TEX1;
    static_assert(gfx::FvfStride(fvf) == sizeof(water_room_vertex));
    static constexpr int faces = 6;
    // How far the texture coordinates stay inside the picture's edge.
    static constexpr float edge_inset = 1.0f / 1024.0f;

    // The pictures in the order x negative, x positive, y negative, y positive, z positive,
    // z negative.
    using pictures = std::array<gfx::Ref<gfx::BaseTexture>, faces>;

    HRESULT create(gfx::Device* device, float size);
    void set_pictures(const pictures& held) { pictures_ = held; }
    const pictures& held_pictures() const { return pictures_; }
    float half_size() const { return half_; }

    // The four corners of face `face` (in drawing order: x negative, x positive, y negative,
    // y positive, z negative, z positive), the texture spread over u_extent x v_extent.
    std::array<water_room_vertex, 4> face(int face, float u_extent, float v_extent) const;
    // Draws the six faces with the capture texture on stage 0, in the device's current state
    // otherwise. ERR_INVALIDCALL before create; else the first failing device call's code.
    HRESULT draw(float u_extent, float v_extent) const;

private:
    gfx::Device* device_ = nullptr;
    float half_ = 0;
    pictures pictures_;
};
