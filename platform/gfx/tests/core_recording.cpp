// The recording device: what it records, how it fails on request, and that operations made
// on its objects pass through it.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

#include "gfx/memory_device.h"
#include "gfx/recording_device.h"

namespace gfx {
namespace {

// Inner is cast to the MemoryDevice that a default-constructed RecordingDevice wraps; dynamic_cast
// on a reference throws std::bad_cast if it is some other device.
MemoryDevice& Memory(RecordingDevice& r) { return dynamic_cast<MemoryDevice&>(r.Inner()); }

// Each case makes one call and checks its one-line record "Name(args) = result": an unknown enum
// value shows as its number (200), RS_TEXTUREFACTOR's value in hex while Clear's 0xFF shows as
// 255, a matrix as its 16 values and a struct in braces.
TEST(Recording, CallsAreRecordedAsText) {
    RecordingDevice r;
    Ref<Texture> t;
    ASSERT_EQ(r.CreateTexture(64, 32, 1, 0, FMT_A8R8G8B8, POOL_MANAGED, &t), S_OK);
    Ref<VertexBuffer> vb;
    ASSERT_EQ(r.CreateVertexBuffer(336, 0, 0x152, POOL_DEFAULT, &vb), S_OK);
    const Matrix m = MatrixTranslation(1, 2, 3);
    const Viewport v{0, 0, 256, 128, 0, 1};
    const Rect rect{1, 2, 3, 4};
    LockedRect l;
    const float values[3] = {0.5f, -2, 16};

    struct Case {
        std::function<HRESULT()> call;
        const char* text;
    };
    // t and vb were created first and second on this recorder, so they show as Texture#1 and
    // VertexBuffer#2; EndScene and DrawPrimitive outside a scene, and both creations without an
    // out pointer, are expected to fail and show their result in hex, while success shows as 0.
    const Case cases[] = {
        {[&] { return r.SetRenderState(RS_CULLMODE, CULL_NONE); }, "SetRenderState(RS_CULLMODE, 1) = 0"},
        {[&] { return r.SetRenderState(static_cast<RenderState>(200), 0); }, "SetRenderState(200, 0) = 0"},
        {[&] { return r.SetRenderState(RS_TEXTUREFACTOR, 0x00FAFAFA); }, "SetRenderState(RS_TEXTUREFACTOR, 0xFAFAFA) = 0"},
        {[&] { return r.Clear(CLEAR_TARGET | CLEAR_ZBUFFER, 0xFF, 1.0f, 0); }, "Clear(3, 255, 1, 0) = 0"},
        {[&] { return r.SetTexture(0, t); }, "SetTexture(0, Texture#1) = 0"},
        {[&] { return r.SetTexture(1, nullptr); }, "SetTexture(1, null) = 0"},
        {[&] { return r.SetTextureStageState(0, TSS_COLOROP, TOP_MODULATE); }, "SetTextureStageState(0, TSS_COLOROP, 4) = 0"},
        {[&] { return r.SetSamplerState(1, SAMP_MIPFILTER, TEXF_LINEAR); }, "SetSamplerState(1, SAMP_MIPFILTER, 2) = 0"},
        {[&] { return r.SetTransform(TS_WORLD, &m); },
         "SetTransform(TS_WORLD, [1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1]) = 0"},
        {[&] { return r.SetViewport(&v); }, "SetViewport({0, 0, 256, 128, 0, 1}) = 0"},
        {[&] { return r.SetStreamSource(0, vb, 0, 56); }, "SetStreamSource(0, VertexBuffer#2, 0, 56) = 0"},
        {[&] { return r.EndScene(); }, "EndScene() = 0x8876086C"},
        {[&] { return r.DrawPrimitive(PT_TRIANGLELIST, 0, 2); }, "DrawPrimitive(PT_TRIANGLELIST, 0, 2) = 0x8876086C"},
        {[&] { return t->LockRect(0, &l, &rect, 0); }, "TextureLockRect(Texture#1, 0, &, {1, 2, 3, 4}, 0) = 0"},
        {[&] { return t->UnlockRect(0); }, "TextureUnlockRect(Texture#1, 0) = 0"},
        {[&] { return r.CreateProgramFromFile("no such file.glsl", ProgramKind::Vertex, nullptr); },
         "CreateProgramFromFile(\"no such file.glsl\", null, Vertex, null) = 0x8876086C"},
        {[&] { return r.SetProgramFloats(ProgramParam{}, values); }, "SetProgramFloats(invalid, [0.5, -2, 16]) = 0"},
        {[&] { return r.CreateTexture(8, 8, 1, 0, FMT_X8R8G8B8, POOL_SYSTEMMEM, nullptr); },
         "CreateTexture(8, 8, 1, 0, FMT_X8R8G8B8, POOL_SYSTEMMEM, null) = 0x8876086C"},
    };
    for (const auto& c : cases) {
        // Emptied before each case, so the log holds only that case's call.
        r.ClearCalls();
        const HRESULT hr = c.call();
        ASSERT_EQ(r.Calls().size(), 1u) << c.text;
        EXPECT_EQ(r.Calls()[0].ToString(), c.text);
        // The recorded result must equal what the call returned.
        EXPECT_EQ(r.Calls()[0].result, hr) << c.text;
    }
}

// Objects made through the recorder, surfaces taken from them and the back buffer all report the
// recorder as their device, so their own operations are recorded under names made of the kind and
// the method.
TEST(Recording, ObjectsSendTheirOperationsThroughTheRecorder) {
    RecordingDevice r;
    Ref<Texture> t;
    Ref<VertexBuffer> vb;
    ASSERT_EQ(r.CreateTexture(8, 8, 2, 0, FMT_A8R8G8B8, POOL_MANAGED, &t), S_OK);
    ASSERT_EQ(r.CreateVertexBuffer(64, 0, 0, POOL_DEFAULT, &vb), S_OK);
    EXPECT_EQ(t->GetDevice(), &r);
    Ref<Surface> s;
    ASSERT_EQ(t->GetSurfaceLevel(1, &s), S_OK);
    EXPECT_EQ(s->GetDevice(), &r);
    Ref<Surface> back;
    ASSERT_EQ(r.GetBackBuffer(&back), S_OK);
    EXPECT_EQ(back->GetDevice(), &r);

    LockedRect l;
    void* p = nullptr;
    ASSERT_EQ(s->LockRect(&l, nullptr, 0), S_OK);
    ASSERT_EQ(s->UnlockRect(), S_OK);
    ASSERT_EQ(vb->Lock(0, 0, &p, 0), S_OK);
    ASSERT_EQ(vb->Unlock(), S_OK);
    EXPECT_EQ(r.Count("TextureGetSurfaceLevel"), 1u);
    EXPECT_EQ(r.Count("SurfaceLockRect"), 1u);
    EXPECT_EQ(r.Count("SurfaceUnlockRect"), 1u);
    EXPECT_EQ(r.Count("VertexBufferLock"), 1u);
    ASSERT_EQ(r.CallsTo("VertexBufferUnlock").size(), 1u);
    // Arguments are kept as text; the vertex buffer is #2 because the texture was created first.
    EXPECT_EQ(r.CallsTo("VertexBufferUnlock")[0].args[0], "VertexBuffer#2");
}

// FailNext makes the next call of that operation return the given code without reaching the inner
// device: no object is created and none is live, yet the call is still recorded with its arguments
// (args[4] being the format).
TEST(Recording, InjectedFailureDoesNotReachTheDevice) {
    RecordingDevice r;
    r.FailNext("CreateTexture", E_OUTOFMEMORY);
    Ref<Texture> t;
    EXPECT_EQ(r.CreateTexture(8, 8, 1, 0, FMT_A8R8G8B8, POOL_MANAGED, &t), E_OUTOFMEMORY);
    EXPECT_FALSE(t);
    EXPECT_EQ(Memory(r).LiveObjectCount(), 0u);
    ASSERT_EQ(r.Calls().size(), 1u);
    EXPECT_EQ(r.Calls()[0].result, E_OUTOFMEMORY);
    EXPECT_EQ(r.Calls()[0].args[4], "FMT_A8R8G8B8");

    // Only the next call failed.
    EXPECT_EQ(r.CreateTexture(8, 8, 1, 0, FMT_A8R8G8B8, POOL_MANAGED, &t), S_OK);
    EXPECT_TRUE(t);
    EXPECT_EQ(Memory(r).LiveObjectCount(), 1u);

    // State calls fail the same way: the state stays as it was.
    r.FailNext("SetRenderState");
    EXPECT_EQ(r.SetRenderState(RS_CULLMODE, CULL_NONE), E_FAIL);
    EXPECT_EQ(Memory(r).RenderStateValue(RS_CULLMODE), CULL_CCW);
}

TEST(Recording, SkipAndTimes) {
    RecordingDevice r;
    // From the calls below: the third argument is how many calls fail and the fourth how many
    // calls to skip first, so one BeginScene succeeds, the next two fail and later ones succeed
    // again.
    r.FailNext("BeginScene", ERR_DEVICELOST, 2, 1);
    EXPECT_EQ(r.BeginScene(), S_OK);
    EXPECT_EQ(r.EndScene(), S_OK);  // other operations do not count
    EXPECT_EQ(r.BeginScene(), ERR_DEVICELOST);
    EXPECT_EQ(r.BeginScene(), ERR_DEVICELOST);
    EXPECT_EQ(r.BeginScene(), S_OK);
    EXPECT_EQ(r.EndScene(), S_OK);

    // -1 makes every Present fail until ClearFailures; none reaches the inner device, so its
    // present count stays 0.
    r.FailNext("Present", E_FAIL, -1);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(r.Present(), E_FAIL);
    EXPECT_EQ(Memory(r).PresentCount(), 0u);
    r.ClearFailures();
    EXPECT_EQ(r.Present(), S_OK);
    EXPECT_EQ(Memory(r).PresentCount(), 1u);
}

TEST(Recording, LockOnAnObjectFailsWhenInjected) {
    RecordingDevice r;
    Ref<Texture> t;
    ASSERT_EQ(r.CreateTexture(8, 8, 1, 0, FMT_A8R8G8B8, POOL_MANAGED, &t), S_OK);
    // An injected lock failure stops the call before the texture's level is locked.
    r.FailNext("TextureLockRect", ERR_INVALIDCALL);
    LockedRect l;
    EXPECT_EQ(t->LockRect(0, &l, nullptr, 0), ERR_INVALIDCALL);
    // The level was not locked underneath, so a second lock succeeds.
    EXPECT_EQ(t->LockRect(0, &l, nullptr, 0), S_OK);
    EXPECT_EQ(t->UnlockRect(0), S_OK);
    // Both attempts are recorded, each with its own result.
    const auto locks = r.CallsTo("TextureLockRect");
    ASSERT_EQ(locks.size(), 2u);
    EXPECT_EQ(locks[0].result, ERR_INVALIDCALL);
    EXPECT_EQ(locks[1].result, S_OK);
}

// The name is checked against the known operations, so a misspelling throws at once; a success
// code is refused as a failure too.
TEST(Recording, FailNextRefusesUnknownOperationsAndSuccessCodes) {
    RecordingDevice r;
    EXPECT_THROW(r.FailNext("CreateTextur"), std::invalid_argument);
    EXPECT_THROW(r.FailNext("Present", S_OK), std::invalid_argument);
}

TEST(Recording, WrapsAnotherDevice) {
    // The recorder takes ownership of the inner device; its 64 by 48 size shows in the back
    // buffer.
    auto inner = std::make_unique<MemoryDevice>(64, 48);
    MemoryDevice* memory = inner.get();
    RecordingDevice r(std::move(inner));
    EXPECT_EQ(&r.Inner(), memory);
    Ref<Surface> back;
    ASSERT_EQ(r.GetBackBuffer(&back), S_OK);
    EXPECT_EQ(back->Desc().width, 64u);
    // A surface got from the wrapped device still reports the recorder as its device.
    EXPECT_EQ(back->GetDevice(), &r);
}

}  // namespace
}  // namespace gfx
