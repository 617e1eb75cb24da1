/*
 * Turns mouse drags into a rotation and a translation for a view. A left drag turns the scene like
 * a ball under the pointer, a right drag slides it across the screen, and a middle drag moves it
 * along z. SetWindow must supply the window size and ball radius before ScreenToVector can place
 * points on the ball. HandleMessages starts a drag on a press and captures the mouse. It updates
 * rotation_ or translation_ on each move while that button is held, and it ends the drag only when
 * that same button is released.
 */
#include "framework/arcball.h"

#include <algorithm>
#include <cmath>

#include "framework/capture.h"

namespace framework {

namespace {

// The rotation that carries unit vector `from` onto unit vector `to`: about their cross
// product, by the angle between them (p x R turns `from` into `to`).
gfx::Matrix RotationBetween(const gfx::Vec3& from, const gfx::Vec3& to) {
    // The cross product's length is the sine of the angle between the vectors. It serves both as
    // the zero test and, through atan2, as the angle. atan2 keeps the angle accurate near 0 and
    // near pi, where acos of the dot product loses precision.
    const gfx::Vec3 axis = glm::cross(from, to);
    const float length = glm::length(axis);
    const float cosine = std::clamp(glm::dot(from, to), -1.0f, 1.0f);
    // Covers equal vectors and exactly opposite ones, where no single axis is defined. Either way
    // the result is no turn at all.
    if (length < 1e-6f) return gfx::MatrixIdentity();
    return gfx::MatrixRotationAxis(axis / length, std::atan2(length, cosine));
}

}  // namespace

// Sets rotation_, translation_ and the press rotation to identity and starts with no drag.
ArcBall::ArcBall() { Reset(); }

void ArcBall::Reset() {
    // Leaves the window size, the radius and any held mouse capture unchanged.
    rotation_ = gfx::MatrixIdentity();
    translation_ = gfx::MatrixIdentity();
    rotationAtPress_ = gfx::MatrixIdentity();
    drag_ = Drag::None;
}

// radius is measured in half-window units. With radius 1 the ball's rim reaches the middle of each
// window edge.
void ArcBall::SetWindow(int width, int height, float radius) {
    width_ = width;
    height_ = height;
    radius_ = radius;
}

// Maps a window pixel onto the unit ball. Take an 800x600 window with radius 1: (400, 300) gives
// (0, 0, -1), (600, 150) gives (0.5, 0.5, -0.707), and (800, 300) gives (1, 0, 0).
gfx::Vec3 ArcBall::ScreenToVector(float x, float y) const {
    const float halfW = static_cast<float>(width_) / 2.0f;
    const float halfH = static_cast<float>(height_) / 2.0f;
    // Before SetWindow, every point maps to the ball's front. Press and drag then give equal
    // vectors, so the drag leaves the rotation as it is.
    if (halfW <= 0 || halfH <= 0 || radius_ <= 0) return {0, 0, -1};
    // Screen y grows downward, so it is flipped to make up positive.
    gfx::Vec3 v((x - halfW) / (radius_ * halfW), (halfH - y) / (radius_ * halfH), 0.0f);
    const float squared = v.x * v.x + v.y * v.y;
    // A point outside the rim is pulled onto it, with z left at 0. Dragging past the edge
    // therefore spins about the view axis.
    if (squared > 1.0f)
        v /= std::sqrt(squared);
    else
        v.z = -std::sqrt(1.0f - squared);  // the front of the ball faces a camera looking along +z
    return v;
}

bool ArcBall::HandleMessages(const Message& m) {
    // Each drag keeps the rotation and ball point from its press. A second press during a drag
    // starts over with the new kind.
    const auto begin = [&](Drag kind) {
        drag_ = kind;
        lastX_ = m.x;
        lastY_ = m.y;
        rotationAtPress_ = rotation_;
        // Rotation is worked out from this press point each time, not built up move by move, so
        // rounding errors do not pile up.
        ballAtPress_ = ScreenToVector(static_cast<float>(m.x), static_cast<float>(m.y));
        SetCapture();
    };
    switch (m.type) {
    // Left, right and middle buttons start rotate, move and zoom drags. Any other button is not
    // handled.
    case MessageType::MouseDown:
        if (m.button == MouseButton::Left) begin(Drag::Rotate);
        else if (m.button == MouseButton::Right) begin(Drag::Move);
        else if (m.button == MouseButton::Middle) begin(Drag::Zoom);
        else return false;
        return true;
    case MessageType::MouseUp: {
        // A release ends the drag only when it matches the button that started it. Releasing
        // another button leaves the drag running.
        const bool ends = (m.button == MouseButton::Left && drag_ == Drag::Rotate) ||
                          (m.button == MouseButton::Right && drag_ == Drag::Move) ||
                          (m.button == MouseButton::Middle && drag_ == Drag::Zoom);
        if (!ends) return false;
        drag_ = Drag::None;
        ReleaseCapture();
        return true;
    }
    case MessageType::MouseMove: {
        // Clamped to 1 so a zero-sized window cannot cause a division by zero.
        const float w = static_cast<float>(std::max(width_, 1));
        const float h = static_cast<float>(std::max(height_, 1));
        const float dx = static_cast<float>(m.x - lastX_);
        const float dy = static_cast<float>(m.y - lastY_);
        // A move counts only while the drag's own button is still held in the message's button
        // bits. Otherwise it is reported as unhandled and the last position stays where it was.
        if (drag_ == Drag::Rotate && (m.buttons & MK_LBUTTON)) {
            const gfx::Vec3 now = ScreenToVector(static_cast<float>(m.x), static_cast<float>(m.y));
            // The total turn from the press point to the pointer, applied after the rotation held
            // at the press.
            rotation_ = gfx::MatrixMultiply(rotationAtPress_, RotationBetween(ballAtPress_, now));
        } else if (drag_ == Drag::Move && (m.buttons & MK_RBUTTON)) {
            // A full window width of pointer travel moves by translationRadius_. With a radius of
            // 2, 400 pixels in an 800-wide window moves 1 unit. dy is negated because screen y
            // points down.
            translation_ = gfx::MatrixMultiply(
                translation_, gfx::MatrixTranslation(dx * translationRadius_ / w, -dy * translationRadius_ / h, 0.0f));
        } else if (drag_ == Drag::Zoom && (m.buttons & MK_MBUTTON)) {
            // Zoom uses only the vertical motion: dragging down moves along +z.
            translation_ = gfx::MatrixMultiply(translation_, gfx::MatrixTranslation(0.0f, 0.0f, dy * translationRadius_ / h));
        } else {
            return false;
        }
        // Move and zoom need the last position because they add up small steps, one per move.
        lastX_ = m.x;
        lastY_ = m.y;
        return true;
    }
    default: return false;
    }
}

}  // namespace framework
