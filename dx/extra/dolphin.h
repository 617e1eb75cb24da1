// A dolphin swimming on a slow ellipse in front of the viewer, its body flexing: a vertex
// program blends three key poses of one mesh by weights this object works out each frame
// (dolphin_motion.h), and draws it twice with fog on, a main pass and an alpha-blended
// second pass, both textured with whatever texture the host hands to `render`.
//
// The hooks:
//   init     loads the pictures, meshes and programs and makes the device objects
//            (dolphin_resources.h), or takes those another dolphin made on the device
//            (dolphin_shared_objects.h); the first failure ends it with its code, said on
//            standard error, and leaves the object with none of them. A second init (on
//            this or another device) replaces what the first took.
//   restore  the object's own camera and its device states: linear filtering, depth test
//            (off unless `_mode` is 1), fog in 0x004080, no culling, lighting or stencil,
//            stage 0 the texture times the diffuse colour.
//   compose  one step of the swim at the host's time: the program registers.
//   render   the main pass, then the second (not when `_mode` is 2), then the children.
// Until an init has succeeded, render draws nothing of its own.
#pragma once

#include "dolphin_motion.h"
#include "dolphin_resources.h"
#include "gfx/device.h"
#include "host/dxscene.h"

class dolphin : public dxscene {
public:
    dolphin();
    ~dolphin() override;

    HRESULT init(gfx::Device* device) override;
    HRESULT restore(gfx::Device* device) override;
    HRESULT compose(gfx::Device* device, DWORD time_ms) override;
    HRESULT render(gfx::Device* device, gfx::BaseTexture* texture) override;
    int handle(const char* device, const char* value) override;

    gfx::Matrix view{1.0f}, projection{1.0f};  // the object's camera, set by restore
    dolphin_resources resources;                // from the last init, empty when it failed
    dolphin_motion::frame_registers frame;      // what the last compose set

private:
    // The blended mesh, with the program and declaration bound and the streams set.
    void draw_pass(gfx::Device* device, gfx::Program* program);
};
