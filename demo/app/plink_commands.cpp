/*
 * Routes the window's messages to the demo's state. Key-up messages release the mouse capture,
 * while typed characters and menu or accelerator commands change flags, camera values and the
 * running animation; after either, the menu's check marks are redrawn from those flags. MsgProc
 * feeds the arcball first and ends with the base application's handler, so both still see every
 * message. OnCommand and OnChar share ToggleRecording, which starts or stops the recorder, and
 * SwitchAnimation, which replaces the animation object. Changing the map size rebuilds the device
 * objects.
 */
#include <numbers>

#include "framework/capture.h"
#include "plink_app.h"
#include "plink_menu.h"
#include "rain_fall.h"
#include "shower.h"
#include "splatch.h"

using gfx::HRESULT;
namespace cmd = plink_commands;

// Every mark is derived from the current state, so this can run after any change. Exactly one
// map-size item is checked while m_MapSize is 8, 16 or 32, and none for any other size.
void CPlinkApp::UpdateMenu() {
    CheckMenuItem(cmd::Wireframe, m_bWireframe);
    CheckMenuItem(cmd::Stop, m_bStop);
    CheckMenuItem(cmd::MapSize8, m_MapSize == 8);
    CheckMenuItem(cmd::MapSize16, m_MapSize == 16);
    CheckMenuItem(cmd::MapSize32, m_MapSize == 32);
    CheckMenuItem(cmd::Record, m_bRecording);
    CheckMenuItem(cmd::HideDrops, m_bHideDrops);
    CheckMenuItem(cmd::NoMoreDrops, m_bNoMoreDrops);
    CheckMenuItem(cmd::ShowWetAreas, m_bShowWetAreas);
}

HRESULT CPlinkApp::MsgProc(SDL_Window* window, const framework::Message& message) {
    using framework::MessageType;
    m_Arcball.HandleMessages(message);
    switch (message.type) {
    case MessageType::KeyUp:
        // Releasing 'O', 'P' or 'R' keeps the capture; any other key-up releases it.
        if (message.key != 'O' && message.key != 'P' && message.key != 'R') framework::ReleaseCapture();
        break;
    case MessageType::Char:
        // Keys change checked states too ('n', 'r'): the marks follow at once.
        OnChar(message.character);
        UpdateMenu();
        break;
    case MessageType::Command:
        // Only the low 16 bits are the command number: 0x00019C41 gives 0x9C41, which is 40001,
        // Help.
        OnCommand(message.command & 0xFFFF);
        UpdateMenu();
        break;
    default:
        break;
    }
    return Application::MsgProc(window, message);
}

template <class Animation>
void CPlinkApp::SwitchAnimation() {
    // The new animation gets the app and the shared random generator, and it is reset before any
    // frame steps it. Replacing the unique_ptr destroys the previous animation.
    m_pAnimation = std::make_unique<Animation>(*this, m_Random);
    m_pAnimation->Reset();
}

// The animation is reset on both paths, so a clip starts from a fresh animation; resetBeforeStart
// only picks whether the reset comes before or after the recorder starts. If Start fails,
// m_bRecording returns to false but the reset still happens.
void CPlinkApp::ToggleRecording(bool resetBeforeStart) {
    if (m_bRecording) {
        m_Recorder.Stop();
        m_bRecording = false;
        return;
    }
    m_bRecording = true;
    if (resetBeforeStart) m_pAnimation->Reset();
    // The movie is always the creation size, whatever the window is now.
    if (!m_Recorder.Start(m_ClientArea, 400, 300, "capture.avi")) m_bRecording = false;
    if (!resetBeforeStart) m_pAnimation->Reset();
}

void CPlinkApp::OnCommand(unsigned command) {
    switch (command) {
    case cmd::Help: m_bHelp = !m_bHelp; break;
    case cmd::ChangeObject: m_bCylinder = !m_bCylinder; break;
    case cmd::Wireframe: m_bWireframe = !m_bWireframe; break;
    case cmd::TexRepeatTimes2: m_fTexRepeat *= 2.0f; break;
    case cmd::TexRepeatHalf:
        m_fTexRepeat /= 2.0f;
        // Halving never goes below one repeat: 1.5 becomes 0.75, which is clamped to 1.
        if (m_fTexRepeat < 1.0f) m_fTexRepeat = 1.0f;
        break;
    case cmd::HideDrops: m_bHideDrops = !m_bHideDrops; break;
    case cmd::ShowWetAreas: m_bShowWetAreas = !m_bShowWetAreas; break;
    case cmd::NextTexture:
        // The counter alternates the surface. When it is odd, the picture is loaded with no
        // relief, so its normal map is made from the picture itself; when it is even, the grid is
        // loaded with its relief. The counter advances after the load.
        if (g_NextTexture % 2 == 1)
            LoadSurfaceTextures("zentrax2.tga", nullptr, 7.0);
        else
            LoadSurfaceTextures("grid.tga", "grid_relief.tga", 7.0);
        ++g_NextTexture;
        break;
    case cmd::Record: ToggleRecording(false); break;
    case cmd::NoMoreDrops: m_bNoMoreDrops = !m_bNoMoreDrops; break;
    case cmd::MapSize8:
    case cmd::MapSize16:
    case cmd::MapSize32:
        m_MapSize = command == cmd::MapSize8 ? 8 : command == cmd::MapSize16 ? 16 : 32;
        // Invalidate and then restore, so the objects that depend on the size are rebuilt with the
        // new m_MapSize.
        InvalidateDeviceObjects();
        RestoreDeviceObjects();
        break;
    case cmd::Restart: m_pAnimation->Reset(); break;
    case cmd::Stop: m_bStop = !m_bStop; break;
    case cmd::RainFall: SwitchAnimation<plink::RainFall>(); break;
    case cmd::Shower: SwitchAnimation<plink::Shower>(); break;
    case cmd::Splatch: SwitchAnimation<plink::Splatch>(); break;
    default: break;
    }
}

void CPlinkApp::OnChar(char32_t character) {
    // One step is pi/100 radians, so 200 presses of 'c' or 'v' turn the object a full circle.
    constexpr double Step = std::numbers::pi / 100.0;
    switch (character) {
    case U'o': m_fDistance -= 0.05; break;
    case U'p': m_fDistance += 0.05; break;
    case U'k': m_fDistance -= 0.5; break;
    case U'l': m_fDistance += 0.5; break;
    case U't': m_fMagCoeff -= 0.01f; break;
    case U'y': m_fMagCoeff += 0.01f; break;
    case U'u': m_fViewCoeff -= 0.01f; break;
    case U'i': m_fViewCoeff += 0.01f; break;
    case U'c': m_fRotation -= Step; break;
    case U'v': m_fRotation += Step; break;
    case U'r': ToggleRecording(true); break;
    case U'h': m_bHideText = !m_bHideText; break;
    case U'\'': SaveScreenshot(); break;
    case U'n': m_bNoMoreDrops = !m_bNoMoreDrops; break;
    default:
        // Characters outside ASCII are dropped; the rest go to the animation's own keys.
        if (character < 0x80) m_pAnimation->OnKey(static_cast<char>(character));
        break;
    }
}
