// Mouse rotation and translation of a view.
//
// The window is looked at as a ball seen by a camera looking along +z (x to the right,
// y up). A left drag turns the ball so that the point grabbed stays under the cursor; a
// right drag moves in the screen plane, a drag across the whole window moving by the
// translation radius; a middle drag moves along the view axis (down = away, +z).
// Matrices are row-vector matrices (p x M).
#pragma once

#include "framework/message.h"
#include "gfx/math.h"

namespace framework {

class ArcBall {
public:
    ArcBall();

    // Back to no rotation and no translation; any drag ends.
    void Reset();
    // Window size in pixels and the ball's radius as a fraction of half the window size.
    void SetWindow(int width, int height, float radius = 0.9f);
    void SetTranslationRadius(float radius) { translationRadius_ = radius; }

    // Takes mouse messages; true when the message was one it uses.
    bool HandleMessages(const Message& message);

    const gfx::Matrix& GetRotationMatrix() const { return rotation_; }
    const gfx::Matrix& GetTranslationMatrix() const { return translation_; }
    bool IsBeingDragged() const { return drag_ != Drag::None; }

    // The point of the ball under a window position: on the front (z <= 0) inside the
    // ball's outline, on its rim (z = 0) outside.
    gfx::Vec3 ScreenToVector(float x, float y) const;

private:
    enum class Drag { None, Rotate, Move, Zoom };

    int width_ = 0, height_ = 0;
    float radius_ = 0.9f;
    float translationRadius_ = 1.0f;
    gfx::Matrix rotation_;
    gfx::Matrix translation_;
    Drag drag_ = Drag::None;
    gfx::Matrix rotationAtPress_;
    gfx::Vec3 ballAtPress_{};
    int lastX_ = 0, lastY_ = 0;
};

}  // namespace framework
