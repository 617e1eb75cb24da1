// The water object on a device in memory: what it sets up, its steps (turn, drops), what it
// draws, and its failures, with a data root of its own.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "water.h"
#include "water_test_support.h"

namespace {

using water_test::host_on_recording_device;
using water_test::scratch_root;

// Compares all sixteen entries one by one against an absolute tolerance and returns false at the
// first pair further apart than it. The default of 1e-5 fits matrices built by the same
// operations, and the turning test loosens it to 1e-4 when it checks that a real turn happened.
bool same(const gfx::Matrix& a, const gfx::Matrix& b, float tolerance = 1e-5f) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if (std::fabs(a[r][c] - b[r][c]) > tolerance) return false;
    return true;
}

// Members are built in the order listed and destroyed in reverse, so `root` exists before `host`
// and `w` are made and outlives both.
class WaterObject : public testing::Test {
protected:
    // Moves the host's clock first and then restores, which is how these tests take one step of
    // the water. The default of 0.05 s is the step length the drop-timer test traces.
    gfx::HRESULT step(double seconds = 0.05) {
        host.host.advance(seconds);
        return w.restore(&host.device);
    }
    // Draws with the host's capture as the picture, the way the fixture's tests render.
    gfx::HRESULT draw() { return water_test::render_in_scene(host.device, w, host.capture); }
    scratch_root root;
    host_on_recording_device host;
    water w;
};

// No init and no device: only what the constructor itself sets.
TEST(WaterScene, TheConstructorSetsTheHostMembersAndLeavesTheCameraAtRest) {
    water w;
    EXPECT_EQ(w._mode, 1);
    EXPECT_EQ(w._last_mode, 1) << "set without counting as a change";
    EXPECT_EQ(w._three_d, 1);
    EXPECT_EQ(w._duration, 20.0);
    EXPECT_EQ(w._repeat, 1);
    EXPECT_EQ(w._counter, 0);
    EXPECT_EQ(w._limit, 10);
    EXPECT_EQ(w._period, 1);
    EXPECT_TRUE(same(w.camera, gfx::MatrixIdentity()));
    EXPECT_EQ(w.technique, 2);
    // The bracketed figure is not `_period`: the constructor sets `_period` to 1, yet the text
    // shows 0.
    EXPECT_EQ(w.status_text(), "using 0/10 (0)");
}

TEST_F(WaterObject, InitLoadsEverythingAndPlacesTheCamera) {
    // The extents are set to values other than the defaults before init, so the test shows init
    // copies them into `u_extent` and `v_extent` rather than resetting them.
    w._view_width = 0.75f;
    w._view_height = 0.5f;
    ASSERT_EQ(w.init(&host.device), gfx::S_OK);
    EXPECT_EQ(w.u_extent, 0.75f);
    EXPECT_EQ(w.v_extent, 0.5f);
    EXPECT_EQ(w.device, &host.device);
    const gfx::Matrix camera = water::starting_camera();
    EXPECT_TRUE(same(w.camera, camera));
    EXPECT_EQ(w.camera[2][2], 1.0f) << "the third row keeps its 1";
    // An exact comparison: the starting camera's position row must come out to these very floats.
    EXPECT_EQ(w.camera[3], gfx::Vec4(1.335221f, 6.238638f, 18.534956f, 1.0f));
    // The view must be the camera's inverse, so their product is the identity within tolerance.
    EXPECT_TRUE(same(gfx::MatrixMultiply(w.view, w.camera), gfx::MatrixIdentity()));

    EXPECT_TRUE(w.surface.allocated());
    EXPECT_EQ(w.surface.size(), 64.0f);
    EXPECT_EQ(w.surface.depth(), 20.0f);
    // Half of a room made 1000 across, as the room's own test shows.
    EXPECT_EQ(w.room.half_size(), 500.0f);
    ASSERT_TRUE(w.water_texture);
    for (const auto& t : w.room_textures) EXPECT_TRUE(t);
    ASSERT_TRUE(w.cube_texture) << "the memory device has cube textures";
    // 128 is the face edge of the build's LobbyCube file, as the parts test also checks.
    EXPECT_EQ(w.cube_texture->Desc().width, 128u);
    ASSERT_TRUE(w.effect);
    EXPECT_STREQ(w.effect->TechniqueName(2), "Water");
}

TEST_F(WaterObject, ComposeDoesNothing) {
    ASSERT_EQ(w.init(&host.device), gfx::S_OK);
    host.device.ClearCalls();
    // 1234 is an arbitrary argument; the recording is cleared first, so any device call compose
    // made would show up here.
    EXPECT_EQ(w.compose(&host.device, 1234), gfx::S_OK);
    EXPECT_TRUE(host.device.Calls().empty());
}

TEST(WaterInitFailures, AMissingOrBrokenFileFailsInitAndNothingIsUsedAfterwards) {
    struct failure_case {
        const char* what;
        const char* file;  // removed, or spoilt when `spoil` is given
        const char* spoil;
        // Chooses which device the host sits on. The "no last room picture" case runs on the
        // cubeless device, so the room pictures fail init even where no cube is wanted.
        bool cube_device;
        gfx::HRESULT result;
    };
    const failure_case cases[] = {
        {"no water picture", "media/Water.bmp", nullptr, true, gfx::E_FILE_NOT_FOUND},
        {"no first room picture", "media/lobbyxpos.jpg", nullptr, true, gfx::E_FILE_NOT_FOUND},
        {"no last room picture", "media/lobbyzneg.jpg", nullptr, false, gfx::E_FILE_NOT_FOUND},
        {"no cube picture", "media/LobbyCube.dds", nullptr, true, gfx::E_FILE_NOT_FOUND},
        {"a cube picture that is none", "media/LobbyCube.dds", "not a picture", true, gfx::E_FAIL},
        {"no effect", "effects/tavo.fx", nullptr, true, gfx::E_FILE_NOT_FOUND},
        {"an effect that does not read", "effects/tavo.fx", "technique {", true, gfx::E_FAIL},
    };
    // Each case works in a fresh scratch root, so a file removed or overwritten by one case does
    // not carry over to the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        scratch_root root;
        if (c.spoil)
            root.write(c.file, c.spoil);
        else
            root.remove(c.file);
        water_test::device_without_cubes cubeless;
        gfx::RecordingDevice with_cubes;
        // Here the helper wraps a device that the caller supplies, either one with cube textures
        // or one without.
        host_on_recording_device host(c.cube_device ? &with_cubes : &cubeless);
        water w;
        // stderr is captured so the message can be checked for the failing file's name.
        testing::internal::CaptureStderr();
        EXPECT_EQ(w.init(&host.device), c.result);
        const std::string said = testing::internal::GetCapturedStderr();
        // Only the file's leaf name is looked for, since the full path lies under the scratch
        // root.
        EXPECT_NE(said.find(std::filesystem::path(c.file).filename().string()), std::string::npos) << said;
        EXPECT_FALSE(w.effect);

        // Neither restore nor render touches what is missing; render still draws children.
        host.device.ClearCalls();
        // After a failed init, restore refuses without making a single device call.
        EXPECT_EQ(w.restore(&host.device), gfx::ERR_INVALIDCALL);
        EXPECT_TRUE(host.device.Calls().empty());
        // The picture is null here, and render still returns S_OK without drawing the room or the
        // surface.
        EXPECT_EQ(water_test::render_in_scene(host.device, w, nullptr), gfx::S_OK);
        EXPECT_EQ(host.device.Count("DrawPrimitiveUP"), 0u);
        EXPECT_EQ(host.device.Count("DrawIndexedPrimitive"), 0u);
        // Neither the turn impulse nor any drop was given, since the host counters both stay at 0.
        EXPECT_EQ(w._inits, 0);
        EXPECT_EQ(w._counter, 0);
    }
}

// On a device without cube textures the cube file is never read, so removing it changes nothing:
// `cube_texture` stays empty and restore still succeeds.
TEST(WaterInitFailures, WithoutCubeTexturesTheCubePictureIsNotNeeded) {
    scratch_root root;
    root.remove("media/LobbyCube.dds");
    water_test::device_without_cubes cubeless;
    host_on_recording_device host(&cubeless);
    water w;
    ASSERT_EQ(w.init(&host.device), gfx::S_OK);
    EXPECT_FALSE(w.cube_texture);
    EXPECT_EQ(w.restore(&host.device), gfx::S_OK);
}

TEST_F(WaterObject, RestoreSetsUpTheDeviceAndLeavesItReadyForWhatFollows) {
    ASSERT_EQ(w.init(&host.device), gfx::S_OK);
    ASSERT_EQ(step(), gfx::S_OK);
    gfx::MemoryDevice& m = host.memory();

    // Light 0 is what the setup leaves on the memory device; its values are read back directly
    // rather than from the recorded calls.
    const gfx::Light* light = m.LightValue(0);
    ASSERT_NE(light, nullptr);
    EXPECT_TRUE(m.LightEnabled(0));
    EXPECT_EQ(light->Type, gfx::LIGHT_DIRECTIONAL);
    EXPECT_EQ(light->Diffuse, (gfx::ColorValue{0.5f, 1.0f, 1.0f, 1.0f}));
    EXPECT_EQ(light->Specular, (gfx::ColorValue{1.0f, 1.0f, 1.0f, 0.0f}));
    EXPECT_EQ(light->Direction, (gfx::Vector3{0.3f, -1.0f, 1.0f}));
    EXPECT_EQ(m.MaterialValue().Diffuse, (gfx::ColorValue{0.0f, 0.0f, 0.0f, 1.0f}));
    EXPECT_EQ(m.MaterialValue().Specular, (gfx::ColorValue{0.5f, 0.5f, 0.5f, 0.0f}));
    EXPECT_EQ(m.MaterialValue().Power, 20.0f);

    // The setup's states that the step leaves alone.
    EXPECT_EQ(m.RenderStateValue(gfx::RS_ZFUNC), gfx::CMP_LESSEQUAL);
    EXPECT_EQ(m.RenderStateValue(gfx::RS_SHADEMODE), gfx::SHADE_GOURAUD);
    EXPECT_EQ(m.RenderStateValue(gfx::RS_SRCBLEND), gfx::BLEND_ONE);
    EXPECT_EQ(m.RenderStateValue(gfx::RS_DESTBLEND), gfx::BLEND_ONE);
    EXPECT_EQ(m.TextureStageValue(1, gfx::TSS_COLOROP), gfx::TOP_DISABLE);
    EXPECT_EQ(m.TextureStageValue(0, gfx::TSS_ALPHAOP), gfx::TOP_DISABLE);
    EXPECT_EQ(m.SamplerValue(1, gfx::SAMP_MIPFILTER), gfx::TEXF_POINT);
    EXPECT_EQ(m.FvfValue(), gfx::FVF_XYZ);
    EXPECT_TRUE(same(m.TransformValue(gfx::TS_WORLD), gfx::MatrixIdentity()));

    // What the step leaves for whatever is drawn next.
    EXPECT_EQ(m.SamplerValue(0, gfx::SAMP_MINFILTER), gfx::TEXF_LINEAR);
    EXPECT_EQ(m.SamplerValue(0, gfx::SAMP_MAGFILTER), gfx::TEXF_LINEAR);
    EXPECT_EQ(m.RenderStateValue(gfx::RS_AMBIENT), 0x00FFFFFFu);
    EXPECT_EQ(m.RenderStateValue(gfx::RS_CULLMODE), gfx::CULL_NONE);
    EXPECT_EQ(m.RenderStateValue(gfx::RS_LIGHTING), 0u);
    EXPECT_EQ(m.RenderStateValue(gfx::RS_SPECULARENABLE), 0u);
    EXPECT_EQ(m.RenderStateValue(gfx::RS_STENCILENABLE), 0u);
    EXPECT_EQ(m.RenderStateValue(gfx::RS_ALPHABLENDENABLE), 0u);
    EXPECT_EQ(m.RenderStateValue(gfx::RS_FOGENABLE), 0u);
    EXPECT_EQ(m.RenderStateValue(gfx::RS_ZENABLE), 1u);
    EXPECT_EQ(m.TextureStageValue(0, gfx::TSS_COLOROP), gfx::TOP_MODULATE);
    EXPECT_EQ(m.TextureStageValue(0, gfx::TSS_COLORARG1), gfx::TA_TEXTURE);
    EXPECT_EQ(m.TextureStageValue(0, gfx::TSS_COLORARG2), gfx::TA_DIFFUSE);
    EXPECT_EQ(m.VertexProgram(), nullptr);
    EXPECT_EQ(w.technique, 2) << "the memory device validates the first technique tried";
    // The effect's current technique must agree with the object's `technique` field.
    EXPECT_EQ(w.effect->CurrentTechnique(), 2u);
}

TEST_F(WaterObject, RepeatedRestoresMakeNothingNew) {
    ASSERT_EQ(w.init(&host.device), gfx::S_OK);
    ASSERT_EQ(step(), gfx::S_OK);
    // One step and one draw happen before the count, so the first buffers and objects already
    // exist when `live` is taken.
    ASSERT_EQ(draw(), gfx::S_OK);
    const size_t live = host.memory().LiveObjectCount();
    for (int i = 0; i < 50; ++i) {
        ASSERT_EQ(step(), gfx::S_OK);
        ASSERT_EQ(draw(), gfx::S_OK);
    }
    EXPECT_EQ(host.memory().LiveObjectCount(), live);
    EXPECT_EQ(host.device.Count("CreateVertexBuffer"), 1u);
    EXPECT_EQ(host.device.Count("CreateIndexBuffer"), 1u);
    // The first step plus the 50 in the loop give 51 locks, one for each step, while the buffers
    // themselves are created only once.
    EXPECT_EQ(host.device.Count("VertexBufferLock"), 51u) << "one mesh per step";
}

TEST_F(WaterObject, TheTurnImpulseComesOnlyWithTheFirstStep) {
    ASSERT_EQ(w.init(&host.device), gfx::S_OK);
    ASSERT_EQ(step(), gfx::S_OK);
    EXPECT_EQ(w._inits, 1);
    EXPECT_NEAR(w.turn_velocity.x, 0.0f, 1e-7);
    // The first step's impulse is (0, 0.032, 0.012).
    EXPECT_NEAR(w.turn_velocity.y, 0.032f, 1e-7);
    EXPECT_NEAR(w.turn_velocity.z, 0.012f, 1e-7);
    for (int i = 0; i < 3; ++i) ASSERT_EQ(step(), gfx::S_OK);
    // Each later step multiplies by 0.9, so three steps give 0.032 × 0.729 = 0.023328.
    EXPECT_NEAR(w.turn_velocity.y, 0.032f * 0.9f * 0.9f * 0.9f, 1e-7) << "then it dies away";
    EXPECT_NEAR(w.turn_velocity.z, 0.012f * 0.9f * 0.9f * 0.9f, 1e-7);
    EXPECT_EQ(w._inits, 1);

    // Another init does not give it again: the host's _inits says it was given.
    ASSERT_EQ(w.init(&host.device), gfx::S_OK);
    // Taken after the second init, so the one following step shows only the 0.9 decay, with no
    // fresh impulse added.
    const gfx::Vec3 before = w.turn_velocity;
    ASSERT_EQ(step(), gfx::S_OK);
    EXPECT_NEAR(w.turn_velocity.y, before.y * 0.9f, 1e-7);
}

TEST_F(WaterObject, EachStepTurnsTheCameraAboutItsOwnPlace) {
    ASSERT_EQ(w.init(&host.device), gfx::S_OK);
    for (int i = 0; i < 4; ++i) {
        const gfx::Matrix before = w.camera;
        host.host.advance(0.05);
        // `current()` is read after the clock moves; in the drop-timer test it grows by 0.05 each
        // step (0.05, 0.1, 0.15, ...), so the angle is the velocity times that growing value.
        const float now = static_cast<float>(w.current());
        ASSERT_EQ(w.restore(&host.device), gfx::S_OK);
        // `turn_velocity` is read after restore, so the expected rotation uses the velocity as
        // this step left it: the impulse on the first step, and the decayed value after that.
        const gfx::Vec3 a = w.turn_velocity * now;
        // Yaw, pitch and roll are taken from the y, x and z parts of the angle, and the rotation
        // goes on the left of the old camera.
        const gfx::Matrix want = gfx::MatrixMultiply(gfx::MatrixRotationYawPitchRoll(a.y, a.x, a.z), before);
        EXPECT_TRUE(same(w.camera, want)) << "step " << i;
        // Exact equality holds because the rotation's last row is (0, 0, 0, 1), so
        // left-multiplying copies the old position row unchanged.
        EXPECT_EQ(w.camera[3], before[3]) << "the position row stays";
        EXPECT_TRUE(same(gfx::MatrixMultiply(w.view, w.camera), gfx::MatrixIdentity()));
    }
    // The looser tolerance keeps rounding noise from passing for a turn.
    EXPECT_FALSE(same(w.camera, water::starting_camera(), 1e-4f)) << "it did turn";
}

TEST_F(WaterObject, WithInitsAlreadySetTheCameraNeverTurns) {
    ASSERT_EQ(w.init(&host.device), gfx::S_OK);
    // Setting `_inits` after init and before the first step means no impulse is ever given, so the
    // velocity stays exactly zero and the camera stays exactly where it started.
    w._inits = 1;
    for (int i = 0; i < 10; ++i) ASSERT_EQ(step(), gfx::S_OK);
    EXPECT_EQ(w.turn_velocity, gfx::Vec3(0.0f));
    EXPECT_TRUE(same(w.camera, water::starting_camera()));
}

TEST_F(WaterObject, TheDropTimerRunsOnTheSceneClock) {
    ASSERT_EQ(w.init(&host.device), gfx::S_OK);
    // The scene's clock at 0: the timer stays at 0 and nothing falls.
    ASSERT_EQ(w.current(), 0.0);
    ASSERT_EQ(w.restore(&host.device), gfx::S_OK);
    EXPECT_EQ(w._counter, 0);
    EXPECT_EQ(w.drop_timer, 0.0f);

    // Any time on the clock: the first drop falls at once and the timer is wound up again.
    host.host.advance(0.05);
    ASSERT_EQ(w.restore(&host.device), gfx::S_OK);
    EXPECT_EQ(w._counter, 1);
    // 0.5 is the drop spacing times `_period`, which is 1 here.
    EXPECT_EQ(w.drop_timer, 0.5f);
    // The timer loses current() each step (0.1, then 0.15, ...), and the next drop waits
    // for it to pass below 0.
    host.host.advance(0.05);
    ASSERT_EQ(w.restore(&host.device), gfx::S_OK);
    EXPECT_EQ(w._counter, 1);
    // 0.5 − 0.1 = 0.4: the timer has not yet crossed 0, so no second drop falls.
    EXPECT_NEAR(w.drop_timer, 0.4f, 1e-6);
    host.host.advance(0.05);
    ASSERT_EQ(w.restore(&host.device), gfx::S_OK);  // 0.4 - 0.15
    host.host.advance(0.05);
    ASSERT_EQ(w.restore(&host.device), gfx::S_OK);  // 0.25 - 0.2
    EXPECT_EQ(w._counter, 1);
    host.host.advance(0.05);
    ASSERT_EQ(w.restore(&host.device), gfx::S_OK);  // 0.05 - 0.25 < 0
    EXPECT_EQ(w._counter, 2);
}

TEST_F(WaterObject, DropsStopAtTheLimitAndTheStatusLineCountsThem) {
    ASSERT_EQ(w.init(&host.device), gfx::S_OK);
    // The period is set before the first step, so the first wind-up is 0.5 × 3.
    w._period = 3;
    ASSERT_EQ(step(), gfx::S_OK);
    EXPECT_EQ(w.drop_timer, 1.5f) << "the spacing times the period";
    // `current()` keeps growing, so the timer empties faster and faster, yet the count stops at
    // `_limit`, which is 10.
    for (int i = 0; i < 200; ++i) ASSERT_EQ(step(), gfx::S_OK);
    EXPECT_EQ(w._counter, 10);
    EXPECT_EQ(w.status_text(), "using 10/10 (1)");

    // A host that lowers the count lets drops fall again; with drops off none falls.
    w._counter = 8;
    for (int i = 0; i < 200; ++i) ASSERT_EQ(step(), gfx::S_OK);
    EXPECT_EQ(w._counter, 10);
    w._counter = 0;
    // `drops_on` is a float that acts as a switch: at zero no drop falls, even with the count well
    // below the limit.
    w.drops_on = 0.0f;
    for (int i = 0; i < 50; ++i) ASSERT_EQ(step(), gfx::S_OK);
    EXPECT_EQ(w._counter, 0);
    EXPECT_EQ(w.status_text(), "using 0/10 (1)");
}

TEST_F(WaterObject, DropsMakeWavesThatSettleAfterTheLimit) {
    ASSERT_EQ(w.init(&host.device), gfx::S_OK);
    const auto roughness = [this] {
        double sum = 0;
        for (int r = 0; r < 64; ++r)
            for (int c = 0; c < 64; ++c) sum += std::fabs(static_cast<double>(w.surface.height(r, c)));
        return sum;
    };
    for (int i = 0; i < 40; ++i) ASSERT_EQ(step(0.02), gfx::S_OK);
    const double rough = roughness();
    EXPECT_GT(rough, 1.0);
    // By now the count is capped at 10, so no new drops fall, and the waves must decay to less
    // than half of the earlier roughness.
    for (int i = 0; i < 2000; ++i) ASSERT_EQ(step(0.02), gfx::S_OK);
    EXPECT_LT(roughness(), rough / 2) << "the waves lose energy";
}

TEST_F(WaterObject, ARefusedSurfaceBufferEndsRestoreBeforeTheStep) {
    ASSERT_EQ(w.init(&host.device), gfx::S_OK);
    // Only the next CreateVertexBuffer fails, so the restore after it can make the buffer.
    host.device.FailNext("CreateVertexBuffer", gfx::ERR_OUTOFVIDEOMEMORY);
    host.host.advance(0.05);
    // Restore returns the device's error before the step, so there is no impulse, no drop and no
    // turn.
    EXPECT_EQ(w.restore(&host.device), gfx::ERR_OUTOFVIDEOMEMORY);
    EXPECT_EQ(w._inits, 0);
    EXPECT_EQ(w._counter, 0);
    EXPECT_TRUE(same(w.camera, water::starting_camera()));
    // The next restore makes it and steps.
    ASSERT_EQ(w.restore(&host.device), gfx::S_OK);
    EXPECT_EQ(w._inits, 1);
    EXPECT_EQ(w._counter, 1);
}

TEST_F(WaterObject, RenderDrawsTheRoomThenTheSurfaceOncePerPass) {
    ASSERT_EQ(w.init(&host.device), gfx::S_OK);
    for (int i = 0; i < 3; ++i) ASSERT_EQ(step(), gfx::S_OK);
    for (const int technique : {0, 2, 3}) {
        SCOPED_TRACE(technique);
        w.technique = technique;
        // The step runs after the technique is set; the assertion that follows shows the step
        // keeps the forced technique, because the memory device validates it.
        ASSERT_EQ(step(), gfx::S_OK);
        ASSERT_EQ(w.technique, technique);
        host.device.ClearCalls();
        ASSERT_EQ(draw(), gfx::S_OK);

        const auto room = host.device.CallsTo("DrawPrimitiveUP");
        ASSERT_GE(room.size(), 6u);
        for (size_t f = 0; f < 6; ++f) EXPECT_EQ(room[f].args[0], "PT_TRIANGLESTRIP");
        const auto surface = host.device.CallsTo("DrawIndexedPrimitive");
        // Technique 0 draws the surface in two passes; 2 and 3 each draw it in one.
        const size_t passes = technique == 0 ? 2 : 1;
        EXPECT_EQ(surface.size(), passes);
        for (const auto& draw : surface)
            EXPECT_EQ(draw.args, (std::vector<std::string>{"PT_TRIANGLESTRIP", "0", "0", "4096", "0", "8190"}));

        // The effect's room matrix, for a technique that reads it: the camera's turn, z
        // mirrored. Otherwise it keeps what restore gave it, the world.
        gfx::Matrix env;
        ASSERT_EQ(w.effect->GetMatrix("mENV", &env), gfx::S_OK);
        gfx::Matrix turn = w.camera;
        // Zeroing the position row leaves only the camera's rotation.
        turn[3] = gfx::Vec4(0, 0, 0, 1);
        const bool reads_it = technique != 3;
        // The effect itself reports, technique by technique, whether `mENV` is read; technique 3
        // does not read it.
        EXPECT_EQ(w.effect->IsParameterUsed("mENV", static_cast<gfx::UINT>(technique)), reads_it);
        EXPECT_TRUE(same(env, reads_it ? gfx::MatrixMultiply(turn, gfx::MatrixScaling(1, 1, -1)) : w.world));
    }
    // Right-handed, with a 60° field of view, a square aspect, and near and far planes at 0.1 and
    // 2000.
    const gfx::Matrix projection = gfx::MatrixPerspectiveFovRH(std::numbers::pi_v<float> / 3.0f, 1.0f, 0.1f, 2000.0f);
    EXPECT_TRUE(same(w.projection, projection));
}

// A recording device that keeps the view transform and stage-0 texture at each drawing
// from memory.
class room_watching_device : public gfx::RecordingDevice {
public:
    // The state is read from the inner device before the call is forwarded, so each record holds
    // the state at the moment of that draw.
    gfx::HRESULT DrawPrimitiveUP(gfx::PrimitiveType type, gfx::UINT count, const void* vertices, gfx::UINT stride) override {
        gfx::Matrix view;
        Inner().GetTransform(gfx::TS_VIEW, &view);
        views.push_back(view);
        DWORD zfunc = 0;
        Inner().GetRenderState(gfx::RS_ZFUNC, &zfunc);
        zfuncs.push_back(zfunc);
        DWORD colorop = 0;
        Inner().GetTextureStageState(0, gfx::TSS_COLOROP, &colorop);
        colorops.push_back(colorop);
        textures.push_back(static_cast<gfx::MemoryDevice&>(Inner()).TextureAt(0));
        return gfx::RecordingDevice::DrawPrimitiveUP(type, count, vertices, stride);
    }
    using DWORD = gfx::DWORD;
    std::vector<gfx::Matrix> views;
    std::vector<DWORD> zfuncs, colorops;
    std::vector<gfx::BaseTexture*> textures;
};

TEST(WaterRender, TheRoomIsSeenFromBesideTheMiddleWithTheCapturePictureAndAlwaysBehind) {
    scratch_root root;
    room_watching_device watching;
    host_on_recording_device host(&watching);
    water w;
    ASSERT_EQ(w.init(&host.device), gfx::S_OK);
    host.host.advance(0.05);
    ASSERT_EQ(w.restore(&host.device), gfx::S_OK);
    // Null is passed as the picture, yet each face is still expected to carry the host's capture
    // texture.
    ASSERT_EQ(water_test::render_in_scene(host.device, w, nullptr), gfx::S_OK);
    ASSERT_GE(watching.views.size(), 6u);
    for (size_t f = 0; f < 6; ++f) {
        gfx::Matrix want = w.view;
        // The room is seen through the camera's rotation, but from a fixed point 100 units along x
        // instead of the camera's own position.
        want[3] = gfx::Vec4(-100.0f, 0.0f, 0.0f, 1.0f);
        EXPECT_TRUE(same(watching.views[f], want)) << f;
        // A depth test that always passes lets the room be drawn without depth getting in the way,
        // so it stays behind what follows.
        EXPECT_EQ(watching.zfuncs[f], gfx::CMP_ALWAYS) << f;
        EXPECT_EQ(watching.colorops[f], gfx::TOP_SELECTARG1) << f;
        EXPECT_EQ(watching.textures[f], host.capture.Get()) << f;
    }
}

}  // namespace
