// Rows of buffers made with their contents (gfx/filled_buffer.h): what a buffer holds and
// is made as, the device's refusals passed on with nothing handed out, and the writes over a
// buffer that is already there.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <span>
#include <vector>

#include "conformance_table.h"
#include "gfx/filled_buffer.h"

namespace gfx::conformance {

namespace {

using Bytes = std::vector<std::byte>;

template <class T>
Bytes BytesOf(std::initializer_list<T> items) {
    const auto bytes = std::as_bytes(std::span(items.begin(), items.size()));
    return {bytes.begin(), bytes.end()};
}

// `count` bytes that differ from their neighbours and from zero, starting at `first`.
Bytes Pattern(size_t count, unsigned first = 1) {
    Bytes out(count);
    for (size_t i = 0; i < count; ++i) out[i] = static_cast<std::byte>(first + 7 * i);
    return out;
}

// The buffer's bytes as a read-only lock shows them.
template <class Buffer>
Bytes Contents(Buffer& b) {
    Bytes out(b.Length());
    void* data = nullptr;
    EXPECT_EQ(b.Lock(0, 0, &data, LOCK_READONLY), S_OK);
    if (data) std::memcpy(out.data(), data, out.size());
    EXPECT_EQ(b.Unlock(), S_OK);
    return out;
}

struct MadeCase {
    const char* name;
    bool index;  // an index buffer, else a vertex buffer
    DWORD usage;
    DWORD fvf;      // vertex buffers
    Format format;  // index buffers
    Pool pool;
    DWORD lockFlags;
    Bytes contents;
    HRESULT expected;
};

HRESULT Make(Fixture& fx, const MadeCase& c) {
    return c.index ? CreateFilledIndexBuffer(fx.d, c.contents, c.usage, c.format, c.pool, &fx.indices, c.lockFlags)
                   : CreateFilledVertexBuffer(fx.d, c.contents, c.usage, c.fvf, c.pool, &fx.vertices, c.lockFlags);
}

// Unlocked and holding exactly `contents`, with the usage and pool asked for.
template <class Buffer>
void ExpectHolds(const Ref<Buffer>& b, DWORD usage, Pool pool, const Bytes& contents) {
    ASSERT_TRUE(b);
    EXPECT_EQ(b->Usage(), usage);
    EXPECT_EQ(b->GetPool(), pool);
    EXPECT_FALSE(b->Locked());
    EXPECT_EQ(Contents(*b), contents);
}

// A buffer made as asked, holding the bytes given.
Row Made(const MadeCase& c) {
    return {c.name, [c](Fixture& fx) { return Make(fx, c); }, c.expected, [c](Fixture& fx) {
                if (c.index) {
                    ExpectHolds(fx.indices, c.usage, c.pool, c.contents);
                    EXPECT_EQ(fx.indices ? fx.indices->IndexFormat() : FMT_UNKNOWN, c.format);
                } else {
                    ExpectHolds(fx.vertices, c.usage, c.pool, c.contents);
                    EXPECT_EQ(fx.vertices ? fx.vertices->Fvf() : ~DWORD{0}, c.fvf);
                }
            }};
}

// A refused buffer: the code of the call that refused, and the place for the buffer still
// holds what it held before (a 4-byte buffer of the fixture's, not one of the case's sizes).
Row Refused(const MadeCase& c) {
    return {c.name,
            [c](Fixture& fx) {
                fx.vertices = fx.Vertices(4);
                fx.indices = fx.Indices({7, 7});
                return Make(fx, c);
            },
            c.expected,
            [](Fixture& fx) {
                ASSERT_TRUE(fx.vertices);
                ASSERT_TRUE(fx.indices);
                EXPECT_EQ(fx.vertices->Length(), 4u);
                EXPECT_EQ(fx.indices->Length(), 4u);
                EXPECT_EQ(Contents(*fx.indices), BytesOf<std::uint16_t>({7, 7}));
            }};
}

struct FillCase {
    const char* name;
    bool index;
    Bytes contents;
    HRESULT expected;
    Bytes after;  // what the 8-byte buffer, first holding Pattern(8), holds then
};

// Writes over an 8-byte managed buffer already holding Pattern(8); a refusal locks nothing
// and changes nothing.
Row Filled(const FillCase& c) {
    return {c.name,
            [c](Fixture& fx) {
                if (c.index) {
                    EXPECT_EQ(CreateFilledIndexBuffer(fx.d, Pattern(8), 0, FMT_INDEX16, POOL_MANAGED, &fx.indices), S_OK);
                    return fx.indices ? FillBuffer(*fx.indices, c.contents) : E_FAIL;
                }
                EXPECT_EQ(CreateFilledVertexBuffer(fx.d, Pattern(8), 0, 0, POOL_MANAGED, &fx.vertices), S_OK);
                return fx.vertices ? FillBuffer(*fx.vertices, c.contents) : E_FAIL;
            },
            c.expected,
            [c](Fixture& fx) {
                if (c.index) {
                    ExpectHolds(fx.indices, 0, POOL_MANAGED, c.after);
                } else {
                    ExpectHolds(fx.vertices, 0, POOL_MANAGED, c.after);
                }
            }};
}

// `front` in place of the first bytes of `whole`.
Bytes Over(Bytes whole, const Bytes& front) {
    std::copy(front.begin(), front.end(), whole.begin());
    return whole;
}

// Eight XYZ vertices and one triangle of `format` indices 5, 6, 7, all made filled: the draw
// checks see the indices given (zeros would lie below the least index 5 the draw names).
Row DrawnFromFilledBuffers(const char* name, Format format) {
    return {name,
            [format](Fixture& fx) {
                EXPECT_EQ(CreateFilledVertexBuffer(fx.d, Pattern(8 * 12), 0, FVF_XYZ, POOL_MANAGED, &fx.vertices), S_OK);
                const Bytes triangle =
                    format == FMT_INDEX16 ? BytesOf<std::uint16_t>({5, 6, 7}) : BytesOf<std::uint32_t>({5, 6, 7});
                EXPECT_EQ(CreateFilledIndexBuffer(fx.d, triangle, 0, format, POOL_MANAGED, &fx.indices), S_OK);
                EXPECT_EQ(fx.d.SetFVF(FVF_XYZ), S_OK);
                EXPECT_EQ(fx.d.SetStreamSource(0, fx.vertices, 0, 12), S_OK);
                EXPECT_EQ(fx.d.SetIndices(fx.indices), S_OK);
                fx.Scene();
                return fx.d.DrawIndexedPrimitive(PT_TRIANGLELIST, 0, 5, 3, 0, 1);
            },
            S_OK, {}};
}

}  // namespace

std::vector<Row> FilledBufferRows() {
    constexpr DWORD kDynamic = USAGE_DYNAMIC | USAGE_WRITEONLY;
    constexpr DWORD kColoured = FVF_XYZ | FVF_DIFFUSE;  // 16 bytes a vertex
    std::vector<Row> rows;
    const MadeCase made[] = {
        {"FilledManagedVertexBufferHoldsItsBytes", false, USAGE_WRITEONLY, kColoured, FMT_UNKNOWN, POOL_MANAGED, 0, Pattern(48), S_OK},
        {"FilledDefaultPoolVertexBufferHoldsItsBytes", false, 0, 0, FMT_UNKNOWN, POOL_DEFAULT, 0, Pattern(5), S_OK},
        {"FilledDynamicVertexBufferThroughDiscard", false, kDynamic, kColoured, FMT_UNKNOWN, POOL_DEFAULT, LOCK_DISCARD, Pattern(32),
         S_OK},
        {"Filled16BitIndexBufferHoldsItsIndices", true, USAGE_WRITEONLY, 0, FMT_INDEX16, POOL_MANAGED, 0,
         BytesOf<std::uint16_t>({0, 1, 2, 2, 1, 65535}), S_OK},
        {"Filled32BitIndexBufferHoldsItsIndices", true, 0, 0, FMT_INDEX32, POOL_DEFAULT, 0, BytesOf<std::uint32_t>({0, 70000, 5}), S_OK},
        {"FilledDynamicIndexBufferThroughDiscard", true, kDynamic, 0, FMT_INDEX16, POOL_DEFAULT, LOCK_DISCARD,
         BytesOf<std::uint16_t>({3, 2, 1}), S_OK},
    };
    for (const MadeCase& c : made) rows.push_back(Made(c));

    const MadeCase refused[] = {
        {"FilledVertexBufferOfNoBytesRefused", false, 0, 0, FMT_UNKNOWN, POOL_MANAGED, 0, {}, ERR_INVALIDCALL},
        {"FilledIndexBufferOfNoBytesRefused", true, 0, 0, FMT_INDEX16, POOL_MANAGED, 0, {}, ERR_INVALIDCALL},
        {"FilledVertexBufferShorterThanAVertexRefused", false, 0, kColoured, FMT_UNKNOWN, POOL_MANAGED, 0, Pattern(12), ERR_INVALIDCALL},
        {"FilledIndexBufferOfAPixelFormatRefused", true, 0, 0, FMT_A8R8G8B8, POOL_MANAGED, 0, Pattern(8), ERR_INVALIDCALL},
        {"FilledDynamicManagedVertexBufferRefused", false, kDynamic, 0, FMT_UNKNOWN, POOL_MANAGED, 0, Pattern(8), ERR_INVALIDCALL},
        // Made, then the lock refused: the buffer is not handed out half done.
        {"FilledStaticVertexBufferThroughDiscardRefused", false, USAGE_WRITEONLY, 0, FMT_UNKNOWN, POOL_MANAGED, LOCK_DISCARD, Pattern(8),
         ERR_INVALIDCALL},
        {"FilledStaticIndexBufferThroughDiscardRefused", true, 0, 0, FMT_INDEX16, POOL_DEFAULT, LOCK_DISCARD, Pattern(8),
         ERR_INVALIDCALL},
    };
    for (const MadeCase& c : refused) rows.push_back(Refused(c));

    rows.push_back({"FilledBufferWithNowhereToGoRefused",
                    [](Fixture& fx) {
                        EXPECT_EQ(CreateFilledIndexBuffer(fx.d, Pattern(4), 0, FMT_INDEX16, POOL_MANAGED, nullptr), ERR_INVALIDCALL);
                        return CreateFilledVertexBuffer(fx.d, Pattern(4), 0, 0, POOL_MANAGED, nullptr);
                    },
                    ERR_INVALIDCALL, {}});

    const FillCase fills[] = {
        {"FillOverTheWholeVertexBuffer", false, Pattern(8, 100), S_OK, Pattern(8, 100)},
        {"FillOverTheStartOfAnIndexBufferKeepsTheRest", true, Pattern(4, 100), S_OK, Over(Pattern(8), Pattern(4, 100))},
        {"FillLongerThanTheVertexBufferRefused", false, Pattern(9, 100), ERR_INVALIDCALL, Pattern(8)},
        {"FillLongerThanTheIndexBufferRefused", true, Pattern(9, 100), ERR_INVALIDCALL, Pattern(8)},
        {"FillWithNothingRefused", false, {}, ERR_INVALIDCALL, Pattern(8)},
    };
    for (const FillCase& c : fills) rows.push_back(Filled(c));

    rows.push_back(DrawnFromFilledBuffers("IndexedDrawReadsFilled16BitIndices", FMT_INDEX16));
    rows.push_back(DrawnFromFilledBuffers("IndexedDrawReadsFilled32BitIndices", FMT_INDEX32));
    return rows;
}

}  // namespace gfx::conformance
