// State blocks on the device: for every kind of state, capture, change, apply, and the
// state reads back as captured.
#include <array>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "conformance_table.h"

namespace gfx::conformance {

namespace {

using Step = std::function<void(Fixture&)>;

// Runs `before`, captures the state into fx.state, runs `after` (which changes what
// `before` set) and applies the capture. The state must then be the captured one in full,
// and `check` looks at the kind of state the row is about through its own reads.
Row Block(std::string name, Step before, Step after, Step check) {
    // Block copies the three steps into the row's two lambdas, so the row owns them after Block
    // returns. The middle element, S_OK, stands beside the action, whose value is whatever
    // ApplyState returns.
    return {std::move(name),
            [before, after](Fixture& fx) {
                before(fx);
                // The capture must come after `before` and ahead of `after`. Captured after
                // `after`, it would hold the changed state, and both the full comparison and the
                // check would pass without testing anything. fx.state keeps the capture between
                // the action and the check.
                fx.state = fx.Captured();
                after(fx);
                // A block that cannot be applied shows up as this result differing from S_OK,
                // before the check runs.
                return fx.d.ApplyState(&fx.state);
            },
            S_OK,
            [check](Fixture& fx) {
                // The full comparison catches any kind of state that apply left changed, including
                // kinds this row's check never reads. The check then reads the row's own kind back
                // through the device's getters rather than through Captured.
                ExpectSameState(fx.Captured(), fx.state);
                check(fx);
            }};
}

// v starts at 0, so a failed get returns 0 rather than an uninitialised value. EXPECT_EQ records
// the failure without ending the test.
DWORD RenderStateOf(Fixture& fx, RenderState state) {
    DWORD v = 0;
    EXPECT_EQ(fx.d.GetRenderState(state, &v), S_OK);
    return v;
}

// m starts as Matrix(0.0f), so a failed get yields that value rather than uninitialised memory.
Matrix TransformOf(Fixture& fx, TransformType type) {
    Matrix m(0.0f);
    EXPECT_EQ(fx.d.GetTransform(type, &m), S_OK);
    return m;
}

// Calls differ only in range, so a row can tell which of its two lights came back by reading Range
// alone: 5 against 20 in the lights row.
Light Lamp(float range) {
    Light l;
    l.Type = LIGHT_SPOT;
    l.Diffuse = {1, 0.5f, 0.25f, 1};
    l.Direction = {0, -1, 0};
    l.Range = range;
    l.Theta = 0.5f;
    l.Phi = 1.0f;
    return l;
}

// Used only to build row names. Every value past TS_PROJECTION maps to "Texture", and the caller
// appends the stage number.
const char* TransformName(TransformType type) {
    switch (type) {
    case TS_WORLD: return "World";
    case TS_VIEW: return "View";
    case TS_PROJECTION: return "Projection";
    default: return "Texture";
    }
}

// World, view and projection, then one texture transform for each stage from TS_TEXTURE0 up to
// TS_TEXTURE0 + MaxTextureStages - 1. That is 3 + MaxTextureStages entries in all.
std::vector<TransformType> EveryTransform() {
    std::vector<TransformType> all{TS_WORLD, TS_VIEW, TS_PROJECTION};
    for (UINT i = 0; i < MaxTextureStages; ++i) all.push_back(static_cast<TransformType>(TS_TEXTURE0 + i));
    return all;
}

// Adds constant register c[0] to each position, so the program reads the vertex constants.
constexpr const char* kVertexProgram = R"(layout(location = GFX_POSITION) in vec3 position;
void main() { gl_Position = vec4(position, 1.0) + c[0]; }
)";
constexpr const char* kFragmentProgram = R"(void main() { gfx_FragColor = gfx_Diffuse; }
)";

// Writes the program text out through fx.File and creates the program from the path it returns. On
// failure the expectation names the file, and the test goes on with whatever p holds.
Ref<Program> LoadNamed(Fixture& fx, ProgramKind kind, const std::string& file, const char* text) {
    Ref<Program> p;
    EXPECT_EQ(fx.d.CreateProgramFromFile(fx.File(file, text).c_str(), kind, &p), S_OK) << file;
    return p;
}

}  // namespace

// Each Block row checks one kind of state. The three rows given directly expect ERR_INVALIDCALL
// instead of S_OK. One transform row per entry of EveryTransform is appended after the list.
std::vector<Row> StateBlockRows() {
    std::vector<Row> rows{
        Block(
            "RenderStates",
            [](Fixture& fx) { EXPECT_EQ(fx.d.SetRenderState(RS_CULLMODE, CULL_NONE), S_OK); },
            [](Fixture& fx) {
                // Alpha blending and fog start are changed although `before` never set them, so
                // the capture must hold states nobody touched, not only the ones that were set.
                EXPECT_EQ(fx.d.SetRenderState(RS_CULLMODE, CULL_CW), S_OK);
                EXPECT_EQ(fx.d.SetRenderState(RS_ALPHABLENDENABLE, 1), S_OK);
                EXPECT_EQ(fx.d.SetRenderState(RS_FOGSTART, FloatBits(0.5f)), S_OK);
            },
            [](Fixture& fx) {
                // The expected 0 and 0.0f are the values these states held at capture. A block
                // that restored only states set before capture would leave 1 and 0.5 here.
                EXPECT_EQ(RenderStateOf(fx, RS_CULLMODE), CULL_NONE);
                EXPECT_EQ(RenderStateOf(fx, RS_ALPHABLENDENABLE), 0u);
                // Fog start is stored as the bits of a float, so it is turned back into a float
                // before it is compared.
                EXPECT_EQ(BitsFloat(RenderStateOf(fx, RS_FOGSTART)), 0.0f);
            }),
        Block(
            "TextureStageStates", [](Fixture& fx) { EXPECT_EQ(fx.d.SetTextureStageState(2, TSS_COLOROP, TOP_ADD), S_OK); },
            [](Fixture& fx) {
                // Stage 0 was never set before capture; the check expects its coordinate index
                // back at 0.
                EXPECT_EQ(fx.d.SetTextureStageState(2, TSS_COLOROP, TOP_MODULATE4X), S_OK);
                EXPECT_EQ(fx.d.SetTextureStageState(0, TSS_TEXCOORDINDEX, TCI_CAMERASPACENORMAL), S_OK);
            },
            [](Fixture& fx) {
                DWORD v = 0;
                EXPECT_EQ(fx.d.GetTextureStageState(2, TSS_COLOROP, &v), S_OK);
                EXPECT_EQ(v, TOP_ADD);
                EXPECT_EQ(fx.d.GetTextureStageState(0, TSS_TEXCOORDINDEX, &v), S_OK);
                EXPECT_EQ(v, 0u);
            }),
        Block(
            "SamplerStates", [](Fixture& fx) { EXPECT_EQ(fx.d.SetSamplerState(5, SAMP_MAGFILTER, TEXF_LINEAR), S_OK); },
            [](Fixture& fx) {
                // Sampler 0's V addressing was never set; the check expects TADDRESS_WRAP, its
                // value at capture.
                EXPECT_EQ(fx.d.SetSamplerState(5, SAMP_MAGFILTER, TEXF_POINT), S_OK);
                EXPECT_EQ(fx.d.SetSamplerState(0, SAMP_ADDRESSV, TADDRESS_MIRROR), S_OK);
            },
            [](Fixture& fx) {
                DWORD v = 0;
                EXPECT_EQ(fx.d.GetSamplerState(5, SAMP_MAGFILTER, &v), S_OK);
                EXPECT_EQ(v, TEXF_LINEAR);
                EXPECT_EQ(fx.d.GetSamplerState(0, SAMP_ADDRESSV, &v), S_OK);
                EXPECT_EQ(v, TADDRESS_WRAP);
            }),
        Block(
            "Textures",
            [](Fixture& fx) {
                // Kept in fx.texture so the check can compare object identity, not just contents.
                fx.texture = fx.MakeTexture(8, 8);
                EXPECT_EQ(fx.d.SetTexture(0, fx.texture), S_OK);
            },
            [](Fixture& fx) {
                // The 4x4 texture's only holder is the device. Stage 3 was empty at capture, so it
                // must be emptied again.
                EXPECT_EQ(fx.d.SetTexture(0, fx.MakeTexture(4, 4)), S_OK);
                EXPECT_EQ(fx.d.SetTexture(3, fx.texture), S_OK);
            },
            [](Fixture& fx) {
                const DeviceState s = fx.Captured();
                // Raw pointers are compared, so an equal but different texture would fail.
                EXPECT_EQ(s.textures[0].Get(), fx.texture.Get());
                EXPECT_FALSE(s.textures[3]);
            }),
        // The block holds what it captured: the texture outlives every other reference.
        Block(
            "TexturesHeldByTheBlock", [](Fixture& fx) { EXPECT_EQ(fx.d.SetTexture(1, fx.MakeTexture(16, 8, 2)), S_OK); },
            [](Fixture& fx) { EXPECT_EQ(fx.d.SetTexture(1, nullptr), S_OK); },
            [](Fixture& fx) {
                // After `after` unbound it, the capture in fx.state was the texture's only holder.
                // Reading it back and calling LevelCount shows the object is still alive, and the
                // 2 matches the third argument it was made with.
                Ref<BaseTexture> back = fx.Captured().textures[1];
                ASSERT_TRUE(back);
                EXPECT_EQ(back->LevelCount(), 2u);
                // Unbinds stage 1 once more after the check.
                EXPECT_EQ(fx.d.SetTexture(1, nullptr), S_OK);
            }),
        Block(
            "Programs",
            [](Fixture& fx) {
                fx.program = LoadNamed(fx, ProgramKind::Vertex, "vertex.glsl", kVertexProgram);
                EXPECT_EQ(fx.d.SetVertexProgram(fx.program), S_OK);
                // The fragment program is given as a raw pointer to the fixture's Parameters
                // object, which the check compares by address.
                EXPECT_EQ(fx.d.SetFragmentProgram(&fx.Parameters()), S_OK);
            },
            [](Fixture& fx) {
                // The freshly loaded fragment program is held only by the device.
                EXPECT_EQ(fx.d.SetVertexProgram(nullptr), S_OK);
                EXPECT_EQ(fx.d.SetFragmentProgram(LoadNamed(fx, ProgramKind::Fragment, "fragment.glsl", kFragmentProgram)), S_OK);
            },
            [](Fixture& fx) {
                const DeviceState s = fx.Captured();
                EXPECT_EQ(s.vertexProgram.Get(), fx.program.Get());
                EXPECT_EQ(s.fragmentProgram.Get(), &fx.Parameters());
            }),
        Block(
            "ConstantRegisters", [](Fixture& fx) { EXPECT_EQ(fx.d.SetVertexConstantsTransposed(0, MatrixTranslation(1, 2, 3)), S_OK); },
            [](Fixture& fx) {
                EXPECT_EQ(fx.d.SetVertexConstant(2, 9, 9, 9, 9), S_OK);
                EXPECT_EQ(fx.d.SetVertexConstant(3, 8, 8, 8, 8), S_OK);
                // The last register was never set before capture; it must come back as all zeros,
                // which shows the block covers the whole register range.
                EXPECT_EQ(fx.d.SetVertexConstant(VertexConstantRegisters - 1, 7, 7, 7, 7), S_OK);
            },
            [](Fixture& fx) {
                const DeviceState s = fx.Captured();
                EXPECT_EQ(s.vertexConstants[2], (std::array<float, 4>{0, 0, 1, 3}));
                EXPECT_EQ(s.vertexConstants[3], (std::array<float, 4>{0, 0, 0, 1}));
                EXPECT_EQ(s.vertexConstants[VertexConstantRegisters - 1], (std::array<float, 4>{}));
            }),
        Block(
            "LightsAndTheirEnables",
            [](Fixture& fx) {
                const Light l = Lamp(5);
                EXPECT_EQ(fx.d.SetLight(3, &l), S_OK);
                EXPECT_EQ(fx.d.LightEnable(3, 1), S_OK);
            },
            [](Fixture& fx) {
                const Light l = Lamp(20);
                EXPECT_EQ(fx.d.SetLight(3, &l), S_OK);
                EXPECT_EQ(fx.d.LightEnable(3, 0), S_OK);
                // The last light was off at capture, so apply must switch it off again.
                EXPECT_EQ(fx.d.LightEnable(MaxLights - 1, 1), S_OK);
            },
            [](Fixture& fx) {
                const DeviceState s = fx.Captured();
                // A range of 5 is the first Lamp; 20 would mean the later light survived.
                EXPECT_EQ(s.lights[3].Range, 5.0f);
                EXPECT_TRUE(s.lightEnabled[3]);
                EXPECT_FALSE(s.lightEnabled[MaxLights - 1]);
            }),
        Block(
            "Material",
            [](Fixture& fx) {
                Material m;
                m.Diffuse = {0.25f, 0.5f, 0.75f, 1};
                m.Power = 4;
                EXPECT_EQ(fx.d.SetMaterial(&m), S_OK);
            },
            [](Fixture& fx) {
                // The two materials differ in both Power and Emissive, so the check sees a wrong
                // result whichever field apply loses.
                Material m;
                m.Emissive = {1, 1, 1, 1};
                EXPECT_EQ(fx.d.SetMaterial(&m), S_OK);
            },
            [](Fixture& fx) {
                const DeviceState s = fx.Captured();
                EXPECT_EQ(s.material.Power, 4.0f);
                EXPECT_EQ(s.material.Emissive.r, 0.0f);
            }),
        Block(
            "FormatOverADeclaration", [](Fixture& fx) { EXPECT_EQ(fx.d.SetFVF(FVF_XYZ | FVF_TEX1), S_OK); },
            [](Fixture& fx) {
                // The declaration replaces the FVF set earlier. The check expects the FVF back and
                // no declaration, so this capture holds the format alone.
                fx.declaration = fx.Declaration({{0, 0, DECLTYPE_FLOAT3, DECLMETHOD_DEFAULT, DECLUSAGE_POSITION, 0}});
                EXPECT_EQ(fx.d.SetVertexDeclaration(fx.declaration), S_OK);
            },
            [](Fixture& fx) {
                const DeviceState s = fx.Captured();
                EXPECT_EQ(s.fvf, FVF_XYZ | FVF_TEX1);
                EXPECT_FALSE(s.declaration);
            }),
        Block(
            "DeclarationOverAFormat",
            [](Fixture& fx) {
                // The mirror of the row above: the capture holds the declaration, and the check
                // expects the FVF at 0.
                fx.declaration = fx.Declaration({{0, 0, DECLTYPE_FLOAT3, DECLMETHOD_DEFAULT, DECLUSAGE_POSITION, 0}});
                EXPECT_EQ(fx.d.SetVertexDeclaration(fx.declaration), S_OK);
            },
            [](Fixture& fx) { EXPECT_EQ(fx.d.SetFVF(FVF_XYZRHW | FVF_DIFFUSE), S_OK); },
            [](Fixture& fx) {
                const DeviceState s = fx.Captured();
                EXPECT_EQ(s.declaration.Get(), fx.declaration.Get());
                EXPECT_EQ(s.fvf, 0u);
            }),
        Block(
            "Streams",
            [](Fixture& fx) {
                fx.vertices = fx.Vertices(96);
                // Stream 0 takes offset 0 and stride 12. Stream 2 shares the buffer at offset 24
                // and stride 24; the check reads those back.
                EXPECT_EQ(fx.d.SetStreamSource(0, fx.vertices, 0, 12), S_OK);
                EXPECT_EQ(fx.d.SetStreamSource(2, fx.vertices, 24, 24), S_OK);
            },
            [](Fixture& fx) {
                // Stream 0 moves to another buffer and stride, stream 2 is cleared, and stream 5,
                // empty at capture, is filled; apply must undo all three.
                EXPECT_EQ(fx.d.SetStreamSource(0, fx.Vertices(64), 4, 16), S_OK);
                EXPECT_EQ(fx.d.SetStreamSource(2, nullptr, 0, 0), S_OK);
                EXPECT_EQ(fx.d.SetStreamSource(5, fx.vertices, 0, 8), S_OK);
            },
            [](Fixture& fx) {
                const DeviceState s = fx.Captured();
                EXPECT_EQ(s.streams[0].buffer.Get(), fx.vertices.Get());
                EXPECT_EQ(s.streams[0].stride, 12u);
                EXPECT_EQ(s.streams[2].offset, 24u);
                EXPECT_FALSE(s.streams[5].buffer);
            }),
        // The streams a block put back are the ones a draw reads.
        Block(
            "StreamsDrawAfterApply",
            [](Fixture& fx) {
                // `after` unbinds stream 0, so the draw in the check only succeeds if apply
                // rebound the stream the draw reads.
                fx.BindTriangle();
                fx.Scene();
            },
            [](Fixture& fx) { EXPECT_EQ(fx.d.SetStreamSource(0, nullptr, 0, 0), S_OK); },
            [](Fixture& fx) { EXPECT_EQ(fx.d.DrawPrimitive(PT_TRIANGLELIST, 0, 1), S_OK); }),
        Block(
            "Indices",
            [](Fixture& fx) {
                // Held in fx.indices so the check can compare the object, not its contents.
                fx.indices = fx.Indices({0, 1, 2});
                EXPECT_EQ(fx.d.SetIndices(fx.indices), S_OK);
            },
            [](Fixture& fx) { EXPECT_EQ(fx.d.SetIndices(fx.Indices({2, 1, 0})), S_OK); },
            [](Fixture& fx) { EXPECT_EQ(fx.Captured().indices.Get(), fx.indices.Get()); }),
        Block(
            "IndicesUnset", [](Fixture&) {}, [](Fixture& fx) { EXPECT_EQ(fx.d.SetIndices(fx.Indices({0, 1, 2})), S_OK); },
            [](Fixture& fx) { EXPECT_FALSE(fx.Captured().indices); }),
        Block(
            "Viewport",
            [](Fixture& fx) {
                // Every field differs from the viewport `after` sets, so any field apply misses
                // fails the comparison.
                const Viewport v{4, 8, 16, 32, 0.25f, 0.5f};
                EXPECT_EQ(fx.d.SetViewport(&v), S_OK);
            },
            [](Fixture& fx) {
                const Viewport v{0, 0, 8, 8, 0.0f, 1.0f};
                EXPECT_EQ(fx.d.SetViewport(&v), S_OK);
            },
            [](Fixture& fx) {
                Viewport v;
                EXPECT_EQ(fx.d.GetViewport(&v), S_OK);
                EXPECT_TRUE(v == (Viewport{4, 8, 16, 32, 0.25f, 0.5f}));
            }),
        // A new device's state, captured first, undoes every kind of change at once.
        Block(
            "EverythingBackToTheDefaults", [](Fixture&) {},
            [](Fixture& fx) {
                // `before` does nothing, so the capture is the device's state before any change.
                // `after` then touches every kind of state once.
                EXPECT_EQ(fx.d.SetRenderState(RS_LIGHTING, 0), S_OK);
                EXPECT_EQ(fx.d.SetTextureStageState(1, TSS_ALPHAOP, TOP_MODULATE), S_OK);
                EXPECT_EQ(fx.d.SetSamplerState(7, SAMP_MIPFILTER, TEXF_LINEAR), S_OK);
                EXPECT_EQ(fx.d.SetTexture(2, fx.MakeTexture(8, 8)), S_OK);
                const Matrix m = MatrixScaling(2, 2, 2);
                // Scales all 3 + MaxTextureStages transforms, so every transform slot has to be
                // restored.
                for (TransformType t : EveryTransform()) EXPECT_EQ(fx.d.SetTransform(t, &m), S_OK);
                const Light l = Lamp(3);
                EXPECT_EQ(fx.d.SetLight(0, &l), S_OK);
                EXPECT_EQ(fx.d.LightEnable(0, 1), S_OK);
                Material mat;
                mat.Power = 2;
                EXPECT_EQ(fx.d.SetMaterial(&mat), S_OK);
                EXPECT_EQ(fx.d.SetFVF(FVF_XYZ | FVF_NORMAL), S_OK);
                EXPECT_EQ(fx.d.SetStreamSource(1, fx.Vertices(64), 0, 24), S_OK);
                EXPECT_EQ(fx.d.SetIndices(fx.Indices({0, 1, 2})), S_OK);
                EXPECT_EQ(fx.d.SetVertexProgram(LoadNamed(fx, ProgramKind::Vertex, "vertex.glsl", kVertexProgram)), S_OK);
                EXPECT_EQ(fx.d.SetFragmentProgram(&fx.Parameters()), S_OK);
                EXPECT_EQ(fx.d.SetVertexConstant(40, 1, 2, 3, 4), S_OK);
                const Viewport v{1, 1, 2, 2, 0.0f, 1.0f};
                EXPECT_EQ(fx.d.SetViewport(&v), S_OK);
            },
            [](Fixture& fx) {
                // A default DeviceState, with the viewport set to the back buffer's size, is what
                // the capture must match.
                DeviceState fresh;
                fresh.viewport = {0, 0, BackBufferWidth, BackBufferHeight, 0.0f, 1.0f};
                ExpectSameState(fx.Captured(), fresh);
            }),
        Block(
            "ApplyingTheSameStateChangesNothing", [](Fixture& fx) { EXPECT_EQ(fx.d.SetRenderState(RS_ZENABLE, 0), S_OK); },
            [](Fixture&) {}, [](Fixture& fx) { EXPECT_EQ(RenderStateOf(fx, RS_ZENABLE), 0u); }),
        {"NullStateBlockRefused", [](Fixture& fx) { return fx.d.ApplyState(nullptr); }, ERR_INVALIDCALL, {}},
        {"CaptureIntoNullRefused", [](Fixture& fx) { return fx.d.CaptureState(nullptr); }, ERR_INVALIDCALL, {}},
        // A viewport cannot come back onto a target it does not fit; the rest of the block does.
        {"ViewportOfAnotherTargetNotApplied",
         [](Fixture& fx) {
             // Captured while the original target is bound, so the block's viewport is the one for
             // that target.
             fx.state = fx.Captured();
             // Changing the target gives a viewport that fits 32x16, which the check reads back.
             EXPECT_EQ(fx.d.SetRenderTarget(0, fx.Target(32, 16)), S_OK);
             EXPECT_EQ(fx.d.SetRenderState(RS_CULLMODE, CULL_NONE), S_OK);
             return fx.d.ApplyState(&fx.state);
         },
         ERR_INVALIDCALL,
         [](Fixture& fx) {
             // Cull mode returns to CULL_CCW, its value at capture, even though apply returned
             // ERR_INVALIDCALL. The rest of the block was applied.
             EXPECT_EQ(RenderStateOf(fx, RS_CULLMODE), CULL_CCW);
             Viewport v;
             EXPECT_EQ(fx.d.GetViewport(&v), S_OK);
             // The viewport is still the one that fits the 32x16 target, not the captured one.
             EXPECT_TRUE(v == (Viewport{0, 0, 32, 16, 0.0f, 1.0f}));
         }},
    };
    for (TransformType type : EveryTransform()) {
        // For example TS_WORLD gives "TransformWorld", and texture stage 1 gives
        // "TransformTexture1". Only texture types get a number.
        const std::string name = std::string("Transform") + TransformName(type) +
                                 (type >= TS_TEXTURE0 && type < TS_TEXTURE0 + MaxTextureStages ? std::to_string(type - TS_TEXTURE0) : "");
        rows.push_back(Block(
            name,
            [type](Fixture& fx) {
                // Each row's z is the type's own numeric value, so the matrices differ from row to
                // row.
                const Matrix m = MatrixTranslation(1, 2, static_cast<float>(type));
                EXPECT_EQ(fx.d.SetTransform(type, &m), S_OK);
            },
            [type](Fixture& fx) {
                const Matrix m = MatrixRotationZ(0.5f);
                EXPECT_EQ(fx.d.SetTransform(type, &m), S_OK);
            },
            [type](Fixture& fx) { EXPECT_TRUE(TransformOf(fx, type) == MatrixTranslation(1, 2, static_cast<float>(type))); }));
    }
    // The list length is the fixed rows plus 3 + MaxTextureStages transform rows.
    return rows;
}

}  // namespace gfx::conformance
