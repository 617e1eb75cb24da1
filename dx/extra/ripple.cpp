/*
 * Draws a grid of 2D positions through a vertex program read from a file, textured with the
 * picture the host passes in. init makes the vertex declaration and the program for a device.
 * restore makes the grid's buffers and sets the render states. compose feeds the program the
 * combined world, view and projection matrix and the host time each frame. render draws only when
 * all four resources belong to the front device; a step that fails leaves its member empty, so
 * drawing is skipped and a later call tries again.
 */
#include "ripple.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <numbers>
#include <span>
#include <system_error>
#include <utility>
#include <vector>

#include "gfx/filled_buffer.h"
#include "logging/log.h"

namespace {

// Each vertex is only two floats at offset 0 of stream 0, and the grid carries no normal, colour
// or texture coordinate.
constexpr gfx::VertexElement grid_elements[] = {
    {0, 0, gfx::DECLTYPE_FLOAT2, gfx::DECLMETHOD_DEFAULT, gfx::DECLUSAGE_POSITION, 0},
    gfx::DeclEnd(),
};

// Used to print a result code in hex with %08X.
unsigned code_of(gfx::HRESULT hr) { return static_cast<unsigned>(hr); }

// The grid is row-major, grid_size vertices per row. x follows the column and y the row, both
// running from −π/2 at index 0 to π/2 at the last, so vertex i*grid_size+j matches at(i, j) in
// grid_indices.
std::vector<float> grid_vertices() {
    constexpr float last = static_cast<float>(ripple::grid_size - 1);
    std::vector<float> xy;
    xy.reserve(2 * ripple::vertex_count);
    for (gfx::UINT i = 0; i < ripple::grid_size; ++i)
        for (gfx::UINT j = 0; j < ripple::grid_size; ++j) {
            xy.push_back((static_cast<float>(j) / last - 0.5f) * std::numbers::pi_v<float>);
            xy.push_back((static_cast<float>(i) / last - 0.5f) * std::numbers::pi_v<float>);
        }
    return xy;
}

// Each grid square gives two triangles, 6 indices. With n = grid_size the first square gives 0, n,
// 1 and 1, n, n+1. The indices are 16-bit, so n×n must stay within 65536 vertices.
std::vector<std::uint16_t> grid_indices() {
    constexpr gfx::UINT n = ripple::grid_size;
    const auto at = [](gfx::UINT row, gfx::UINT column) { return static_cast<std::uint16_t>(row * n + column); };
    std::vector<std::uint16_t> out;
    out.reserve(ripple::index_count);
    for (gfx::UINT i = 1; i < n; ++i)
        for (gfx::UINT j = 1; j < n; ++j)
            out.insert(out.end(), {at(i - 1, j - 1), at(i, j - 1), at(i - 1, j), at(i - 1, j), at(i, j - 1), at(i, j)});
    return out;
}

}  // namespace

ripple::ripple() {
    std::snprintf(_kind, sizeof _kind, "ripple");
    _duration = 10.0;
    _repeat = 1;
}

ripple::~ripple() = default;

ripple::HRESULT ripple::make_program(gfx::Device* d) {
    const char* const path = loc(program_path);
    if (!*path) return gfx::E_FAIL;  // refused; loc said why
    std::error_code ec;
    // A missing file is reported here by its path, apart from a program that fails to build.
    if (!std::filesystem::is_regular_file(path, ec)) {
        logging::Warning("ripple", std::string("no vertex program file \"") + path + "\"");
        return gfx::E_FILE_NOT_FOUND;
    }
    gfx::Ref<gfx::Program> made;
    if (const HRESULT hr = d->CreateProgramFromFile(path, program_entry, gfx::ProgramKind::Vertex, &made); gfx::Failed(hr)) {
        // The device has said what the compiler found.
        logging::Warning("ripple", logging::Format("the vertex program \"%s\" (entry \"%s\") could not be made (0x%08X)", path,
                                                   program_entry, code_of(hr)));
        return hr;
    }
    // The parameters are looked up by name before the program is stored, and compose feeds them
    // each frame.
    world_view_proj = made->GetParameter("mWorldViewProj");
    time = made->GetParameter("fTime");
    program = std::move(made);
    return gfx::S_OK;
}

ripple::HRESULT ripple::init(gfx::Device* d) {
    if (!d) return gfx::E_POINTER;
    // Whatever an earlier init made belongs to its device.
    program.Reset();
    world_view_proj = time = {};
    declaration.Reset();

    gfx::Ref<gfx::VertexDeclaration> made;
    // The declaration is held in a local and stored only once the program is made too, so a failed
    // init leaves both empty and render skips drawing.
    if (const HRESULT hr = d->CreateVertexDeclaration(grid_elements, &made); gfx::Failed(hr)) {
        logging::Warning("ripple", logging::Format("the device refused the grid's vertex declaration (0x%08X)", code_of(hr)));
        return hr;
    }
    if (const HRESULT hr = make_program(d); gfx::Failed(hr)) return hr;
    declaration = std::move(made);
    return dxscene::init(d);
}

ripple::HRESULT ripple::make_grid(gfx::Device* d) {
    // Buffers belong to the device that made them (or to the one standing in front of it).
    gfx::Device* const owner = d->Front();
    // Only a buffer of another device is dropped; one already on the owner is kept.
    if (vertices && vertices->GetDevice() != owner) vertices.Reset();
    if (indices && indices->GetDevice() != owner) indices.Reset();
    // A buffer is kept only once filled, so one that could not be filled is made again.
    if (!indices) {
        const std::vector<std::uint16_t> triangles = grid_indices();
        // The indices are made first, so when they fail no vertex buffer is made this time.
        if (const HRESULT hr =
                gfx::CreateFilledIndexBuffer(*d, std::as_bytes(std::span(triangles)), 0, gfx::FMT_INDEX16, gfx::POOL_DEFAULT, &indices);
            gfx::Failed(hr))
            return hr;
    }
    if (!vertices) {
        const std::vector<float> points = grid_vertices();
        // Usage 0 and FVF 0: the layout comes from the declaration that render sets.
        return gfx::CreateFilledVertexBuffer(*d, std::as_bytes(std::span(points)), 0, 0, gfx::POOL_DEFAULT, &vertices);
    }
    return gfx::S_OK;
}

ripple::HRESULT ripple::restore(gfx::Device* d) {
    if (!d) return gfx::E_POINTER;
    _device = d;
    // Lighting and culling are set before the grid is made, so they hold even when make_grid fails
    // and restore returns early.
    d->SetRenderState(gfx::RS_LIGHTING, 0);
    d->SetRenderState(gfx::RS_CULLMODE, gfx::CULL_NONE);
    if (const HRESULT hr = make_grid(d); gfx::Failed(hr)) return hr;

    d->SetSamplerState(0, gfx::SAMP_MINFILTER, gfx::TEXF_LINEAR);
    d->SetSamplerState(0, gfx::SAMP_MAGFILTER, gfx::TEXF_LINEAR);
    d->SetRenderState(gfx::RS_AMBIENT, 0x00FFFFFF);
    d->SetRenderState(gfx::RS_CULLMODE, gfx::CULL_NONE);
    // Depth testing is off while the grid is drawn, and render turns it on again at its end.
    d->SetRenderState(gfx::RS_ZENABLE, 0);
    d->SetRenderState(gfx::RS_LIGHTING, 0);
    d->SetRenderState(gfx::RS_DITHERENABLE, 1);
    d->SetRenderState(gfx::RS_STENCILENABLE, 0);
    d->SetRenderState(gfx::RS_ALPHABLENDENABLE, 1);
    d->SetRenderState(gfx::RS_SRCBLEND, gfx::BLEND_SRCALPHA);
    d->SetRenderState(gfx::RS_DESTBLEND, gfx::BLEND_INVSRCALPHA);
    d->SetRenderState(gfx::RS_ALPHATESTENABLE, 1);
    d->SetRenderState(gfx::RS_ALPHAREF, 16);
    d->SetRenderState(gfx::RS_ALPHAFUNC, gfx::CMP_GREATER);
    // The picture times the program's shading; its alpha is the program's.
    d->SetTextureStageState(0, gfx::TSS_COLOROP, gfx::TOP_MODULATE);
    d->SetTextureStageState(0, gfx::TSS_COLORARG1, gfx::TA_TEXTURE);
    d->SetTextureStageState(0, gfx::TSS_COLORARG2, gfx::TA_DIFFUSE);
    // restore returns the result of this last state call.
    return d->SetTextureStageState(0, gfx::TSS_ALPHAOP, gfx::TOP_DISABLE);
}

ripple::HRESULT ripple::compose(gfx::Device* d, DWORD) {
    if (!d) return gfx::E_POINTER;
    // The program must be on the front device; otherwise compose feeds nothing and reports E_FAIL.
    if (!program || program->GetDevice() != d->Front()) return gfx::E_FAIL;  // no program to feed
    d->GetTransform(gfx::TS_WORLD, _world_ptr);
    d->GetTransform(gfx::TS_VIEW, _view_ptr);
    d->GetTransform(gfx::TS_PROJECTION, _projection_ptr);
    // The matrices are combined in row-vector order: world, then view, then projection.
    const gfx::Matrix m = gfx::MatrixMultiply(gfx::MatrixMultiply(_world(nullptr), _view(nullptr)), _projection(nullptr));
    d->SetProgramMatrix(world_view_proj, m);
    d->SetProgramFloat(time, static_cast<float>(dxtime()));
    return gfx::S_OK;
}

bool ripple::ready_to_draw(gfx::Device* d) const {
    gfx::Device* const owner = d->Front();
    // A resource counts only if it exists and belongs to the front device, the same test make_grid
    // and compose apply.
    const auto mine = [owner](const gfx::Resource* r) { return r && r->GetDevice() == owner; };
    return mine(declaration.Get()) && mine(program.Get()) && mine(vertices.Get()) && mine(indices.Get());
}

ripple::HRESULT ripple::render(gfx::Device* d, gfx::BaseTexture* texture) {
    if (!d) return gfx::E_POINTER;
    render_begin(d);
    d->SetTexture(0, texture);
    d->SetTextureStageState(0, gfx::TSS_COLOROP, gfx::TOP_MODULATE);
    d->SetTextureStageState(0, gfx::TSS_COLORARG1, gfx::TA_TEXTURE);
    d->SetTextureStageState(0, gfx::TSS_COLORARG2, gfx::TA_DIFFUSE);
    // When not ready, only the texture states are set and the children drawn.
    if (ready_to_draw(d)) {
        d->SetVertexDeclaration(declaration);
        d->SetVertexProgram(program);
        d->SetStreamSource(0, vertices, 0, vertex_stride);
        d->SetIndices(indices);
        d->DrawIndexedPrimitive(gfx::PT_TRIANGLELIST, 0, 0, vertex_count, 0, triangle_count);
        // The children are drawn by the fixed-function stage or programs of their own.
        d->SetVertexProgram(nullptr);
    }
    dxscene::render(d, texture);
    // The program is cleared again so that a program bound while the children were drawn does not
    // stay bound.
    d->SetVertexProgram(nullptr);
    // Depth testing, turned off in restore, is switched back on, and the result of that call is
    // returned.
    const HRESULT hr = d->SetRenderState(gfx::RS_ZENABLE, 1);
    render_end(d);
    return hr;
}

int ripple::handle(const char* d, const char* v) { return dxscene::handle(d, v); }
