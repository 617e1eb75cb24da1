#include "cylinder.h"

#include <cmath>
#include <cstdio>
#include <numbers>
#include <span>

#include "block_clock.h"
#include "gfx/filled_buffer.h"

namespace {

constexpr int pairs = cylinder::vertex_count / 2;
constexpr gfx::DWORD bottom_colour = 0xFFFFFFFF;
constexpr gfx::DWORD top_colour = 0xFF808080;
// Where the spinning cylinder stands, in its parent's place.
constexpr float lift = 1.0f;
constexpr float depth = -1.5f;

// The states the cylinder is drawn in: both sides, unlit (its vertices have no normals),
// depth-tested.
void set_draw_states(gfx::Device* device) {
    device->SetRenderState(gfx::RS_CULLMODE, gfx::CULL_NONE);
    device->SetRenderState(gfx::RS_LIGHTING, 0);
    device->SetRenderState(gfx::RS_ZENABLE, 1);
}

}  // namespace

cylinder::shared_state& cylinder::shared() {
    // Never destroyed: cylinders made with `new` live until the process ends, and the
    // buffer may belong to a device that went before them.
    static shared_state& state = *new shared_state;
    return state;
}

cylinder::cylinder(int m) : mode(m) { std::snprintf(_kind, sizeof _kind, "cylinder"); }

cylinder::~cylinder() = default;

std::array<cylinder::vertex, cylinder::vertex_count> cylinder::strip() {
    std::array<vertex, vertex_count> v{};
    // The last pair closes the ring: its angle is a whole turn, where the first pair is.
    for (int i = 0; i < pairs; ++i) {
        const float theta = 2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(pairs - 1);
        const float x = std::sin(theta), z = std::cos(theta);
        v[static_cast<std::size_t>(2 * i)] = {x, -1.0f, z, bottom_colour};
        v[static_cast<std::size_t>(2 * i + 1)] = {x, 1.0f, z, top_colour};
    }
    return v;
}

gfx::Matrix cylinder::spin(int m, float seconds) {
    switch (m) {
    case 1: return gfx::MatrixRotationZ(seconds);
    case 2: return gfx::MatrixRotationZ(-seconds);
    default: return gfx::MatrixRotationY(seconds);
    }
}

gfx::Matrix cylinder::texture_matrix(bool embedded, float sx, float sy) {
    // Camera-space x and y to u and v: a quarter of the way per unit, the middle of the
    // view at the middle of the texture, v growing downwards.
    gfx::Matrix m = gfx::MatrixIdentity();
    if (embedded) {
        m[0][0] = 0.25f;
        m[1][1] = -0.25f;
        m[3][0] = 0.5f;
        m[3][1] = 0.5f;
        return m;
    }
    m[0][0] = 0.25f * sx;
    m[1][1] = -0.25f * sy;
    m[2][2] = sy;
    m[3][0] = 0.5f * sx;
    m[3][1] = 0.5f * sy;
    m[3][3] = sx;
    return m;
}

cylinder::HRESULT cylinder::init(gfx::Device* device) {
    if (!device) return gfx::E_POINTER;
    _device = device;
    shared_state& s = shared();
    s.device = device;
    set_draw_states(device);

    // A buffer of another device must not be drawn here; one of this device still may.
    const auto forget_other_device = [&] {
        if (s.vertices && s.vertices->GetDevice() != device->Front()) s.vertices.Reset();
    };
    gfx::Ref<gfx::VertexBuffer> made;
    if (gfx::Failed(device->CreateVertexBuffer(buffer_bytes, 0, fvf, gfx::POOL_DEFAULT, &made))) {
        forget_other_device();
        return gfx::E_FAIL;
    }
    const auto vertices = strip();
    if (const HRESULT hr = gfx::FillBuffer(*made, std::as_bytes(std::span(vertices))); gfx::Failed(hr)) {
        forget_other_device();
        return hr;
    }
    s.vertices = std::move(made);
    return gfx::S_OK;
}

cylinder::HRESULT cylinder::restore(gfx::Device* device) {
    _device = device;
    return gfx::S_OK;
}

cylinder::HRESULT cylinder::rectangle(float width, float height) {
    shared().scale_x = width;
    shared().scale_y = height;
    return gfx::S_OK;
}

cylinder::HRESULT cylinder::render(gfx::Device* device, gfx::BaseTexture* texture) {
    if (!device) return gfx::E_POINTER;
    shared_state& s = shared();
    if (const HRESULT hr = render_begin(device); gfx::Failed(hr)) return hr;
    HRESULT result = gfx::S_OK;
    if (s.vertices && s.vertices->GetDevice() == device->Front()) {
        s.texture = texture;
        const float seconds = static_cast<float>(blocks::tick_ms()) / 1000.0f;
        gfx::Matrix turn = spin(mode, seconds);
        turn[3][1] = lift;
        turn[3][2] = depth;
        gfx::Matrix world;
        device->GetTransform(gfx::TS_WORLD, &world);
        world = gfx::MatrixMultiply(turn, world);
        device->SetTransform(gfx::TS_WORLD, &world);

        // What init set does not outlast the host's putting the state back between scenes.
        set_draw_states(device);
        device->SetTexture(0, texture);
        device->SetTextureStageState(0, gfx::TSS_COLOROP, gfx::TOP_MODULATE);
        device->SetTextureStageState(0, gfx::TSS_COLORARG1, gfx::TA_TEXTURE);
        device->SetTextureStageState(0, gfx::TSS_COLORARG2, gfx::TA_DIFFUSE);
        device->SetTextureStageState(0, gfx::TSS_ALPHAOP, gfx::TOP_DISABLE);

        const gfx::Matrix mapping = texture_matrix(_embedded != 0, s.scale_x, s.scale_y);
        device->SetTransform(gfx::TS_TEXTURE0, &mapping);
        device->SetTextureStageState(0, gfx::TSS_TEXTURETRANSFORMFLAGS, gfx::TTFF_COUNT2);
        device->SetTextureStageState(0, gfx::TSS_TEXCOORDINDEX, gfx::TCI_CAMERASPACEPOSITION);

        device->SetFVF(fvf);
        device->SetStreamSource(0, s.vertices, 0, sizeof(vertex));
        result = device->DrawPrimitive(gfx::PT_TRIANGLESTRIP, 0, strip_triangles);

        device->SetTextureStageState(0, gfx::TSS_TEXTURETRANSFORMFLAGS, gfx::TTFF_DISABLE);
        device->SetTextureStageState(0, gfx::TSS_TEXCOORDINDEX, 0);
    }
    render_end(device);
    return result;
}
