// The flag on a device in memory: the strip it makes once, the wave at host times, the
// lower edge's colour, the states restore sets and what render draws.
#include <gtest/gtest.h>

#include <cmath>

#include "flag_test_support.h"
#include "gfx/recording_device.h"
#include "host/presenter.h"

namespace {

using flag_test::wave_at;

// The members are destroyed in reverse order, so the flag goes first, then the host, and the
// recording device outlives everything made on it.
class FlagGeometry : public testing::Test {
protected:
    FlagGeometry() {
        host.attach(&device, 800, 600);
        // This 4 × 4 texture is the one render is handed when the flag has no texture of its own;
        // the render test checks that SetTexture then gets its label.
        device.CreateTexture(4, 4, 1, 0, gfx::FMT_A8R8G8B8, gfx::POOL_MANAGED, &input);
        dxscene::_captures(0, input.Get());  // no live video: these tests feed nothing
    }
    // Taking the flag off the screen here runs before any member is destroyed.
    ~FlagGeometry() override { host.show(nullptr); }
    gfx::RecordingDevice device;
    gfx::Ref<gfx::Texture> input;
    host::presenter host;
    object_flag flag;
};

TEST_F(FlagGeometry, TheStripIsMadeOnceWithTheTextureCoordinatesOfTheView) {
    flag._view_width = 0.625f;  // a 320-pixel frame in a 512-texel texture
    flag._view_height = 0.9375f;
    ASSERT_EQ(flag.init(&device), gfx::S_OK);
    gfx::VertexBuffer* const strip = flag.vertices.Get();
    ASSERT_NE(strip, nullptr);
    // 7200 bytes is 200 vertices of 36 bytes, the stride render later passes to SetStreamSource: a
    // top and a bottom vertex for each of 100 columns.
    EXPECT_EQ(strip->Length(), 7200u);
    // The same value render passes to SetFVF.
    EXPECT_EQ(strip->Fvf(), 0x152u);
    EXPECT_EQ(strip->Usage(), 0u);
    EXPECT_EQ(strip->GetPool(), gfx::POOL_DEFAULT);
    EXPECT_EQ(flag.u_max, 0.625f);
    EXPECT_EQ(flag.v_max, 0.9375f);
    EXPECT_EQ(flag.device, &device);

    const auto v = flag_test::read_strip(flag);
    ASSERT_EQ(v.size(), 200u);
    for (int i = 0; i < 100; ++i) {
        // u falls evenly from u_max at column 0 to 0 at column 99; column 33, say, gets 0.625 × (1
        // − 33/99) ≈ 0.4167, while the top row sits at v 0 and the bottom at v_max.
        const double u = 0.625 * (1.0 - i / 99.0);
        EXPECT_NEAR(v[2 * i].u, u, 1e-6) << i;
        EXPECT_EQ(v[2 * i].v, 0.0f) << i;
        EXPECT_EQ(v[2 * i].diffuse, 0xFFFFFFFFu) << i;
        EXPECT_NEAR(v[2 * i + 1].u, u, 1e-6) << i;
        EXPECT_EQ(v[2 * i + 1].v, 0.9375f) << i;
    }

    // Shown again (a second init), it keeps the strip it has.
    EXPECT_EQ(flag.init(&device), gfx::S_OK);
    // A second init neither makes nor replaces the vertex buffer: the device saw one
    // CreateVertexBuffer and the init counter stays at 1.
    EXPECT_EQ(flag.vertices.Get(), strip);
    EXPECT_EQ(device.Count("CreateVertexBuffer"), 1u);
    EXPECT_EQ(flag._inits, 1);
}

TEST_F(FlagGeometry, TheWaveIsWhereItsFormulaPutsItAtEachHostTime) {
    host.show(&flag);  // init at host time 0
    double elapsed = 0;
    // The steps add up, so the host times checked are 0, 0.25, 1.3 and 7.6 seconds.
    for (const double step : {0.0, 0.25, 1.05, 6.3}) {
        host.advance(step);
        elapsed += step;
        ASSERT_EQ(host.frame(), gfx::S_OK);
        // The wave's time is the host time rounded to whole milliseconds and doubled: 1.3 s gives
        // 1300 / 500 = 2.6, and 7.6 s gives 15.2.
        const double t = std::round(elapsed * 1000.0) / 500.0;
        const auto v = flag_test::read_strip(flag);
        ASSERT_EQ(v.size(), 200u);
        // Only columns 0 to 98 are compared, since the last pair stays unplaced; even indices hold
        // the top edge, odd ones the bottom.
        for (int i = 0; i < 99; ++i)
            for (const bool top : {true, false}) {
                const auto want = wave_at(t, i, top);
                const auto& got = v[static_cast<size_t>(2 * i + (top ? 0 : 1))];
                SCOPED_TRACE(testing::Message() << "t " << t << " column " << i << (top ? " top" : " bottom"));
                EXPECT_NEAR(got.x, want.x, 1e-5);
                EXPECT_NEAR(got.y, want.y, 1e-5);
                EXPECT_NEAR(got.z, want.z, 1e-4);
                // Every placed normal has x exactly 1 and y exactly 0; only its z follows the
                // wave.
                EXPECT_EQ(got.nx, 1.0f);
                EXPECT_EQ(got.ny, 0.0f);
                EXPECT_NEAR(got.nz, want.nz, 1e-4);
            }
        // The last pair is never placed.
        EXPECT_EQ(v[198].x, 0.0f);
        EXPECT_EQ(v[199].z, 0.0f);
    }
    // The amplitude breathes between 0.4 and 0.6 and the edges stay a quarter wave apart.
    const auto v = flag_test::read_strip(flag);
    for (int i = 0; i < 99; ++i) {
        // With the edges a quarter wave apart, top and bottom z are one amplitude times a sine and
        // a cosine of the same phase, so their hypot is the amplitude itself.
        const double top = v[static_cast<size_t>(2 * i)].z, bottom = v[static_cast<size_t>(2 * i + 1)].z;
        EXPECT_LE(std::hypot(top, bottom), 0.6 + 1e-5);
        EXPECT_GE(std::hypot(top, bottom), 0.4 - 1e-5);
    }
}

TEST_F(FlagGeometry, SetColorTurnsOnlyTheLowerEdgeFromTheNextFrameOn) {
    host.show(&flag);
    ASSERT_EQ(host.frame(), gfx::S_OK);
    auto v = flag_test::read_strip(flag);
    // Before any SetColor, each lower-edge vertex already carries this colour.
    for (int i = 0; i < 99; ++i) EXPECT_EQ(v[static_cast<size_t>(2 * i + 1)].diffuse, 0xFF326496u) << i;

    // SetColor answers at once but only records the colour; the strip is rewritten when the next
    // frame runs.
    EXPECT_EQ(flag.SetColor(0x80FF0000), gfx::S_OK);
    v = flag_test::read_strip(flag);
    EXPECT_EQ(v[1].diffuse, 0xFF326496u);  // not before the next frame
    host.advance(0.04);
    ASSERT_EQ(host.frame(), gfx::S_OK);
    v = flag_test::read_strip(flag);
    for (int i = 0; i < 99; ++i) {
        // The colour lands as given, alpha 0x80 included, while the upper edge stays opaque white.
        EXPECT_EQ(v[static_cast<size_t>(2 * i + 1)].diffuse, 0x80FF0000u) << i;
        EXPECT_EQ(v[static_cast<size_t>(2 * i)].diffuse, 0xFFFFFFFFu) << i;
    }
}

TEST_F(FlagGeometry, RenderDrawsTheStripWithItsOwnTextureElseTheOneItIsGiven) {
    ASSERT_EQ(flag.init(&device), gfx::S_OK);
    gfx::Ref<gfx::Texture> own;
    ASSERT_EQ(device.CreateTexture(2, 2, 1, 0, gfx::FMT_A8R8G8B8, gfx::POOL_MANAGED, &own), gfx::S_OK);
    ASSERT_EQ(device.BeginScene(), gfx::S_OK);

    // The first pass leaves the flag without a texture of its own, the second gives it one.
    for (gfx::Texture* set : {static_cast<gfx::Texture*>(nullptr), own.Get()}) {
        flag._texture = set;
        // Clearing the record makes each pass count only the calls its own render made.
        device.ClearCalls();
        EXPECT_EQ(flag.render(&device, input.Get()), gfx::S_OK);
        const auto textures = device.CallsTo("SetTexture");
        ASSERT_FALSE(textures.empty());
        // Stage 0 gets the flag's own texture when it has one, else the texture passed to render.
        EXPECT_EQ(textures.front().args, (std::vector<std::string>{"0", (set ? set : input.Get())->Label()}));
        const auto draws = device.CallsTo("DrawPrimitive");
        ASSERT_EQ(draws.size(), 1u);
        // A triangle strip of n vertices makes n − 2 triangles: the 198 placed vertices give 196,
        // so the unplaced last pair is never drawn.
        EXPECT_EQ(draws[0].args, (std::vector<std::string>{"PT_TRIANGLESTRIP", "0", "196"}));
        EXPECT_EQ(draws[0].result, gfx::S_OK);
        const auto streams = device.CallsTo("SetStreamSource");
        ASSERT_EQ(streams.size(), 1u);
        // The strip goes to stream 0 from offset 0 with a 36-byte stride, matching 7200 bytes over
        // 200 vertices.
        EXPECT_EQ(streams[0].args, (std::vector<std::string>{"0", flag.vertices->Label(), "0", "36"}));
        EXPECT_EQ(device.CallsTo("SetFVF").at(0).args.at(0), std::to_string(0x152));
        const auto lights = device.CallsTo("LightEnable");
        ASSERT_EQ(lights.size(), 1u);
        // Each render makes exactly one LightEnable call, with the arguments 1 and 0.
        EXPECT_EQ(lights[0].args, (std::vector<std::string>{"1", "0"}));
    }
    // The flag's texture is cleared before own goes out of scope at the end of the test.
    flag._texture = nullptr;
    ASSERT_EQ(device.EndScene(), gfx::S_OK);
}

TEST_F(FlagGeometry, RestoreSetsTheBlendAndAlphaTestAndWithLightsTwoLights) {
    // The recording device passes calls on to a memory device, which keeps the values set so they
    // can be read back.
    auto& memory = static_cast<gfx::MemoryDevice&>(device.Inner());
    ASSERT_EQ(flag.init(&device), gfx::S_OK);
    ASSERT_EQ(flag.restore(&device), gfx::S_OK);
    const std::pair<gfx::RenderState, gfx::DWORD> states[] = {
        {gfx::RS_AMBIENT, 0x00FFFFFF},     {gfx::RS_CULLMODE, gfx::CULL_NONE},
        {gfx::RS_ZENABLE, 0},              {gfx::RS_LIGHTING, 0},
        {gfx::RS_DITHERENABLE, 1},         {gfx::RS_STENCILENABLE, 0},
        {gfx::RS_ALPHABLENDENABLE, 1},     {gfx::RS_SRCBLEND, gfx::BLEND_SRCALPHA},
        {gfx::RS_DESTBLEND, gfx::BLEND_INVSRCALPHA}, {gfx::RS_ALPHATESTENABLE, 1},
        {gfx::RS_ALPHAREF, 0x10},          {gfx::RS_ALPHAFUNC, gfx::CMP_GREATER},
    };
    for (const auto& [state, value] : states) EXPECT_EQ(memory.RenderStateValue(state), value) << state;
    EXPECT_EQ(memory.TextureStageValue(0, gfx::TSS_COLOROP), gfx::TOP_MODULATE);
    EXPECT_EQ(memory.TextureStageValue(0, gfx::TSS_COLORARG1), gfx::TA_TEXTURE);
    EXPECT_EQ(memory.TextureStageValue(0, gfx::TSS_COLORARG2), gfx::TA_DIFFUSE);
    EXPECT_EQ(memory.TextureStageValue(0, gfx::TSS_ALPHAOP), gfx::TOP_DISABLE);
    // With the default lights setting, restore leaves light 0 switched off.
    EXPECT_FALSE(memory.LightEnabled(0));

    // A nonzero lights setting makes restore turn lighting on with Gouraud shading and two
    // directional lights.
    flag._lights = 1;
    ASSERT_EQ(flag.restore(&device), gfx::S_OK);
    EXPECT_EQ(memory.RenderStateValue(gfx::RS_LIGHTING), 1u);
    EXPECT_EQ(memory.RenderStateValue(gfx::RS_SHADEMODE), gfx::SHADE_GOURAUD);
    struct want {
        float brightness;
        gfx::Vec3 toward;
    };
    // Directions are written here unnormalised; the device must receive unit vectors.
    const want lights[] = {{1.0f, {-1, -1, 1}}, {0.95f, {-1, 1, 0.1f}}};
    for (gfx::DWORD i = 0; i < 2; ++i) {
        ASSERT_TRUE(memory.LightEnabled(i));
        const gfx::Light* l = memory.LightValue(i);
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(l->Type, gfx::LIGHT_DIRECTIONAL);
        EXPECT_EQ(l->Diffuse, (gfx::ColorValue{lights[i].brightness, lights[i].brightness, lights[i].brightness, 0.0f}));
        // For the first light, (-1, -1, 1) has length √3 ≈ 1.732, so each expected component is
        // ±0.577.
        const float length = std::sqrt(lights[i].toward.x * lights[i].toward.x + lights[i].toward.y * lights[i].toward.y +
                                       lights[i].toward.z * lights[i].toward.z);
        EXPECT_NEAR(l->Direction.x, lights[i].toward.x / length, 1e-6);
        EXPECT_NEAR(l->Direction.y, lights[i].toward.y / length, 1e-6);
        EXPECT_NEAR(l->Direction.z, lights[i].toward.z / length, 1e-6);
    }
}

TEST_F(FlagGeometry, AStripThatCannotBeMadeOrLockedIsSaidAndInitFails) {
    struct failure {
        const char* op;
        const char* message;
    };
    for (const failure& f : {failure{"CreateVertexBuffer", "Could not create a vertex buffer.  hr=0x8007000e"},
                             failure{"VertexBufferLock", "Could not lock the vertex buffer.  hr=0x8007000e"}}) {
        // Each failure is met by a flag that has never been initialised.
        object_flag other;
        // Only the next call of that operation on the device fails, with out-of-memory.
        device.FailNext(f.op, gfx::E_OUTOFMEMORY);
        testing::internal::CaptureStderr();
        EXPECT_EQ(other.init(&device), gfx::E_OUTOFMEMORY) << f.op;
        const std::string said = testing::internal::GetCapturedStderr();
        // The message carries the title and the failing code in hex; 0x8007000e is E_OUTOFMEMORY.
        EXPECT_NE(said.find(std::string("DirectShow CaptureTex9 Sample: ") + f.message), std::string::npos) << said;
    }
}

}  // namespace
