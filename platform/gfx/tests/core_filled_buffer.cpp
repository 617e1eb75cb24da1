// Buffers made with their contents, behind a recording device: each step called once with
// the caller's arguments, and a failure at any step reported with its own code, leaving
// nothing behind. What the buffers hold, on both devices, is in the conformance rows.
#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "gfx/filled_buffer.h"
#include "gfx/memory_device.h"
#include "gfx/recording_device.h"

namespace gfx {
namespace {

// Gives access to the memory device's live-object count. A dynamic_cast on a reference throws
// std::bad_cast if the inner device is not a MemoryDevice.
MemoryDevice& Memory(RecordingDevice& r) { return dynamic_cast<MemoryDevice&>(r.Inner()); }

// Six 16-bit indices make 12 bytes. The highest index, 3, is checked after the retry at the end.
constexpr std::array<std::uint16_t, 6> kIndices{0, 1, 2, 2, 1, 3};
constexpr DWORD kDynamic = USAGE_DYNAMIC | USAGE_WRITEONLY;

TEST(FilledBuffer, EachStepIsCalledOnceWithTheCallersArguments) {
    RecordingDevice r;
    const std::array<float, 6> xyz{1, 2, 3, 4, 5, 6};
    Ref<VertexBuffer> vertices;
    Ref<IndexBuffer> indices;
    // Six floats make the 24 bytes recorded as the size of the create call and the lock call.
    ASSERT_EQ(CreateFilledVertexBuffer(r, std::as_bytes(std::span(xyz)), kDynamic, FVF_XYZ, POOL_DEFAULT, &vertices, LOCK_DISCARD), S_OK);
    ASSERT_EQ(CreateFilledIndexBuffer(r, std::as_bytes(std::span(kIndices)), USAGE_WRITEONLY, FMT_INDEX16, POOL_MANAGED, &indices), S_OK);

    const std::string vertexCalls[] = {"CreateVertexBuffer", "VertexBufferLock", "VertexBufferUnlock"};
    const std::string indexCalls[] = {"CreateIndexBuffer", "IndexBufferLock", "IndexBufferUnlock"};
    // Exactly three calls per buffer, vertices first: create, lock, unlock.
    ASSERT_EQ(r.Calls().size(), 6u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(r.Calls()[i].op, vertexCalls[i]);
        EXPECT_EQ(r.Calls()[3 + i].op, indexCalls[i]);
    }
    const RecordedCall& createVertices = r.Calls()[0];
    EXPECT_EQ(createVertices.args[0], "24");
    EXPECT_EQ(createVertices.args[1], std::to_string(kDynamic));
    EXPECT_EQ(createVertices.args[2], std::to_string(FVF_XYZ));
    EXPECT_EQ(createVertices.args[3], "POOL_DEFAULT");
    const RecordedCall& lockVertices = r.Calls()[1];
    // The lock names the buffer just made by its label, and it covers bytes 0 to 24, the whole
    // buffer.
    EXPECT_EQ(lockVertices.args[0], vertices->Label());
    EXPECT_EQ(lockVertices.args[1], "0");
    EXPECT_EQ(lockVertices.args[2], "24");
    // Lock flags are the last argument. The index fill is given none and records "0".
    EXPECT_EQ(lockVertices.args.back(), std::to_string(LOCK_DISCARD));

    const RecordedCall& createIndices = r.Calls()[3];
    EXPECT_EQ(createIndices.args[0], "12");
    EXPECT_EQ(createIndices.args[1], std::to_string(USAGE_WRITEONLY));
    EXPECT_EQ(createIndices.args[2], "FMT_INDEX16");
    EXPECT_EQ(createIndices.args[3], "POOL_MANAGED");
    EXPECT_EQ(r.Calls()[4].args.back(), "0");
}

TEST(FilledBuffer, AFailureAtAnyStepIsReportedAndHandsNothingOut) {
    struct Case {
        const char* op;
        bool index;
        size_t calls;  // made before the failure stops it, the failing one included
    };
    const Case cases[] = {
        {"CreateVertexBuffer", false, 1}, {"VertexBufferLock", false, 2}, {"VertexBufferUnlock", false, 3},
        {"CreateIndexBuffer", true, 1},   {"IndexBufferLock", true, 2},   {"IndexBufferUnlock", true, 3},
    };
    const auto contents = std::as_bytes(std::span(kIndices));
    for (const Case& c : cases) {
        RecordingDevice r;
        // What the caller held before: still there, untouched, after the failure.
        Ref<VertexBuffer> vertices;
        Ref<IndexBuffer> indices;
        // Buffers already in the caller's Refs. A failed fill must leave these pointers as they
        // are.
        ASSERT_EQ(r.CreateVertexBuffer(4, 0, 0, POOL_MANAGED, &vertices), S_OK);
        ASSERT_EQ(r.CreateIndexBuffer(4, 0, FMT_INDEX16, POOL_MANAGED, &indices), S_OK);
        VertexBuffer* const heldVertices = vertices.Get();
        IndexBuffer* const heldIndices = indices.Get();
        // Clears the recorded calls so the count below covers only the fill.
        r.ClearCalls();

        // Only the next call of this operation fails, with a code the fill must pass through
        // unchanged.
        r.FailNext(c.op, ERR_OUTOFVIDEOMEMORY);
        const HRESULT hr = c.index ? CreateFilledIndexBuffer(r, contents, 0, FMT_INDEX16, POOL_MANAGED, &indices)
                                   : CreateFilledVertexBuffer(r, contents, 0, 0, POOL_MANAGED, &vertices);
        EXPECT_EQ(hr, ERR_OUTOFVIDEOMEMORY) << c.op;
        EXPECT_EQ(vertices.Get(), heldVertices) << c.op;
        EXPECT_EQ(indices.Get(), heldIndices) << c.op;
        // Nothing runs after the failing step. For example, a failing lock gives 2 calls, create
        // and lock, with no unlock.
        EXPECT_EQ(r.Calls().size(), c.calls) << c.op;
        // The two live objects are the buffers made above. The buffer that was created but not
        // filled has been released.
        EXPECT_EQ(Memory(r).LiveObjectCount(), 2u) << c.op << ": the buffer that could not be filled is gone";
    }
}

TEST(FilledBuffer, AFillWhoseLockFailsIsReportedAndCanBeTriedAgain) {
    RecordingDevice r;
    Ref<IndexBuffer> indices;
    ASSERT_EQ(r.CreateIndexBuffer(12, 0, FMT_INDEX16, POOL_MANAGED, &indices), S_OK);
    r.FailNext("IndexBufferLock", ERR_DEVICELOST);
    EXPECT_EQ(FillBuffer(*indices, std::as_bytes(std::span(kIndices))), ERR_DEVICELOST);
    // A lock that failed leaves nothing to unlock, so the buffer can be filled again.
    EXPECT_FALSE(indices->Locked());
    EXPECT_EQ(FillBuffer(*indices, std::as_bytes(std::span(kIndices))), S_OK);
    // Two locks but one unlock, because only the second lock succeeded.
    EXPECT_EQ(r.Count("IndexBufferLock"), 2u);
    EXPECT_EQ(r.Count("IndexBufferUnlock"), 1u);
    UINT lowest = 0, highest = 0;
    // IndexRange over the 6 indices gives 0 to 3 from kIndices, which shows the retry wrote the
    // contents.
    ASSERT_TRUE(indices->IndexRange(0, 6, &lowest, &highest));
    EXPECT_EQ(lowest, 0u);
    EXPECT_EQ(highest, 3u);
}

}  // namespace
}  // namespace gfx
