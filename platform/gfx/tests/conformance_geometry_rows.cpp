// Rows of geometry: streams, vertex formats and declarations, draws, buffer locks and the
// vertex-program constant registers.
#include <array>
#include <cstring>

#include "conformance_table.h"

namespace gfx::conformance {

namespace {

// Fills a VertexElement from the arguments in order and puts DECLMETHOD_DEFAULT between type and
// usage, so no row in this file ever picks a declaration method.
constexpr VertexElement Element(std::uint16_t stream, std::uint16_t offset, DeclType type, DeclUsage usage, std::uint8_t index) {
    return {stream, offset, type, DECLMETHOD_DEFAULT, usage, index};
}

// Three streams, with usage indices above 0: positions (24 bytes a vertex), normal and two
// colours (20), two texture sets (24).
constexpr UINT kStreamSizes[3] = {24, 20, 24};
// The offsets must add up to kStreamSizes, because DrawThreeStreams uses those sizes as strides
// and DeclarationOverThreeStreamsAccepted compares them against StreamSize. Stream 0 is two FLOAT3
// (12 + 12 = 24), stream 1 is FLOAT3 plus two COLOR (12 + 4 + 4 = 20), and stream 2 is FLOAT2 plus
// FLOAT4 (8 + 16 = 24). No element uses stream 3 or higher.
Ref<VertexDeclaration> ThreeStreams(Fixture& fx) {
    return fx.Declaration({
        Element(0, 0, DECLTYPE_FLOAT3, DECLUSAGE_POSITION, 0),
        Element(0, 12, DECLTYPE_FLOAT3, DECLUSAGE_POSITION, 1),
        Element(1, 0, DECLTYPE_FLOAT3, DECLUSAGE_NORMAL, 0),
        Element(1, 12, DECLTYPE_COLOR, DECLUSAGE_COLOR, 0),
        Element(1, 16, DECLTYPE_COLOR, DECLUSAGE_COLOR, 1),
        Element(2, 0, DECLTYPE_FLOAT2, DECLUSAGE_TEXCOORD, 0),
        Element(2, 8, DECLTYPE_FLOAT4, DECLUSAGE_TEXCOORD, 3),
    });
}

// The three-stream declaration bound, with three vertices in every stream but `skip`, and
// stream `narrow` (if any) one byte narrower than its vertices.
HRESULT DrawThreeStreams(Fixture& fx, int skip, int narrow) {
    fx.declaration = ThreeStreams(fx);
    EXPECT_EQ(fx.d.SetVertexDeclaration(fx.declaration), S_OK);
    // Passing -1 for skip or narrow never matches a stream index, so (-1, -1) binds all three
    // streams at their full size.
    for (UINT s = 0; s < 3; ++s) {
        if (static_cast<int>(s) == skip) continue;
        // Only the stride shrinks; the buffer still holds 3 * size bytes. For example, narrow = 2
        // gives stream 2 a stride of 23 over 72 bytes, so the draw fails only because the stride
        // is below the declared 24.
        const UINT stride = kStreamSizes[s] - (static_cast<int>(s) == narrow ? 1 : 0);
        EXPECT_EQ(fx.d.SetStreamSource(s, fx.Vertices(3 * kStreamSizes[s]), 0, stride), S_OK);
    }
    // The scene is opened last, after binding, because DrawOutsideSceneRefused expects any draw
    // made before it to fail.
    fx.Scene();
    // One triangle starting at vertex 0 reads vertices 0 to 2 from each stream, which is exactly
    // the three vertices each buffer was made for.
    return fx.d.DrawPrimitive(PT_TRIANGLELIST, 0, 1);
}

// Callers pass the elements without a terminator, and the action appends DeclEnd. An empty list
// therefore becomes just the terminator, which is how DeclarationWithoutElementsRefused is built.
// The check requires that a refused creation leaves fx.declaration empty.
Row DeclarationRefused(const char* name, std::vector<VertexElement> elements) {
    return {name,
            [elements](Fixture& fx) {
                // The captured vector is const inside the non-mutable lambda, so it is copied
                // before DeclEnd can be pushed onto it.
                std::vector<VertexElement> list = elements;
                list.push_back(DeclEnd());
                return fx.d.CreateVertexDeclaration(list.data(), &fx.declaration);
            },
            ERR_INVALIDCALL, [](Fixture& fx) { EXPECT_FALSE(fx.declaration); }};
}

// Takes a fresh capture of the device state on each call, so it shows the binding as it is at that
// moment. The index is not range-checked here.
StreamBinding StreamOf(Fixture& fx, UINT stream) { return fx.Captured().streams[stream]; }

// Indices {0, 1, 2} over a triangle, drawn as one indexed triangle with the given ranges.
Row IndexedDraw(const char* name, UINT vertices, int baseVertex, UINT minIndex, UINT numVertices, UINT startIndex, HRESULT expected,
                std::initializer_list<std::uint16_t> indices = {0, 1, 2}) {
    // The initializer_list's backing array does not outlive this call, so the indices are copied
    // into a vector that the lambda can capture by value.
    std::vector<std::uint16_t> list(indices);
    return {name,
            [=](Fixture& fx) {
                // An XYZ-only format with stride 12 means each vertex is three floats, so a buffer
                // of vertices * 12 bytes holds exactly `vertices` vertices.
                EXPECT_EQ(fx.d.SetFVF(FVF_XYZ), S_OK);
                EXPECT_EQ(fx.d.SetStreamSource(0, fx.Vertices(vertices * 12), 0, 12), S_OK);
                Ref<IndexBuffer> ib;
                // Each 16-bit index takes two bytes, so three indices need a 6-byte buffer.
                EXPECT_EQ(fx.d.CreateIndexBuffer(static_cast<UINT>(list.size() * 2), 0, FMT_INDEX16, POOL_MANAGED, &ib), S_OK);
                void* data = nullptr;
                // A size of 0 locks the whole buffer; LockedBytesAreKept depends on the same rule
                // when it reads byte 4 after a Lock(0, 0).
                EXPECT_EQ(ib->Lock(0, 0, &data, 0), S_OK);
                std::memcpy(data, list.data(), list.size() * 2);
                // Unlocking before the draw is required, since IndexedDrawFromLockedIndicesRefused
                // expects a draw from locked indices to fail.
                EXPECT_EQ(ib->Unlock(), S_OK);
                EXPECT_EQ(fx.d.SetIndices(ib), S_OK);
                fx.Scene();
                // One triangle reads three indices from startIndex, and each index plus baseVertex
                // must stay inside both the minIndex range and the buffer. For example, with base
                // 1 over 4 vertices, indices 0..2 reach vertices 1..3 and pass, while base 2
                // reaches vertex 4 and fails. With base -1, indices {1, 2, 3} and minIndex 1 map
                // to vertices 0..2. With startIndex 1, the draw needs index slots 1..3, but the
                // buffer holds only three indices.
                return fx.d.DrawIndexedPrimitive(PT_TRIANGLELIST, baseVertex, minIndex, numVertices, startIndex, 1);
            },
            expected, {}};
}

// Returns the four floats of constant register reg from a fresh state capture. Rows that never
// wrote a register expect it to read as all zeros.
std::array<float, 4> Register(Fixture& fx, UINT reg) { return fx.Captured().vertexConstants[reg]; }

}  // namespace

// Each row holds a name, an action that returns the device's result, the result expected from that
// action, and an optional follow-up check that runs against the same fixture, or {} when there is
// none.
std::vector<Row> GeometryRows() {
    return {
        // --- streams ---
        {"StreamOtherThanZeroIsReadBack",
         [](Fixture& fx) {
             fx.vertices = fx.Vertices(64);
             // Binds stream 1 rather than stream 0, with a nonzero offset, so the readback shows
             // that the index, offset and stride are each stored as given.
             return fx.d.SetStreamSource(1, fx.vertices, 8, 20);
         },
         S_OK,
         [](Fixture& fx) {
             const StreamBinding b = StreamOf(fx, 1);
             EXPECT_EQ(b.buffer.Get(), fx.vertices.Get());
             EXPECT_EQ(b.offset, 8u);
             EXPECT_EQ(b.stride, 20u);
             // Binding stream 1 must leave stream 0 untouched.
             EXPECT_FALSE(StreamOf(fx, 0).buffer);
         }},
        {"StreamOfTheLastIndexAccepted", [](Fixture& fx) { return fx.d.SetStreamSource(MaxStreams - 1, fx.Vertices(64), 0, 16); }, S_OK,
         {}},
        {"StreamPastTheStreamsRefused", [](Fixture& fx) { return fx.d.SetStreamSource(MaxStreams, fx.Vertices(64), 0, 16); },
         ERR_INVALIDCALL, {}},
        {"StreamOffsetPastTheBufferRefused", [](Fixture& fx) { return fx.d.SetStreamSource(0, fx.Vertices(64), 64, 16); },
         ERR_INVALIDCALL, [](Fixture& fx) { EXPECT_FALSE(StreamOf(fx, 0).buffer); }},
        {"StreamUnboundForgetsOffsetAndStride",
         [](Fixture& fx) {
             EXPECT_EQ(fx.d.SetStreamSource(0, fx.Vertices(64), 4, 16), S_OK);
             // The nonzero offset and stride passed with a null buffer are discarded; the check
             // expects both to read back as 0.
             return fx.d.SetStreamSource(0, nullptr, 4, 16);
         },
         S_OK,
         [](Fixture& fx) {
             const StreamBinding b = StreamOf(fx, 0);
             EXPECT_FALSE(b.buffer);
             EXPECT_EQ(b.offset, 0u);
             EXPECT_EQ(b.stride, 0u);
         }},

        // --- vertex formats ---
        {"FormatWithTwoPositionsRefused", [](Fixture& fx) { return fx.d.SetFVF(FVF_XYZ | FVF_XYZRHW); }, ERR_INVALIDCALL,
         [](Fixture& fx) { EXPECT_EQ(fx.Captured().fvf, 0u); }},
        {"FormatWithUnknownBitsRefused", [](Fixture& fx) { return fx.d.SetFVF(FVF_XYZ | 0x1); }, ERR_INVALIDCALL, {}},
        {"FormatWithNineTextureSetsRefused", [](Fixture& fx) { return fx.d.SetFVF(FVF_XYZ | (9u << FVF_TEXCOUNT_SHIFT)); },
         ERR_INVALIDCALL, {}},
        {"VertexBufferShorterThanItsFormatRefused",
         [](Fixture& fx) {
             constexpr DWORD fvf = FVF_XYZ | FVF_DIFFUSE;
             // The length is one byte short of a single vertex of this format, which is the
             // smallest length the row expects to be refused.
             return fx.d.CreateVertexBuffer(FvfStride(fvf) - 1, 0, fvf, POOL_MANAGED, &fx.vertices);
         },
         ERR_INVALIDCALL, [](Fixture& fx) { EXPECT_FALSE(fx.vertices); }},
        {"VertexBufferOfNoBytesRefused", [](Fixture& fx) { return fx.d.CreateVertexBuffer(0, 0, 0, POOL_MANAGED, &fx.vertices); },
         ERR_INVALIDCALL, {}},
        {"IndexBufferOfAColourFormatRefused",
         [](Fixture& fx) { return fx.d.CreateIndexBuffer(12, 0, FMT_A8R8G8B8, POOL_MANAGED, &fx.indices); }, ERR_INVALIDCALL, {}},

        // --- draws ---
        {"DrawOutsideSceneRefused",
         [](Fixture& fx) {
             // No Scene call here, so the draw falls outside any scene.
             fx.BindTriangle();
             return fx.d.DrawPrimitive(PT_TRIANGLELIST, 0, 1);
         },
         ERR_INVALIDCALL, {}},
        {"DrawInsideSceneAccepted",
         [](Fixture& fx) {
             fx.BindTriangle();
             fx.Scene();
             return fx.d.DrawPrimitive(PT_TRIANGLELIST, 0, 1);
         },
         S_OK, {}},
        {"DrawAfterEndSceneRefused",
         [](Fixture& fx) {
             fx.BindTriangle();
             fx.Scene();
             // Once EndScene has closed the scene, a later draw is refused until another scene is
             // opened.
             EXPECT_EQ(fx.d.EndScene(), S_OK);
             return fx.d.DrawPrimitive(PT_TRIANGLELIST, 0, 1);
         },
         ERR_INVALIDCALL, {}},
        {"DrawOfNoPrimitivesAccepted",
         [](Fixture& fx) {
             EXPECT_EQ(fx.d.SetFVF(FVF_XYZ), S_OK);
             fx.Scene();
             // Nothing bound: a draw of nothing needs no vertices.
             return fx.d.DrawPrimitive(PT_TRIANGLELIST, 0, 0);
         },
         S_OK, {}},
        {"IndexedDrawOfNoPrimitivesAccepted",
         [](Fixture& fx) {
             EXPECT_EQ(fx.d.SetFVF(FVF_XYZ), S_OK);
             fx.Scene();
             // numVertices and the primitive count are both 0 here, and no index buffer is set.
             // The count of 0 lets the call succeed, unlike IndexedDrawOfNoVerticesRefused, which
             // asks for one primitive.
             return fx.d.DrawIndexedPrimitive(PT_TRIANGLELIST, 0, 0, 0, 0, 0);
         },
         S_OK, {}},
        {"UserDrawOfNoPrimitivesAccepted",
         [](Fixture& fx) {
             EXPECT_EQ(fx.d.SetFVF(FVF_XYZ), S_OK);
             fx.Scene();
             // A null pointer and stride 0 are accepted here only because the count is 0.
             // UserDrawStrideZeroRefused and UserDrawWithoutVerticesRefused refuse each of them
             // when the count is 1.
             return fx.d.DrawPrimitiveUP(PT_TRIANGLELIST, 0, nullptr, 0);
         },
         S_OK, {}},
        {"DrawOfNoPrimitivesOutsideSceneRefused",
         [](Fixture& fx) {
             EXPECT_EQ(fx.d.SetFVF(FVF_XYZ), S_OK);
             // Even a draw of nothing still needs an open scene.
             return fx.d.DrawPrimitive(PT_TRIANGLELIST, 0, 0);
         },
         ERR_INVALIDCALL, {}},
        {"DrawWithoutPositionRefused",
         [](Fixture& fx) {
             fx.BindTriangle();
             // Replaces the format after BindTriangle with one that has a colour but no position.
             EXPECT_EQ(fx.d.SetFVF(FVF_DIFFUSE), S_OK);
             fx.Scene();
             // A single point needs only one vertex, so the missing position is the failure this
             // row exercises.
             return fx.d.DrawPrimitive(PT_POINTLIST, 0, 1);
         },
         ERR_INVALIDCALL, {}},
        {"DrawOfUnknownPrimitiveTypeRefused",
         [](Fixture& fx) {
             fx.BindTriangle();
             fx.Scene();
             return fx.d.DrawPrimitive(static_cast<PrimitiveType>(7), 0, 1);
         },
         ERR_INVALIDCALL, {}},
        {"DrawPastTheBufferRefused",
         [](Fixture& fx) {
             fx.BindTriangle();
             fx.Scene();
             // One triangle starting at vertex 1 reads vertices 1 to 3.
             return fx.d.DrawPrimitive(PT_TRIANGLELIST, 1, 1);
         },
         ERR_INVALIDCALL, {}},
        {"DrawWithoutStreamRefused",
         [](Fixture& fx) {
             EXPECT_EQ(fx.d.SetFVF(FVF_XYZ), S_OK);
             fx.Scene();
             return fx.d.DrawPrimitive(PT_POINTLIST, 0, 1);
         },
         ERR_INVALIDCALL, {}},
        {"DrawFromStrideZeroRefused",
         [](Fixture& fx) {
             EXPECT_EQ(fx.d.SetFVF(FVF_XYZ), S_OK);
             // The 36-byte buffer is large enough; only the zero stride makes the draw fail.
             EXPECT_EQ(fx.d.SetStreamSource(0, fx.Vertices(36), 0, 0), S_OK);
             fx.Scene();
             return fx.d.DrawPrimitive(PT_POINTLIST, 0, 1);
         },
         ERR_INVALIDCALL, {}},
        {"DrawFromStrideBelowTheFormatRefused",
         [](Fixture& fx) {
             EXPECT_EQ(fx.d.SetFVF(FVF_XYZ | FVF_DIFFUSE), S_OK);
             // The format needs a colour after the position, but a stride of 12 leaves room for
             // the position alone.
             EXPECT_EQ(fx.d.SetStreamSource(0, fx.Vertices(48), 0, 12), S_OK);
             fx.Scene();
             return fx.d.DrawPrimitive(PT_POINTLIST, 0, 1);
         },
         ERR_INVALIDCALL, {}},
        {"DrawFromStrideAboveTheFormatAccepted",
         [](Fixture& fx) {
             EXPECT_EQ(fx.d.SetFVF(FVF_XYZ), S_OK);
             // A stride of 20 over 60 bytes gives three vertices, each padded 8 bytes past the
             // 12-byte position. The row expects extra stride to be allowed.
             EXPECT_EQ(fx.d.SetStreamSource(0, fx.Vertices(3 * 20), 0, 20), S_OK);
             fx.Scene();
             return fx.d.DrawPrimitive(PT_TRIANGLELIST, 0, 1);
         },
         S_OK, {}},
        {"DrawFromLockedBufferRefused",
         [](Fixture& fx) {
             fx.vertices = fx.BindTriangle();
             void* data = nullptr;
             // The buffer is left locked while the draw is made.
             EXPECT_EQ(fx.vertices->Lock(0, 0, &data, 0), S_OK);
             fx.Scene();
             return fx.d.DrawPrimitive(PT_TRIANGLELIST, 0, 1);
         },
         ERR_INVALIDCALL, {}},
        {"DrawAfterUnlockAccepted",
         [](Fixture& fx) {
             fx.vertices = fx.BindTriangle();
             void* data = nullptr;
             EXPECT_EQ(fx.vertices->Lock(0, 0, &data, 0), S_OK);
             EXPECT_EQ(fx.vertices->Unlock(), S_OK);
             fx.Scene();
             return fx.d.DrawPrimitive(PT_TRIANGLELIST, 0, 1);
         },
         S_OK, {}},

        // --- buffer locks ---
        {"NestedLocksNeedEveryUnlock",
         [](Fixture& fx) {
             fx.vertices = fx.BindTriangle();
             void *first = nullptr, *second = nullptr;
             // Two locks overlap in time on the same buffer, and a second Unlock is still owed
             // after the first one.
             EXPECT_EQ(fx.vertices->Lock(0, 12, &first, 0), S_OK);
             EXPECT_EQ(fx.vertices->Lock(12, 12, &second, 0), S_OK);
             // The two pointers lie 12 bytes apart, the same distance as the two lock offsets, so
             // both locks map the same buffer memory.
             EXPECT_EQ(static_cast<char*>(second) - static_cast<char*>(first), 12);
             // Only one of the two locks is released, so the buffer stays locked and the draw that
             // follows is refused.
             EXPECT_EQ(fx.vertices->Unlock(), S_OK);
             fx.Scene();
             return fx.d.DrawPrimitive(PT_TRIANGLELIST, 0, 1);
         },
         ERR_INVALIDCALL,
         [](Fixture& fx) {
             // The scene opened in the action is still open, so once the second lock is released
             // the draw succeeds without another Scene call.
             EXPECT_EQ(fx.vertices->Unlock(), S_OK);
             EXPECT_EQ(fx.d.DrawPrimitive(PT_TRIANGLELIST, 0, 1), S_OK);
         }},
        {"UnlockOfUnlockedBufferRefused", [](Fixture& fx) { return fx.Vertices(36)->Unlock(); }, ERR_INVALIDCALL, {}},
        {"UnlockOfUnlockedIndicesRefused", [](Fixture& fx) { return fx.Indices({0, 1, 2})->Unlock(); }, ERR_INVALIDCALL, {}},
        {"LockPastTheBufferRefused",
         [](Fixture& fx) {
             void* data = nullptr;
             // Offset 30 plus 12 bytes ends at 42, past the 36-byte buffer.
             return fx.Vertices(36)->Lock(30, 12, &data, 0);
         },
         ERR_INVALIDCALL, {}},
        {"LockAtTheEndOfTheBufferRefused",
         [](Fixture& fx) {
             void* data = nullptr;
             // An offset exactly at the end is refused even when the size is 0.
             return fx.Vertices(36)->Lock(36, 0, &data, 0);
         },
         ERR_INVALIDCALL, {}},
        {"LockedBytesAreKept",
         [](Fixture& fx) {
             fx.vertices = fx.Vertices(16);
             void* data = nullptr;
             // Locks bytes 4 to 7 only, so the returned pointer is at byte 4 of the buffer.
             EXPECT_EQ(fx.vertices->Lock(4, 4, &data, 0), S_OK);
             const float value = 2.5f;
             std::memcpy(data, &value, 4);
             return fx.vertices->Unlock();
         },
         S_OK,
         [](Fixture& fx) {
             void* data = nullptr;
             // Uses ASSERT, so if the read-back lock fails the check stops before copying from a
             // null pointer.
             ASSERT_EQ(fx.vertices->Lock(0, 0, &data, LOCK_READONLY), S_OK);
             float value = 0;
             // The value written through the offset-4 lock is found at byte 4 of the whole-buffer
             // lock.
             std::memcpy(&value, static_cast<char*>(data) + 4, 4);
             EXPECT_EQ(value, 2.5f);
             EXPECT_EQ(fx.vertices->Unlock(), S_OK);
         }},

        // --- indexed draws: indices in minIndex .. minIndex + numVertices - 1, those vertices in the buffer ---
        IndexedDraw("IndexedDrawInsideItsRangesAccepted", 3, 0, 0, 3, 0, S_OK),
        IndexedDraw("IndexedDrawIndexBelowMinIndexRefused", 3, 0, 1, 2, 0, ERR_INVALIDCALL),
        IndexedDraw("IndexedDrawIndexPastNumVerticesRefused", 3, 0, 0, 2, 0, ERR_INVALIDCALL),
        IndexedDraw("IndexedDrawNumVerticesPastTheBufferRefused", 3, 0, 0, 4, 0, ERR_INVALIDCALL),
        IndexedDraw("IndexedDrawOfNoVerticesRefused", 3, 0, 0, 0, 0, ERR_INVALIDCALL),
        IndexedDraw("IndexedDrawIndicesPastTheBufferRefused", 3, 0, 0, 3, 1, ERR_INVALIDCALL),
        IndexedDraw("IndexedDrawBaseVertexInsideAccepted", 4, 1, 0, 3, 0, S_OK),
        IndexedDraw("IndexedDrawBaseVertexPastTheBufferRefused", 4, 2, 0, 3, 0, ERR_INVALIDCALL),
        IndexedDraw("IndexedDrawNegativeBaseVertexAccepted", 3, -1, 1, 3, 0, S_OK, {1, 2, 3}),
        IndexedDraw("IndexedDrawBelowVertexZeroRefused", 3, -1, 0, 3, 0, ERR_INVALIDCALL),
        IndexedDraw("IndexedDrawOffsetRangeAccepted", 6, 0, 3, 3, 0, S_OK, {5, 3, 4}),
        {"IndexedDrawWithoutIndicesRefused",
         [](Fixture& fx) {
             fx.BindTriangle();
             fx.Scene();
             // A triangle is bound but SetIndices is never called.
             return fx.d.DrawIndexedPrimitive(PT_TRIANGLELIST, 0, 0, 3, 0, 1);
         },
         ERR_INVALIDCALL, {}},
        {"IndexedDrawFromLockedIndicesRefused",
         [](Fixture& fx) {
             fx.BindTriangle();
             fx.indices = fx.Indices({0, 1, 2});
             EXPECT_EQ(fx.d.SetIndices(fx.indices), S_OK);
             void* data = nullptr;
             EXPECT_EQ(fx.indices->Lock(0, 0, &data, 0), S_OK);
             fx.Scene();
             return fx.d.DrawIndexedPrimitive(PT_TRIANGLELIST, 0, 0, 3, 0, 1);
         },
         ERR_INVALIDCALL, {}},
        {"IndexedDrawSeesIndicesWrittenThroughALock",
         [](Fixture& fx) {
             fx.BindTriangle();
             fx.indices = fx.Indices({0, 1, 2});
             EXPECT_EQ(fx.d.SetIndices(fx.indices), S_OK);
             void* data = nullptr;
             // Locks only the second 16-bit index (bytes 2 to 3) and writes 3 there, which turns
             // the indices into {0, 3, 2}.
             EXPECT_EQ(fx.indices->Lock(2, 2, &data, 0), S_OK);
             const std::uint16_t past = 3;
             std::memcpy(data, &past, 2);
             EXPECT_EQ(fx.indices->Unlock(), S_OK);
             fx.Scene();
             // With numVertices 3, only indices 0 to 2 are allowed, so the refusal shows that the
             // draw reads the index written through the lock.
             return fx.d.DrawIndexedPrimitive(PT_TRIANGLELIST, 0, 0, 3, 0, 1);
         },
         ERR_INVALIDCALL, {}},

        // --- drawing from the caller's memory ---
        {"UserDrawUnbindsStreamZero",
         [](Fixture& fx) {
             fx.BindTriangle();
             const float v[9] = {};
             fx.Scene();
             // Nine floats at stride 12 are three vertices. The buffer bound by BindTriangle is
             // displaced by this call.
             return fx.d.DrawPrimitiveUP(PT_TRIANGLELIST, 1, v, 12);
         },
         S_OK,
         [](Fixture& fx) {
             const StreamBinding b = StreamOf(fx, 0);
             EXPECT_FALSE(b.buffer);
             // The scene from the action is still open, so the refusal below comes from the
             // missing stream and not from the scene.
             EXPECT_EQ(b.stride, 0u);
             // The next draw from buffers has to bind stream 0 again.
             EXPECT_EQ(fx.d.DrawPrimitive(PT_TRIANGLELIST, 0, 1), ERR_INVALIDCALL);
         }},
        {"UserDrawStrideZeroRefused",
         [](Fixture& fx) {
             EXPECT_EQ(fx.d.SetFVF(FVF_XYZ), S_OK);
             const float v[9] = {};
             fx.Scene();
             return fx.d.DrawPrimitiveUP(PT_TRIANGLELIST, 1, v, 0);
         },
         ERR_INVALIDCALL, {}},
        {"UserDrawStrideBelowTheFormatRefused",
         [](Fixture& fx) {
             EXPECT_EQ(fx.d.SetFVF(FVF_XYZ | FVF_DIFFUSE), S_OK);
             const float v[12] = {};
             fx.Scene();
             // Twelve floats would fit, but a 12-byte stride leaves no room for the colour.
             return fx.d.DrawPrimitiveUP(PT_TRIANGLELIST, 1, v, 12);
         },
         ERR_INVALIDCALL, {}},
        {"UserDrawWithoutVerticesRefused",
         [](Fixture& fx) {
             EXPECT_EQ(fx.d.SetFVF(FVF_XYZ), S_OK);
             fx.Scene();
             return fx.d.DrawPrimitiveUP(PT_TRIANGLELIST, 1, nullptr, 12);
         },
         ERR_INVALIDCALL, {}},
        {"UserDrawOfADeclarationOfStreamZeroAccepted",
         [](Fixture& fx) {
             EXPECT_EQ(fx.d.SetVertexDeclaration(fx.Declaration({Element(0, 0, DECLTYPE_FLOAT3, DECLUSAGE_POSITION, 0),
                                                                 Element(0, 12, DECLTYPE_COLOR, DECLUSAGE_COLOR, 0)})),
                       S_OK);
             const float v[12] = {};
             fx.Scene();
             // The declaration is 12 bytes of position plus a 4-byte colour, so the stride is 16,
             // and 12 floats hold three vertices.
             return fx.d.DrawPrimitiveUP(PT_TRIANGLELIST, 1, v, 16);
         },
         S_OK, {}},
        {"UserDrawOfADeclarationReadingAnotherStreamRefused",
         [](Fixture& fx) {
             EXPECT_EQ(fx.d.SetVertexDeclaration(ThreeStreams(fx)), S_OK);
             const float v[18] = {};
             fx.Scene();
             // User draws supply stream 0 only, while ThreeStreams also reads streams 1 and 2.
             return fx.d.DrawPrimitiveUP(PT_TRIANGLELIST, 1, v, 24);
         },
         ERR_INVALIDCALL, {}},

        // --- vertex declarations ---
        {"DeclarationOverThreeStreamsAccepted",
         [](Fixture& fx) {
             fx.declaration = ThreeStreams(fx);
             EXPECT_TRUE(fx.declaration);
             // The format is set before the declaration so the check can show that the declaration
             // clears it.
             EXPECT_EQ(fx.d.SetFVF(FVF_XYZ), S_OK);
             return fx.d.SetVertexDeclaration(fx.declaration);
         },
         S_OK,
         [](Fixture& fx) {
             ASSERT_TRUE(fx.declaration);
             EXPECT_EQ(fx.declaration->Elements().size(), 7u);
             for (UINT s = 0; s < 3; ++s) EXPECT_EQ(fx.declaration->StreamSize(s), kStreamSizes[s]) << "stream " << s;
             // Stream 3 is used by no element, so its size is 0.
             EXPECT_EQ(fx.declaration->StreamSize(3), 0u);
             const DeviceState state = fx.Captured();
             EXPECT_EQ(state.declaration.Get(), fx.declaration.Get());
             // A declaration replaces the vertex format, and a format the declaration.
             EXPECT_EQ(state.fvf, 0u);
             // Setting a format afterwards must clear the declaration in turn.
             EXPECT_EQ(fx.d.SetFVF(FVF_XYZ | FVF_DIFFUSE), S_OK);
             EXPECT_FALSE(fx.Captured().declaration);
             EXPECT_EQ(fx.Captured().fvf, FVF_XYZ | FVF_DIFFUSE);
         }},
        DeclarationRefused("DeclarationOfUnknownTypeRefused", {{0, 0, 9, DECLMETHOD_DEFAULT, DECLUSAGE_POSITION, 0}}),
        DeclarationRefused("DeclarationWithUsageTwiceRefused",
                           {Element(0, 0, DECLTYPE_FLOAT3, DECLUSAGE_POSITION, 0), Element(1, 0, DECLTYPE_FLOAT2, DECLUSAGE_TEXCOORD, 2),
                            Element(2, 0, DECLTYPE_FLOAT2, DECLUSAGE_TEXCOORD, 2)}),
        DeclarationRefused("DeclarationWithoutElementsRefused", {}),
        DeclarationRefused("DeclarationPastTheStreamsRefused", {Element(MaxStreams, 0, DECLTYPE_FLOAT3, DECLUSAGE_POSITION, 0)}),
        DeclarationRefused("DeclarationPastTheTextureSetsRefused",
                           {Element(0, 0, DECLTYPE_FLOAT3, DECLUSAGE_POSITION, 0),
                            Element(0, 12, DECLTYPE_FLOAT2, DECLUSAGE_TEXCOORD, MaxTextureSets)}),
        DeclarationRefused("DeclarationOfUnknownUsageRefused", {{0, 0, DECLTYPE_FLOAT3, DECLMETHOD_DEFAULT, 14, 0}}),
        {"DeclarationNullRefused", [](Fixture& fx) { return fx.d.CreateVertexDeclaration(nullptr, &fx.declaration); }, ERR_INVALIDCALL,
         {}},
        {"DeclarationDrawOverThreeStreamsAccepted", [](Fixture& fx) { return DrawThreeStreams(fx, -1, -1); }, S_OK, {}},
        {"DeclarationDrawWithAStreamUnboundRefused", [](Fixture& fx) { return DrawThreeStreams(fx, 1, -1); }, ERR_INVALIDCALL, {}},
        {"DeclarationDrawWithAStrideTooSmallRefused", [](Fixture& fx) { return DrawThreeStreams(fx, -1, 2); }, ERR_INVALIDCALL, {}},
        {"DeclarationUnsetDrawsByTheFormatAgain",
         [](Fixture& fx) {
             EXPECT_EQ(fx.d.SetVertexDeclaration(ThreeStreams(fx)), S_OK);
             // Clearing the declaration and then setting a format returns drawing to the format
             // path, with one stream at stride 12.
             EXPECT_EQ(fx.d.SetVertexDeclaration(nullptr), S_OK);
             EXPECT_EQ(fx.d.SetFVF(FVF_XYZ), S_OK);
             EXPECT_EQ(fx.d.SetStreamSource(0, fx.Vertices(36), 0, 12), S_OK);
             fx.Scene();
             return fx.d.DrawPrimitive(PT_TRIANGLELIST, 0, 1);
         },
         S_OK, {}},

        // --- vertex-program constant registers ---
        {"ConstantsAllNinetySixAccepted",
         [](Fixture& fx) {
             std::vector<float> v(4 * VertexConstantRegisters);
             // Register r holds the floats 4r to 4r + 3, so the check finds {0, 1, 2, 3} in
             // register 0 and {380, 381, 382, 383} in register 95.
             for (size_t i = 0; i < v.size(); ++i) v[i] = static_cast<float>(i);
             return fx.d.SetVertexConstants(0, v.data(), VertexConstantRegisters);
         },
         S_OK,
         [](Fixture& fx) {
             EXPECT_EQ(Register(fx, 0), (std::array<float, 4>{0, 1, 2, 3}));
             // Register 95 is the last one, given VertexConstantRegisters is 96.
             EXPECT_EQ(Register(fx, 95), (std::array<float, 4>{380, 381, 382, 383}));
         }},
        {"ConstantsPastTheLastRegisterRefused",
         [](Fixture& fx) {
             const float v[8] = {1, 1, 1, 1, 2, 2, 2, 2};
             // Starting at the last register with a count of 2 spills one register past the end.
             return fx.d.SetVertexConstants(VertexConstantRegisters - 1, v, 2);
         },
         ERR_INVALIDCALL, [](Fixture& fx) { EXPECT_EQ(Register(fx, 95), (std::array<float, 4>{})); }},
        {"ConstantsStartingPastTheRegistersRefused",
         [](Fixture& fx) {
             const float v[4] = {1, 1, 1, 1};
             return fx.d.SetVertexConstants(VertexConstantRegisters, v, 1);
         },
         ERR_INVALIDCALL, {}},
        {"ConstantsCountZeroAccepted", [](Fixture& fx) { return fx.d.SetVertexConstants(10, nullptr, 0); }, S_OK,
         [](Fixture& fx) { EXPECT_EQ(Register(fx, 10), (std::array<float, 4>{})); }},
        {"ConstantsWithoutValuesRefused", [](Fixture& fx) { return fx.d.SetVertexConstants(0, nullptr, 1); }, ERR_INVALIDCALL, {}},
        {"ConstantsOneRegisterLeavesItsNeighbours",
         [](Fixture& fx) { return fx.d.SetVertexConstant(19, 1, 2, 3, 4); }, S_OK,
         [](Fixture& fx) {
             EXPECT_EQ(Register(fx, 19), (std::array<float, 4>{1, 2, 3, 4}));
             EXPECT_EQ(Register(fx, 18), (std::array<float, 4>{}));
             EXPECT_EQ(Register(fx, 20), (std::array<float, 4>{}));
         }},
    };
}

}  // namespace gfx::conformance
