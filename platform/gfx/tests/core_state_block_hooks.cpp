// What a state block hands the backend when it is applied: only what differs from the
// state the device is in, seen at the backend's hooks of a memory device.
#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "gfx/memory_device.h"

namespace gfx {
namespace {

// A memory device that records every call reaching its backend hooks, with the arguments,
// and can make the hooks of one operation fail.
class HookSpy : public MemoryDevice {
public:
    struct Call {
        std::string op;
        std::any args;  // the std::tuple of the hook's arguments
    };
    std::vector<Call> calls;
    std::string failing;  // hooks of this operation fail with E_FAIL

    std::vector<std::string> Ops() const {
        std::vector<std::string> ops;
        for (const Call& c : calls) ops.push_back(c.op);
        std::sort(ops.begin(), ops.end());
        return ops;
    }
    template <class... Args>
    std::tuple<Args...> ArgsOf(const std::string& op) const {
        for (const Call& c : calls)
            if (c.op == op) return std::any_cast<std::tuple<Args...>>(c.args);
        ADD_FAILURE() << op << " did not reach the backend";
        return {};
    }

protected:
#define GFX_SPY_HOOK(name, params, args)                      \
    HRESULT Do##name params override {                        \
        calls.push_back({#name, std::make_tuple args});       \
        if (failing == #name) return E_FAIL;                  \
        return MemoryDevice::Do##name args;                   \
    }
    GFX_BACKEND_OPS(GFX_SPY_HOOK)
#undef GFX_SPY_HOOK
};

class StateBlockHooks : public ::testing::Test {
protected:
    void SetUp() override {
        // Something of every kind set, so that what is unchanged has values to resend.
        ASSERT_EQ(d.CreateTexture(8, 8, 1, 0, FMT_A8R8G8B8, POOL_MANAGED, &texture), S_OK);
        ASSERT_EQ(d.CreateVertexBuffer(64, 0, 0, POOL_MANAGED, &buffer), S_OK);
        ASSERT_EQ(d.SetTexture(0, texture), S_OK);
        ASSERT_EQ(d.SetStreamSource(0, buffer, 0, 12), S_OK);
        ASSERT_EQ(d.SetFVF(FVF_XYZ), S_OK);
        ASSERT_EQ(d.SetRenderState(RS_LIGHTING, 0), S_OK);
        const Matrix view = MatrixTranslation(0, 0, 5);
        ASSERT_EQ(d.SetTransform(TS_VIEW, &view), S_OK);
        Light light;
        light.Diffuse = {1, 1, 1, 1};
        ASSERT_EQ(d.SetLight(0, &light), S_OK);
        ASSERT_EQ(d.LightEnable(0, 1), S_OK);
        ASSERT_EQ(d.SetVertexConstant(4, 1, 2, 3, 4), S_OK);
        const Viewport v{0, 0, 32, 32, 0.0f, 1.0f};
        ASSERT_EQ(d.SetViewport(&v), S_OK);
        ASSERT_EQ(d.CaptureState(&captured), S_OK);
    }

    // Applies the capture with the hooks watched from here on.
    HRESULT Apply() {
        d.calls.clear();
        return d.ApplyState(&captured);
    }

    HookSpy d;
    Ref<Texture> texture;
    Ref<VertexBuffer> buffer;
    DeviceState captured;
};

TEST_F(StateBlockHooks, TwoStatesChangedTwoSettersReachTheBackend) {
    ASSERT_EQ(d.SetRenderState(RS_CULLMODE, CULL_NONE), S_OK);
    const Matrix world = MatrixScaling(2, 2, 2);
    ASSERT_EQ(d.SetTransform(TS_WORLD, &world), S_OK);

    ASSERT_EQ(Apply(), S_OK);
    EXPECT_EQ(d.Ops(), (std::vector<std::string>{"SetRenderState", "SetTransform"}));
    const auto [state, value] = d.ArgsOf<RenderState, DWORD>("SetRenderState");
    EXPECT_EQ(state, RS_CULLMODE);
    EXPECT_EQ(value, CULL_CCW);
    const auto [type, matrix] = d.ArgsOf<TransformType, const Matrix*>("SetTransform");
    EXPECT_EQ(type, TS_WORLD);
    ASSERT_NE(matrix, nullptr);
    EXPECT_TRUE(*matrix == MatrixIdentity());
}

TEST_F(StateBlockHooks, NothingChangedNothingReachesTheBackend) {
    ASSERT_EQ(Apply(), S_OK);
    EXPECT_TRUE(d.calls.empty()) << d.calls.size() << " calls, the first " << d.calls.front().op;
}

// Each kind of state comes back through its own setter, once.
TEST_F(StateBlockHooks, EachKindComesBackThroughItsSetter) {
    struct Case {
        const char* what;
        std::function<void(HookSpy&)> change;
        std::vector<std::string> ops;  // sorted
    };
    const std::vector<Case> cases = {
        {"stage state", [](HookSpy& s) { s.SetTextureStageState(1, TSS_COLOROP, TOP_ADD); }, {"SetTextureStageState"}},
        {"sampler state", [](HookSpy& s) { s.SetSamplerState(2, SAMP_MINFILTER, TEXF_LINEAR); }, {"SetSamplerState"}},
        {"texture", [](HookSpy& s) { s.SetTexture(0, nullptr); }, {"SetTexture"}},
        {"light and enable",
         [](HookSpy& s) {
             Light l;
             l.Range = 3;
             s.SetLight(0, &l);
             s.LightEnable(0, 0);
         },
         {"LightEnable", "SetLight"}},
        {"material",
         [](HookSpy& s) {
             Material m;
             m.Power = 3;
             s.SetMaterial(&m);
         },
         {"SetMaterial"}},
        {"declaration for the format",
         [](HookSpy& s) {
             const VertexElement e[] = {{0, 0, DECLTYPE_FLOAT3, DECLMETHOD_DEFAULT, DECLUSAGE_POSITION, 0}, DeclEnd()};
             Ref<VertexDeclaration> decl;
             s.CreateVertexDeclaration(e, &decl);
             s.SetVertexDeclaration(decl);
         },
         {"SetFVF"}},
        {"stream", [](HookSpy& s) { s.SetStreamSource(0, nullptr, 0, 0); }, {"SetStreamSource"}},
        {"viewport",
         [](HookSpy& s) {
             const Viewport v{1, 1, 8, 8, 0.0f, 1.0f};
             s.SetViewport(&v);
         },
         {"SetViewport"}},
        {"two runs of registers",
         [](HookSpy& s) {
             s.SetVertexConstant(4, 0, 0, 0, 0);
             s.SetVertexConstant(5, 1, 1, 1, 1);
             s.SetVertexConstant(50, 1, 1, 1, 1);
         },
         {"SetVertexConstants", "SetVertexConstants"}},
    };
    // Each apply puts the device back where the next case starts.
    for (const Case& c : cases) {
        c.change(d);
        ASSERT_EQ(Apply(), S_OK) << c.what;
        EXPECT_EQ(d.Ops(), c.ops) << c.what;
    }
}

TEST_F(StateBlockHooks, RegistersGoBackInRunsOfChangedRegisters) {
    ASSERT_EQ(d.SetVertexConstant(4, 0, 0, 0, 0), S_OK);
    ASSERT_EQ(d.SetVertexConstant(5, 1, 1, 1, 1), S_OK);
    ASSERT_EQ(d.SetVertexConstant(95, 1, 1, 1, 1), S_OK);
    ASSERT_EQ(Apply(), S_OK);
    ASSERT_EQ(d.calls.size(), 2u);
    const auto [first, values, count] = std::any_cast<std::tuple<UINT, const float*, UINT>>(d.calls[0].args);
    EXPECT_EQ(first, 4u);
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(values[0], 1.0f);  // c4 as captured
    EXPECT_EQ(values[4], 0.0f);  // c5 as captured
    const auto last = std::any_cast<std::tuple<UINT, const float*, UINT>>(d.calls[1].args);
    EXPECT_EQ(std::get<0>(last), 95u);
    EXPECT_EQ(std::get<2>(last), 1u);
}

TEST_F(StateBlockHooks, ObjectOfAnotherDeviceReachesNothing) {
    MemoryDevice other;
    Ref<Texture> foreign;
    ASSERT_EQ(other.CreateTexture(8, 8, 1, 0, FMT_A8R8G8B8, POOL_MANAGED, &foreign), S_OK);
    ASSERT_EQ(d.SetRenderState(RS_CULLMODE, CULL_NONE), S_OK);
    captured.textures[3] = foreign;
    EXPECT_EQ(Apply(), ERR_INVALIDCALL);
    EXPECT_TRUE(d.calls.empty());
    EXPECT_EQ(d.RenderStateValue(RS_CULLMODE), CULL_NONE);
}

// A setter the backend refuses leaves its state as it was and the apply reports it; the
// other states still come back.
TEST_F(StateBlockHooks, BackendRefusalKeepsThatStateAndAppliesTheRest) {
    ASSERT_EQ(d.SetRenderState(RS_CULLMODE, CULL_NONE), S_OK);
    const Matrix world = MatrixScaling(2, 2, 2);
    ASSERT_EQ(d.SetTransform(TS_WORLD, &world), S_OK);
    d.failing = "SetRenderState";
    EXPECT_EQ(Apply(), E_FAIL);
    EXPECT_EQ(d.RenderStateValue(RS_CULLMODE), CULL_NONE);
    EXPECT_TRUE(d.TransformValue(TS_WORLD) == MatrixIdentity());
    d.failing.clear();
    EXPECT_EQ(Apply(), S_OK);
    EXPECT_EQ(d.Ops(), std::vector<std::string>{"SetRenderState"});
    EXPECT_EQ(d.RenderStateValue(RS_CULLMODE), CULL_CCW);
}

}  // namespace
}  // namespace gfx
