// One table of device calls and what they must give, run on every kind of device.
//
// A row is a call sequence on a `Device&`, the result code its last call must give and the
// state it must leave, read back through the Device interface only (state reads and
// CaptureState), so the same row runs on the memory device and on the OpenGL device. Each
// row starts on a new device of the kind under test, outside a scene, drawing into a back
// buffer of BackBufferWidth x BackBufferHeight.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "gfx/device.h"

namespace gfx::conformance {

constexpr UINT BackBufferWidth = 64;
constexpr UINT BackBufferHeight = 64;

// How the tests make devices of one kind.
struct DeviceKind {
    // A new device with a back buffer of BackBufferWidth x BackBufferHeight; null (after
    // reporting why) when it cannot be made.
    std::function<std::unique_ptr<Device>()> make;
    // Makes `device` the one the calls that follow go to, after another device of the kind
    // was made or destroyed; empty for kinds whose devices need nothing of the sort.
    std::function<void(Device&)> makeCurrent;
};

// The objects a row needs, made on the device under test, and a second device of the same
// kind whose objects the first must refuse.
class Fixture {
public:
    Fixture(Device& device, const DeviceKind& kind);
    ~Fixture();
    Fixture(const Fixture&) = delete;
    Fixture& operator=(const Fixture&) = delete;

    Device& d;

    HRESULT Scene() { return d.BeginScene(); }
    // A managed vertex buffer of `length` zero bytes.
    Ref<VertexBuffer> Vertices(UINT length);
    // A managed 16-bit index buffer holding `indices`.
    Ref<IndexBuffer> Indices(std::initializer_list<std::uint16_t> values);
    Ref<Texture> MakeTexture(UINT width, UINT height, UINT levels = 1, DWORD usage = 0, Format format = FMT_A8R8G8B8,
                             Pool pool = POOL_MANAGED);
    // Level 0 of a render-target texture.
    Ref<Surface> Target(UINT width, UINT height);
    // A declaration of `elements` (the end marker is added).
    Ref<VertexDeclaration> Declaration(std::initializer_list<VertexElement> elements);
    // A file in the fixture's own temporary folder holding `text`; its path.
    std::string File(const std::string& name, const std::string& text);
    Ref<Program> LoadProgram(ProgramKind kind, const std::string& text, const char* entry = nullptr);
    // The fragment program with a parameter of every kind the parameter rows need (see
    // conformance_fixture.cpp), loaded once.
    Program& Parameters();
    DeviceState Captured();

    // Three XYZ vertices bound to stream 0 with their format: a draw of one triangle list
    // primitive is ready once a scene has begun.
    Ref<VertexBuffer> BindTriangle();

    // Objects of a second device of the same kind, made on first use. Released with that
    // device when the fixture goes.
    struct Foreign {
        std::unique_ptr<Device> device;
        Ref<VertexBuffer> vertices;
        Ref<IndexBuffer> indices;
        Ref<Texture> texture;
        Ref<Surface> target;
        Ref<Surface> plain;  // a system-memory surface of the back buffer's size
        Ref<VertexDeclaration> declaration;
        Ref<Program> program;  // a fragment program with the parameters of Parameters()
        DeviceState state;  // that device's state, with its texture on stage 0 and culling off
    };
    Foreign& Other();

    // Somewhere for a row to keep what its checks look at.
    Ref<Surface> surface;
    Ref<Texture> texture;
    Ref<CubeTexture> cube;
    Ref<VertexBuffer> vertices;
    Ref<IndexBuffer> indices;
    Ref<VertexDeclaration> declaration;
    Ref<Program> program;
    DeviceState state;

private:
    const DeviceKind& kind_;
    std::filesystem::path dir_;
    Ref<Program> parameters_;
    std::unique_ptr<Foreign> other_;
};

struct Row {
    std::string name;  // letters, digits and underscores: it names the test case
    std::function<HRESULT(Fixture&)> calls;  // returns what the last call gave
    HRESULT expected = S_OK;
    std::function<void(Fixture&)> leaves;  // checks of the state left; may be empty
};

inline void PrintTo(const Row& row, std::ostream* out) { *out << row.name; }
inline std::string RowName(const ::testing::TestParamInfo<Row>& info) { return info.param.name; }

// Calls: their checks, refusals and the state they leave.
std::vector<Row> FrameRows();
std::vector<Row> GeometryRows();
// Buffer usage and lock flags: dynamic buffers, discard and no-overwrite locks.
std::vector<Row> BufferRows();
// Buffers made with their contents and contents written over a buffer (gfx/filled_buffer.h).
std::vector<Row> FilledBufferRows();
std::vector<Row> ResourceRows();
std::vector<Row> ProgramRows();
// State blocks: capture, change, apply, and the state is as captured.
std::vector<Row> StateBlockRows();

// Every field of `got` equals `want` (objects by identity), each difference reported by name.
void ExpectSameState(const DeviceState& got, const DeviceState& want);

// The parameterised test every kind of device instantiates: new device, fixture, the row.
class ConformanceTest : public ::testing::TestWithParam<Row> {
protected:
    virtual const DeviceKind& Kind() const = 0;
    void RunRow();
};

}  // namespace gfx::conformance
