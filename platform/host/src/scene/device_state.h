// The part of the device state a scene commonly changes, read from the device so it can be
// put back: transforms, render states and the texture-stage states of the first stages.
// Programs cannot be read back; the host draws without them, so putting back means none.
#pragma once

#include <array>

#include "gfx/device.h"

namespace host {

struct device_state {
    static constexpr gfx::RenderState render_states[] = {
        gfx::RS_ZENABLE,          gfx::RS_FILLMODE,        gfx::RS_SHADEMODE,        gfx::RS_ZWRITEENABLE,
        gfx::RS_ALPHATESTENABLE,  gfx::RS_SRCBLEND,        gfx::RS_DESTBLEND,        gfx::RS_CULLMODE,
        gfx::RS_ZFUNC,            gfx::RS_ALPHAREF,        gfx::RS_ALPHAFUNC,        gfx::RS_DITHERENABLE,
        gfx::RS_ALPHABLENDENABLE, gfx::RS_FOGENABLE,       gfx::RS_SPECULARENABLE,   gfx::RS_FOGCOLOR,
        gfx::RS_FOGTABLEMODE,     gfx::RS_FOGSTART,        gfx::RS_FOGEND,           gfx::RS_FOGDENSITY,
        gfx::RS_STENCILENABLE,    gfx::RS_TEXTUREFACTOR,   gfx::RS_LIGHTING,         gfx::RS_AMBIENT,
        gfx::RS_FOGVERTEXMODE,    gfx::RS_COLORVERTEX,     gfx::RS_NORMALIZENORMALS, gfx::RS_POINTSIZE,
        gfx::RS_POINTSPRITEENABLE, gfx::RS_BLENDOP,
    };
    static constexpr gfx::TextureStageState stage_states[] = {
        gfx::TSS_COLOROP,   gfx::TSS_COLORARG1, gfx::TSS_COLORARG2,     gfx::TSS_ALPHAOP,
        gfx::TSS_ALPHAARG1, gfx::TSS_ALPHAARG2, gfx::TSS_TEXCOORDINDEX, gfx::TSS_TEXTURETRANSFORMFLAGS,
    };
    static constexpr gfx::DWORD stages = 2;
    static constexpr gfx::TransformType transforms[] = {gfx::TS_WORLD, gfx::TS_VIEW, gfx::TS_PROJECTION, gfx::TS_TEXTURE0};

    std::array<gfx::DWORD, std::size(render_states)> render{};
    std::array<std::array<gfx::DWORD, std::size(stage_states)>, stages> stage{};
    std::array<gfx::Matrix, std::size(transforms)> transform{};

    // Reads the state from the device.
    static device_state read(gfx::Device& device);
    // Puts it back, setting only what differs, and unbinds programs.
    void apply(gfx::Device& device) const;
};

// Reads the state when made and puts it back when it goes.
class state_guard {
public:
    explicit state_guard(gfx::Device* device) : device_(device) {
        if (device_) saved_ = device_state::read(*device_);
    }
    ~state_guard() {
        if (device_) saved_.apply(*device_);
    }
    state_guard(const state_guard&) = delete;
    state_guard& operator=(const state_guard&) = delete;

private:
    gfx::Device* device_;
    device_state saved_;
};

}  // namespace host
