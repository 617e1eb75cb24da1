/*
 * Draws a waving flag: a triangle strip in one vertex buffer whose positions and normals are
 * rewritten every frame, textured with either the object's own texture or one a media source
 * fills. init makes the buffer and writes the fixed texture coordinates and colours once; animate
 * then moves the vertices, and render calls it before each draw. The media operations run on other
 * threads and share `device`, `video_texture`, its sizes and the filled flag under `lock`. A
 * texture can only be made once init or render has recorded a device, and it must be made before
 * BltToTexture or CopyMediaSample can fill it.
 */
#include "object_flag.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <numbers>
#include <span>
#include <utility>

#include "gfx/filled_buffer.h"
#include "gfx/surface_load.h"
#include "host/error_box.h"

// These checks tie the vertex struct to the stride that flag_fvf describes, so the buffer size,
// the stream stride and SetFVF all agree.
static_assert(sizeof(object_flag::flag_vertex) == 36);
static_assert(object_flag::flag_fvf == 0x152);
static_assert(gfx::FvfStride(object_flag::flag_fvf) == sizeof(object_flag::flag_vertex));

namespace {

constexpr float pi = std::numbers::pi_v<float>;
constexpr gfx::UINT buffer_bytes = object_flag::pairs * 2 * sizeof(object_flag::flag_vertex);
// The last pair of vertices is written once by init but never moved or drawn.
constexpr int columns = object_flag::pairs - 1;                       // placed and drawn
// A strip of N vertices gives N - 2 triangles, so 2 * columns vertices give 2 * columns - 2
// triangles.
constexpr gfx::UINT strip_triangles = 2 * static_cast<gfx::UINT>(columns) - 2;  // 99 pairs, 196 triangles
// Opaque black in a captured picture is where nothing was captured: it becomes see-through.
constexpr gfx::Color blt_color_key = 0xFF000000;

// HRESULTs are printed with %x, which wants an unsigned value.
constexpr gfx::UINT as_uint(gfx::HRESULT hr) { return static_cast<gfx::UINT>(hr); }

}  // namespace

object_flag::object_flag() = default;

// The buffer and the texture go with their references; no media source may call a flag
// that is being destroyed (the host stops feeding a scene before it can be deleted).
object_flag::~object_flag() = default;

// dxtime's seconds are rounded to milliseconds and wrap as a DWORD. animate subtracts in DWORD
// before converting, so the elapsed time stays right across a wrap.
object_flag::DWORD object_flag::clock_ms() { return static_cast<DWORD>(std::llround(dxtime() * 1000.0)); }

// Messages longer than the 1024-byte buffer are cut off by vsnprintf.
void object_flag::show_error(const char* format, ...) {
    char text[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    host::error_box(message_title, text);
}

// --- hooks -----------------------------------------------------------------------------------

object_flag::HRESULT object_flag::init(gfx::Device* d) {
    // Only the first call does anything; later calls return S_OK at once.
    if (_inits > 0) return gfx::S_OK;
    if (!d) return gfx::E_POINTER;
    ++_inits;
    {
        const std::lock_guard guard(lock);
        // CreateTexture reads `device` from a media thread, so it is written under the lock.
        device = d;
    }
    // Nothing of the plug-in draws from the C library's generator (the spectrum uses the
    // host's), so the flag seeds none.
    start_ms = clock_ms();

    HRESULT hr = d->CreateVertexBuffer(buffer_bytes, 0, flag_fvf, gfx::POOL_DEFAULT, &vertices);
    if (gfx::Failed(hr)) {
        show_error("Could not create a vertex buffer.  hr=0x%x", as_uint(hr));
        return hr;
    }
    // u runs from u_max at the first column down to 0 at column pairs - 1. Top vertices get v = 0
    // and opaque white; bottom ones get v_max and a colour that animate overwrites.
    u_max = _view_width;
    v_max = _view_height;
    // The wave places every column but the last and colours the lower edge.
    std::array<flag_vertex, 2 * pairs> strip{};
    for (std::size_t i = 0; i < pairs; ++i) {
        const float u = (1.0f - static_cast<float>(i) / static_cast<float>(pairs - 1)) * u_max;
        strip[2 * i] = flag_vertex{0, 0, 0, 0, 0, 0, 0xFFFFFFFF, u, 0.0f};
        strip[2 * i + 1] = flag_vertex{0, 0, 0, 0, 0, 0, 0, u, v_max};
    }
    // Positions and normals are still zero here; animate fills them in below.
    hr = gfx::FillBuffer(*vertices, std::as_bytes(std::span(strip)));
    if (gfx::Failed(hr)) {
        show_error("Could not lock the vertex buffer.  hr=0x%x", as_uint(hr));
        return hr;
    }

    // Animating before the base init means the first frame already has a shaped flag.
    hr = animate();
    if (gfx::Failed(hr)) return hr;
    return dxscene::init(d);
}

object_flag::HRESULT object_flag::animate() {
    // For example, 1000 ms after init gives t = 2. Because cos lies in [-1, 1], the amplitude a
    // swings between 0.4 and 0.6.
    const float t = static_cast<float>(clock_ms() - start_ms) / 500.0f;
    const float a = (std::cos(2.0f * t) + 1.0f) * 0.1f + 0.4f;
    void* data = nullptr;
    // Offset 0 and size 0 lock the whole buffer.
    const HRESULT hr = vertices->Lock(0, 0, &data, 0);
    if (gfx::Failed(hr)) {
        show_error("Could not lock the vertex buffer.  hr=0x%x", as_uint(hr));
        return hr;
    }
    auto* v = static_cast<flag_vertex*>(data);
    // The lower edge runs a quarter wave ahead of the upper one, which twists the cloth.
    // The normals are the slopes as they are, not of unit length: the lighting was tuned
    // with them so.
    const float slope = a * static_cast<float>(pairs - 1) / 100.0f;
    for (int i = 0; i < columns; ++i) {
        // Column i sits at x = theta - pi, so x starts at -pi and steps 2pi / (pairs - 1) per
        // column.
        const float theta = static_cast<float>(i) * 2.0f * pi / static_cast<float>(pairs - 1);
        const float phase = static_cast<float>(pairs - 1) * theta / 100.0f + t;
        const float x = theta - pi;
        flag_vertex& top = v[2 * i];
        flag_vertex& bottom = v[2 * i + 1];
        top.x = x;
        top.y = half_height;
        top.z = a * std::sin(phase);
        top.nx = 1.0f;
        top.ny = 0.0f;
        top.nz = -slope * std::cos(phase);
        bottom.x = x;
        bottom.y = -half_height;
        bottom.z = a * std::sin(phase + pi / 2.0f);
        bottom.nx = 1.0f;
        bottom.ny = 0.0f;
        bottom.nz = -slope * std::cos(phase + pi / 2.0f);
        // The colour is written every frame, so a SetColor shows on the next frame.
        bottom.diffuse = color;
    }
    return vertices->Unlock();
}

object_flag::HRESULT object_flag::restore(gfx::Device* d) {
    if (!d) return gfx::E_POINTER;
    // Culling is off because both sides of the cloth can be seen. The alpha test drops texels with
    // alpha at or below 0x10, such as the black that BltToTexture's colour key makes see-through.
    d->SetRenderState(gfx::RS_AMBIENT, 0x00FFFFFF);
    d->SetRenderState(gfx::RS_CULLMODE, gfx::CULL_NONE);
    d->SetRenderState(gfx::RS_ZENABLE, 0);
    d->SetRenderState(gfx::RS_LIGHTING, 0);
    d->SetRenderState(gfx::RS_DITHERENABLE, 1);
    d->SetRenderState(gfx::RS_STENCILENABLE, 0);
    d->SetRenderState(gfx::RS_ALPHABLENDENABLE, 1);
    d->SetRenderState(gfx::RS_SRCBLEND, gfx::BLEND_SRCALPHA);
    d->SetRenderState(gfx::RS_DESTBLEND, gfx::BLEND_INVSRCALPHA);
    d->SetRenderState(gfx::RS_ALPHATESTENABLE, 1);
    d->SetRenderState(gfx::RS_ALPHAREF, 0x10);
    d->SetRenderState(gfx::RS_ALPHAFUNC, gfx::CMP_GREATER);
    d->SetTextureStageState(0, gfx::TSS_COLOROP, gfx::TOP_MODULATE);
    d->SetTextureStageState(0, gfx::TSS_COLORARG1, gfx::TA_TEXTURE);
    d->SetTextureStageState(0, gfx::TSS_COLORARG2, gfx::TA_DIFFUSE);
    const HRESULT hr = d->SetTextureStageState(0, gfx::TSS_ALPHAOP, gfx::TOP_DISABLE);
    // With lights on, set_lights' result is returned instead of the alpha-op state's.
    if (_lights) return set_lights();
    return hr;
}

object_flag::HRESULT object_flag::set_lights() {
    // This reads the base's `_device`, not the `device` recorded under the lock.
    gfx::Device* const d = _device;
    if (!d) {
        show_error("Application encountered an unexpected error when trying to set Direct3D lights.");
        return gfx::E_UNEXPECTED;
    }
    gfx::Caps caps;
    // Without hardware transform and lighting, or without caps, the flag is drawn unlit.
    if (gfx::Failed(d->GetDeviceCaps(&caps)) || !(caps.DevCaps & gfx::DEVCAPS_HWTRANSFORMANDLIGHT))
        return d->SetRenderState(gfx::RS_LIGHTING, 0);
    // If Gouraud shading is refused, flat shading is tried; if both fail, lighting stays off.
    if (gfx::Failed(d->SetRenderState(gfx::RS_SHADEMODE, gfx::SHADE_GOURAUD)) &&
        gfx::Failed(d->SetRenderState(gfx::RS_SHADEMODE, gfx::SHADE_FLAT)))
        return d->SetRenderState(gfx::RS_LIGHTING, 0);
    d->SetRenderState(gfx::RS_LIGHTING, 1);

    // The light is grey at the given brightness, and its direction is normalised from `toward`.
    const auto directional = [](float brightness, gfx::Vec3 toward) {
        gfx::Light light;
        light.Type = gfx::LIGHT_DIRECTIONAL;
        light.Diffuse = {brightness, brightness, brightness, 0.0f};
        const gfx::Vec3 n = glm::normalize(toward);
        light.Direction = {n.x, n.y, n.z};
        return light;
    };
    const gfx::Light key = directional(1.0f, {-1.0f, -1.0f, 1.0f});
    const gfx::Light fill = directional(0.95f, {-1.0f, 1.0f, 0.1f});
    d->SetLight(0, &key);
    d->LightEnable(0, 1);
    d->SetLight(1, &fill);
    return d->LightEnable(1, 1);
}

// The flag has nothing to compose; all its work happens in render.
object_flag::HRESULT object_flag::compose(gfx::Device*, DWORD) { return gfx::S_OK; }

object_flag::HRESULT object_flag::render(gfx::Device* d, gfx::BaseTexture* texture) {
    if (!d) return gfx::E_POINTER;
    {
        const std::lock_guard guard(lock);
        device = d;
    }
    if (!vertices) return gfx::E_UNEXPECTED;  // init never made the strip
    // The object's own texture, when set, wins over the one the caller passes.
    gfx::BaseTexture* const chosen = _texture ? _texture : texture;
    render_begin(d);
    animate();  // a failed lock leaves last frame's wave, which is still worth drawing
    d->SetTexture(0, chosen);
    d->SetStreamSource(0, vertices, 0, sizeof(flag_vertex));
    d->SetFVF(flag_fvf);
    d->DrawPrimitive(gfx::PT_TRIANGLESTRIP, 0, strip_triangles);
    dxscene::render(d, chosen);
    // Z is turned back on and light 1 turned off so the scenes drawn after the flag are not
    // affected.
    d->SetRenderState(gfx::RS_ZENABLE, 1);
    d->LightEnable(1, 0);
    return render_end(d);
}

int object_flag::handle(const char* d, const char* v) { return dxscene::handle(d, v); }

object_flag::HRESULT object_flag::SetColor(DWORD argb) {
    color = argb;
    return gfx::S_OK;
}

// --- media-texture operations ------------------------------------------------------------------

object_flag::HRESULT object_flag::SetMediaFormat(UINT width, UINT height, gfx::Format format) {
    // Only non-empty 24-bit RGB is accepted, the layout CopyMediaSample reads. The format is kept
    // for accepted_media_format.
    if (width == 0 || height == 0 || format != gfx::FMT_R8G8B8) return gfx::E_TYPE_NOT_ACCEPTED;
    const std::lock_guard guard(lock);
    media_format_ = {width, height, format};
    return gfx::S_OK;
}

object_flag::media_format object_flag::accepted_media_format() {
    const std::lock_guard guard(lock);
    return media_format_;
}

// This fails until init or render has recorded a device.
object_flag::HRESULT object_flag::CreateTexture(UINT width, UINT height, gfx::Format format) {
    gfx::Device* d = nullptr;
    {
        const std::lock_guard guard(lock);
        d = device;
    }
    if (!d) {
        show_error("Application excountered unexpected error when trying to allocate IDirect3DTexture9.");
        return gfx::E_UNEXPECTED;
    }
    // Made outside the lock: a copy into the texture in use goes on meanwhile.
    gfx::Ref<gfx::Texture> made;
    HRESULT hr = d->CreateTexture(width, height, 1, 0, format, gfx::POOL_MANAGED, &made);
    if (gfx::Failed(hr)) {
        show_error("Failed to create IDirect3DTexture9.");
        return hr;
    }
    gfx::SurfaceDesc desc;
    hr = made->GetLevelDesc(0, &desc);
    if (gfx::Failed(hr)) {
        show_error("Failed to get level description of IDirect3DTexture9.");
        return hr;
    }
    // These two are the only layouts CopyMediaSample knows how to write.
    if (desc.format != gfx::FMT_A8R8G8B8 && desc.format != gfx::FMT_A1R5G5B5) {
        show_error("Texture has a format we can't handle. Format = 0x%x", static_cast<unsigned>(desc.format));
        return gfx::E_TYPE_NOT_ACCEPTED;
    }
    {
        const std::lock_guard guard(lock);
        // A copy on a media thread holds the lock, so it never meets the texture being
        // let go; the old one is released (through `made`) once the lock is free.
        std::swap(video_texture, made);
        tex_format = desc.format;
        tex_width = desc.width;  // the device may have made it larger
        tex_height = desc.height;
        video_width = width;
        video_height = height;
        // A new texture counts as empty, so media_texture returns null until a copy succeeds.
        video_filled_ = false;
    }
    return gfx::S_OK;
}

object_flag::HRESULT object_flag::BltToTexture(gfx::Surface* source, UINT width, UINT height) {
    char problem[160] = "";
    HRESULT hr = gfx::S_OK;
    {
        const std::lock_guard guard(lock);
        // Returning here releases the lock through the guard.
        if (!source) return gfx::E_POINTER;
        if (!video_texture) {
            std::snprintf(problem, sizeof problem, "Application excountered unexpected error when trying to Blt onto texture.");
            hr = gfx::E_UNEXPECTED;
        } else {
            gfx::Ref<gfx::Surface> level;
            hr = video_texture->GetSurfaceLevel(0, &level);
            if (gfx::Failed(hr)) {
                std::snprintf(problem, sizeof problem, "Cannot get IDirect3DSurface9 interface. hr = 0x%08x", as_uint(hr));
            } else {
                // The source's width x height is stretched over the whole texture, including any
                // padding the device added.
                const gfx::Rect from{0, 0, static_cast<long>(width), static_cast<long>(height)};
                const gfx::Rect to{0, 0, static_cast<long>(tex_width), static_cast<long>(tex_height)};
                hr = gfx::LoadSurfaceFromSurface(level, &to, source, &from, gfx::LoadFilter::Default, blt_color_key);
                if (gfx::Failed(hr))
                    std::snprintf(problem, sizeof problem, "Cannot Blt onto texture surface. hr = 0x%08x", as_uint(hr));
                else
                    video_filled_ = true;
            }
        }
    }
    // Said without the lock held: a box may wait for the user, and the frames need not.
    if (problem[0]) show_error("%s", problem);
    return hr;
}

object_flag::HRESULT object_flag::CopyMediaSample(media_sample* sample, long pitch) {
    const std::lock_guard guard(lock);
    if (!sample) return gfx::E_POINTER;
    if (!video_texture) return gfx::E_UNEXPECTED;
    std::uint8_t* pixels = nullptr;
    if (const HRESULT hr = sample->GetPointer(&pixels); gfx::Failed(hr)) return hr;
    if (!pixels) return gfx::E_POINTER;

    // Only the overlap of the video and the texture is copied.
    const UINT rows = std::min(video_height, tex_height);
    const UINT row_pixels = std::min(video_width, tex_width);
    // What the rows span in the sample, checked before anything of it is read.
    if (pitch < 0) return gfx::E_INVALIDARG;
    // The last row needs only its pixels, not a full pitch. For example, 240 rows, pitch 960 and
    // 320 pixels give 239 * 960 + 960 = 230400 bytes.
    const std::uint64_t needed =
        rows == 0 ? 0 : std::uint64_t{rows - 1} * static_cast<std::uint64_t>(pitch) + std::uint64_t{row_pixels} * 3;
    const long size = sample->GetSize();
    if (size < 0 || needed > static_cast<std::uint64_t>(size)) return gfx::E_INVALIDARG;

    gfx::LockedRect locked;
    if (gfx::Failed(video_texture->LockRect(0, &locked, nullptr, 0))) return gfx::E_FAIL;
    for (UINT r = 0; r < rows; ++r) {
        const std::uint8_t* from = pixels + static_cast<std::uint64_t>(r) * static_cast<std::uint64_t>(pitch);
        // The texture's own pitch may differ from the sample's.
        auto* to = static_cast<std::uint8_t*>(locked.pBits) + static_cast<std::ptrdiff_t>(r) * locked.Pitch;
        if (tex_format == gfx::FMT_A1R5G5B5) {
            for (UINT x = 0; x < row_pixels; ++x) {
                // Source pixels are B, G, R. Each channel's top five bits go to bits 0-4, 5-9 and
                // 10-14, with bit 15 as opaque alpha; for example, red 0xFF alone gives 0xFC00.
                const unsigned b = from[3 * x], g = from[3 * x + 1], red = from[3 * x + 2];
                const auto word = static_cast<std::uint16_t>(0x8000u | (red & 0xF8u) << 7 | (g & 0xF8u) << 2 | b >> 3);
                std::memcpy(to + 2 * x, &word, 2);
            }
        } else {
            for (UINT x = 0; x < row_pixels; ++x) {
                // The three bytes are copied in their order, and alpha is set opaque.
                to[4 * x] = from[3 * x];
                to[4 * x + 1] = from[3 * x + 1];
                to[4 * x + 2] = from[3 * x + 2];
                to[4 * x + 3] = 0xFF;
            }
        }
    }
    const HRESULT hr = video_texture->UnlockRect(0);
    if (gfx::Succeeded(hr)) video_filled_ = true;
    return hr;
}

gfx::Ref<gfx::BaseTexture> object_flag::media_texture() {
    const std::lock_guard guard(lock);
    // Share hands out a reference of its own, so the texture outlives a later swap in
    // CreateTexture for as long as the caller holds it.
    if (!video_filled_) return nullptr;
    return gfx::Ref<gfx::BaseTexture>::Share(video_texture.Get());
}
