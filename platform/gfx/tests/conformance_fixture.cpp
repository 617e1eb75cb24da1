/*
 * Gives each conformance row a fresh device, a private temporary directory and helpers that make
 * buffers, textures, render targets, declarations and programs. Each helper checks its creation
 * call with EXPECT and returns the reference even when it is empty, so later checks see the null.
 * RunRow builds one Fixture per row, runs the row's calls, compares the last result as hex and
 * then runs the row's after-checks, turning helper exceptions into one failure. Other lazily
 * builds a second device with one object of each kind and a captured state, then makes the first
 * device current again; the destructor tears that device down while it is current. ExpectSameState
 * compares two captured states field by field.
 */
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <vector>

#include "conformance_table.h"

namespace gfx::conformance {

namespace {

// Uses every parameter, so a compiler keeps them all: a sampler, a vec4, an array of two
// vec4, a float and a mat2.
constexpr const char* kParameterProgram = R"(uniform sampler2D Picture;
uniform vec4 Tint;
uniform vec4 Offsets[2];
uniform float Scale;
uniform mat2 Turn;
void main() {
    vec2 uv = Turn * gfx_TexCoord[0].xy;
    gfx_FragColor = texture(Picture, uv) * Tint * Scale + Offsets[0] + Offsets[1];
}
)";

// Fixed-width upper-case hex, so a mismatch prints both codes readably, e.g. 0 becomes
// "0x00000000"; the ten characters and the terminator fit the 16-byte buffer.
std::string Hex(HRESULT hr) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(hr));
    return text;
}

}  // namespace

// The process id plus a per-process counter keeps directories apart across runs and fixtures, e.g.
// "gfx_conformance_1234_0" and then "gfx_conformance_1234_1".
Fixture::Fixture(Device& device, const DeviceKind& kind) : d(device), kind_(kind) {
    static std::atomic<int> made{0};
    dir_ = std::filesystem::path(::testing::TempDir()) /
           ("gfx_conformance_" + std::to_string(getpid()) + "_" + std::to_string(made++));
    std::filesystem::create_directories(dir_);
}

Fixture::~Fixture() {
    // A second device's objects go while it is current, and it goes before this one's
    // objects (released with the members, after this body), with this one current again.
    if (other_) {
        // Either the current-making hook or the second device may be missing; the reset below
        // still runs in that case.
        if (kind_.makeCurrent && other_->device) kind_.makeCurrent(*other_->device);
        other_.reset();
        if (kind_.makeCurrent) kind_.makeCurrent(d);
    }
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
}

// A managed vertex buffer with no usage and no vertex format; on failure the empty reference comes
// back after the EXPECT has recorded it.
Ref<VertexBuffer> Fixture::Vertices(UINT length) {
    Ref<VertexBuffer> b;
    EXPECT_EQ(d.CreateVertexBuffer(length, 0, 0, POOL_MANAGED, &b), S_OK) << "vertex buffer of " << length << " bytes";
    return b;
}

// Holds 16-bit indices, so the length is twice the count: {7, 7} gives 4 bytes. The whole buffer
// is locked (offset and size 0), filled and unlocked. If creation or the lock fails, a failure is
// added and the reference is returned as it is, possibly empty or unfilled.
Ref<IndexBuffer> Fixture::Indices(std::initializer_list<std::uint16_t> values) {
    Ref<IndexBuffer> b;
    const auto length = static_cast<UINT>(values.size() * sizeof(std::uint16_t));
    EXPECT_EQ(d.CreateIndexBuffer(length, 0, FMT_INDEX16, POOL_MANAGED, &b), S_OK);
    void* data = nullptr;
    if (!b || Failed(b->Lock(0, 0, &data, 0))) {
        ADD_FAILURE() << "cannot fill an index buffer";
        return b;
    }
    std::memcpy(data, std::data(values), length);
    EXPECT_EQ(b->Unlock(), S_OK);
    return b;
}

Ref<Texture> Fixture::MakeTexture(UINT width, UINT height, UINT levels, DWORD usage, Format format, Pool pool) {
    Ref<Texture> t;
    EXPECT_EQ(d.CreateTexture(width, height, levels, usage, format, pool, &t), S_OK) << width << " x " << height << " texture";
    return t;
}

// Makes a one-level A8R8G8B8 render-target texture in the default pool and hands back its level-0
// surface, or an empty reference when the texture was not made.
Ref<Surface> Fixture::Target(UINT width, UINT height) {
    Ref<Texture> t = MakeTexture(width, height, 1, USAGE_RENDERTARGET, FMT_A8R8G8B8, POOL_DEFAULT);
    Ref<Surface> s;
    if (t) {
        EXPECT_EQ(t->GetSurfaceLevel(0, &s), S_OK);
    }
    return s;
}

// Appends the DeclEnd terminator, so callers list only the real elements.
Ref<VertexDeclaration> Fixture::Declaration(std::initializer_list<VertexElement> elements) {
    std::vector<VertexElement> list(elements);
    list.push_back(DeclEnd());
    Ref<VertexDeclaration> made;
    EXPECT_EQ(d.CreateVertexDeclaration(list.data(), &made), S_OK);
    return made;
}

// Written in binary so the text reaches the file byte for byte; writing the same name again
// replaces the earlier file. The returned path lies inside this fixture's directory.
std::string Fixture::File(const std::string& name, const std::string& text) {
    const auto path = dir_ / name;
    std::ofstream(path, std::ios::binary) << text;
    return path.string();
}

// Every load goes through the same file name, so each call overwrites the program text of the one
// before.
Ref<Program> Fixture::LoadProgram(ProgramKind kind, const std::string& text, const char* entry) {
    Ref<Program> p;
    EXPECT_EQ(d.CreateProgramFromFile(File("program.glsl", text).c_str(), entry, kind, &p), S_OK);
    return p;
}

// Loaded on first use and cached in parameters_; a failed load throws, and RunRow reports that as
// the row failing to run.
Program& Fixture::Parameters() {
    if (!parameters_) parameters_ = LoadProgram(ProgramKind::Fragment, kParameterProgram);
    if (!parameters_) throw std::runtime_error("the parameter program did not load");
    return *parameters_;
}

DeviceState Fixture::Captured() {
    DeviceState s;
    EXPECT_EQ(d.CaptureState(&s), S_OK);
    return s;
}

// Three XYZ vertices of 12 bytes each (three floats), so 36 bytes, bound to stream 0 with a
// 12-byte stride.
Ref<VertexBuffer> Fixture::BindTriangle() {
    Ref<VertexBuffer> b = Vertices(3 * 12);
    EXPECT_EQ(d.SetFVF(FVF_XYZ), S_OK);
    EXPECT_EQ(d.SetStreamSource(0, b, 0, 12), S_OK);
    return b;
}

// Later calls return the same second device. other_ is set before anything can throw, so the
// destructor still tears down a half-built one.
Fixture::Foreign& Fixture::Other() {
    if (other_) return *other_;
    other_ = std::make_unique<Foreign>();
    Foreign& f = *other_;
    f.device = kind_.make();
    if (!f.device) throw std::runtime_error("cannot make a second device");
    Device& o = *f.device;
    EXPECT_EQ(o.CreateVertexBuffer(64, 0, 0, POOL_MANAGED, &f.vertices), S_OK);
    EXPECT_EQ(o.CreateIndexBuffer(16, 0, FMT_INDEX16, POOL_MANAGED, &f.indices), S_OK);
    EXPECT_EQ(o.CreateTexture(8, 8, 1, 0, FMT_A8R8G8B8, POOL_MANAGED, &f.texture), S_OK);
    Ref<Texture> targetTexture;
    EXPECT_EQ(o.CreateTexture(16, 16, 1, USAGE_RENDERTARGET, FMT_A8R8G8B8, POOL_DEFAULT, &targetTexture), S_OK);
    if (targetTexture) {
        EXPECT_EQ(targetTexture->GetSurfaceLevel(0, &f.target), S_OK);
    }
    EXPECT_EQ(o.CreateOffscreenPlainSurface(BackBufferWidth, BackBufferHeight, FMT_A8R8G8B8, POOL_SYSTEMMEM, &f.plain), S_OK);
    const VertexElement elements[] = {{0, 0, DECLTYPE_FLOAT3, DECLMETHOD_DEFAULT, DECLUSAGE_POSITION, 0}, DeclEnd()};
    EXPECT_EQ(o.CreateVertexDeclaration(elements, &f.declaration), S_OK);
    EXPECT_EQ(o.CreateProgramFromFile(File("foreign.glsl", kParameterProgram).c_str(), ProgramKind::Fragment, &f.program), S_OK);
    EXPECT_EQ(o.SetTexture(0, f.texture), S_OK);
    EXPECT_EQ(o.SetRenderState(RS_CULLMODE, CULL_NONE), S_OK);
    EXPECT_EQ(o.CaptureState(&f.state), S_OK);
    // Restored before the check below, so a throw leaves this fixture's device current.
    if (kind_.makeCurrent) kind_.makeCurrent(d);
    if (!f.vertices || !f.indices || !f.texture || !f.target || !f.plain || !f.declaration || !f.program)
        throw std::runtime_error("the second device did not make its objects");
    return f;
}

// Objects (textures, declaration, streams, indices, programs) are compared by pointer identity,
// not contents; each message names the index that differs.
void ExpectSameState(const DeviceState& got, const DeviceState& want) {
    for (UINT i = 0; i < RenderStateCount; ++i) EXPECT_EQ(got.states.render[i], want.states.render[i]) << "render state " << i;
    for (UINT s = 0; s < MaxTextureStages; ++s) {
        for (UINT i = 0; i < TextureStageStateCount; ++i)
            EXPECT_EQ(got.states.stage[s][i], want.states.stage[s][i]) << "stage " << s << " state " << i;
        for (UINT i = 0; i < SamplerStateCount; ++i)
            EXPECT_EQ(got.states.sampler[s][i], want.states.sampler[s][i]) << "sampler " << s << " state " << i;
        EXPECT_EQ(got.textures[s].Get(), want.textures[s].Get()) << "texture of stage " << s;
        EXPECT_TRUE(got.textureTransforms[s] == want.textureTransforms[s]) << "texture transform " << s;
    }
    EXPECT_TRUE(got.world == want.world) << "world";
    EXPECT_TRUE(got.view == want.view) << "view";
    EXPECT_TRUE(got.projection == want.projection) << "projection";
    for (UINT i = 0; i < MaxLights; ++i) {
        EXPECT_TRUE(got.lights[i] == want.lights[i]) << "light " << i;
        EXPECT_EQ(got.lightEnabled[i], want.lightEnabled[i]) << "light " << i << " enabled";
    }
    EXPECT_TRUE(got.material == want.material) << "material";
    EXPECT_EQ(got.fvf, want.fvf) << "vertex format";
    EXPECT_EQ(got.declaration.Get(), want.declaration.Get()) << "declaration";
    for (UINT i = 0; i < MaxStreams; ++i) {
        EXPECT_EQ(got.streams[i].buffer.Get(), want.streams[i].buffer.Get()) << "stream " << i;
        EXPECT_EQ(got.streams[i].offset, want.streams[i].offset) << "stream " << i << " offset";
        EXPECT_EQ(got.streams[i].stride, want.streams[i].stride) << "stream " << i << " stride";
    }
    EXPECT_EQ(got.indices.Get(), want.indices.Get()) << "indices";
    EXPECT_EQ(got.vertexProgram.Get(), want.vertexProgram.Get()) << "vertex program";
    EXPECT_EQ(got.fragmentProgram.Get(), want.fragmentProgram.Get()) << "fragment program";
    for (UINT i = 0; i < VertexConstantRegisters; ++i)
        EXPECT_EQ(got.vertexConstants[i], want.vertexConstants[i]) << "constant register c" << i;
    EXPECT_TRUE(got.viewport == want.viewport) << "viewport";
}

void ConformanceTest::RunRow() {
    const Row& row = GetParam();
    // The device is declared before the fixture, so the fixture and its objects are destroyed
    // first and the device last.
    std::unique_ptr<Device> device = Kind().make();
    ASSERT_TRUE(device) << "no device to run the row on";
    Fixture fx(*device, Kind());
    try {
        // Comparing the hex strings makes a failed row print both codes in hex.
        EXPECT_EQ(Hex(row.calls(fx)), Hex(row.expected)) << "result of the last call";
        if (row.leaves) row.leaves(fx);
    } catch (const std::exception& e) {
        ADD_FAILURE() << "the row could not run: " << e.what();
    }
}

}  // namespace gfx::conformance
