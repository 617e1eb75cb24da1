/*
 * Builds and draws the box. create stores the device and half the size. face scales a unit cube's
 * corners by that half and sets texture coordinates inset from the extents. draw binds the capture
 * texture and vertex format once, then issues one two-triangle strip per face.
 */
#include "water_room.h"

#include "host/dxscene.h"

water_room::HRESULT water_room::create(gfx::Device* device, float size) {
    device_ = device;
    // A size of 1000 puts every corner at ±500 on each axis.
    half_ = size / 2.0f;
    return gfx::S_OK;
}

std::array<water_room_vertex, 4> water_room::face(int face, float u_extent, float v_extent) const {
    const float h = half_;
    // Each face seen from inside the box: its corners top left, bottom left, top right,
    // bottom right.
    static constexpr float corners[faces][4][3] = {
        {{-1, 1, 1}, {-1, -1, 1}, {-1, 1, -1}, {-1, -1, -1}},   // x negative
        {{1, 1, -1}, {1, -1, -1}, {1, 1, 1}, {1, -1, 1}},       // x positive
        {{-1, -1, -1}, {-1, -1, 1}, {1, -1, -1}, {1, -1, 1}},   // y negative
        {{-1, 1, 1}, {-1, 1, -1}, {1, 1, 1}, {1, 1, -1}},       // y positive
        {{-1, 1, -1}, {-1, -1, -1}, {1, 1, -1}, {1, -1, -1}},   // z negative
        {{1, 1, 1}, {1, -1, 1}, {-1, 1, 1}, {-1, -1, 1}},       // z positive
    };
    const float e = edge_inset;
    // With u_extent 400, u runs from 1/1024 to 400 - 1/1024.
    const float uv[4][2] = {{e, e}, {e, v_extent - e}, {u_extent - e, e}, {u_extent - e, v_extent - e}};
    std::array<water_room_vertex, 4> out{};
    for (size_t k = 0; k < 4; ++k) {
        const auto& p = corners[face][k];
        out[k] = {p[0] * h, p[1] * h, p[2] * h, uv[k][0], uv[k][1]};
    }
    return out;
}

water_room::HRESULT water_room::draw(float u_extent, float v_extent) const {
    if (!device_) return gfx::ERR_INVALIDCALL;
    if (const HRESULT hr = device_->SetTexture(0, dxscene::_captures(0, nullptr)); gfx::Failed(hr)) return hr;
    if (const HRESULT hr = device_->SetFVF(fvf); gfx::Failed(hr)) return hr;
    // The first failing face ends the draw, and the faces after it are not drawn.
    for (int f = 0; f < faces; ++f) {
        const std::array<water_room_vertex, 4> corners = face(f, u_extent, v_extent);
        if (const HRESULT hr = device_->DrawPrimitiveUP(gfx::PT_TRIANGLESTRIP, 2, corners.data(), sizeof(water_room_vertex));
            gfx::Failed(hr))
            return hr;
    }
    return gfx::S_OK;
}
