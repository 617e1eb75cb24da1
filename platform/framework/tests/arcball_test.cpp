// Arcball matrices for drags worked out by hand. Window 400 x 300, ball radius 1 (the
// ball's outline touches the window's edges): a point (x, y) of the window is the ball
// point ((x - 200) / 200, (150 - y) / 150, -sqrt(1 - x'^2 - y'^2)).
#include <gtest/gtest.h>

#include <cmath>

#include "framework/arcball.h"

namespace framework {
namespace {

constexpr float kEps = 1e-5f;
const float kCos30 = std::sqrt(3.0f) / 2.0f;

Message Down(MouseButton b, int x, int y) { return Message::Mouse(MessageType::MouseDown, x, y, b, 0); }
Message Up(MouseButton b, int x, int y) { return Message::Mouse(MessageType::MouseUp, x, y, b, 0); }
Message Move(int x, int y, unsigned buttons) { return Message::Mouse(MessageType::MouseMove, x, y, MouseButton::None, buttons); }

// Row-vector matrix element: row r, column c.
float At(const gfx::Matrix& m, int r, int c) { return m[r][c]; }

void ExpectRows(const gfx::Matrix& m, const float (&rows)[3][3]) {
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(At(m, r, c), rows[r][c], kEps) << "row " << r << " column " << c;
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(At(m, i, 3), 0.0f, kEps);
        EXPECT_NEAR(At(m, 3, i), 0.0f, kEps);
    }
    EXPECT_NEAR(At(m, 3, 3), 1.0f, kEps);
}

class ArcBallDrag : public ::testing::Test {
protected:
    void SetUp() override { ball.SetWindow(400, 300, 1.0f); }
    void LeftDrag(int x0, int y0, int x1, int y1) {
        ball.HandleMessages(Down(MouseButton::Left, x0, y0));
        ball.HandleMessages(Move(x1, y1, MK_LBUTTON));
        ball.HandleMessages(Up(MouseButton::Left, x1, y1));
    }
    ArcBall ball;
};

TEST_F(ArcBallDrag, StartsWithoutRotationOrTranslation) {
    const float identity[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    ExpectRows(ball.GetRotationMatrix(), identity);
    ExpectRows(ball.GetTranslationMatrix(), identity);
}

TEST_F(ArcBallDrag, DragToTheRightTurnsAboutTheVerticalAxis) {
    // From the centre (0, 0, -1) to x = 0.5: (0.5, 0, -cos 30): 30 degrees about y, the
    // front moving toward +x.
    LeftDrag(200, 150, 300, 150);
    const float expected[3][3] = {{kCos30, 0, 0.5f}, {0, 1, 0}, {-0.5f, 0, kCos30}};
    ExpectRows(ball.GetRotationMatrix(), expected);
}

TEST_F(ArcBallDrag, DragUpTurnsAboutTheHorizontalAxis) {
    // From the centre to y = 0.5 (75 pixels up): (0, 0.5, -cos 30).
    LeftDrag(200, 150, 200, 75);
    const float expected[3][3] = {{1, 0, 0}, {0, kCos30, 0.5f}, {0, -0.5f, kCos30}};
    ExpectRows(ball.GetRotationMatrix(), expected);
}

TEST_F(ArcBallDrag, ThePointGrabbedFollowsTheCursor) {
    LeftDrag(200, 150, 260, 90);  // to (0.3, 0.4, -sqrt(0.75))
    const gfx::Vec3 moved = gfx::Vec3TransformNormal({0, 0, -1}, ball.GetRotationMatrix());
    EXPECT_NEAR(moved.x, 0.3f, kEps);
    EXPECT_NEAR(moved.y, 0.4f, kEps);
    EXPECT_NEAR(moved.z, -kCos30, kEps);
}

TEST_F(ArcBallDrag, DragsAddUpAndADragCountsFromWhereItBegan) {
    // Two drags of 30 degrees make 60 about y.
    LeftDrag(200, 150, 300, 150);
    LeftDrag(200, 150, 300, 150);
    const float sixty[3][3] = {{0.5f, 0, kCos30}, {0, 1, 0}, {-kCos30, 0, 0.5f}};
    ExpectRows(ball.GetRotationMatrix(), sixty);

    // Within one drag, the moves in between do not add up.
    ArcBall other;
    other.SetWindow(400, 300, 1.0f);
    other.HandleMessages(Down(MouseButton::Left, 200, 150));
    other.HandleMessages(Move(250, 120, MK_LBUTTON));
    other.HandleMessages(Move(180, 200, MK_LBUTTON));
    other.HandleMessages(Move(300, 150, MK_LBUTTON));
    const float thirty[3][3] = {{kCos30, 0, 0.5f}, {0, 1, 0}, {-0.5f, 0, kCos30}};
    ExpectRows(other.GetRotationMatrix(), thirty);
}

TEST_F(ArcBallDrag, MovesWithoutTheButtonOrAfterReleaseChangeNothing) {
    LeftDrag(200, 150, 300, 150);
    const gfx::Matrix before = ball.GetRotationMatrix();
    EXPECT_FALSE(ball.HandleMessages(Move(100, 100, MK_LBUTTON)));  // the drag ended
    ball.HandleMessages(Down(MouseButton::Left, 200, 150));
    EXPECT_FALSE(ball.HandleMessages(Move(100, 100, 0)));  // button not held
    EXPECT_EQ(ball.GetRotationMatrix(), before);
}

TEST_F(ArcBallDrag, PointsOutsideTheBallLieOnItsRim) {
    const gfx::Vec3 right = ball.ScreenToVector(400, 150);
    EXPECT_NEAR(right.x, 1.0f, kEps);
    EXPECT_NEAR(right.z, 0.0f, kEps);
    ball.SetWindow(400, 300, 0.5f);  // half the size: (300, 150) is already on the rim
    const gfx::Vec3 v = ball.ScreenToVector(400, 0);
    EXPECT_NEAR(v.x, std::sqrt(0.5f), kEps);
    EXPECT_NEAR(v.y, std::sqrt(0.5f), kEps);
    EXPECT_NEAR(v.z, 0.0f, kEps);
}

TEST_F(ArcBallDrag, RightDragMovesInTheScreenPlaneMiddleDragAlongTheView) {
    ball.SetTranslationRadius(10.0f);
    // 40 pixels right and 30 up: 40 x 10 / 400 = 1 along x, 30 x 10 / 300 = 1 along y.
    ball.HandleMessages(Down(MouseButton::Right, 100, 100));
    ball.HandleMessages(Move(120, 85, MK_RBUTTON));
    ball.HandleMessages(Move(140, 70, MK_RBUTTON));
    ball.HandleMessages(Up(MouseButton::Right, 140, 70));
    // 60 pixels down: 60 x 10 / 300 = 2 away from the viewer.
    ball.HandleMessages(Down(MouseButton::Middle, 0, 0));
    ball.HandleMessages(Move(0, 60, MK_MBUTTON));
    ball.HandleMessages(Up(MouseButton::Middle, 0, 60));

    const gfx::Matrix& t = ball.GetTranslationMatrix();
    EXPECT_NEAR(At(t, 3, 0), 1.0f, kEps);
    EXPECT_NEAR(At(t, 3, 1), 1.0f, kEps);
    EXPECT_NEAR(At(t, 3, 2), 2.0f, kEps);
    const float identity[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    ExpectRows(ball.GetRotationMatrix(), identity);
    // A point moves by the translation.
    const gfx::Vec3 p = gfx::Vec3TransformCoord({0, 0, -2.5f}, t);
    EXPECT_NEAR(p.x, 1.0f, kEps);
    EXPECT_NEAR(p.y, 1.0f, kEps);
    EXPECT_NEAR(p.z, -0.5f, kEps);
}

}  // namespace
}  // namespace framework
