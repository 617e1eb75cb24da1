/*
 * Sets up the demo and answers the framework's device hooks. The constructor wires the recorder,
 * animation, menu and accelerators. ConfirmDevice filters devices, and InitDeviceObjects and
 * RestoreDeviceObjects make the font, textures, maps, programs, meshes and render state. FrameMove
 * turns the arcball and the z rotation into view matrices each frame. InvalidateDeviceObjects
 * releases what RestoreDeviceObjects made, DeleteDeviceObjects frees the maps and wet-areas
 * objects, and FinalCleanup drops the font.
 */
#include "plink_app.h"

#include <numbers>

#include "capture/back_buffer_source.h"
#include "framework/message_box.h"
#include "plink_codec_chooser.h"
#include "plink_menu.h"
#include "shower.h"

using gfx::HRESULT;

int g_NextTexture = 1;

CPlinkApp::CPlinkApp() {
    // Evaluated on each capture, so it reads whichever device is current at that moment; it
    // dereferences m_pd3dDevice, so it needs a device to exist.
    m_ClientArea = [this](int width, int height) { return plink::BackBufferSource(*m_pd3dDevice)(width, height); };
    m_strWindowTitle = "Rivanel demo application - Zentrax2";
    m_bUseDepthBuffer = true;
    m_pFont = std::make_unique<framework::Font>("Arial", 12, framework::FONT_BOLD);
    // The animation holds references to this host and to m_Random, which is declared before
    // m_pAnimation and so is destroyed after it.
    m_pAnimation = std::make_unique<plink::Shower>(*this, m_Random);
    // The interactive default; RecordClip replaces it with a chooser that takes only the encoder
    // named for the clip.
    m_Recorder.SetCodecChooser(std::make_unique<DialogCodecChooser>(*this));
    // A cancelled encoder choice or a failed movie ends the recording: the check mark and
    // the status text show that nothing is being recorded.
    m_Recorder.SetFailureHandler([this] {
        m_bRecording = false;
        UpdateMenu();
    });
    SetMenu(PlinkMenu());
    SetAccelerators(PlinkAccelerators());
}

CPlinkApp::~CPlinkApp() = default;

HRESULT CPlinkApp::ConfirmDevice(const gfx::Caps* caps, gfx::DWORD behavior, gfx::Format, gfx::Format) {
    // The layer passes blend over the surface after the fragment program.
    if (!caps->PostPixelShaderBlending) return gfx::E_FAIL;
    // Software vertex processing skips the shader version check; hardware or mixed processing
    // needs at least version 1.1.
    const bool hardwareVertices =
        behavior & (framework::BEHAVIOR_HARDWARE_VERTEXPROCESSING | framework::BEHAVIOR_MIXED_VERTEXPROCESSING);
    if (hardwareVertices && caps->VertexShaderVersion < gfx::ShaderVersion(1, 1)) return gfx::E_FAIL;
    return gfx::S_OK;
}

HRESULT CPlinkApp::InitDeviceObjects() {
    m_pFont->InitDeviceObjects(m_pd3dDevice);
    UpdateMenu();
    return gfx::S_OK;
}

HRESULT CPlinkApp::RestoreDeviceObjects() {
    gfx::Device& device = *m_pd3dDevice;
    m_pFont->RestoreDeviceObjects();
    // Sized to the back buffer again on every restore.
    m_Arcball.SetWindow(static_cast<int>(m_d3dsdBackBuffer.width), static_cast<int>(m_d3dsdBackBuffer.height), 2.0f);
    m_Arcball.SetTranslationRadius(10.0f);

    LoadDropTextures();
    LoadSurfaceTextures("grid.tga", "grid_relief.tga", 7.0);
    CreateMaps();
    CreatePrograms();

    m_pQuad = std::make_unique<Quad>();
    m_pQuad->Create(device);
    m_pCylinder = std::make_unique<Cylinder>();
    m_pCylinder->Create(device);

    // On failure the font, textures, maps, programs and meshes already exist;
    // InvalidateDeviceObjects releases them.
    if (gfx::Failed(device.CreateVertexBuffer(sizeof(PLINKVERTEX), 0, PLINK_FVF, gfx::POOL_DEFAULT, &m_PointVB)))
        return gfx::E_FAIL;

    device.SetRenderState(gfx::RS_DITHERENABLE, 0);
    device.SetRenderState(gfx::RS_SPECULARENABLE, 0);
    device.SetRenderState(gfx::RS_ZENABLE, 1);
    device.SetRenderState(gfx::RS_AMBIENT, 0x00444444);
    device.SetRenderState(gfx::RS_LIGHTING, 0);

    const float aspect = static_cast<float>(m_d3dsdBackBuffer.width) / static_cast<float>(m_d3dsdBackBuffer.height);
    // The field of view is pi/4 with planes at 0.01 and 10; the default eye distance of 2.5 lies
    // well inside that range.
    m_Proj = gfx::MatrixTranspose(gfx::MatrixPerspectiveFovLH(std::numbers::pi_v<float> / 4, aspect, 0.01f, 10.0f));
    // Identity until the first FrameMove sets the real view.
    m_View = gfx::MatrixIdentity();
    m_ViewI = gfx::MatrixIdentity();

    UpdateMenu();
    return gfx::S_OK;
}

HRESULT CPlinkApp::FrameMove() {
    // m_fDistance defaults to -2.5, so the eye starts at z = +2.5 before the arcball rotates it
    // and then moves it.
    gfx::Vec3 eye(0.0f, 0.0f, static_cast<float>(-m_fDistance));
    eye = gfx::Vec3TransformCoord(eye, m_Arcball.GetRotationMatrix());
    eye = gfx::Vec3TransformCoord(eye, m_Arcball.GetTranslationMatrix());
    gfx::Matrix view = gfx::MatrixLookAtLH(eye, gfx::Vec3(0.0f), gfx::Vec3(0.0f, 1.0f, 0.0f));
    // Scene points are first turned about the z axis, then viewed.
    view = gfx::MatrixMultiply(gfx::MatrixRotationZ(static_cast<float>(m_fRotation)), view);
    // The inverse is taken after the turn about z, so it undoes both the turn and the view.
    m_ViewI = gfx::MatrixTranspose(gfx::MatrixInverse(view));
    m_View = gfx::MatrixTranspose(view);
    return gfx::S_OK;
}

HRESULT CPlinkApp::InvalidateDeviceObjects() {
    m_pFont->InvalidateDeviceObjects();
    ReleaseOffsetTextures();
    m_pColorTexture.Reset();
    m_pDropTexture.Reset();
    m_pNormalTexture.Reset();
    m_PointVB.Reset();
    m_pWetAreasSurface.Reset();
    m_pWetAreasTexture.Reset();
    m_pSplashTexture.Reset();
    m_pQuad.reset();
    m_pCylinder.reset();
    ReleasePrograms();
    return gfx::S_OK;
}

HRESULT CPlinkApp::DeleteDeviceObjects() {
    m_pFont->DeleteDeviceObjects();
    ReleaseOffsetTextures();
    m_Maps.Free();
    m_pWetAreasTexture.Reset();
    m_pWetAreasSurface.Reset();
    return gfx::S_OK;
}

HRESULT CPlinkApp::FinalCleanup() {
    // The font lives from construction until here, through every invalidate and delete.
    m_pFont.reset();
    return gfx::S_OK;
}
