// A flag waving in the wind, showing whatever texture it is given (a frame of video, a
// camera image): a strip of 99 columns whose depth follows a travelling sine wave with a
// slowly breathing amplitude. It also takes frames from a media source through the host's
// media-texture operations, into a texture of its own.
//
// Threads. The hooks (init, restore, compose, render, handle), SetColor and media_texture
// run on the render thread. SetMediaFormat, CreateTexture, BltToTexture and
// CopyMediaSample may run on a media source's thread, also while the flag is drawn: they
// hold `lock` while they read or change what they share (the device, the texture and its
// sizes), and make the device do only what device.h allows a media source (make the
// managed texture, lock, write and unlock its level 0, release it); the texture's pixels
// reach the graphics library on the render thread. BltToTexture alone goes through the
// level's surface (GetSurfaceLevel), which device.h does not list for a media thread: the
// host feeds frames through CopyMediaSample. The flag draws `_texture`, else the texture
// its render is given; the host hands it `media_texture()` for that.
//
// Messages go to host::error_box, titled "DirectShow CaptureTex9 Sample".
#pragma once

#include <mutex>

#include "gfx/device.h"
#include "host/dxscene.h"

class object_flag : public dxscene {
public:
    // The strip: `pairs` columns of a top and a bottom vertex (the last pair is never
    // placed nor drawn), `half_height` above and below the middle.
    static constexpr int pairs = 100;
    static constexpr float half_height = 2.3561945f;  // three quarters of pi
    struct flag_vertex {
        float x, y, z;
        float nx, ny, nz;
        DWORD diffuse;
        float u, v;
    };
    static constexpr DWORD flag_fvf = gfx::FVF_XYZ | gfx::FVF_NORMAL | gfx::FVF_DIFFUSE | gfx::FVF_TEX1;
    static constexpr const char* message_title = "DirectShow CaptureTex9 Sample";

    object_flag();
    ~object_flag() override;

    HRESULT init(gfx::Device* device) override;
    HRESULT restore(gfx::Device* device) override;
    HRESULT compose(gfx::Device* device, DWORD time_ms) override;
    HRESULT render(gfx::Device* device, gfx::BaseTexture* texture) override;
    int handle(const char* device, const char* value) override;

    HRESULT SetColor(DWORD argb) override;
    // Takes frames of width x height in the 24-bit layout CopyMediaSample reads
    // (FMT_R8G8B8) and notes them; other formats are refused (E_TYPE_NOT_ACCEPTED).
    HRESULT SetMediaFormat(UINT width, UINT height, gfx::Format format) override;
    HRESULT CreateTexture(UINT width, UINT height, gfx::Format format) override;
    HRESULT BltToTexture(gfx::Surface* source, UINT width, UINT height) override;
    // Refuses (E_INVALIDARG) a negative pitch and a sample too short for the rows it would
    // copy, before reading any of it.
    HRESULT CopyMediaSample(media_sample* sample, long pitch) override;
    // `video_texture` once a frame has been written into it.
    gfx::Ref<gfx::BaseTexture> media_texture() override;

    // The media format last accepted (0 x 0, FMT_UNKNOWN before).
    struct media_format {
        UINT width = 0, height = 0;
        gfx::Format format = gfx::FMT_UNKNOWN;
    };
    media_format accepted_media_format();

    std::mutex lock;
    gfx::Device* device = nullptr;
    gfx::Ref<gfx::VertexBuffer> vertices;
    gfx::Ref<gfx::Texture> video_texture;
    float u_max = 1.0f, v_max = 1.0f;
    UINT tex_width = 0, tex_height = 0;
    UINT video_width = 0, video_height = 0;
    gfx::Format tex_format = gfx::FMT_UNKNOWN;
    DWORD start_ms = 0;
    DWORD color = 0xFF326496;

private:
    // The host's clock in milliseconds: the animation follows host time, so a run with a
    // fixed step moves the same way every time.
    static DWORD clock_ms();
    // Moves the wave to the clock's time.
    HRESULT animate();
    HRESULT set_lights();
    static void show_error(const char* format, ...) __attribute__((format(printf, 1, 2)));

    media_format media_format_;  // under `lock`
    bool video_filled_ = false;  // under `lock`: a frame reached video_texture
};
