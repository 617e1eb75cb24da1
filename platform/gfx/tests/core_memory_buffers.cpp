// The memory device's dynamic buffers: a discard lock hands out a new store that does not
// hold the old bytes, so a caller counting on them is caught.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "gfx/memory_device.h"

namespace gfx {
namespace {

TEST(MemoryDynamicBuffer, DiscardHandsOutAFreshStore) {
    MemoryDevice d;
    Ref<VertexBuffer> vb;
    ASSERT_EQ(d.CreateVertexBuffer(32, USAGE_DYNAMIC | USAGE_WRITEONLY, 0, POOL_DEFAULT, &vb), S_OK);
    void* first = nullptr;
    ASSERT_EQ(vb->Lock(0, 0, &first, 0), S_OK);
    std::memset(first, 0x11, 32);
    ASSERT_EQ(vb->Unlock(), S_OK);

    // No-overwrite and plain locks keep the store and its bytes.
    void* kept = nullptr;
    ASSERT_EQ(vb->Lock(16, 16, &kept, LOCK_NOOVERWRITE), S_OK);
    EXPECT_EQ(kept, static_cast<char*>(first) + 16);
    EXPECT_EQ(*static_cast<std::uint8_t*>(kept), 0x11);
    ASSERT_EQ(vb->Unlock(), S_OK);

    void* fresh = nullptr;
    ASSERT_EQ(vb->Lock(0, 0, &fresh, LOCK_DISCARD), S_OK);
    EXPECT_NE(fresh, first);
    const auto* bytes = static_cast<const std::uint8_t*>(fresh);
    for (int i = 0; i < 32; ++i) EXPECT_NE(bytes[i], 0x11) << "byte " << i;
    ASSERT_EQ(vb->Unlock(), S_OK);
}

TEST(MemoryDynamicBuffer, DrawChecksSeeIndicesWrittenIntoTheNewStore) {
    MemoryDevice d;
    Ref<IndexBuffer> ib;
    ASSERT_EQ(d.CreateIndexBuffer(6, USAGE_DYNAMIC | USAGE_WRITEONLY, FMT_INDEX16, POOL_DEFAULT, &ib), S_OK);
    const std::uint16_t indices[3] = {4, 5, 6};
    void* data = nullptr;
    ASSERT_EQ(ib->Lock(0, 0, &data, LOCK_DISCARD), S_OK);
    std::memcpy(data, indices, sizeof indices);
    ASSERT_EQ(ib->Unlock(), S_OK);
    UINT lowest = 0, highest = 0;
    ASSERT_TRUE(ib->IndexRange(0, 3, &lowest, &highest));
    EXPECT_EQ(lowest, 4u);
    EXPECT_EQ(highest, 6u);
}

}  // namespace
}  // namespace gfx
