// gfx-example: opens a 400 x 300 window and draws a spinning, textured and coloured quad
// through the device interface until the window is closed.
//
//   gfx-example [--frames N] [--screenshot file.bmp]
//
// --frames stops after N frames and steps the animation by a fixed 1/60 s, so a run under a
// virtual display is repeatable; --screenshot saves the last frame's back buffer.
#include <SDL.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <span>
#include <string>

#include "bmp_file.h"
#include "gfx/filled_buffer.h"
#include "gfx/gl_device.h"

namespace {

using namespace gfx;

// These two values set both the window size and the projection's aspect ratio, 400 / 300.
constexpr UINT WindowWidth = 400;
constexpr UINT WindowHeight = 300;

struct Options {
    long frames = -1;  // run until closed
    std::string screenshot;
};

// A switch at the end with no value fails the `i + 1 < argc` test and falls through to `return
// false`. Checking `end` rejects "3x" and an empty count, and counts below 1 fail. The screenshot
// name is not checked.
bool ParseOptions(int argc, char** argv, Options* options) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--frames" && i + 1 < argc) {
            char* end = nullptr;
            options->frames = std::strtol(argv[++i], &end, 10);
            if (*end != '\0' || options->frames < 1) return false;
        } else if (arg == "--screenshot" && i + 1 < argc) {
            options->screenshot = argv[++i];
        } else {
            return false;
        }
    }
    return true;
}

// The field order must match VertexFvf, which is position, then diffuse colour, then one texture
// coordinate pair. sizeof(Vertex) is the stream stride: 3 floats, 1 DWORD and 2 floats, 24 bytes.
struct Vertex {
    float x, y, z;
    DWORD color;
    float u, v;
};
constexpr DWORD VertexFvf = FVF_XYZ | FVF_DIFFUSE | FVF_TEX1;

// The objects of the scene; all made through the device.
struct Scene {
    Ref<Texture> checker;
    Ref<VertexBuffer> vertices;
    Ref<IndexBuffer> indices;
};

// Fills a 64 x 64 checkerboard of 8-pixel cells row by row through the lock's Pitch. For example,
// x = 8, y = 0 gives (1 + 0) % 2 = 1, a white pixel, and x = 0, y = 0 gives dark grey.
HRESULT MakeScene(Device& device, Scene* scene) {
    constexpr UINT size = 64;
    HRESULT hr = device.CreateTexture(size, size, 1, 0, FMT_A8R8G8B8, POOL_MANAGED, &scene->checker);
    if (Failed(hr)) return hr;
    LockedRect locked;
    if (Failed(hr = scene->checker->LockRect(0, &locked, nullptr, 0))) return hr;
    for (UINT y = 0; y < size; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<char*>(locked.pBits) + static_cast<size_t>(y) * locked.Pitch);
        for (UINT x = 0; x < size; ++x) row[x] = ((x / 8 + y / 8) % 2) ? 0xFFFFFFFF : 0xFF404040;
    }
    if (Failed(hr = scene->checker->UnlockRect(0))) return hr;

    // The four corners run clockwise from the top left in the z = 0 plane, with u and v from 0 to
    // 1, so texture row 0 is drawn at the top.
    const Vertex quad[4] = {
        {-1, 1, 0, 0xFFFF4040, 0, 0},
        {1, 1, 0, 0xFF40FF40, 1, 0},
        {1, -1, 0, 0xFF4040FF, 1, 1},
        {-1, -1, 0, 0xFFFFFF40, 0, 1},
    };
    // Two triangles, 0-1-2 and 0-2-3, share the diagonal from corner 0 to corner 2.
    const std::uint16_t order[6] = {0, 1, 2, 0, 2, 3};
    if (Failed(hr = CreateFilledVertexBuffer(device, std::as_bytes(std::span(quad)), USAGE_WRITEONLY, VertexFvf, POOL_MANAGED,
                                             &scene->vertices)))
        return hr;
    return CreateFilledIndexBuffer(device, std::as_bytes(std::span(order)), USAGE_WRITEONLY, FMT_INDEX16, POOL_MANAGED, &scene->indices);
}

void DrawFrame(Device& device, const Scene& scene, float seconds) {
    // Under the row-vector convention the Z rotation applies first: one radian per second about Z,
    // then half that about Y.
    const Matrix world = MatrixMultiply(MatrixRotationZ(seconds), MatrixRotationY(0.5f * seconds));
    // The camera sits 3 units back on -z, looks at the origin, with y up.
    const Matrix view = MatrixLookAtLH({0, 0, -3}, {0, 0, 0}, {0, 1, 0});
    const Matrix proj = MatrixPerspectiveFovLH(std::numbers::pi_v<float> / 4,
                                               static_cast<float>(WindowWidth) / static_cast<float>(WindowHeight), 0.1f, 100.0f);
    device.SetTransform(TS_WORLD, &world);
    device.SetTransform(TS_VIEW, &view);
    device.SetTransform(TS_PROJECTION, &proj);
    device.SetRenderState(RS_LIGHTING, 0);
    device.SetRenderState(RS_CULLMODE, CULL_NONE);  // both sides show while it turns
    device.SetTexture(0, scene.checker);
    // The texel colour is multiplied by the interpolated vertex colour, which tints the
    // checkerboard.
    device.SetTextureStageState(0, TSS_COLOROP, TOP_MODULATE);
    device.SetTextureStageState(0, TSS_COLORARG1, TA_TEXTURE);
    device.SetTextureStageState(0, TSS_COLORARG2, TA_DIFFUSE);
    device.SetSamplerState(0, SAMP_MINFILTER, TEXF_LINEAR);
    device.SetSamplerState(0, SAMP_MAGFILTER, TEXF_LINEAR);

    device.Clear(CLEAR_TARGET | CLEAR_ZBUFFER, 0xFF102040, 1.0f, 0);
    if (Succeeded(device.BeginScene())) {
        device.SetFVF(VertexFvf);
        device.SetStreamSource(0, scene.vertices, 0, sizeof(Vertex));
        device.SetIndices(scene.indices);
        // Draws from index 0 over vertices 0 to 3, with 2 triangles from the 6 indices.
        device.DrawIndexedPrimitive(PT_TRIANGLELIST, 0, 0, 4, 0, 2);
        device.EndScene();
    }
}

// The back buffer is copied into a system-memory A8R8G8B8 surface, which WriteBmp can lock and
// read at 4 bytes per pixel. Both Refs let go when the function returns.
bool SaveScreenshot(Device& device, const std::string& path) {
    Ref<Surface> back, copy;
    if (Failed(device.GetBackBuffer(&back))) return false;
    const SurfaceDesc& desc = back->Desc();
    if (Failed(device.CreateOffscreenPlainSurface(desc.width, desc.height, FMT_A8R8G8B8, POOL_SYSTEMMEM, &copy))) return false;
    if (Failed(device.GetRenderTargetData(back, copy))) return false;
    return example::WriteBmp(copy, path);
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!ParseOptions(argc, argv, &options)) {
        std::fprintf(stderr, "usage: %s [--frames N] [--screenshot file.bmp]\n", argv[0]);
        // Exit code 2 is for a usage error; every later failure returns 1.
        return 2;
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "gfx-example: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow("gfx example", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, WindowWidth, WindowHeight,
                                          SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
    int status = 0;
    if (!window) {
        std::fprintf(stderr, "gfx-example: %s\n", SDL_GetError());
        status = 1;
    } else {
        std::string error;
        std::unique_ptr<GlDevice> device = GlDevice::Create(window, WindowWidth, WindowHeight, &error);
        Scene scene;
        HRESULT hr = E_FAIL;
        if (!device) {
            std::fprintf(stderr, "gfx-example: %s\n", error.c_str());
            status = 1;
        } else if (Failed(hr = MakeScene(*device, &scene))) {
            std::fprintf(stderr, "gfx-example: cannot build the scene (0x%08X)\n", static_cast<unsigned>(hr));
            status = 1;
        } else {
            const Uint64 start = SDL_GetTicks64();
            bool running = true;
            // The loop ends on a quit event or after `options.frames` frames; with -1 it runs
            // until the window is closed.
            for (long frame = 0; running && (options.frames < 0 || frame < options.frames); ++frame) {
                SDL_Event event;
                while (SDL_PollEvent(&event))
                    if (event.type == SDL_QUIT) running = false;
                // With a frame count, time is frame / 60, so frame 30 is at 0.5 s on every run.
                // Otherwise it is wall-clock time since the loop started.
                const float seconds = options.frames > 0 ? static_cast<float>(frame) / 60.0f
                                                         : static_cast<float>(SDL_GetTicks64() - start) / 1000.0f;
                DrawFrame(*device, scene, seconds);
                const bool last = options.frames > 0 && frame + 1 == options.frames;
                // The screenshot is taken before Present, while the back buffer still holds the
                // frame just drawn. A failed write sets status 1 but does not stop the loop.
                if (last && !options.screenshot.empty() && !SaveScreenshot(*device, options.screenshot)) {
                    std::fprintf(stderr, "gfx-example: cannot write %s\n", options.screenshot.c_str());
                    status = 1;
                }
                device->Present();
            }
        }
        // Scene objects are released first, while their device still exists, then the device, then
        // the window it draws into.
        scene = Scene{};
        device.reset();
        SDL_DestroyWindow(window);
    }
    SDL_Quit();
    return status;
}
