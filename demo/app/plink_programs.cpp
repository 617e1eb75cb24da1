// The four drawing programs (GLSL files in the working directory) and their parameters;
// how the drop programs take the offset-map layers.
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "plink_data.h"
#include "framework/message_box.h"
#include "plink_app.h"
#include "plink_layer_programs.h"

namespace {

// Minification and magnification are linear. The mip filter defaults to linear, and maps with a
// single level pass TEXF_NONE.
void LinearFilters(gfx::Device& device, gfx::ProgramParam p, gfx::DWORD mipFilter = gfx::TEXF_LINEAR) {
    device.SetProgramSamplerState(p, gfx::SAMP_MINFILTER, gfx::TEXF_LINEAR);
    device.SetProgramSamplerState(p, gfx::SAMP_MAGFILTER, gfx::TEXF_LINEAR);
    device.SetProgramSamplerState(p, gfx::SAMP_MIPFILTER, mipFilter);
}

// A program from a file; null when it cannot be read, compiled or loaded.
gfx::Ref<gfx::Program> Load(gfx::Device& device, const char* file, gfx::ProgramKind kind) {
    gfx::Ref<gfx::Program> program;
    // The name goes through DataFile, so installed copies are found. On failure an empty Ref is
    // returned, which callers test.
    if (gfx::Failed(device.CreateProgramFromFile(plink::DataFile(file).c_str(), kind, &program))) return {};
    return program;
}

}  // namespace

// The vertex and layer programs are required: if either fails, a box is shown and DemoExit{1} is
// thrown. The wet-areas and surface programs are optional and stay null, and the render code
// checks them before use. Parameter handles are looked up once here.
void CPlinkApp::CreatePrograms() {
    gfx::Device& device = *m_pd3dDevice;

    m_VertexProgram = Load(device, "vp_plink.glsl", gfx::ProgramKind::Vertex);
    if (!m_VertexProgram) {
        framework::MessageBox("Vertex program compile error\nDoes your hardware support vs 1.1 ?", "VP Error");
        throw DemoExit{1};
    }
    m_Proj_ = m_VertexProgram->GetParameter("Proj");
    m_View_ = m_VertexProgram->GetParameter("View");
    m_ViewI_ = m_VertexProgram->GetParameter("ViewI");
    m_ViewerPos = m_VertexProgram->GetParameter("ViewerPos");
    m_TScale = m_VertexProgram->GetParameter("TScale");
    m_LightPos = m_VertexProgram->GetParameter("LightPos");
    m_TexRepeat = m_VertexProgram->GetParameter("TexRepeat");
    // TScale is set only here, from the map size and tile at creation.
    device.SetProgramFloat(m_TScale, static_cast<float>(m_MapSize / m_Maps.Tile()));
    device.SetProgramFloat4(m_LightPos, 0.0f, 0.0f, 0.0f, 1.0f);

    m_LayerProgram = Load(device, "fp_plink_layer.glsl", gfx::ProgramKind::Fragment);
    if (!m_LayerProgram) {
        framework::MessageBox("Fragment program compile error\nDoes your hardware support ps 2.X ?", "FP Error");
        throw DemoExit{1};
    }
    m_LayerDropNrms = m_LayerProgram->GetParameter("DropNrms");
    m_LayerColorMap = m_LayerProgram->GetParameter("ColorMap");
    m_MagCoeff = m_LayerProgram->GetParameter("MagCoeff");
    m_ViewCoeff = m_LayerProgram->GetParameter("ViewCoeff");
    LinearFilters(device, m_LayerColorMap);
    LinearFilters(device, m_LayerDropNrms);
    // The surface's maps, when the layer program draws the surface too: as the surface program has them.
    LinearFilters(device, m_LayerProgram->GetParameter("NrmsMap"));
    // The wet-areas target has a single level, so no mip filtering.
    LinearFilters(device, m_LayerProgram->GetParameter("WetAreas"), gfx::TEXF_NONE);
    // The heading table is uploaded once, at creation.
    plink::SetHeadings(device, *m_LayerProgram);

    m_WetProgram = Load(device, "fp_plink_wet_areas.glsl", gfx::ProgramKind::Fragment);
    if (m_WetProgram) {
        m_WetDropNrms = m_WetProgram->GetParameter("DropNrms");
        plink::SetHeadings(device, *m_WetProgram);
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
        // Unbinding before the Resets means no program stays held by the device.
        m_pd3dDevice->SetVertexProgram(nullptr);
        m_pd3dDevice->SetFragmentProgram(nullptr);
    }
    m_VertexProgram.Reset();
    m_LayerProgram.Reset();
    m_WetProgram.Reset();
    m_SurfaceProgram.Reset();
    // The handles are cleared with the programs, so none outlive what they came from.
    m_Proj_ = m_View_ = m_ViewI_ = m_ViewerPos = m_TScale = m_LightPos = m_TexRepeat = {};
    m_LayerDropNrms = m_LayerColorMap = m_MagCoeff = m_ViewCoeff = {};
    m_WetDropNrms = {};
    m_SurfaceColorMap = m_NrmsMap = m_WetAreas = {};
}

namespace plink {
namespace {

// Layer 2 asks for the parameter named OffsetMap2.
gfx::ProgramParam LayerMap(gfx::Program& program, int layer) {
    return program.GetParameter(("OffsetMap" + std::to_string(layer)).c_str());
}

}  // namespace

// A program that declares OffsetMap0 counts as one-pass; one with only OffsetMap is drawn per
// layer.
bool ReadsAllLayers(gfx::Program& program) { return LayerMap(program, 0).Valid(); }

bool AnyDrops(const OffsetMaps& maps) {
    // Maps that were never created count as holding no drops.
    if (maps.Empty()) return false;
    for (int i = 0; i < LayerCount; ++i)
        if (maps.DropCount(i) != 0) return true;
    return false;
}

void SetSurfaceMaps(gfx::Device& device, gfx::Program& program, gfx::Texture* color, gfx::Texture* normals,
                    gfx::Texture* wetAreas) {
    device.SetProgramTexture(program.GetParameter("ColorMap"), color);
    device.SetProgramTexture(program.GetParameter("NrmsMap"), normals);
    device.SetProgramTexture(program.GetParameter("WetAreas"), wetAreas);
}

void DrawLayers(gfx::Device& device, gfx::Program& program, const OffsetMaps& maps, const OffsetTextures& textures,
                const std::function<void()>& draw) {
    // With no drops nothing is drawn at all, so the surface must be drawn by the caller.
    if (!AnyDrops(maps)) return;
    if (ReadsAllLayers(program)) {
        // Empty layers are bound too: their cleared texels decode to no drop.
        for (int i = 0; i < LayerCount; ++i)
            device.SetProgramTexture(LayerMap(program, i), textures[static_cast<std::size_t>(i)]);
        draw();
        return;
    }
    // In the per-layer form, drops in layers 0 and 2 of four give two calls of draw, each with
    // that layer's texture bound.
    const gfx::ProgramParam map = program.GetParameter("OffsetMap");
    for (int i = 0; i < LayerCount; ++i) {
        if (maps.DropCount(i) == 0) continue;
        device.SetProgramTexture(map, textures[static_cast<std::size_t>(i)]);
        draw();
    }
}

void SetHeadings(gfx::Device& device, gfx::Program& program) {
    const gfx::ProgramParam table = program.GetParameter("Heading");
    if (!table.Valid()) return;
    std::vector<float> headings;
    headings.reserve(2 * 256);
    for (int angle = 0; angle < 256; ++angle) {
        // Angle byte 0 gives theta pi and (-1, 0); byte 64 gives pi/2 and (0, 1); byte 128 gives 0
        // and (1, 0).
        const double theta = std::numbers::pi - angle * (2.0 * std::numbers::pi / 256.0);
        headings.push_back(static_cast<float>(std::cos(theta)));
        headings.push_back(static_cast<float>(std::sin(theta)));
    }
    // 512 floats: one (cos, sin) pair per angle byte, in byte order.
    device.SetProgramFloats(table, headings);
}

}  // namespace plink
