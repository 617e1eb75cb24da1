/*
 * Animates and draws the spectrum disc: each frame every block in cells is moved on the CPU, and
 * the whole array is copied into a dynamic vertex buffer. restore does the frame's work in a fixed
 * order: buffers for the device, colour drift, camera, then one locked upload in which
 * update_blocks moves each block by the host's step. render sets the fixed-function states and
 * reorders the index buffer for the camera when the blocks are opaque. It then draws every block
 * in one call and draws the children after.
 */
#include "object_spectrum.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <numbers>
#include <span>

#include "gfx/filled_buffer.h"
#include "spectrum_color.h"

// Shared by every spectrum, and passed to spectrum::drift together with the step on each restore.
int object_spectrum::color_steps[3] = {256, 256, 256};

namespace {

constexpr float gravity = 2.8f;         // units per second per second
// The fades are given per thirtieth of a second and scaled by the step in faded, so how fast a
// block fades does not depend on the frame rate.
constexpr float live_fade = 0.97f;      // alpha kept per thirtieth of a second
constexpr float copy_fade = 0.85f;
constexpr float launch_height = 0.01f;
constexpr float launch_speed = 1.5f;    // times 0, 1 or 2
// The copy must have fallen this far before the live block's top is copied over it.
constexpr float sunk_copy = -0.75f;     // a block relaunches only once its copy fell below

float height_of(const spectrum_vertex (&cell)[spectrum::cell_vertices]) { return cell[0].y; }

void raise(spectrum_vertex (&cell)[spectrum::cell_vertices], float height, gfx::DWORD color) {
    for (const int k : spectrum::upper_vertices) {
        cell[k].y = height;
        cell[k].diffuse = color;
    }
}

// Only alpha changes, multiplied by keep raised to 30 × seconds. At a step of 1/30 s a live block
// keeps 0.97 of its alpha. Over one second 0.97^30 ≈ 0.40 is kept, and a copy keeps 0.85^30 ≈
// 0.008.
gfx::DWORD faded(gfx::DWORD argb, float keep_per_thirtieth, float seconds) {
    gfx::ColorValue color = spectrum::color_of(argb);
    color.a *= std::pow(keep_per_thirtieth, 30.0f * seconds);
    return spectrum::argb_of(color);
}

}  // namespace

// Both layers and all speeds start at zero; init lays the cells out and restore moves them.
object_spectrum::object_spectrum() {
    std::snprintf(_kind, sizeof _kind, "spectrum");
    _three_d = 1;
    std::memset(cells, 0, sizeof cells);
    std::memset(velocity, 0, sizeof velocity);
    for (int a = 0; a < spectrum::rings; ++a) ring_color[a] = spectrum::ring_color(a, base_color, rim_color);
}

object_spectrum::~object_spectrum() = default;

object_spectrum::HRESULT object_spectrum::init(gfx::Device* d) {
    // Both layers get the same layout, so each copy starts where its live block is.
    for (auto& layer : cells)
        for (int a = 0; a < spectrum::rings; ++a)
            for (int c = 0; c < spectrum::sectors; ++c) spectrum::lay_out_cell(layer[a][c], a, c, _view_width, _view_height);
    return dxscene::init(d);
}

object_spectrum::HRESULT object_spectrum::make_buffers(gfx::Device* d) {
    // Buffers belong to the device that made them (or to the one standing in front of it).
    gfx::Device* const owner = d->Front();
    // The buffers are kept only when both belong to the front device; otherwise both are rebuilt.
    if (vertices && indices && vertices->GetDevice() == owner && indices->GetDevice() == owner) return gfx::S_OK;
    vertices.Reset();
    indices.Reset();
    gfx::Ref<gfx::VertexBuffer> new_vertices;
    gfx::Ref<gfx::IndexBuffer> new_indices;
    // The new buffers stay in locals until both are made, so a failure leaves both members empty
    // and the next restore starts again from nothing.
    if (const HRESULT hr = d->CreateVertexBuffer(spectrum::vertex_bytes, gfx::USAGE_DYNAMIC | gfx::USAGE_WRITEONLY, spectrum::fvf,
                                                 gfx::POOL_DEFAULT, &new_vertices);
        gfx::Failed(hr))
        return hr;
    // Only a filled index buffer is kept, so one that could not be filled is made again.
    std::array<std::uint16_t, spectrum::cell_count * spectrum::cell_indices> cell_order{};
    // The index buffer starts in the cells' order, and render reorders it each frame.
    spectrum::write_indices(cell_order.data());
    if (const HRESULT hr = gfx::CreateFilledIndexBuffer(*d, std::as_bytes(std::span(cell_order)), gfx::USAGE_DYNAMIC | gfx::USAGE_WRITEONLY,
                                                        gfx::FMT_INDEX16, gfx::POOL_DEFAULT, &new_indices);
        gfx::Failed(hr))
        return hr;
    vertices = std::move(new_vertices);
    indices = std::move(new_indices);
    return gfx::S_OK;
}

object_spectrum::HRESULT object_spectrum::set_camera(gfx::Device* d) {
    time = static_cast<float>(dxtime());
    // turn = time / 10 radians, so the camera goes round once in 20π ≈ 63 s of host time. The eye
    // circles at radius 1 and height 0.7, and the target at radius 1/3 in the plane.
    const float turn = time / 10.0f;
    gfx::Vec3 target{std::cos(turn) / 3.0f, 0.0f, std::sin(turn) / 3.0f};
    // On the wide projection screen the camera looks past the disc.
    if (_buffer_width == 1280 && target.z < 3.0f) target.z = 3.0f;
    // eye is kept for order_indices, which sorts the cells by its x and z.
    eye = {std::cos(turn), 0.7f, std::sin(turn)};
    const gfx::Matrix view = gfx::MatrixLookAtLH(eye, target, {0.0f, 1.0f, 0.0f});
    return d->SetTransform(gfx::TS_VIEW, &view);
}

void object_spectrum::update_block(int a, int c) {
    spectrum_vertex (&live)[spectrum::cell_vertices] = cells[1][a][c];
    spectrum_vertex (&copy)[spectrum::cell_vertices] = cells[0][a][c];
    float& live_speed = velocity[1][a][c];
    float& copy_speed = velocity[0][a][c];

    float live_height = height_of(live);
    gfx::DWORD live_color = faded(live[0].diffuse, live_fade, step);
    // The draw is made for every block, so the generator moves on the same whatever the
    // heights are.
    const bool lucky = random(0, 9) == 9;
    // A relaunch needs all three: a winning draw (9 out of 0 to 9), the live block below 0, and
    // its copy below sunk_copy.
    if (lucky && live_height < 0.0f && height_of(copy) < sunk_copy) {
        // The copy takes over the live block's top where it is, and its speed.
        std::memcpy(copy, live, 4 * sizeof(spectrum_vertex));
        copy_speed = live_speed;
        live_height = launch_height;
        // The new speed is 0, 1.5 or 3. At 3 and a step of 1/30 s the block rises to 0.01 + 0.1 =
        // 0.11 in its first update and peaks near 3² / (2 × 2.8) ≈ 1.6. Its colour goes back to
        // the ring's colour at full alpha.
        live_speed = static_cast<float>(random(0, 2)) * launch_speed;
        live_color = spectrum::argb_of(ring_color[a]);
    }
    // The height moves with the old speed before gravity slows it, as a simple Euler step.
    live_height += live_speed * step;
    live_speed -= gravity * step;
    raise(live, live_height, live_color);

    // The copy falls on with its own speed and fades faster; it is never relaunched itself, only
    // overwritten.
    const float copy_height = height_of(copy) + copy_speed * step;
    const gfx::DWORD copy_color = faded(copy[0].diffuse, copy_fade, step);
    copy_speed -= gravity * step;
    raise(copy, copy_height, copy_color);
}

void object_spectrum::update_blocks() {
    // The host's step is used both for motion and for fading.
    step = static_cast<float>(delta());
    for (int a = 0; a < spectrum::rings; ++a)
        for (int c = 0; c < spectrum::sectors; ++c) update_block(a, c);
}

object_spectrum::HRESULT object_spectrum::restore(gfx::Device* d) {
    if (!d) return gfx::E_POINTER;
    device = d;
    _device = d;
    const gfx::Matrix identity = gfx::MatrixIdentity();
    d->SetTransform(gfx::TS_WORLD, &identity);
    // A 45° field of view, square aspect, and depth from 0.5 to 10.
    const gfx::Matrix projection = gfx::MatrixPerspectiveFovLH(std::numbers::pi_v<float> / 4.0f, 1.0f, 0.5f, 10.0f);
    d->SetTransform(gfx::TS_PROJECTION, &projection);

    if (const HRESULT hr = make_buffers(d); gfx::Failed(hr)) return hr;

    // The drift uses the step from the previous update (0 on the first restore), since
    // update_blocks sets the new step only below.
    base_color = spectrum::drift(base_color, color_steps, step, &dxscene::random);
    for (int a = 0; a < spectrum::rings; ++a) ring_color[a] = spectrum::ring_color(a, base_color, rim_color);
    set_camera(d);

    // Locked before the blocks move: a buffer that cannot be filled leaves them where they
    // are, in step with what was last shown.
    void* bytes = nullptr;
    if (const HRESULT hr = vertices->Lock(0, 0, &bytes, gfx::LOCK_DISCARD); gfx::Failed(hr)) return hr;
    update_blocks();
    // The whole cells array, both layers, is uploaded in its declared order, which is the order
    // the index buffer refers to.
    std::memcpy(bytes, cells, sizeof cells);
    return vertices->Unlock();
}

object_spectrum::HRESULT object_spectrum::compose(gfx::Device*, DWORD) { return gfx::S_OK; }

object_spectrum::HRESULT object_spectrum::render(gfx::Device* d, gfx::BaseTexture* texture) {
    if (!d) return gfx::E_POINTER;
    device = d;
    render_begin(d);
    d->SetTexture(0, texture);
    // Without buffers, after make_buffers failed, only the children below are drawn.
    if (vertices && indices) {
        d->SetStreamSource(0, vertices, 0, sizeof(spectrum_vertex));
        d->SetIndices(indices);
        d->SetFVF(spectrum::fvf);
        d->SetSamplerState(0, gfx::SAMP_MINFILTER, gfx::TEXF_LINEAR);
        d->SetSamplerState(0, gfx::SAMP_MAGFILTER, gfx::TEXF_LINEAR);
        d->SetRenderState(gfx::RS_AMBIENT, 0x00FFFFFF);
        d->SetRenderState(gfx::RS_CULLMODE, gfx::CULL_NONE);
        d->SetRenderState(gfx::RS_LIGHTING, 0);
        d->SetRenderState(gfx::RS_DITHERENABLE, 1);
        d->SetRenderState(gfx::RS_STENCILENABLE, 0);
        // The blend states are set only when _blend is on; otherwise they are left as the device
        // has them.
        if (_blend) {
            d->SetRenderState(gfx::RS_ALPHABLENDENABLE, 1);
            d->SetRenderState(gfx::RS_SRCBLEND, gfx::BLEND_SRCALPHA);
            d->SetRenderState(gfx::RS_DESTBLEND, gfx::BLEND_INVSRCALPHA);
            d->SetRenderState(gfx::RS_ALPHATESTENABLE, 1);
            d->SetRenderState(gfx::RS_ALPHAREF, 16);
            d->SetRenderState(gfx::RS_ALPHAFUNC, gfx::CMP_GREATER);
        }
        // Colour: the texture times the block's colour; alpha: the block's.
        d->SetTextureStageState(0, gfx::TSS_COLOROP, gfx::TOP_MODULATE);
        d->SetTextureStageState(0, gfx::TSS_COLORARG1, gfx::TA_TEXTURE);
        d->SetTextureStageState(0, gfx::TSS_COLORARG2, gfx::TA_DIFFUSE);
        d->SetTextureStageState(0, gfx::TSS_ALPHAOP, gfx::TOP_SELECTARG2);
        d->SetTextureStageState(0, gfx::TSS_ALPHAARG1, gfx::TA_TEXTURE);
        d->SetTextureStageState(0, gfx::TSS_ALPHAARG2, gfx::TA_DIFFUSE);
        // With blending on, nearest_first is ignored.
        order_indices(nearest_first && !_blend);
        d->DrawIndexedPrimitive(gfx::PT_TRIANGLELIST, 0, 0, spectrum::vertex_count, 0, spectrum::triangle_count);
    }
    dxscene::render(d, texture);
    // Depth testing is switched on after the children are drawn, and the result of that call is
    // what render returns.
    const HRESULT hr = d->SetRenderState(gfx::RS_ZENABLE, 1);
    render_end(d);
    return hr;
}

object_spectrum::HRESULT object_spectrum::order_indices(bool nearest) {
    // A buffer that cannot be locked keeps the order it has, which draws the same picture.
    void* bytes = nullptr;
    if (const HRESULT hr = indices->Lock(0, 0, &bytes, gfx::LOCK_DISCARD); gfx::Failed(hr)) return hr;
    auto* out = static_cast<std::uint16_t*>(bytes);
    // The discard lock gives a fresh buffer, so every index is rewritten on each call.
    if (nearest)
        spectrum::write_indices_nearest_first(out, eye.x, eye.z);
    else
        spectrum::write_indices(out);
    return indices->Unlock();
}

int object_spectrum::handle(const char* d, const char* v) { return dxscene::handle(d, v); }
