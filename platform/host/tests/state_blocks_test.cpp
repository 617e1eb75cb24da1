// A scene's drawing never changes what its siblings or its parent see: whatever a child
// sets on the device is put back before the next scene draws.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "gfx/memory_device.h"
#include "host/dxscene.h"
#include "host/presenter.h"

namespace {

using gfx::Device;
using gfx::DeviceState;

// A child that captures the state it is given, then changes it.
class changing_child : public dxscene {
public:
    // Defaults to doing nothing; each test sets it to the one change it wants the child to make.
    std::function<void(Device&)> change = [](Device&) {};
    // seen is the device state the child is handed, and left is the state after its change. The
    // two must differ for a test to mean anything.
    DeviceState seen, left;
    HRESULT render(gfx::Device* device, gfx::BaseTexture*) override {
        device->CaptureState(&seen);
        change(*device);
        device->CaptureState(&left);
        return gfx::S_OK;
    }
};

// A child that only looks.
class looking_child : public dxscene {
public:
    DeviceState seen;
    // Returns CaptureState's result, so a failed capture shows up as the frame's result.
    HRESULT render(gfx::Device* device, gfx::BaseTexture*) override { return device->CaptureState(&seen); }
};

// A parent that binds a program and a register, draws its children, and looks again.
class parent_scene : public dxscene {
public:
    gfx::Program* program = nullptr;
    DeviceState before, after;
    // The program and register 5 are set after render_begin and captured in before. Children draw
    // through dxscene::render, and after is captured before render_end. Comparing before with
    // after therefore covers only what the children did, not what render_end restores.
    HRESULT render(gfx::Device* device, gfx::BaseTexture* texture) override {
        render_begin(device);
        device->SetVertexProgram(program);
        device->SetVertexConstant(5, 1.0f, 2.0f, 3.0f, 4.0f);
        device->CaptureState(&before);
        const HRESULT hr = dxscene::render(device, texture);
        device->CaptureState(&after);
        render_end(device);
        return hr;
    }
};

class StateBlocks : public ::testing::Test {
protected:
    void SetUp() override {
        host.attach(&device, 400, 300);
        // The process id keeps separate runs of the test from sharing a directory.
        dir = std::filesystem::temp_directory_path() / ("tavo-state-blocks-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        // A small vertex program source. Both programs below are built from it, which gives two
        // distinct objects that the tests tell apart by pointer.
        std::ofstream(dir / "p.glsl") << "uniform mat4 m;\nvoid main() { gl_Position = m * vec4(1.0); }\n";
        ASSERT_EQ(device.CreateProgramFromFile((dir / "p.glsl").c_str(), gfx::ProgramKind::Vertex, &parentProgram), gfx::S_OK);
        ASSERT_EQ(device.CreateProgramFromFile((dir / "p.glsl").c_str(), gfx::ProgramKind::Vertex, &childProgram), gfx::S_OK);
        // The texture, buffers and declaration exist only to be bound by the rows of the first
        // test.
        ASSERT_EQ(device.CreateTexture(4, 4, 1, 0, gfx::FMT_A8R8G8B8, gfx::POOL_MANAGED, &texture), gfx::S_OK);
        ASSERT_EQ(device.CreateVertexBuffer(320, 0, 0, gfx::POOL_MANAGED, &buffer), gfx::S_OK);
        ASSERT_EQ(device.CreateIndexBuffer(60, 0, gfx::FMT_INDEX16, gfx::POOL_MANAGED, &indices), gfx::S_OK);
        // One two-float position element in stream 0, closed by DeclEnd.
        const gfx::VertexElement elements[] = {{0, 0, gfx::DECLTYPE_FLOAT2, 0, gfx::DECLUSAGE_POSITION, 0}, gfx::DeclEnd()};
        ASSERT_EQ(device.CreateVertexDeclaration(elements, &declaration), gfx::S_OK);

        parent.program = parentProgram;
        // The changer draws first and the looker second, so the looker sees whatever the changer's
        // drawing left behind.
        parent._count = 2;
        parent._scenes[0] = &changer;
        parent._scenes[1] = &looker;
    }
    void TearDown() override {
        // Stops showing the parent before the device is detached.
        host.show(nullptr);
        host.attach(nullptr, 0, 0);
        std::filesystem::remove_all(dir);
    }
    void frame() {
        // Each call shows the parent and draws one whole frame through the presenter.
        host.show(&parent);
        ASSERT_EQ(host.frame(), gfx::S_OK);
    }

    // Its size matches the 400 x 300 given to attach.
    gfx::MemoryDevice device{400, 300};
    host::presenter host;
    std::filesystem::path dir;
    gfx::Ref<gfx::Program> parentProgram, childProgram;
    gfx::Ref<gfx::Texture> texture;
    gfx::Ref<gfx::VertexBuffer> buffer;
    gfx::Ref<gfx::IndexBuffer> indices;
    gfx::Ref<gfx::VertexDeclaration> declaration;
    parent_scene parent;
    changing_child changer;
    looking_child looker;
};

TEST_F(StateBlocks, WhatAChildSetsItsSiblingNeverSees) {
    // Values for the rows to set: a translated matrix for the transforms, and a light, a material
    // and a smaller viewport.
    const gfx::Matrix moved = gfx::MatrixTranslation(1.0f, 2.0f, 3.0f);
    gfx::Light light;
    light.Type = gfx::LIGHT_POINT;
    light.Range = 7.0f;
    gfx::Material material;
    material.Power = 9.0f;
    const gfx::Viewport small{10, 10, 50, 40, 0.0f, 1.0f};
    const struct Row {
        const char* kind;
        std::function<void(Device&)> change;
    } rows[] = {
        {"render state", [](Device& d) { d.SetRenderState(gfx::RS_FOGENABLE, 1); }},
        {"texture-stage state", [](Device& d) { d.SetTextureStageState(1, gfx::TSS_COLOROP, gfx::TOP_ADD); }},
        {"sampler state", [](Device& d) { d.SetSamplerState(2, gfx::SAMP_MAGFILTER, gfx::TEXF_LINEAR); }},
        {"texture", [&](Device& d) { d.SetTexture(3, texture); }},
        {"view", [&](Device& d) { d.SetTransform(gfx::TS_VIEW, &moved); }},
        {"projection", [&](Device& d) { d.SetTransform(gfx::TS_PROJECTION, &moved); }},
        {"texture transform", [&](Device& d) { d.SetTransform(gfx::TS_TEXTURE1, &moved); }},
        {"vertex program", [&](Device& d) { d.SetVertexProgram(childProgram); }},
        {"constant register", [](Device& d) { d.SetVertexConstant(95, 1.0f, 1.0f, 1.0f, 1.0f); }},
        {"light", [&](Device& d) { d.SetLight(4, &light); }},
        {"light enable", [](Device& d) { d.LightEnable(6, 1); }},
        {"material", [&](Device& d) { d.SetMaterial(&material); }},
        {"vertex format", [](Device& d) { d.SetFVF(gfx::FVF_XYZ | gfx::FVF_NORMAL); }},
        {"declaration", [&](Device& d) { d.SetVertexDeclaration(declaration); }},
        {"stream", [&](Device& d) { d.SetStreamSource(1, buffer, 0, 32); }},
        {"indices", [&](Device& d) { d.SetIndices(indices); }},
        {"viewport", [&](Device& d) { d.SetViewport(&small); }},
    };
    // Each row changes one kind of state inside a fresh frame, so one row's change cannot mask
    // another's.
    for (const Row& row : rows) {
        changer.change = row.change;
        frame();
        // If the change did not show up in the child's own state, the two leak checks below would
        // pass without proving anything.
        ASSERT_FALSE(changer.left == changer.seen) << row.kind << ": the child's change took";
        // The sibling must start from the same state the changer started from.
        EXPECT_TRUE(looker.seen == changer.seen) << row.kind << " leaked to the sibling";
        EXPECT_TRUE(parent.after == parent.before) << row.kind << " leaked to the parent";
    }
}

TEST_F(StateBlocks, AParentsProgramAndRegistersOutliveItsChildren) {
    // The child overwrites exactly what the parent set: the program and register 5.
    changer.change = [&](Device& d) {
        d.SetVertexProgram(childProgram);
        d.SetVertexConstant(5, 0.0f, 0.0f, 0.0f, 0.0f);
    };
    frame();
    EXPECT_EQ(parent.after.vertexProgram.Get(), parentProgram.Get());
    // Register 5 still holds the parent's 1, 2, 3, 4 and not the child's zeros.
    EXPECT_EQ(parent.after.vertexConstants[5], (std::array<float, 4>{1.0f, 2.0f, 3.0f, 4.0f}));
    EXPECT_EQ(looker.seen.vertexProgram.Get(), parentProgram.Get()) << "the sibling draws under the parent's program";
    // And once the parent is done, the frame goes on with none.
    EXPECT_EQ(device.VertexProgram(), nullptr);
}

}  // namespace
