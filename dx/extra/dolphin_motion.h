// The dolphin's camera, swim path, pose blend and the vertex-program registers of a frame:
// plain arithmetic, kept apart from the device so it can be checked on its own.
//
// The dolphin swims on an ellipse around (0, 0, 10), 5 across (x) and 10 deep (z), once
// every 6 pi seconds, turning with the path, pitching and bobbing with each beat of its
// tail; the beat (two radians a second) also blends its three key poses.
#pragma once

#include <array>

#include "gfx/math.h"
#include "gfx/types.h"

namespace dolphin_motion {

// The object's own camera: from (0, 0, -4) towards the origin, y up; 60 degrees of view
// from top to bottom, 4:3, depth from 1 to 10000.
gfx::Matrix camera_view();
gfx::Matrix camera_projection();

// How much of key poses 1, 2 and 3 a vertex takes, for the beat's sine `s` (-1 .. 1):
// pose 2 is the middle, pose 1 the end at s = 1 and pose 3 the end at s = -1.
struct blend_weights {
    float first = 0, middle = 1, last = 0;
};
blend_weights weights_for(float s);

// Model to world at host time `t`: scaled to a hundredth, pitched by -cos(2t) / 6 about
// z, turned by t / 3 about y, moved to (-5 sin(t / 3), sin(2t) / 2, 10 - 10 cos(t / 3)).
gfx::Matrix swim_transform(float t);

// The direction towards the light (straight up in the world) in the model's space,
// normalised as a four-component vector.
gfx::Vec4 light_in_model(const gfx::Matrix& model);

// The registers c0 .. c31 one frame sets (the others stay zero here and are not set).
struct frame_registers {
    std::array<gfx::Vec4, 32> c{};
    blend_weights weights;
    gfx::Matrix model{1.0f};
};
frame_registers registers_at(float t, const gfx::Matrix& view, const gfx::Matrix& projection);

// The runs of registers a frame sets: (first, count).
struct register_run {
    gfx::UINT first, count;
};
constexpr std::array<register_run, 4> frame_runs{{{0, 3}, {4, 12}, {19, 6}, {28, 4}}};

// Register 22 (light added everywhere) in the main pass and in the second.
constexpr gfx::Vec4 main_pass_ambient{0.25f, 0.25f, 0.25f, 0.25f};
constexpr gfx::Vec4 second_pass_ambient{0.0f, 0.0f, 0.0f, 0.0f};

}  // namespace dolphin_motion
