// framework-example: what a program on the framework looks like.
#include <cmath>
#include <cstdio>

#include "framework/application.h"
#include "framework/arcball.h"
#include "framework/font.h"
#include "framework/virtual_keys.h"

namespace {

using namespace framework;

// Ids of this program's own menu commands, arriving as Command messages in MsgProc.
constexpr unsigned CMD_HELP = 40001;
constexpr unsigned CMD_SPIN = 40100;

// Field order has to match kVertexFormat: position first, then the diffuse color.
struct ColoredVertex {
    float x, y, z;
    gfx::Color color;
};
constexpr gfx::DWORD kVertexFormat = gfx::FVF_XYZ | gfx::FVF_DIFFUSE;

class ExampleApp : public Application {
public:
    // Title, depth buffer, menu and accelerators are all set here, before Create in main.
    ExampleApp() {
        m_strWindowTitle = "Framework example";
        m_bUseDepthBuffer = true;
        SetMenu({
            {"&File",
             {{"&Go/stop\tEnter", CMD_GO_STOP},
              {"&Single step\tSpace", CMD_SINGLE_STEP},
              {"&Change device...\tF2", CMD_CHANGE_DEVICE},
              {},
              {"E&xit\tESC", CMD_EXIT}}},
            {"&View", {{"&Help\tF1", CMD_HELP}, {"Spin", CMD_SPIN}}},
        });
        // Enter alone toggles go/stop while Alt+Enter toggles fullscreen: one key, told apart by
        // its modifier.
        SetAccelerators({{vk::Escape, 0, CMD_EXIT},
                         {vk::F1, 0, CMD_HELP},
                         {vk::F2, 0, CMD_CHANGE_DEVICE},
                         {vk::Return, 0, CMD_GO_STOP},
                         {vk::Return, ACCEL_ALT, CMD_TOGGLE_FULLSCREEN},
                         {'X', ACCEL_ALT, CMD_EXIT}});
        // The check mark starts out matching spin_, which begins true.
        CheckMenuItem(CMD_SPIN, spin_);
    }

protected:
    gfx::HRESULT InitDeviceObjects() override {
        font_.InitDeviceObjects(m_pd3dDevice);
        return gfx::S_OK;
    }
    // Runs with the back buffer's size known, so the arcball window and the projection's aspect
    // follow it: an 800 by 600 buffer gives an aspect of 800/600, about 1.33.
    gfx::HRESULT RestoreDeviceObjects() override {
        font_.RestoreDeviceObjects();
        arcball_.SetWindow(static_cast<int>(m_d3dsdBackBuffer.width), static_cast<int>(m_d3dsdBackBuffer.height), 0.9f);
        arcball_.SetTranslationRadius(4.0f);
        const float aspect = static_cast<float>(m_d3dsdBackBuffer.width) / static_cast<float>(m_d3dsdBackBuffer.height);
        const gfx::Matrix proj = gfx::MatrixPerspectiveFovLH(3.14159265f / 4, aspect, 0.1f, 100.0f);
        m_pd3dDevice->SetTransform(gfx::TS_PROJECTION, &proj);
        // Lighting off so vertex colors show as given; culling off so the triangle stays visible
        // from behind as the arcball turns it.
        m_pd3dDevice->SetRenderState(gfx::RS_LIGHTING, 0);
        m_pd3dDevice->SetRenderState(gfx::RS_CULLMODE, gfx::CULL_NONE);
        return gfx::S_OK;
    }
    gfx::HRESULT FrameMove() override {
        // Adds elapsed time to the angle, so it turns one radian per second while spinning and
        // holds still otherwise.
        if (spin_) angle_ += m_fElapsedTime;
        // The spin about Y is combined with the arcball's rotation, and the arcball's translation
        // with a camera 3 units back looking at the origin.
        const gfx::Matrix world = gfx::MatrixMultiply(gfx::MatrixRotationY(angle_), arcball_.GetRotationMatrix());
        const gfx::Matrix view = gfx::MatrixMultiply(
            arcball_.GetTranslationMatrix(), gfx::MatrixLookAtLH({0, 0, -3.0f}, {0, 0, 0}, {0, 1, 0}));
        m_pd3dDevice->SetTransform(gfx::TS_WORLD, &world);
        m_pd3dDevice->SetTransform(gfx::TS_VIEW, &view);
        return gfx::S_OK;
    }
    gfx::HRESULT Render() override {
        m_pd3dDevice->Clear(gfx::CLEAR_TARGET | gfx::CLEAR_ZBUFFER, 0xFF203050, 1.0f, 0);
        // A frame whose scene cannot begin is skipped without reporting an error.
        if (gfx::Failed(m_pd3dDevice->BeginScene())) return gfx::S_OK;

        static const ColoredVertex triangle[3] = {
            {-1.0f, -0.8f, 0.0f, 0xFFFF4040}, {1.0f, -0.8f, 0.0f, 0xFF40FF40}, {0.0f, 0.9f, 0.0f, 0xFF4080FF}};
        // Fixed-function drawing with no texture, the color taken straight from each vertex's
        // diffuse value.
        m_pd3dDevice->SetVertexProgram(nullptr);
        m_pd3dDevice->SetFragmentProgram(nullptr);
        m_pd3dDevice->SetTexture(0, nullptr);
        m_pd3dDevice->SetTextureStageState(0, gfx::TSS_COLOROP, gfx::TOP_SELECTARG1);
        m_pd3dDevice->SetTextureStageState(0, gfx::TSS_COLORARG1, gfx::TA_DIFFUSE);
        m_pd3dDevice->SetFVF(kVertexFormat);
        // One triangle from the three vertices, stepped by the vertex struct's size.
        m_pd3dDevice->DrawPrimitiveUP(gfx::PT_TRIANGLELIST, 1, triangle, sizeof(ColoredVertex));

        font_.DrawText(2, 0, 0xFFFFFF00, m_strFrameStats);
        font_.DrawText(2, 20, 0xFFFFFFFF, "The quick brown fox jumps over the lazy dog.\nAaBbCcXxYyZz 0123456789 (), . ; : ! ?");
        // Black help text below the sample lines while help is on, otherwise a hint in light red.
        if (help_)
            font_.DrawText(2, 60, 0xFF000000, "Left drag turns, right drag moves, middle drag zooms.\nEnter: go/stop, F2: settings");
        else
            font_.DrawText(2, 60, 0xFFFF8080, "Press F1 for help");
        m_pd3dDevice->EndScene();
        return gfx::S_OK;
    }
    gfx::HRESULT InvalidateDeviceObjects() override { return font_.InvalidateDeviceObjects(); }
    gfx::HRESULT DeleteDeviceObjects() override { return font_.DeleteDeviceObjects(); }
    // The arcball sees every message; both check marks are refreshed after any command, and a
    // typed space is turned into a single-step command before the base class handles the message.
    gfx::HRESULT MsgProc(SDL_Window* window, const Message& message) override {
        arcball_.HandleMessages(message);
        if (message.type == MessageType::Command) {
            if (message.command == CMD_HELP) help_ = !help_;
            if (message.command == CMD_SPIN) spin_ = !spin_;
            CheckMenuItem(CMD_HELP, help_);
            CheckMenuItem(CMD_SPIN, spin_);
        }
        if (message.type == MessageType::Char && message.character == ' ') SendMessage(Message::Command(CMD_SINGLE_STEP));
        return Application::MsgProc(window, message);
    }

private:
    // Font, arcball and toggles live here; the font's device objects follow the device through the
    // four overrides above.
    Font font_{"Arial", 12, FONT_BOLD};
    ArcBall arcball_;
    bool help_ = false;
    bool spin_ = true;
    // A start angle other than zero, so the triangle is already turned in the first frame.
    float angle_ = 0.5f;
};

}  // namespace

int main(int argc, char** argv) {
    ExampleApp app;
    // A failed Create ends the program with 1; otherwise Run's result is the exit code.
    if (gfx::Failed(app.Create(argc, argv))) return 1;
    return app.Run();
}
