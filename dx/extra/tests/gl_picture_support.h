// What the effects' tests on the OpenGL device share: a picture made texel by texel, as the
// host hands a scene its texture.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

#include "gfx/device.h"

namespace gl_picture {

// An `edge` x `edge` picture, `color_at` each texel (row 0 at the top); empty when the
// device refuses it (the test has then failed).
inline gfx::Ref<gfx::Texture> make(gfx::Device& device, int edge, const std::function<std::uint32_t(int x, int y)>& color_at) {
    gfx::Ref<gfx::Texture> picture;
    const auto side = static_cast<gfx::UINT>(edge);
    EXPECT_EQ(device.CreateTexture(side, side, 1, 0, gfx::FMT_A8R8G8B8, gfx::POOL_MANAGED, &picture), gfx::S_OK);
    gfx::LockedRect locked;
    if (!picture || picture->LockRect(0, &locked, nullptr, 0) != gfx::S_OK) {
        ADD_FAILURE() << "the picture cannot be made";
        return {};
    }
    for (int y = 0; y < edge; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(locked.pBits) + y * locked.Pitch);
        for (int x = 0; x < edge; ++x) row[x] = color_at(x, y);
    }
    EXPECT_EQ(picture->UnlockRect(0), gfx::S_OK);
    return picture;
}

}  // namespace gl_picture
