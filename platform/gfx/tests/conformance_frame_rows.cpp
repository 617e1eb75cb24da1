// Rows of the frame (scenes, present, clear), the viewport and render targets, and the
// fixed-function state: render, stage and sampler states, transforms, lights.
#include "conformance_table.h"

namespace gfx::conformance {

namespace {

// Reads the device's viewport, recording a failure if the read is refused.
Viewport CurrentViewport(Fixture& fx) {
    Viewport v;
    EXPECT_EQ(fx.d.GetViewport(&v), S_OK);
    return v;
}

// Every field is compared exactly, the floating-point depths included.
void ExpectViewport(Fixture& fx, Viewport want) {
    const Viewport got = CurrentViewport(fx);
    EXPECT_EQ(got.X, want.X);
    EXPECT_EQ(got.Y, want.Y);
    EXPECT_EQ(got.Width, want.Width);
    EXPECT_EQ(got.Height, want.Height);
    EXPECT_EQ(got.MinZ, want.MinZ);
    EXPECT_EQ(got.MaxZ, want.MaxZ);
}

// The viewport a fresh device starts with; ViewportStartsAtTheWholeBackBuffer checks it, and each
// row gets a fresh device, so refused rows can expect it unchanged.
const Viewport kWholeBackBuffer{0, 0, BackBufferWidth, BackBufferHeight, 0.0f, 1.0f};

// A refused viewport leaves the one before it.
Row ViewportRefused(const char* name, Viewport v) {
    // The after-check proves that a refusal leaves the earlier viewport in place. For example,
    // ViewportPastTheTargetRefused puts X at half the width and makes the width half plus one, so
    // the viewport ends one pixel past the edge.
    return {name, [v](Fixture& fx) { return fx.d.SetViewport(&v); }, ERR_INVALIDCALL,
            [](Fixture& fx) { ExpectViewport(fx, kWholeBackBuffer); }};
}

Row ClearRefused(const char* name, DWORD flags, float z) {
    return {name, [flags, z](Fixture& fx) { return fx.d.Clear(flags, 0xFF00FF00, z, 0); }, ERR_INVALIDCALL, {}};
}

// The sentinel starts in v so that a Get which succeeds without writing shows up as a wrong value.
DWORD RenderStateOf(Fixture& fx, RenderState state) {
    DWORD v = 0xDEADBEEF;
    EXPECT_EQ(fx.d.GetRenderState(state, &v), S_OK);
    return v;
}

// Starts all zeros, so output left unwritten can never pass for the identity the rows expect.
Matrix TransformOf(Fixture& fx, TransformType type) {
    Matrix m(0.0f);
    EXPECT_EQ(fx.d.GetTransform(type, &m), S_OK);
    return m;
}

// Builds the same light on every call, so the light a row sets and the light it checks against
// compare equal.
Light PointLight() {
    Light l;
    l.Type = LIGHT_POINT;
    l.Diffuse = {0.5f, 0.25f, 1.0f, 1.0f};
    l.Position = {1, 2, 3};
    l.Range = 10;
    l.Attenuation1 = 0.5f;
    return l;
}

}  // namespace

// Each row holds a name, the calls whose last result is checked, the expected result and an
// optional check of what is left afterwards.
std::vector<Row> FrameRows() {
    return {
        // --- scenes and present ---
        {"BeginSceneTwiceRefused", [](Fixture& fx) { fx.Scene(); return fx.d.BeginScene(); }, ERR_INVALIDCALL, {}},
        {"EndSceneOutsideSceneRefused", [](Fixture& fx) { return fx.d.EndScene(); }, ERR_INVALIDCALL, {}},
        {"PresentInsideSceneRefused", [](Fixture& fx) { fx.Scene(); return fx.d.Present(); }, ERR_INVALIDCALL, {}},
        {"PresentAfterSceneAccepted",
         [](Fixture& fx) {
             fx.Scene();
             EXPECT_EQ(fx.d.EndScene(), S_OK);
             // Present is accepted only once the scene has ended, unlike
             // PresentInsideSceneRefused.
             return fx.d.Present();
         },
         S_OK,
         // A new scene may begin after the present.
         [](Fixture& fx) { EXPECT_EQ(fx.d.BeginScene(), S_OK); }},

        // --- clear ---
        ClearRefused("ClearWithoutFlagsRefused", 0, 1.0f),
        ClearRefused("ClearWithUnknownFlagRefused", CLEAR_TARGET | 0x8, 1.0f),
        ClearRefused("ClearDepthAboveOneRefused", CLEAR_ZBUFFER, 1.5f),
        ClearRefused("ClearDepthBelowZeroRefused", CLEAR_TARGET | CLEAR_ZBUFFER, -0.25f),
        {"ClearOutsideSceneAccepted", [](Fixture& fx) { return fx.d.Clear(CLEAR_TARGET | CLEAR_ZBUFFER | CLEAR_STENCIL, 0, 1.0f, 0); },
         S_OK, {}},

        // --- viewport ---
        {"ViewportStartsAtTheWholeBackBuffer", [](Fixture&) { return S_OK; }, S_OK,
         [](Fixture& fx) { ExpectViewport(fx, kWholeBackBuffer); }},
        ViewportRefused("ViewportOfZeroWidthRefused", {0, 0, 0, 16, 0.0f, 1.0f}),
        ViewportRefused("ViewportOfZeroHeightRefused", {0, 0, 16, 0, 0.0f, 1.0f}),
        ViewportRefused("ViewportPastTheTargetRefused", {BackBufferWidth / 2, 0, BackBufferWidth / 2 + 1, 16, 0.0f, 1.0f}),
        ViewportRefused("ViewportDepthReversedRefused", {0, 0, 16, 16, 0.75f, 0.25f}),
        ViewportRefused("ViewportDepthPastOneRefused", {0, 0, 16, 16, 0.0f, 1.5f}),
        {"ViewportInsideTheTargetAccepted",
         [](Fixture& fx) {
             // X 8 plus width 16 ends at 24 and Y 4 plus height 12 ends at 16; the depth range
             // 0.25..0.75 lies inside 0..1 with MinZ below MaxZ.
             const Viewport v{8, 4, 16, 12, 0.25f, 0.75f};
             return fx.d.SetViewport(&v);
         },
         S_OK, [](Fixture& fx) { ExpectViewport(fx, {8, 4, 16, 12, 0.25f, 0.75f}); }},
        {"ViewportNullRefused", [](Fixture& fx) { return fx.d.SetViewport(nullptr); }, ERR_INVALIDCALL, {}},

        // --- render targets ---
        {"RenderTargetSwitchResetsTheViewport",
         [](Fixture& fx) {
             const Viewport v{2, 2, 8, 8, 0.5f, 1.0f};
             // A non-default viewport is set first, so the after-check can see it replaced by the
             // switch.
             EXPECT_EQ(fx.d.SetViewport(&v), S_OK);
             fx.surface = fx.Target(32, 16);
             return fx.d.SetRenderTarget(0, fx.surface);
         },
         S_OK,
         [](Fixture& fx) {
             // Reset to cover the whole new target, 32 x 16, with depths 0..1, not to the 2,2,8,8
             // viewport set earlier.
             ExpectViewport(fx, {0, 0, 32, 16, 0.0f, 1.0f});
             Ref<Surface> current;
             EXPECT_EQ(fx.d.GetRenderTarget(0, &current), S_OK);
             EXPECT_EQ(current.Get(), fx.surface.Get());
             // The viewport is now checked against the new target.
             const Viewport wide{0, 0, 33, 16, 0.0f, 1.0f};
             // One pixel wider than the 32-pixel target, so this is refused now even though the
             // back buffer would hold it.
             EXPECT_EQ(fx.d.SetViewport(&wide), ERR_INVALIDCALL);
         }},
        {"BackBufferAsTargetAgainResetsTheViewport",
         [](Fixture& fx) {
             Ref<Surface> back;
             EXPECT_EQ(fx.d.GetBackBuffer(&back), S_OK);
             // A temporary target set in between, so switching back to the back buffer has to
             // reset the viewport again.
             EXPECT_EQ(fx.d.SetRenderTarget(0, fx.Target(32, 16)), S_OK);
             return fx.d.SetRenderTarget(0, back);
         },
         S_OK, [](Fixture& fx) { ExpectViewport(fx, kWholeBackBuffer); }},
        {"RenderTargetOtherThanZeroRefused", [](Fixture& fx) { return fx.d.SetRenderTarget(1, fx.Target(16, 16)); }, ERR_INVALIDCALL,
         [](Fixture& fx) { ExpectViewport(fx, kWholeBackBuffer); }},
        {"RenderTargetOtherThanZeroClearedAccepted", [](Fixture& fx) { return fx.d.SetRenderTarget(1, nullptr); }, S_OK, {}},
        {"RenderTargetNullRefused", [](Fixture& fx) { return fx.d.SetRenderTarget(0, nullptr); }, ERR_INVALIDCALL, {}},
        {"RenderTargetThatIsNoTargetRefused",
         [](Fixture& fx) {
             // The texture is made with MakeTexture's default arguments, not the render-target
             // usage that Target passes; the row expects its surface to be refused as a target.
             fx.texture = fx.MakeTexture(16, 16);
             EXPECT_EQ(fx.texture->GetSurfaceLevel(0, &fx.surface), S_OK);
             return fx.d.SetRenderTarget(0, fx.surface);
         },
         ERR_INVALIDCALL, [](Fixture& fx) { ExpectViewport(fx, kWholeBackBuffer); }},
        {"GetRenderTargetOtherThanZeroRefused",
         [](Fixture& fx) {
             Ref<Surface> s;
             return fx.d.GetRenderTarget(1, &s);
         },
         ERR_INVALIDCALL, {}},
        // The back buffer is the device's: the caller's reference is the only one counted.
        {"BackBufferReferenceIsTheCallers", [](Fixture& fx) { return fx.d.GetBackBuffer(&fx.surface); }, S_OK,
         [](Fixture& fx) {
             SurfaceDesc desc;
             EXPECT_EQ(fx.surface->GetDesc(&desc), S_OK);
             EXPECT_EQ(desc.width, BackBufferWidth);
             EXPECT_EQ(desc.height, BackBufferHeight);
             EXPECT_TRUE(desc.usage & USAGE_RENDERTARGET);
             EXPECT_EQ(fx.surface.Reset(), 0u);
         }},
        {"BackBufferIsTheFirstRenderTarget",
         [](Fixture& fx) {
             EXPECT_EQ(fx.d.GetBackBuffer(&fx.surface), S_OK);
             Ref<Surface> target;
             // The result is held while the pointers are compared, so the row still reports the
             // GetRenderTarget code as its last call.
             const HRESULT hr = fx.d.GetRenderTarget(0, &target);
             EXPECT_EQ(target.Get(), fx.surface.Get());
             return hr;
         },
         S_OK, {}},

        // --- render, stage and sampler states ---
        {"RenderStateIsReadBack", [](Fixture& fx) { return fx.d.SetRenderState(RS_CULLMODE, CULL_NONE); }, S_OK,
         [](Fixture& fx) {
             EXPECT_EQ(RenderStateOf(fx, RS_CULLMODE), CULL_NONE);
             // The state left untouched keeps its starting value of 1, so setting one state
             // changes no other.
             EXPECT_EQ(RenderStateOf(fx, RS_ZENABLE), 1u);
         }},
        {"RenderStatePastTheRangeRefused",
         [](Fixture& fx) { return fx.d.SetRenderState(static_cast<RenderState>(RenderStateCount), 1); }, ERR_INVALIDCALL,
         [](Fixture& fx) {
             DWORD v = 0;
             // RenderStateCount is one past the last state, and reading it is refused just as
             // setting it was.
             EXPECT_EQ(fx.d.GetRenderState(static_cast<RenderState>(RenderStateCount), &v), ERR_INVALIDCALL);
         }},
        {"TextureStageStateIsReadBack", [](Fixture& fx) { return fx.d.SetTextureStageState(7, TSS_COLOROP, TOP_ADD); }, S_OK,
         [](Fixture& fx) {
             DWORD v = 0;
             EXPECT_EQ(fx.d.GetTextureStageState(7, TSS_COLOROP, &v), S_OK);
             EXPECT_EQ(v, TOP_ADD);
         }},
        {"TextureStagePastTheStagesRefused", [](Fixture& fx) { return fx.d.SetTextureStageState(MaxTextureStages, TSS_COLOROP, TOP_ADD); },
         ERR_INVALIDCALL, {}},
        {"TextureStageStatePastTheRangeRefused",
         [](Fixture& fx) { return fx.d.SetTextureStageState(0, static_cast<TextureStageState>(TextureStageStateCount), 0); },
         ERR_INVALIDCALL, {}},
        {"SamplerStateIsReadBack", [](Fixture& fx) { return fx.d.SetSamplerState(3, SAMP_ADDRESSU, TADDRESS_CLAMP); }, S_OK,
         [](Fixture& fx) {
             DWORD v = 0;
             EXPECT_EQ(fx.d.GetSamplerState(3, SAMP_ADDRESSU, &v), S_OK);
             EXPECT_EQ(v, TADDRESS_CLAMP);
             EXPECT_EQ(fx.d.GetSamplerState(2, SAMP_ADDRESSU, &v), S_OK);
             // Stage 2 keeps the wrap default, so sampler states are kept for each stage
             // separately.
             EXPECT_EQ(v, TADDRESS_WRAP);
         }},
        {"SamplerPastTheStagesRefused", [](Fixture& fx) { return fx.d.SetSamplerState(MaxTextureStages, SAMP_MINFILTER, TEXF_LINEAR); },
         ERR_INVALIDCALL, {}},
        {"SamplerStatePastTheRangeRefused",
         [](Fixture& fx) { return fx.d.SetSamplerState(0, static_cast<SamplerState>(SamplerStateCount), 0); }, ERR_INVALIDCALL, {}},

        // --- transforms ---
        {"TransformOfTheLastTextureStageIsReadBack",
         [](Fixture& fx) {
             const Matrix m = MatrixScaling(2, 3, 4);
             // The last texture-stage transform, TS_TEXTURE0 plus MaxTextureStages minus 1; the
             // next value is refused in TransformPastTheTextureStagesRefused.
             return fx.d.SetTransform(static_cast<TransformType>(TS_TEXTURE0 + MaxTextureStages - 1), &m);
         },
         S_OK,
         [](Fixture& fx) {
             EXPECT_TRUE(TransformOf(fx, static_cast<TransformType>(TS_TEXTURE0 + MaxTextureStages - 1)) == MatrixScaling(2, 3, 4));
             // The first stage's transform stays the identity, so the set reached only the stage
             // named.
             EXPECT_TRUE(TransformOf(fx, TS_TEXTURE0) == MatrixIdentity());
         }},
        {"TransformUnknownRefused",
         [](Fixture& fx) {
             const Matrix m = MatrixTranslation(1, 2, 3);
             return fx.d.SetTransform(static_cast<TransformType>(5), &m);
         },
         ERR_INVALIDCALL,
         [](Fixture& fx) {
             Matrix m;
             EXPECT_EQ(fx.d.GetTransform(static_cast<TransformType>(5), &m), ERR_INVALIDCALL);
             // World and view stay the identity after the refused set.
             EXPECT_TRUE(TransformOf(fx, TS_WORLD) == MatrixIdentity());
             EXPECT_TRUE(TransformOf(fx, TS_VIEW) == MatrixIdentity());
         }},
        {"TransformPastTheTextureStagesRefused",
         [](Fixture& fx) {
             const Matrix m = MatrixTranslation(1, 2, 3);
             return fx.d.SetTransform(static_cast<TransformType>(TS_TEXTURE0 + MaxTextureStages), &m);
         },
         ERR_INVALIDCALL, {}},
        {"TransformNullRefused", [](Fixture& fx) { return fx.d.SetTransform(TS_WORLD, nullptr); }, ERR_INVALIDCALL, {}},

        // --- lights and material ---
        {"LightOfTheLastIndexIsReadBack",
         [](Fixture& fx) {
             const Light l = PointLight();
             // MaxLights minus 1 is the last valid light index; the light is set first and then
             // enabled.
             EXPECT_EQ(fx.d.SetLight(MaxLights - 1, &l), S_OK);
             return fx.d.LightEnable(MaxLights - 1, 1);
         },
         S_OK,
         [](Fixture& fx) {
             const DeviceState s = fx.Captured();
             EXPECT_TRUE(s.lights[MaxLights - 1] == PointLight());
             EXPECT_TRUE(s.lightEnabled[MaxLights - 1]);
             // Light 0 stays disabled, so enabling reached only the index named.
             EXPECT_FALSE(s.lightEnabled[0]);
         }},
        {"LightIndexPastTheLightsRefused",
         [](Fixture& fx) {
             const Light l = PointLight();
             return fx.d.SetLight(MaxLights, &l);
         },
         ERR_INVALIDCALL, {}},
        {"LightEnablePastTheLightsRefused", [](Fixture& fx) { return fx.d.LightEnable(MaxLights, 1); }, ERR_INVALIDCALL,
         [](Fixture& fx) { EXPECT_EQ(fx.Captured().lightEnabled.count(), 0u); }},
        {"LightOfUnknownTypeRefused",
         [](Fixture& fx) {
             Light l = PointLight();
             // A type value the row expects the device to refuse; the after-check shows light 0
             // keeps its directional default.
             l.Type = static_cast<LightType>(4);
             return fx.d.SetLight(0, &l);
         },
         ERR_INVALIDCALL, [](Fixture& fx) { EXPECT_EQ(fx.Captured().lights[0].Type, LIGHT_DIRECTIONAL); }},
        {"MaterialIsReadBack",
         [](Fixture& fx) {
             Material m;
             m.Diffuse = {1, 0.5f, 0.25f, 1};
             m.Power = 8;
             return fx.d.SetMaterial(&m);
         },
         S_OK,
         [](Fixture& fx) {
             const DeviceState s = fx.Captured();
             // Power and the green diffuse channel are checked as a sample of the stored material.
             EXPECT_EQ(s.material.Power, 8.0f);
             EXPECT_EQ(s.material.Diffuse.g, 0.5f);
         }},
        {"MaterialNullRefused", [](Fixture& fx) { return fx.d.SetMaterial(nullptr); }, ERR_INVALIDCALL, {}},
    };
}

}  // namespace gfx::conformance
