// Rows of programs: loading from a file with a named entry, binding, and the parameters of
// the fixture's parameter program (Picture: sampler, Tint: vec4, Offsets: vec4[2],
// Scale: float, Turn: mat2).
#include <vector>

#include "conformance_table.h"

namespace gfx::conformance {

namespace {

// A vertex program with no main, whose only function is place, so that loading succeeds only when
// the entry named is place.
constexpr const char* kPlaceProgram = R"(layout(location = GFX_POSITION) in vec3 position;
void place() { gl_Position = vec4(position, 1.0); }
)";

// A fragment program with a main that copies gfx_Diffuse to gfx_FragColor. It has no function
// named place or shade.
constexpr const char* kShadeProgram = R"(void main() { gfx_FragColor = gfx_Diffuse; }
)";

// The action writes kPlaceProgram to place.glsl and loads it with the given entry. Badly formed
// names are expected to give ERR_INVALIDCALL, while a well-formed name the file does not define,
// such as shade, is expected to give E_FAIL. The check requires fx.program to be set exactly when
// the expected code is a success.
Row EntryRow(const char* name, const char* entry, HRESULT expected) {
    return {name,
            [entry](Fixture& fx) {
                return fx.d.CreateProgramFromFile(fx.File("place.glsl", kPlaceProgram).c_str(), entry, ProgramKind::Vertex, &fx.program);
            },
            expected, [expected](Fixture& fx) { EXPECT_EQ(static_cast<bool>(fx.program), Succeeded(expected)); }};
}

// `count` floats (1, 2, 3, ...) given to the named parameter.
Row FloatsRow(const char* name, const char* param, size_t count, HRESULT expected) {
    return {name,
            [param, count](Fixture& fx) {
                std::vector<float> v(count);
                // Fills the values 1, 2, 3 and so on up to count; a count of 0 leaves the vector
                // empty.
                for (size_t i = 0; i < count; ++i) v[i] = static_cast<float>(i + 1);
                // Accepted counts are whole elements within the parameter's length. Tint takes
                // exactly 4, Offsets takes 4 or 8 but not 6 or 12, Scale takes 1, and Turn takes
                // 4. A missing name takes any count.
                return fx.d.SetProgramFloats(fx.Parameters().GetParameter(param), v);
            },
            expected, {}};
}

}  // namespace

// Each row holds a name, an action, its expected result and an optional follow-up check.
std::vector<Row> ProgramRows() {
    return {
        // --- loading ---
        EntryRow("ProgramWithANamedEntryAccepted", "place", S_OK),
        EntryRow("ProgramEntryStartingWithADigitRefused", "1x", ERR_INVALIDCALL),
        EntryRow("ProgramEntryWithASpaceRefused", "a b", ERR_INVALIDCALL),
        EntryRow("ProgramEntryEmptyRefused", "", ERR_INVALIDCALL),
        EntryRow("ProgramEntryTheFileDoesNotDefineFails", "shade", E_FAIL),
        {"ProgramFileMissing",
         [](Fixture& fx) { return fx.d.CreateProgramFromFile("/nonexistent/gfx/program.glsl", "main", ProgramKind::Vertex, &fx.program); },
         E_FILE_NOT_FOUND, [](Fixture& fx) { EXPECT_FALSE(fx.program); }},
        {"ProgramFileThatIsAFolderIsNotFound",
         [](Fixture& fx) {
             const std::string file = fx.File("any.glsl", kShadeProgram);
             // Cutting the path at its last '/' gives the folder the fixture wrote the file into,
             // which is a path that exists but is not a file.
             const std::string folder = file.substr(0, file.rfind('/'));
             // This overload takes no entry name.
             return fx.d.CreateProgramFromFile(folder.c_str(), ProgramKind::Fragment, &fx.program);
         },
         E_FILE_NOT_FOUND, {}},
        {"ProgramFileEmptyFails",
         [](Fixture& fx) { return fx.d.CreateProgramFromFile(fx.File("empty.glsl", "").c_str(), ProgramKind::Fragment, &fx.program); },
         E_FAIL, [](Fixture& fx) { EXPECT_FALSE(fx.program); }},
        {"ProgramPathNullRefused", [](Fixture& fx) { return fx.d.CreateProgramFromFile(nullptr, ProgramKind::Fragment, &fx.program); },
         ERR_INVALIDCALL, {}},
        {"ProgramOfUnknownKindRefused",
         [](Fixture& fx) {
             return fx.d.CreateProgramFromFile(fx.File("shade.glsl", kShadeProgram).c_str(), static_cast<ProgramKind>(2), &fx.program);
         },
         ERR_INVALIDCALL, {}},

        // --- binding ---
        {"ProgramsOfBothStagesAreReadBack",
         [](Fixture& fx) {
             fx.program = fx.LoadProgram(ProgramKind::Vertex, kPlaceProgram, "place");
             // The parameter program goes to the fragment stage, so the check can read back both
             // stages at once.
             EXPECT_EQ(fx.d.SetFragmentProgram(&fx.Parameters()), S_OK);
             return fx.d.SetVertexProgram(fx.program);
         },
         S_OK,
         [](Fixture& fx) {
             const DeviceState s = fx.Captured();
             EXPECT_EQ(s.vertexProgram.Get(), fx.program.Get());
             EXPECT_EQ(s.fragmentProgram.Get(), &fx.Parameters());
             // Setting null unbinds the vertex program.
             EXPECT_EQ(fx.d.SetVertexProgram(nullptr), S_OK);
             EXPECT_FALSE(fx.Captured().vertexProgram);
         }},
        {"ProgramOfTheOtherStageRefused", [](Fixture& fx) { return fx.d.SetVertexProgram(&fx.Parameters()); }, ERR_INVALIDCALL,
         [](Fixture& fx) { EXPECT_FALSE(fx.Captured().vertexProgram); }},
        {"ProgramDrawsWithTheFixedStage",
         [](Fixture& fx) {
             fx.program = fx.LoadProgram(ProgramKind::Vertex, kPlaceProgram, "place");
             // Only a vertex program is bound.
             EXPECT_EQ(fx.d.SetVertexProgram(fx.program), S_OK);
             fx.BindTriangle();
             fx.Scene();
             return fx.d.DrawPrimitive(PT_TRIANGLELIST, 0, 1);
         },
         S_OK, {}},

        // --- parameters ---
        {"ParametersAreFoundByNameWithTheirShape",
         [](Fixture& fx) { return fx.Parameters().GetParameter("Tint").Valid() ? S_OK : E_FAIL; }, S_OK,
         [](Fixture& fx) {
             Program& p = fx.Parameters();
             struct Expect {
                 const char* name;
                 UINT floats, elements;
                 bool sampler;
             };
             // The expected shapes follow from the declared types. A vec4 is 4 floats by 1
             // element, vec4[2] is 4 floats by 2 elements, a float is 1 by 1, a mat2 is 4 floats
             // in one element, and a sampler is 0 floats with the sampler flag set.
             for (const Expect& e : {Expect{"Tint", 4, 1, false}, Expect{"Offsets", 4, 2, false}, Expect{"Scale", 1, 1, false},
                                     Expect{"Turn", 4, 1, false}, Expect{"Picture", 0, 1, true}}) {
                 const ProgramParam param = p.GetParameter(e.name);
                 ASSERT_TRUE(param.Valid()) << e.name;
                 EXPECT_STREQ(p.ParameterName(param.index), e.name);
                 Program::ParamInfo info;
                 ASSERT_TRUE(p.ParameterInfo(param.index, &info)) << e.name;
                 EXPECT_EQ(info.floatsPerElement, e.floats) << e.name;
                 EXPECT_EQ(info.elements, e.elements) << e.name;
                 EXPECT_EQ(info.sampler, e.sampler) << e.name;
             }
             EXPECT_FALSE(p.GetParameter("Missing").Valid());
             // gfx_FragColor is also expected not to be found as a parameter.
             EXPECT_FALSE(p.GetParameter("gfx_FragColor").Valid());
         }},
        FloatsRow("ParameterVectorTakesOneElement", "Tint", 4, S_OK),
        FloatsRow("ParameterVectorPartOfAnElementRefused", "Tint", 3, ERR_INVALIDCALL),
        FloatsRow("ParameterVectorTwoElementsRefused", "Tint", 8, ERR_INVALIDCALL),
        FloatsRow("ParameterGivenNoFloatsRefused", "Tint", 0, ERR_INVALIDCALL),
        FloatsRow("ParameterArrayTakesAllItsElements", "Offsets", 8, S_OK),
        FloatsRow("ParameterArrayTakesItsFirstElement", "Offsets", 4, S_OK),
        FloatsRow("ParameterArrayPartOfAnElementRefused", "Offsets", 6, ERR_INVALIDCALL),
        FloatsRow("ParameterArrayPastItsElementsRefused", "Offsets", 12, ERR_INVALIDCALL),
        FloatsRow("ParameterFloatTakesOne", "Scale", 1, S_OK),
        FloatsRow("ParameterFloatTwoRefused", "Scale", 2, ERR_INVALIDCALL),
        FloatsRow("ParameterMatrix2TakesFour", "Turn", 4, S_OK),
        FloatsRow("ParameterMatrix2SixteenRefused", "Turn", 16, ERR_INVALIDCALL),
        FloatsRow("ParameterSamplerGivenFloatsRefused", "Picture", 4, ERR_INVALIDCALL),
        FloatsRow("ParameterMissingTakesAnyFloats", "Missing", 3, S_OK),
        {"ParameterSamplerTakesATexture",
         [](Fixture& fx) { return fx.d.SetProgramTexture(fx.Parameters().GetParameter("Picture"), fx.MakeTexture(8, 8)); }, S_OK,
         [](Fixture& fx) { EXPECT_EQ(fx.d.SetProgramTexture(fx.Parameters().GetParameter("Picture"), nullptr), S_OK); }},
        {"ParameterVectorGivenATextureRefused",
         [](Fixture& fx) { return fx.d.SetProgramTexture(fx.Parameters().GetParameter("Tint"), fx.MakeTexture(8, 8)); }, ERR_INVALIDCALL,
         {}},
        {"ParameterSamplerStateAccepted",
         [](Fixture& fx) { return fx.d.SetProgramSamplerState(fx.Parameters().GetParameter("Picture"), SAMP_MINFILTER, TEXF_LINEAR); },
         S_OK, {}},
        {"ParameterSamplerStateOfAVectorRefused",
         [](Fixture& fx) { return fx.d.SetProgramSamplerState(fx.Parameters().GetParameter("Tint"), SAMP_MINFILTER, TEXF_LINEAR); },
         ERR_INVALIDCALL, {}},
        {"ParameterSamplerStatePastTheRangeRefused",
         [](Fixture& fx) {
             // SamplerStateCount is one past the last sampler state.
             return fx.d.SetProgramSamplerState(fx.Parameters().GetParameter("Picture"), static_cast<SamplerState>(SamplerStateCount), 1);
         },
         ERR_INVALIDCALL, {}},
        // A name an optimising compiler removed gives an invalid handle that takes anything.
        {"ParameterInvalidHandleTakesAnythingAndIgnoresIt",
         [](Fixture& fx) {
             const ProgramParam missing = fx.Parameters().GetParameter("Missing");
             const float v[4] = {1, 2, 3, 4};
             EXPECT_EQ(fx.d.SetProgramFloats(missing, v), S_OK);
             // A default-made ProgramParam is also treated as a handle that takes anything.
             EXPECT_EQ(fx.d.SetProgramFloats(ProgramParam{}, v), S_OK);
             EXPECT_EQ(fx.d.SetProgramSamplerState(missing, SAMP_MINFILTER, TEXF_LINEAR), S_OK);
             return fx.d.SetProgramTexture(missing, fx.MakeTexture(8, 8));
         },
         S_OK, {}},
    };
}

}  // namespace gfx::conformance
