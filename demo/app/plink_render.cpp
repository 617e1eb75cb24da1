// One frame of the demo: the animation step, the wet-areas pass, the surface passes (the
// status text is plink_status.cpp's); and the textures those passes draw with.

#include "plink_data.h"
#include "framework/message_box.h"
#include "plink_app.h"
#include "plink_layer_programs.h"
#include "texture/lib_texture.h"
#include "logging/log.h"

using gfx::HRESULT;

namespace {

// The drop picture's red channel is the drop mask.
class AlphaFromRed : public AlphaFunctor {
public:
    // Alpha takes the red value; green and blue are ignored.
    unsigned char operator()(unsigned char red, unsigned char, unsigned char) const override { return red; }
};

// Errors are shown in a message box, and the caller carries on.
void Error(const std::string& text) { framework::MessageBox(text, "Error"); }

// Fade: every pixel of the target becomes its previous value times the fade factor. The
// blend multiplies what is there, so the target is never read as a texture while it is
// drawn into (which would cost a copy of it); a factor of white changes nothing.
void FadeWetAreas(gfx::Device& device, const Quad* quad, gfx::DWORD factor) {
    // The mask ignores the alpha byte, so 0xFFFFFFFF and 0x00FFFFFF both skip the draw, while
    // 0xFFF0F0F0 darkens. Without a quad nothing is faded.
    if (!quad || (factor & 0x00FFFFFF) == 0x00FFFFFF) return;
    device.SetTexture(0, nullptr);
    device.SetTextureStageState(0, gfx::TSS_COLOROP, gfx::TOP_SELECTARG1);
    device.SetTextureStageState(0, gfx::TSS_COLORARG1, gfx::TA_TFACTOR);
    device.SetTextureStageState(0, gfx::TSS_ALPHAOP, gfx::TOP_DISABLE);
    device.SetRenderState(gfx::RS_ALPHABLENDENABLE, 1);
    device.SetRenderState(gfx::RS_SRCBLEND, gfx::BLEND_ZERO);
    // Result is target × factor. A factor channel of 0xF0 turns 0x80 into about 0x78, so repeated
    // frames dim toward black.
    device.SetRenderState(gfx::RS_DESTBLEND, gfx::BLEND_SRCCOLOR);
    quad->Draw(device);
    // Blending is switched off, so later draws in the pass replace what they cover.
    device.SetRenderState(gfx::RS_ALPHABLENDENABLE, 0);
}

}  // namespace

void CPlinkApp::LoadDropTextures() {
    try {
        std::unique_ptr<Texture> image = LoadTexture(plink::DataFile("drop.tga"));
        // The mask is put in alpha before the normal map is made, with scale 30. The CPU image is
        // released once uploaded.
        image->MakeAlpha(AlphaFromRed());
        image->MakeNormalMap(30.0);
        m_pDropTexture = CreateD3DTexture(*m_pd3dDevice, *image);
        image.reset();
        // If the drop loads but the splash does not, the drop texture is kept. The error names the
        // first missing file, and unlike the surface textures this failure is not fatal.
        m_pSplashTexture = LoadD3DTexture(*m_pd3dDevice, plink::DataFile("splash.tga"));
    } catch (const CException& e) {
        std::string looked = plink::LookedIn("drop.tga");
        if (looked.empty()) looked = plink::LookedIn("splash.tga");
        Error(e.Message() + looked);
    }
}

void CPlinkApp::LoadSurfaceTextures(const char* picture, const char* relief, double scale) {
    try {
        std::unique_ptr<Texture> image = LoadTexture(plink::DataFile(picture));
        m_pColorTexture.Reset();
        m_pColorTexture = CreateD3DTexture(*m_pd3dDevice, *image);
        // Without a relief, the normal map is made from the picture itself.
        if (relief) image = LoadTexture(plink::DataFile(relief));
        image->MakeNormalMap(scale);
        m_pNormalTexture.Reset();
        m_pNormalTexture = CreateD3DTexture(*m_pd3dDevice, *image);
    } catch (const CException& e) {
        // Where it looked, for the first of the two that is missing.
        std::string looked = plink::LookedIn(picture);
        if (looked.empty() && relief) looked = plink::LookedIn(relief);
        Error(e.Message() + looked);
        // The surface textures are required, so the run ends here.
        throw DemoExit{1};
    }
}

// When stopped, the animation and the wet-areas pass are skipped, but the surface is still drawn.
// Status text is never drawn while recording, so it stays out of the clip. The frame is grabbed
// after EndScene, from what this frame drew.
HRESULT CPlinkApp::Render() {
    gfx::Device& device = *m_pd3dDevice;
    if (!m_bStop) {
        m_pAnimation->Step();
        RenderWetAreasPass();
    }
    // Nothing more is drawn in a frame whose scene could not begin.
    if (!RenderSurface()) return gfx::S_OK;
    if (!m_bRecording && !m_bHideText) RenderStatus();
    device.EndScene();
    if (m_bRecording) GrabFrame();
    return gfx::S_OK;
}

// The wet-areas pass draws into the wet-areas target and gives the back buffer back.
void CPlinkApp::RenderWetAreasPass() {
    gfx::Device& device = *m_pd3dDevice;
    gfx::Ref<gfx::Surface> pBackBuffer;
    if (gfx::Failed(device.GetRenderTarget(0, &pBackBuffer))) Error("m_pd3dDevice->GetRenderTarget(0,&pBackBuffer)");
    if (gfx::Failed(device.SetRenderTarget(0, m_pWetAreasSurface)))
        Error("m_pd3dDevice->SetRenderTarget(0,m_pWetAreasSurface)");
    RenderWetAreas();
    if (gfx::Failed(device.SetRenderTarget(0, pBackBuffer))) Error("m_pd3dDevice->SetRenderTarget(0,pBackBuffer)");
    // Errors along the way are reported but do not stop the pass. Reset returning anything but
    // zero is reported as an error.
    if (pBackBuffer.Reset() != 0) Error("pBackBuffer->Release()");
}

// Stage 0 shows the wet-areas image times the texture factor (the fade factor), read with
// `filter` (the view of it magnifies: linear).
void CPlinkApp::WetAreasTimesFactor(gfx::Device& device, gfx::DWORD filter) {
    // The texture factor is the one the wet-areas pass last set, so the view is dimmed by the fade
    // factor.
    device.SetTexture(0, m_pWetAreasTexture);
    device.SetSamplerState(0, gfx::SAMP_MINFILTER, filter);
    device.SetSamplerState(0, gfx::SAMP_MAGFILTER, filter);
    device.SetTextureStageState(0, gfx::TSS_COLOROP, gfx::TOP_MODULATE);
    device.SetTextureStageState(0, gfx::TSS_COLORARG1, gfx::TA_TEXTURE);
    device.SetTextureStageState(0, gfx::TSS_COLORARG2, gfx::TA_TFACTOR);
    device.SetTextureStageState(0, gfx::TSS_ALPHAOP, gfx::TOP_DISABLE);
    device.SetTextureStageState(0, gfx::TSS_TEXCOORDINDEX, 0);
}

void CPlinkApp::RenderWetAreas() {
    gfx::Device& device = *m_pd3dDevice;
    // Without a clear the target keeps its previous image, which the fade darkens each frame; this
    // is how wet areas linger.
    if (m_bClearWet) {
        device.Clear(gfx::CLEAR_TARGET | gfx::CLEAR_ZBUFFER, 0x00000000, 1.0f, 0);
        m_bClearWet = false;
    }

    // Top and bottom swapped: texture v = 0 lands on the top row of the target.
    const gfx::Matrix ortho = gfx::MatrixOrthoOffCenterLH(-1, 1, 1, -1, -1, 1);
    const gfx::Matrix identity = gfx::MatrixIdentity();
    device.SetTransform(gfx::TS_PROJECTION, &ortho);
    // The program takes the transposed matrix, while the fixed pipeline takes it as it is.
    device.SetProgramMatrix(m_Proj_, gfx::MatrixTranspose(ortho));
    device.SetProgramMatrix(m_View_, identity);
    device.SetProgramMatrix(m_ViewI_, identity);
    device.SetTransform(gfx::TS_VIEW, &identity);
    device.SetTransform(gfx::TS_WORLD, &identity);
    // A repeat of 1 maps the offset maps exactly once across the target.
    device.SetProgramFloat(m_TexRepeat, 1.0f);

    device.SetRenderState(gfx::RS_FILLMODE, gfx::FILL_SOLID);
    device.SetRenderState(gfx::RS_CULLMODE, gfx::CULL_NONE);
    // With depth testing off, the fade quad, the splash and the drops all land whatever the depth;
    // it is turned back on after the pass.
    device.SetRenderState(gfx::RS_ZENABLE, 0);
    device.SetRenderState(gfx::RS_TEXTUREFACTOR, m_pAnimation->FadeFactor());

    // If BeginScene fails, nothing is drawn and m_bSplash stays set, so the splash waits for a
    // later pass, though any requested clear has already been done.
    if (gfx::Succeeded(device.BeginScene())) {
        device.SetVertexProgram(nullptr);
        device.SetFragmentProgram(nullptr);
        FadeWetAreas(device, m_pQuad.get(), m_pAnimation->FadeFactor());

        if (m_bSplash) {
            m_bSplash = false;
            PLINKVERTEX* pPlot = nullptr;
            if (!m_PointVB ||
                gfx::Failed(m_PointVB->Lock(0, sizeof(PLINKVERTEX), reinterpret_cast<void**>(&pPlot), 0))) {
                Error("m_PointVB->Lock(0,sizeof(PLINKVERTEX),(void**)&pPlot,0)");
            } else {
                *pPlot = PLINKVERTEX{};
                // Splash coordinates from 0 to 1 become -1 to 1: x 0.25 gives -0.5.
                pPlot->x = static_cast<float>(2.0 * m_SplashX - 1.0);
                pPlot->y = static_cast<float>(2.0 * m_SplashY - 1.0);
                m_PointVB->Unlock();
                // A radius of 0.05 on a 16 × 16 map gives 0.05 × 400 × 32 / 16 = 40.
                const auto size = static_cast<float>(m_SplashRadius * 400.0 * 32.0 / m_MapSize);
                device.SetRenderState(gfx::RS_POINTSIZE, gfx::FloatBits(size));
                device.SetRenderState(gfx::RS_ALPHABLENDENABLE, 1);
                device.SetRenderState(gfx::RS_SRCBLEND, gfx::BLEND_ONE);
                // Additive blending, so a splash adds to the wet image already there.
                device.SetRenderState(gfx::RS_DESTBLEND, gfx::BLEND_ONE);
                device.SetRenderState(gfx::RS_POINTSPRITEENABLE, 1);
                device.SetTexture(0, m_pSplashTexture);
                device.SetTextureStageState(0, gfx::TSS_COLOROP, gfx::TOP_SELECTARG1);
                device.SetTextureStageState(0, gfx::TSS_COLORARG1, gfx::TA_TEXTURE);
                device.SetTextureStageState(0, gfx::TSS_ALPHAOP, gfx::TOP_DISABLE);
                device.SetStreamSource(0, m_PointVB, 0, sizeof(PLINKVERTEX));
                device.SetFVF(PLINK_FVF);
                device.DrawPrimitive(gfx::PT_POINTLIST, 0, 1);
                device.SetRenderState(gfx::RS_ALPHABLENDENABLE, 0);
            }
        }

        // The drops replace what is under them: no blending.
        if (m_WetProgram && m_pQuad) {
            device.SetTexture(0, nullptr);
            device.SetVertexProgram(m_VertexProgram);
            device.SetFragmentProgram(m_WetProgram);
            device.SetProgramTexture(m_WetDropNrms, m_pDropTexture);
            plink::DrawLayers(device, *m_WetProgram, m_Maps, m_pOffsetTextures, [&] { m_pQuad->Draw(device); });
        }
        device.EndScene();
    }
    device.SetRenderState(gfx::RS_ZENABLE, 1);
}

void CPlinkApp::DrawObject() {
    if (m_bCylinder) {
        if (m_pCylinder) m_pCylinder->Draw(*m_pd3dDevice);
    } else if (m_pQuad) {
        m_pQuad->Draw(*m_pd3dDevice);
    }
}

// The target is cleared before BeginScene. The result is false only when BeginScene fails, and
// then the caller skips EndScene. Three modes follow: wireframe, the wet-areas image, or the
// textured surface with drops.
bool CPlinkApp::RenderSurface() {
    gfx::Device& device = *m_pd3dDevice;
    device.SetProgramMatrix(m_Proj_, m_Proj);
    device.SetProgramMatrix(m_View_, m_View);
    device.SetProgramMatrix(m_ViewI_, m_ViewI);
    device.Clear(gfx::CLEAR_TARGET | gfx::CLEAR_ZBUFFER, 0x000000FF, 1.0f, 0);
    device.SetProgramFloat(m_TexRepeat, m_fTexRepeat);
    device.SetRenderState(gfx::RS_FILLMODE, gfx::FILL_SOLID);
    device.SetVertexProgram(m_VertexProgram);
    if (gfx::Failed(device.BeginScene())) return false;

    if (m_bWireframe) {
        device.SetFragmentProgram(nullptr);
        device.SetTextureStageState(0, gfx::TSS_COLOROP, gfx::TOP_DISABLE);
        device.SetRenderState(gfx::RS_FILLMODE, gfx::FILL_WIREFRAME);
        DrawObject();
    } else if (m_bShowWetAreas) {
        device.SetFragmentProgram(nullptr);
        WetAreasTimesFactor(device, gfx::TEXF_LINEAR);
        DrawObject();
    } else {
        const bool drops = !m_bHideDrops && plink::AnyDrops(m_Maps);
        const auto setDropParameters = [&] {
            device.SetProgramTexture(m_LayerColorMap, m_pColorTexture);
            device.SetProgramTexture(m_LayerDropNrms, m_pDropTexture);
            device.SetProgramFloat(m_MagCoeff, m_fMagCoeff);
            device.SetProgramFloat(m_ViewCoeff, m_fViewCoeff);
        };
        // One pass when the layer program reads every layer. Otherwise the surface program draws
        // first and each layer is blended over it; without a surface program, only the drops are
        // drawn over the clear colour.
        if (drops && plink::ReadsAllLayers(*m_LayerProgram)) {
            // The surface and every layer's drops, in one pass.
            device.SetFragmentProgram(m_LayerProgram);
            plink::SetSurfaceMaps(device, *m_LayerProgram, m_pColorTexture, m_pNormalTexture, m_pWetAreasTexture);
            setDropParameters();
            plink::DrawLayers(device, *m_LayerProgram, m_Maps, m_pOffsetTextures, [this] { DrawObject(); });
        } else {
            if (m_SurfaceProgram) {
                device.SetFragmentProgram(m_SurfaceProgram);
                plink::SetSurfaceMaps(device, *m_SurfaceProgram, m_pColorTexture, m_pNormalTexture, m_pWetAreasTexture);
                DrawObject();
            }
            if (drops) {
                // A layer at a time, each blended over the picture with its drop's cover.
                device.SetRenderState(gfx::RS_ALPHABLENDENABLE, 1);
                device.SetRenderState(gfx::RS_SRCBLEND, gfx::BLEND_SRCALPHA);
                device.SetRenderState(gfx::RS_DESTBLEND, gfx::BLEND_INVSRCALPHA);
                device.SetFragmentProgram(m_LayerProgram);
                setDropParameters();
                plink::DrawLayers(device, *m_LayerProgram, m_Maps, m_pOffsetTextures, [this] { DrawObject(); });
                device.SetRenderState(gfx::RS_ALPHABLENDENABLE, 0);
            }
        }
    }
    return true;
}

// Logs the failure and ends the run with GrabFailureExitCode.
void CPlinkApp::GrabFailed(plink::GrabFailure failure) {
    logging::Verbatim(logging::Level::error, logging::Stream::err, plink::GrabFailureMessage(failure));
    throw DemoExit{plink::GrabFailureExitCode};
}

void CPlinkApp::GrabFrame() {
    // AddFrame returning false with no failure recorded is not an error; the frame is simply not
    // added.
    if (!m_Recorder.AddFrame() && m_Recorder.LastGrabFailure() != plink::GrabFailure::None)
        GrabFailed(m_Recorder.LastGrabFailure());
}

void CPlinkApp::SaveScreenshot() {
    // The screenshot has the back buffer's size.
    const auto result = m_ScreenCapture.SaveBitmap(m_ClientArea, static_cast<int>(m_d3dsdBackBuffer.width),
                                                   static_cast<int>(m_d3dsdBackBuffer.height));
    if (result.grabFailure != plink::GrabFailure::None) GrabFailed(result.grabFailure);
}
