// Rows of buffer usage and lock flags: dynamic buffers rewritten through discard and
// no-overwrite locks, and the flags refused on the buffers they do not suit.
#include <array>
#include <cstring>

#include "conformance_table.h"

namespace gfx::conformance {

namespace {

// The usage that makes a buffer accept discard and no-overwrite locks in these rows.
constexpr DWORD kDynamic = USAGE_DYNAMIC | USAGE_WRITEONLY;

// A failed creation is recorded as a test failure, and whatever the out reference holds is
// returned; vertex buffers get FVF 0.
Ref<VertexBuffer> MakeVertices(Fixture& fx, UINT length, DWORD usage, Pool pool) {
    Ref<VertexBuffer> b;
    EXPECT_EQ(fx.d.CreateVertexBuffer(length, usage, 0, pool, &b), S_OK);
    return b;
}

// Always 16-bit indices, so a 6-byte buffer holds three.
Ref<IndexBuffer> MakeIndices(Fixture& fx, UINT length, DWORD usage, Pool pool) {
    Ref<IndexBuffer> b;
    EXPECT_EQ(fx.d.CreateIndexBuffer(length, usage, FMT_INDEX16, pool, &b), S_OK);
    return b;
}

// Writes `bytes` at `offset` under one lock with `flags`.
template <class Buffer>
HRESULT Write(Buffer& b, UINT offset, const void* bytes, UINT size, DWORD flags) {
    void* data = nullptr;
    // A refused lock returns its code before copying, leaving no lock to undo.
    if (HRESULT hr = b.Lock(offset, size, &data, flags); Failed(hr)) return hr;
    std::memcpy(data, bytes, size);
    return b.Unlock();
}

// The buffer's bytes as a read-only lock shows them.
template <class Buffer, size_t N>
std::array<std::uint8_t, N> Read(Buffer& b) {
    // Zero-filled, so if the lock hands back no pointer the result reads as zeros beside the
    // failed expectation.
    std::array<std::uint8_t, N> out{};
    void* data = nullptr;
    EXPECT_EQ(b.Lock(0, N, &data, LOCK_READONLY), S_OK);
    if (data) std::memcpy(out.data(), data, N);
    EXPECT_EQ(b.Unlock(), S_OK);
    return out;
}

struct FlagCase {
    const char* name;
    bool index;  // an index buffer, else a vertex buffer
    DWORD usage;
    Pool pool;
    DWORD flags;
    HRESULT expected;
};

// One lock of a 16-byte buffer; a refused lock leaves the buffer unlocked.
Row LockFlags(const FlagCase& c) {
    // Makes a fresh 16-byte buffer and locks all of it (size 0) with the case's flags. The check
    // then requires the buffer to be locked exactly when success was expected; a successful lock
    // is left out.
    return {c.name,
            [c](Fixture& fx) {
                void* data = nullptr;
                if (c.index) {
                    fx.indices = MakeIndices(fx, 16, c.usage, c.pool);
                    return fx.indices->Lock(0, 0, &data, c.flags);
                }
                fx.vertices = MakeVertices(fx, 16, c.usage, c.pool);
                return fx.vertices->Lock(0, 0, &data, c.flags);
            },
            c.expected,
            [c](Fixture& fx) {
                const bool locked = c.index ? fx.indices->Locked() : fx.vertices->Locked();
                EXPECT_EQ(locked, Succeeded(c.expected));
            }};
}

struct CreateCase {
    const char* name;
    bool index;
    DWORD usage;
    Pool pool;
    HRESULT expected;
};

Row CreateBuffer(const CreateCase& c) {
    return {c.name,
            [c](Fixture& fx) {
                // The out reference is the fixture's own, so the check can see whether an object
                // came back.
                return c.index ? fx.d.CreateIndexBuffer(16, c.usage, FMT_INDEX16, c.pool, &fx.indices)
                               : fx.d.CreateVertexBuffer(16, c.usage, 0, c.pool, &fx.vertices);
            },
            c.expected,
            [c](Fixture& fx) {
                // A refused creation must leave the reference null.
                const bool made = c.index ? static_cast<bool>(fx.indices) : static_cast<bool>(fx.vertices);
                EXPECT_EQ(made, Succeeded(c.expected));
            }};
}

}  // namespace

std::vector<Row> BufferRows() {
    std::vector<Row> rows;
    // Discard is accepted only on dynamic buffers, and no-overwrite is accepted on static buffers
    // too. Discard combined with no-overwrite, either of them combined with read-only, and an
    // unknown flag bit are all refused.
    const FlagCase flagCases[] = {
        {"DiscardOnDynamicVertexBufferAccepted", false, kDynamic, POOL_DEFAULT, LOCK_DISCARD, S_OK},
        {"DiscardOnDynamicIndexBufferAccepted", true, kDynamic, POOL_DEFAULT, LOCK_DISCARD, S_OK},
        {"NoOverwriteOnDynamicVertexBufferAccepted", false, kDynamic, POOL_DEFAULT, LOCK_NOOVERWRITE, S_OK},
        {"NoOverwriteOnDynamicIndexBufferAccepted", true, kDynamic, POOL_DEFAULT, LOCK_NOOVERWRITE, S_OK},
        {"NoOverwriteOnStaticBufferAccepted", false, USAGE_WRITEONLY, POOL_MANAGED, LOCK_NOOVERWRITE, S_OK},
        {"DiscardOnManagedVertexBufferRefused", false, USAGE_WRITEONLY, POOL_MANAGED, LOCK_DISCARD, ERR_INVALIDCALL},
        {"DiscardOnManagedIndexBufferRefused", true, USAGE_WRITEONLY, POOL_MANAGED, LOCK_DISCARD, ERR_INVALIDCALL},
        {"DiscardOnStaticDefaultPoolBufferRefused", false, USAGE_WRITEONLY, POOL_DEFAULT, LOCK_DISCARD, ERR_INVALIDCALL},
        {"DiscardWithNoOverwriteRefused", false, kDynamic, POOL_DEFAULT, LOCK_DISCARD | LOCK_NOOVERWRITE, ERR_INVALIDCALL},
        {"DiscardForReadingRefused", true, kDynamic, POOL_DEFAULT, LOCK_DISCARD | LOCK_READONLY, ERR_INVALIDCALL},
        {"NoOverwriteForReadingRefused", false, kDynamic, POOL_DEFAULT, LOCK_NOOVERWRITE | LOCK_READONLY, ERR_INVALIDCALL},
        {"UnknownBufferLockFlagRefused", false, kDynamic, POOL_DEFAULT, 0x4000, ERR_INVALIDCALL},
        {"ReadingWriteOnlyBufferAccepted", true, USAGE_WRITEONLY, POOL_MANAGED, LOCK_READONLY, S_OK},
    };
    for (const FlagCase& c : flagCases) rows.push_back(LockFlags(c));

    // Dynamic usage is refused in the managed pool, and texture-only usages are refused on buffers
    // of either kind.
    const CreateCase createCases[] = {
        {"DynamicVertexBufferInDefaultPoolAccepted", false, kDynamic, POOL_DEFAULT, S_OK},
        {"DynamicIndexBufferInSystemMemoryAccepted", true, USAGE_DYNAMIC, POOL_SYSTEMMEM, S_OK},
        {"DynamicManagedVertexBufferRefused", false, kDynamic, POOL_MANAGED, ERR_INVALIDCALL},
        {"DynamicManagedIndexBufferRefused", true, USAGE_DYNAMIC, POOL_MANAGED, ERR_INVALIDCALL},
        {"RenderTargetUsageOnBufferRefused", false, USAGE_RENDERTARGET, POOL_DEFAULT, ERR_INVALIDCALL},
        {"AutoMipUsageOnIndexBufferRefused", true, USAGE_AUTOGENMIPMAP, POOL_DEFAULT, ERR_INVALIDCALL},
    };
    for (const CreateCase& c : createCases) rows.push_back(CreateBuffer(c));

    rows.push_back({"DiscardInsideAnotherLockRefused",
                    [](Fixture& fx) {
                        fx.vertices = MakeVertices(fx, 16, kDynamic, POOL_DEFAULT);
                        void* outer = nullptr;
                        void* inner = nullptr;
                        // The first half stays locked with no flags while the discard is tried on
                        // the second half.
                        EXPECT_EQ(fx.vertices->Lock(0, 8, &outer, 0), S_OK);
                        return fx.vertices->Lock(8, 8, &inner, LOCK_DISCARD);
                    },
                    ERR_INVALIDCALL,
                    [](Fixture& fx) {
                        // Only the outer lock is out.
                        EXPECT_EQ(fx.vertices->Unlock(), S_OK);
                        // The refused discard added no lock, so a single Unlock clears the buffer.
                        EXPECT_FALSE(fx.vertices->Locked());
                    }});
    // A frame's worth of rewriting: every discard lock's bytes are what the buffer holds
    // after it, and a no-overwrite lock adds to them without losing the rest.
    rows.push_back({"DiscardThenNoOverwriteKeepsBothWrites",
                    [](Fixture& fx) {
                        fx.vertices = MakeVertices(fx, 16, kDynamic, POOL_DEFAULT);
                        const std::array<std::uint8_t, 16> first{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
                        const std::array<std::uint8_t, 16> second{21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36};
                        // Trace: the first write fills bytes with 1..16 and the second discard
                        // replaces the store, so those values no longer count. Bytes 0..7 then get
                        // 21..28 and the no-overwrite lock writes 29..36 into bytes 8..15.
                        EXPECT_EQ(Write(*fx.vertices, 0, first.data(), 16, LOCK_DISCARD), S_OK);
                        EXPECT_EQ(Write(*fx.vertices, 0, second.data(), 8, LOCK_DISCARD), S_OK);
                        return Write(*fx.vertices, 8, second.data() + 8, 8, LOCK_NOOVERWRITE);
                    },
                    S_OK,
                    [](Fixture& fx) {
                        const auto bytes = Read<VertexBuffer, 16>(*fx.vertices);
                        // The bytes must read 21 through 36, i.e. the second array in order.
                        for (std::uint8_t i = 0; i < 16; ++i) EXPECT_EQ(bytes[i], 21 + i) << "byte " << int{i};
                    }});
    // The draw checks read the indices a discard lock wrote, not the ones before it.
    rows.push_back({"IndexedDrawReadsIndicesWrittenAfterDiscard",
                    [](Fixture& fx) {
                        EXPECT_EQ(fx.d.SetFVF(FVF_XYZ), S_OK);
                        // A 48-byte stream: four 12-byte XYZ vertices, matching the stride and
                        // FVF.
                        EXPECT_EQ(fx.d.SetStreamSource(0, fx.Vertices(4 * 12), 0, 12), S_OK);
                        fx.indices = MakeIndices(fx, 6, kDynamic, POOL_DEFAULT);
                        // Each index list takes 6 bytes, three 16-bit indices; the first one
                        // refers to vertex 3.
                        const std::uint16_t far[3] = {0, 1, 3};
                        const std::uint16_t near[3] = {0, 1, 2};
                        EXPECT_EQ(Write(*fx.indices, 0, far, 6, LOCK_DISCARD), S_OK);
                        EXPECT_EQ(Write(*fx.indices, 0, near, 6, LOCK_DISCARD), S_OK);
                        // The buffer is bound only after both writes, so only the second list is
                        // in it by then.
                        EXPECT_EQ(fx.d.SetIndices(fx.indices), S_OK);
                        fx.Scene();
                        // Vertex 3 lies outside the range 0 .. 2: only the new indices pass.
                        return fx.d.DrawIndexedPrimitive(PT_TRIANGLELIST, 0, 0, 3, 0, 1);
                    },
                    S_OK, {}});
    rows.push_back({"DrawFromDynamicBufferRewrittenEachFrame",
                    [](Fixture& fx) {
                        fx.vertices = MakeVertices(fx, 3 * 12, kDynamic, POOL_DEFAULT);
                        EXPECT_EQ(fx.d.SetFVF(FVF_XYZ), S_OK);
                        EXPECT_EQ(fx.d.SetStreamSource(0, fx.vertices, 0, 12), S_OK);
                        HRESULT last = S_OK;
                        // Each frame rewrites all 36 bytes under a discard lock before drawing; a
                        // failed draw ends the loop so its code is returned.
                        for (int frame = 0; frame < 3; ++frame) {
                            // Three vertices of three floats each; only the second vertex's y
                            // changes, as frame × 0.1.
                            const float triangle[9] = {0, 0, 0.5f, 1, static_cast<float>(frame) * 0.1f, 0.5f, 0, 1, 0.5f};
                            EXPECT_EQ(Write(*fx.vertices, 0, triangle, sizeof triangle, LOCK_DISCARD), S_OK);
                            EXPECT_EQ(fx.d.BeginScene(), S_OK);
                            last = fx.d.DrawPrimitive(PT_TRIANGLELIST, 0, 1);
                            EXPECT_EQ(fx.d.EndScene(), S_OK);
                            if (Failed(last)) break;
                        }
                        return last;
                    },
                    S_OK,
                    [](Fixture& fx) {
                        const auto bytes = Read<VertexBuffer, 36>(*fx.vertices);
                        float y = 0;
                        // Byte 16 is the fifth float, the second vertex's y, which after frame 2
                        // must be 0.2.
                        std::memcpy(&y, bytes.data() + 16, 4);
                        EXPECT_FLOAT_EQ(y, 0.2f);
                    }});
    return rows;
}

}  // namespace gfx::conformance
