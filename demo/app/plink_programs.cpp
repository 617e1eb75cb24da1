// The four drawing programs (GLSL files in the working directory) and their parameters.
#include "framework/message_box.h"
#include "plink_app.h"

namespace {

void LinearFilters(gfx::Device& device, gfx::ProgramParam p, gfx::DWORD mipFilter = gfx::TEXF_LINEAR) {
    device.SetProgramSamplerState(p, gfx::SAMP_MINFILTER, gfx::TEXF_LINEAR);
    device.SetProgramSamplerState(p, gfx::SAMP_MAGFILTER, gfx::TEXF_LINEAR);
    device.SetProgramSamplerState(p, gfx::SAMP_MIPFILTER, mipFilter);
}

// A program from a file; null when it cannot be read, compiled or loaded.
gfx::Ref<gfx::Program> Load(gfx::Device& device, const char* file, gfx::ProgramKind kind) {
    gfx::Ref<gfx::Program> program;
    if (gfx::Failed(device.CreateProgramFromFile(file, kind, &program))) return {};
    return program;
}

}  // namespace

void CPlinkApp::CreatePrograms() {
    gfx::Device& device = *m_pd3dDevice;

    m_VertexProgram = Load(device, "vp_plink.glsl", gfx::ProgramKind::Vertex);
    if (!m_VertexProgram) {
        framework::MessageBox("Vertex program compile error\nDoes your hardware support vs 1.1 ?", "VP Error");
        throw DemoExit{-1};
    }
    m_Proj_ = m_VertexProgram->GetParameter("Proj");
    m_View_ = m_VertexProgram->GetParameter("View");
    m_ViewI_ = m_VertexProgram->GetParameter("ViewI");
    m_ViewerPos = m_VertexProgram->GetParameter("ViewerPos");
    m_TScale = m_VertexProgram->GetParameter("TScale");
    m_LightPos = m_VertexProgram->GetParameter("LightPos");
    m_TexRepeat = m_VertexProgram->GetParameter("TexRepeat");
    device.SetProgramFloat(m_TScale, static_cast<float>(m_MapSize / m_Maps.Tile()));
    device.SetProgramFloat4(m_LightPos, 0.0f, 0.0f, 0.0f, 1.0f);

    m_LayerProgram = Load(device, "fp_plink_layer.glsl", gfx::ProgramKind::Fragment);
    if (!m_LayerProgram) {
        framework::MessageBox("Fragment program compile error\nDoes your hardware support ps 2.X ?", "FP Error");
        throw DemoExit{-1};
    }
    m_LayerOffsetMap = m_LayerProgram->GetParameter("OffsetMap");
    m_LayerDropNrms = m_LayerProgram->GetParameter("DropNrms");
    m_LayerColorMap = m_LayerProgram->GetParameter("ColorMap");
    m_MagCoeff = m_LayerProgram->GetParameter("MagCoeff");
    m_ViewCoeff = m_LayerProgram->GetParameter("ViewCoeff");
    LinearFilters(device, m_LayerColorMap);
    LinearFilters(device, m_LayerDropNrms);

    m_WetProgram = Load(device, "fp_plink_wet_areas.glsl", gfx::ProgramKind::Fragment);
    if (m_WetProgram) {
        m_WetOffsetMap = m_WetProgram->GetParameter("OffsetMap");
        m_WetDropNrms = m_WetProgram->GetParameter("DropNrms");
    } else {
        framework::MessageBox("Fragment program compile error (wet areas)", "FP Error");
    }

    m_SurfaceProgram = Load(device, "fp_plink_surface.glsl", gfx::ProgramKind::Fragment);
    if (m_SurfaceProgram) {
        m_SurfaceColorMap = m_SurfaceProgram->GetParameter("ColorMap");
        m_NrmsMap = m_SurfaceProgram->GetParameter("NrmsMap");
        m_WetAreas = m_SurfaceProgram->GetParameter("WetAreas");
        // The surface is seen larger than its pictures on all but the smallest windows.
        LinearFilters(device, m_SurfaceColorMap);
        LinearFilters(device, m_NrmsMap);
        // The program smooths the wet-areas image itself, with taps of its full-size level:
        // no level of detail to work out for each.
        LinearFilters(device, m_WetAreas, gfx::TEXF_NONE);
    } else {
        framework::MessageBox("Fragment program compile error (surface)", "FP Error");
    }
}

void CPlinkApp::ReleasePrograms() {
    // Unbind first: the device holds what is bound.
    if (m_pd3dDevice) {
        m_pd3dDevice->SetVertexProgram(nullptr);
        m_pd3dDevice->SetFragmentProgram(nullptr);
    }
    m_VertexProgram.Reset();
    m_LayerProgram.Reset();
    m_WetProgram.Reset();
    m_SurfaceProgram.Reset();
    m_Proj_ = m_View_ = m_ViewI_ = m_ViewerPos = m_TScale = m_LightPos = m_TexRepeat = {};
    m_LayerOffsetMap = m_LayerDropNrms = m_LayerColorMap = m_MagCoeff = m_ViewCoeff = {};
    m_WetOffsetMap = m_WetDropNrms = {};
    m_SurfaceColorMap = m_NrmsMap = m_WetAreas = {};
}
