// The conformance table and the state-block rows on the OpenGL device (needs a display).
#include <SDL.h>

#include <string>

#include "conformance_table.h"
#include "gfx/gl_device.h"

namespace gfx::conformance {
namespace {

std::unique_ptr<Device> MakeGlDevice() {
    std::string error;
    std::unique_ptr<GlDevice> device = GlDevice::CreateHidden(BackBufferWidth, BackBufferHeight, &error);
    if (!device) ADD_FAILURE() << "no GL device: " << error;
    return device;
}

// A GL device draws with its own context: after a second device was made or destroyed, the
// first one's context has to be made current again.
void MakeCurrent(Device& device) {
    auto& gl = static_cast<GlDevice&>(device);
    SDL_GL_MakeCurrent(gl.Window(), static_cast<SDL_GLContext>(gl.GlContext()));
}

class GlConformance : public ConformanceTest {
protected:
    const DeviceKind& Kind() const override {
        static const DeviceKind kind{MakeGlDevice, MakeCurrent};
        return kind;
    }
};

TEST_P(GlConformance, Row) { RunRow(); }

INSTANTIATE_TEST_SUITE_P(Frame, GlConformance, ::testing::ValuesIn(FrameRows()), RowName);
INSTANTIATE_TEST_SUITE_P(Geometry, GlConformance, ::testing::ValuesIn(GeometryRows()), RowName);
INSTANTIATE_TEST_SUITE_P(Buffers, GlConformance, ::testing::ValuesIn(BufferRows()), RowName);
INSTANTIATE_TEST_SUITE_P(FilledBuffers, GlConformance, ::testing::ValuesIn(FilledBufferRows()), RowName);
INSTANTIATE_TEST_SUITE_P(Resources, GlConformance, ::testing::ValuesIn(ResourceRows()), RowName);
INSTANTIATE_TEST_SUITE_P(Programs, GlConformance, ::testing::ValuesIn(ProgramRows()), RowName);
INSTANTIATE_TEST_SUITE_P(StateBlocks, GlConformance, ::testing::ValuesIn(StateBlockRows()), RowName);

}  // namespace
}  // namespace gfx::conformance
