// A hidden GL device per test, and small helpers to draw and read pixels back.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "gfx/gl_device.h"

namespace gfx::test {

constexpr int Alpha(std::uint32_t c) { return static_cast<int>(c >> 24); }
constexpr int Red(std::uint32_t c) { return static_cast<int>((c >> 16) & 0xFF); }
constexpr int Green(std::uint32_t c) { return static_cast<int>((c >> 8) & 0xFF); }
constexpr int Blue(std::uint32_t c) { return static_cast<int>(c & 0xFF); }

// Pixels as 0xAARRGGBB, row 0 first.
struct Image {
    UINT width = 0, height = 0;
    std::vector<std::uint32_t> pixels;
    std::uint32_t At(UINT x, UINT y) const { return pixels[static_cast<size_t>(y) * width + x]; }
    // Pixels that differ from `c` in r, g or b.
    int CountNot(std::uint32_t c) const;
};

// A vertex in screen pixels (pre-transformed) with colour and one texture set.
struct ScreenVertex {
    float x, y, z, rhw;
    DWORD color;
    float u, v;
};
constexpr DWORD ScreenFvf = FVF_XYZRHW | FVF_DIFFUSE | FVF_TEX1;

class GlTest : public ::testing::Test {
protected:
    static constexpr UINT Width = 64;
    static constexpr UINT Height = 64;

    void SetUp() override;

    // The surface read through GetRenderTargetData.
    Image Read(Surface* target);
    // The current render target.
    Image ReadTarget();
    // A managed A8R8G8B8 texture of one level, written through a lock.
    Ref<Texture> MakeTexture(UINT w, UINT h, const std::function<std::uint32_t(UINT x, UINT y)>& texel);
    // Two clockwise triangles covering pixels [x0, x1) x [y0, y1), texture 0..1 across.
    void DrawQuad(float x0, float y0, float x1, float y1, DWORD color = 0xFFFFFFFF);
    // Stage 0 shows the texture as it is.
    void ShowTextureOnly();

    std::unique_ptr<GlDevice> device;
};

}  // namespace gfx::test
