// The conformance table and the state-block rows on the memory device.
#include "conformance_table.h"
#include "gfx/memory_device.h"

namespace gfx::conformance {
namespace {

// Runs every row table against the memory device.
class MemoryConformance : public ConformanceTest {
protected:
    const DeviceKind& Kind() const override {
        // The second member is left empty because a memory device has no context to make current
        // after other devices are made, unlike the GL device's MakeCurrent.
        static const DeviceKind kind{[] { return std::make_unique<MemoryDevice>(BackBufferWidth, BackBufferHeight); }, {}};
        return kind;
    }
};

// Each instantiation below runs this test once for every row of the named table.
TEST_P(MemoryConformance, Row) { RunRow(); }

INSTANTIATE_TEST_SUITE_P(Frame, MemoryConformance, ::testing::ValuesIn(FrameRows()), RowName);
INSTANTIATE_TEST_SUITE_P(Geometry, MemoryConformance, ::testing::ValuesIn(GeometryRows()), RowName);
INSTANTIATE_TEST_SUITE_P(Buffers, MemoryConformance, ::testing::ValuesIn(BufferRows()), RowName);
INSTANTIATE_TEST_SUITE_P(FilledBuffers, MemoryConformance, ::testing::ValuesIn(FilledBufferRows()), RowName);
INSTANTIATE_TEST_SUITE_P(Resources, MemoryConformance, ::testing::ValuesIn(ResourceRows()), RowName);
INSTANTIATE_TEST_SUITE_P(Programs, MemoryConformance, ::testing::ValuesIn(ProgramRows()), RowName);
INSTANTIATE_TEST_SUITE_P(StateBlocks, MemoryConformance, ::testing::ValuesIn(StateBlockRows()), RowName);

}  // namespace
}  // namespace gfx::conformance
