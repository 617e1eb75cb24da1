// The demo application: drops of water running over a relief-mapped surface.
//
// The framework drives it through its hooks; the drop animation reaches the offset maps
// through the DropHost side. The implementation is split by concern:
//   plink_app.cpp       construction, device hooks, camera
//   plink_commands.cpp  menu, accelerators, typed keys, message hook
//   plink_maps.cpp      offset maps, wet-areas target, the animation's requests
//   plink_programs.cpp  the four drawing programs and their parameters
//   plink_render.cpp    the frame: wet-areas pass, surface passes
//   plink_status.cpp    the status text and the key help
//   plink_clip.cpp      an unattended clip (plink --record)
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "capture/avi_recorder.h"
#include "media/clip_progress.h"
#include "capture/client_area.h"
#include "capture/screen_capture.h"
#include "drop_animation.h"
#include "drop_host.h"
#include "framework/application.h"
#include "framework/arcball.h"
#include "framework/font.h"
#include "gfx/device.h"
#include "offset_maps.h"
#include "plink_options.h"
#include "plink_status.h"
#include "plink_vertex.h"
#include "random_source.h"

// Counter of "Next texture": odd shows "zentrax2.tga", even the grid.
extern int g_NextTexture;

// Thrown by a hook that ends the demo (a missing program or surface picture); the program
// entry returns its code (1: it could not start) after the framework has cleaned up.
struct DemoExit {
    int code;
};

class CPlinkApp : public framework::Application, public plink::DropHost {
public:
    CPlinkApp();
    ~CPlinkApp() override;

    // DropHost: what the animations reach through their owner.
    int MapSize() const override { return m_MapSize; }
    void ClearOffsetMaps() override;
    bool PlaceDrop(int layer, double x, double y, double angle, double size, bool force) override;
    bool IsOccupied(int layer, double x, double y) const override;
    bool IsOccupiedAnyLayer(double x, double y) const override;
    void UploadOffsetMaps() override;
    void SetSplash(double x, double y, double radius) override;
    void RequestWetClear() override;

    // Read access for tools and tests.
    const plink::DropAnimation& Animation() const { return *m_pAnimation; }
    const plink::OffsetMaps& Maps() const { return m_Maps; }
    float TexRepeat() const { return m_fTexRepeat; }
    double Distance() const { return m_fDistance; }
    double Rotation() const { return m_fRotation; }
    float MagCoeff() const { return m_fMagCoeff; }
    float ViewCoeff() const { return m_fViewCoeff; }
    const gfx::Matrix& ViewInverse() const { return m_ViewI; }
    bool Recording() const { return m_bRecording; }
    bool Stopped() const { return m_bStop; }
    bool WireframeOn() const { return m_bWireframe; }
    bool CylinderShown() const { return m_bCylinder; }
    bool HideDrops() const { return m_bHideDrops; }
    bool ShowWetAreas() const { return m_bShowWetAreas; }
    bool NoMoreDrops() const { return m_bNoMoreDrops; }
    bool HideText() const { return m_bHideText; }
    bool HelpShown() const { return m_bHelp; }
    bool SplashPending() const { return m_bSplash; }
    bool WetClearPending() const { return m_bClearWet; }
    gfx::Program* VertexProgram() const { return m_VertexProgram; }
    gfx::Texture* ColorTexture() const { return m_pColorTexture; }
    gfx::Texture* NormalTexture() const { return m_pNormalTexture; }
    gfx::Texture* WetAreasTexture() const { return m_pWetAreasTexture; }
    gfx::Texture* OffsetTexture(int layer) const { return m_pOffsetTextures[static_cast<std::size_t>(layer)]; }
    plink::AviRecorder& Recorder() { return m_Recorder; }
    // What the status text shows now and where, laid out for the back buffer's size.
    std::vector<plink::StatusPiece> StatusText() const;

    // plink_clip.cpp. Before Create: every frame of the run is recorded into the clip's
    // file, with its encoder, whole or not at all; progress and errors go to `out`
    // (rewritten in place when it is a terminal). Without a window (options.headless) the
    // frames are drawn by OpenGL off-screen. A failure to record ends the run.
    void RecordClip(const plink::ClipOptions& clip, const framework::RunOptions& options, std::ostream& out,
                    bool terminal);
    // After Run: finishes the clip. True when the file now holds every frame; otherwise it
    // is as it was before, and a line on `out` says so.
    bool FinishClip();

protected:
    gfx::HRESULT ConfirmDevice(const gfx::Caps* caps, gfx::DWORD behavior, gfx::Format adapterFormat,
                               gfx::Format backBufferFormat) override;
    gfx::HRESULT InitDeviceObjects() override;
    gfx::HRESULT RestoreDeviceObjects() override;
    gfx::HRESULT FrameMove() override;
    gfx::HRESULT Render() override;
    gfx::HRESULT InvalidateDeviceObjects() override;
    gfx::HRESULT DeleteDeviceObjects() override;
    gfx::HRESULT FinalCleanup() override;
    gfx::HRESULT MsgProc(SDL_Window* window, const framework::Message& message) override;

private:
    // plink_commands.cpp
    void UpdateMenu();
    void OnCommand(unsigned command);
    void OnChar(char32_t character);
    void ToggleRecording(bool resetBeforeStart);
    template <class Animation>
    void SwitchAnimation();

    // plink_status.cpp
    void RenderStatus();

    // plink_maps.cpp
    void CreateMaps();
    gfx::HRESULT CreateOffsetMap();
    gfx::HRESULT CreateWetAreas();
    void ReleaseOffsetTextures();

    // plink_programs.cpp
    void CreatePrograms();
    void ReleasePrograms();

    // plink_render.cpp
    void LoadDropTextures();
    void LoadSurfaceTextures(const char* picture, const char* relief, double scale);
    void RenderWetAreasPass();
    void RenderWetAreas();
    void WetAreasTimesFactor(gfx::Device& device, gfx::DWORD filter);
    bool RenderSurface();  // false when the scene could not begin
    void DrawObject();
    void GrabFrame();
    void SaveScreenshot();
    [[noreturn]] static void GrabFailed(plink::GrabFailure failure);

    // Declared before the recorder, which writes its errors through it to the end.
    std::unique_ptr<media::ClipProgress> m_pClipProgress;
    std::optional<plink::ClipOptions> m_Clip;
    plink::AviRecorder m_Recorder;
    plink::ScreenCapture m_ScreenCapture;
    plink::ClientAreaSource m_ClientArea;  // what the window shows: the back buffer before present
    bool m_bRecording = false;
    bool m_bHideText = false;
    framework::ArcBall m_Arcball;
    double m_fDistance = -2.5;
    std::unique_ptr<framework::Font> m_pFont;
    double m_fRotation = 0.0;

    gfx::Ref<gfx::VertexBuffer> m_PointVB;
    std::unique_ptr<Quad> m_pQuad;
    std::unique_ptr<Cylinder> m_pCylinder;
    gfx::Matrix m_Proj{1.0f}, m_View{1.0f}, m_ViewI{1.0f};  // stored transposed, as the programs take them

    gfx::Ref<gfx::Texture> m_pDropTexture, m_pSplashTexture, m_pColorTexture, m_pNormalTexture;
    gfx::Ref<gfx::Texture> m_pWetAreasTexture;
    gfx::Ref<gfx::Surface> m_pWetAreasSurface;
    bool m_bClearWet = true;

    bool m_bWireframe = false;
    bool m_bStop = false;
    bool m_bHideDrops = false;
    bool m_bNoMoreDrops = false;
    bool m_bShowWetAreas = false;
    bool m_bHelp = false;
    bool m_bCylinder = false;

    // The drawing programs and the parameters the application sets.
    gfx::Ref<gfx::Program> m_VertexProgram, m_LayerProgram, m_WetProgram, m_SurfaceProgram;
    gfx::ProgramParam m_Proj_, m_View_, m_ViewI_, m_ViewerPos, m_TScale, m_LightPos, m_TexRepeat;
    gfx::ProgramParam m_LayerDropNrms, m_LayerColorMap, m_MagCoeff, m_ViewCoeff;
    gfx::ProgramParam m_WetDropNrms;
    gfx::ProgramParam m_SurfaceColorMap, m_NrmsMap, m_WetAreas;

    int m_MapSize = 32;
    plink::OffsetMaps m_Maps;
    std::array<gfx::Ref<gfx::Texture>, plink::LayerCount> m_pOffsetTextures;

    float m_fTexRepeat = 1.0f;
    float m_fViewCoeff = 0.03f;
    float m_fMagCoeff = 0.1f;

    bool m_bSplash = false;
    double m_SplashX = 0, m_SplashY = 0, m_SplashRadius = 0;

    plink::DefaultRandomSource m_Random;
    std::unique_ptr<plink::DropAnimation> m_pAnimation;
};
