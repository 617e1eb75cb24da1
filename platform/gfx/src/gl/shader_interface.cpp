/*
 * Builds the GLSL source of each one-stage program and compiles it. A user's file is scanned for
 * identifiers outside comments. The scan shows which further vertex inputs the file reads
 * (AssignInputLocations) and whether it has the entry function (DefinesFunction). WrapUserProgram
 * puts the file between a prelude and a wrapper main. The prelude holds `#version`, `#define`
 * lines giving input locations, the shared gfx_ff block and the stage's fixed varyings. The
 * wrapper main renames the entry to gfx_user_main and adds varying defaults (vertex) or the alpha
 * test (fragment). CompileSeparable makes the result a separable program, so locations must be
 * assigned before wrapping, as the defines come from the locations passed in.
 */
#include "shader_interface.h"

#include <cctype>
#include <vector>

namespace gfx::gl {

namespace {

// The macro that names each input in a program's text, by input number.
constexpr std::array<std::string_view, AttribCount> InputMacros{
    "GFX_POSITION",  "GFX_NORMAL",    "GFX_PSIZE",     "GFX_DIFFUSE",     "GFX_SPECULAR",     "GFX_TEXCOORD0",
    "GFX_TEXCOORD1", "GFX_TEXCOORD2", "GFX_TEXCOORD3", "GFX_TEXCOORD4",   "GFX_TEXCOORD5",    "GFX_TEXCOORD6",
    "GFX_TEXCOORD7", "GFX_POSITION1", "GFX_POSITION2", "GFX_POSITION3",   "GFX_NORMAL1",      "GFX_NORMAL2",
    "GFX_NORMAL3",   "GFX_BLENDWEIGHT", "GFX_BLENDINDICES", "GFX_TANGENT", "GFX_BINORMAL",
};

// `#define` lines for the inputs that have a location.
std::string InputDefines(const InputLocations& locations) {
    // An input whose location is -1 gets no define and its macro stays undefined. The standard set
    // gives "#define GFX_POSITION 0" through "#define GFX_TEXCOORD7 12".
    std::string defines;
    for (GLuint i = 0; i < AttribCount; ++i)
        if (locations[i] >= 0) defines += "#define " + std::string(InputMacros[i]) + " " + std::to_string(locations[i]) + "\n";
    return defines;
}

bool IdentifierChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Calls `f(identifier, next)` for each identifier outside comments, with the first
// character after it that is not blank (0 at the end).
template <class F>
void ForEachIdentifier(std::string_view s, F&& f) {
    // One forward pass. Preprocessor lines are scanned like any other text, so names in `#define`
    // or inactive `#if` blocks are reported too.
    size_t i = 0;
    while (i < s.size()) {
        if (s.compare(i, 2, "//") == 0) {
            // The newline is left for the next step. A line comment with no newline runs to the
            // end of the text, so scanning stops.
            i = s.find('\n', i);
            if (i == std::string_view::npos) return;
        } else if (s.compare(i, 2, "/*") == 0) {
            i = s.find("*/", i + 2);
            if (i == std::string_view::npos) return;
            i += 2;
        } else if (IdentifierChar(s[i])) {
            size_t end = i;
            while (end < s.size() && IdentifierChar(s[end])) ++end;
            size_t next = end;
            while (next < s.size() && std::isspace(static_cast<unsigned char>(s[next]))) ++next;
            f(s.substr(i, end - i), next < s.size() ? s[next] : '\0');
            // Resuming at the end, not at i + 1, means the tail of an identifier is never reported
            // as a name of its own.
            i = end;
        } else {
            ++i;
        }
    }
}

// Both stages share this block at binding 0 (FixedUniformBinding), and its members must stay in
// FixedUniforms' order.
constexpr const char* CommonPrelude = R"(struct gfx_Light { vec4 diffuse; vec4 specular; vec4 ambient; vec4 position; vec4 direction; vec4 attenuation; vec4 spot; };
layout(std140, binding = 0) uniform gfx_Fixed {
    mat4 world; mat4 view; mat4 proj; mat4 normalMatrix; mat4 texMatrix[8];
    vec4 viewport; vec4 textureFactor; vec4 ambient; vec4 fogColor; vec4 fogParams;
    vec4 matDiffuse; vec4 matAmbient; vec4 matSpecular; vec4 matEmissive; vec4 misc;
    gfx_Light lights[8];
} gfx_ff;
)";

// The constant registers, as a vertex program reads them: c[19] is register 19.
constexpr const char* VertexInterface = R"(layout(std140, binding = 1) uniform gfx_Registers { vec4 c[96]; };
out gl_PerVertex { vec4 gl_Position; float gl_PointSize; };
layout(location = 0) out vec4 gfx_Diffuse;
layout(location = 1) out vec4 gfx_Specular;
layout(location = 2) out vec4 gfx_TexCoord[8];
layout(location = 10) out float gfx_Fog;
)";

constexpr const char* FragmentInterface = R"(layout(location = 0) in vec4 gfx_Diffuse;
layout(location = 1) in vec4 gfx_Specular;
layout(location = 2) in vec4 gfx_TexCoord[8];
layout(location = 10) in float gfx_Fog;
layout(location = 0) out vec4 gfx_FragColor;
bool gfx_AlphaTest(float a) {
    int func = int(gfx_ff.misc.w);
    if (func == 0) return true;
    int v = int(clamp(a, 0.0, 1.0) * 255.0 + 0.5);
    int ref = int(gfx_ff.misc.z);
    switch (func) {
    case 1: return false;
    case 2: return v < ref;
    case 3: return v == ref;
    case 4: return v <= ref;
    case 5: return v > ref;
    case 6: return v != ref;
    case 7: return v >= ref;
    }
    return true;
}
)";

// Defaults are written before the user's entry runs, so any varying it leaves alone reads as white
// diffuse, zero specular, texcoords (0, 0, 0, 1) and fog 1.
constexpr const char* VertexMain = R"(void main() {
    gfx_Diffuse = vec4(1.0);
    gfx_Specular = vec4(0.0);
    for (int i = 0; i < 8; ++i) gfx_TexCoord[i] = vec4(0.0, 0.0, 0.0, 1.0);
    gfx_Fog = 1.0;
    gl_PointSize = gfx_ff.misc.y;
    gfx_user_main();
}
)";

// The test sees whatever alpha the user's function wrote, and a discarded fragment writes nothing.
constexpr const char* FragmentMain = R"(void main() {
    gfx_user_main();
    if (!gfx_AlphaTest(gfx_FragColor.a)) discard;
}
)";

// The device writes `#version` itself; a file that has its own keeps its line numbering.
void BlankVersionLine(std::string& text) {
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        // On a blank line this search runs into later lines, and the first < end test keeps a
        // `#version` there from being taken for this line.
        size_t first = text.find_first_not_of(" \t", pos);
        if (first < end && text.compare(first, 8, "#version") == 0) {
            text.replace(first, end - first, "");
            return;
        }
        // On the last line end equals the size, so pos passes it and the loop ends.
        pos = end + 1;
    }
}

}  // namespace

// For example, POSITION index 2 gives AttribPosition1 + 1 = 14, POSITION index 4 gives -1, and
// TEXCOORD index 3 gives 8.
GLint DeclarationInput(std::uint8_t usage, std::uint8_t index) {
    switch (usage) {
    case DECLUSAGE_POSITION: return index == 0 ? AttribPosition : index < 4 ? static_cast<GLint>(AttribPosition1 + index - 1) : -1;
    case DECLUSAGE_NORMAL: return index == 0 ? AttribNormal : index < 4 ? static_cast<GLint>(AttribNormal1 + index - 1) : -1;
    case DECLUSAGE_PSIZE: return index == 0 ? AttribPointSize : -1;
    case DECLUSAGE_COLOR: return index == 0 ? AttribDiffuse : index == 1 ? AttribSpecular : -1;
    case DECLUSAGE_TEXCOORD: return index < MaxTextureSets ? static_cast<GLint>(AttribTexCoord0 + index) : -1;
    case DECLUSAGE_BLENDWEIGHT: return index == 0 ? AttribBlendWeight : -1;
    case DECLUSAGE_BLENDINDICES: return index == 0 ? AttribBlendIndices : -1;
    case DECLUSAGE_TANGENT: return index == 0 ? AttribTangent : -1;
    case DECLUSAGE_BINORMAL: return index == 0 ? AttribBinormal : -1;
    default: return -1;
    }
}

const InputLocations& StandardLocations() {
    // Built once on first use. Inputs 0..12 get a location equal to their number; the ten further
    // inputs stay -1.
    static const InputLocations standard = [] {
        InputLocations l;
        l.fill(-1);
        for (GLuint i = 0; i < StandardInputCount; ++i) l[i] = static_cast<std::int8_t>(i);
        return l;
    }();
    return standard;
}

bool AssignInputLocations(std::string_view text, InputLocations* locations) {
    // An input counts as named when its macro appears anywhere outside comments, even in an
    // inactive `#if` branch.
    std::array<bool, AttribCount> named{};
    ForEachIdentifier(text, [&](std::string_view id, char) {
        if (!id.starts_with("GFX_")) return;
        for (GLuint i = 0; i < AttribCount; ++i)
            if (id == InputMacros[i]) named[i] = true;
    });
    InputLocations l = StandardLocations();
    // The standard inputs keep their locations; the further ones take free locations from
    // the top down, first the three no standard input has, then those of standard inputs
    // the program does not read.
    std::array<bool, AttribLocationCount> taken{};
    // A standard input's location can be reused only when the program never names that input.
    // Locations 13..15 start free.
    for (GLuint i = 0; i < StandardInputCount; ++i) taken[i] = named[i];
    // Inputs are handed locations in input order from 15 down. For a program naming GFX_TANGENT
    // and GFX_BINORMAL, they get 15 and 14. Naming four further inputs plus all thirteen standard
    // ones uses up 15, 14 and 13, and the fourth then fails.
    GLint next = AttribLocationCount - 1;
    for (GLuint input = StandardInputCount; input < AttribCount; ++input) {
        if (!named[input]) continue;
        while (next >= 0 && taken[static_cast<size_t>(next)]) --next;
        // On failure *locations is left untouched.
        if (next < 0) return false;
        taken[static_cast<size_t>(next)] = true;
        l[input] = static_cast<std::int8_t>(next);
    }
    *locations = l;
    return true;
}

bool DefinesFunction(std::string_view text, std::string_view name) {
    bool found = false;
    // Matches whole identifiers only, so "mainColor(" does not count for "main", and neither does
    // "main(" inside a comment.
    ForEachIdentifier(text, [&](std::string_view id, char next) { found = found || (id == name && next == '('); });
    return found;
}

namespace {

std::string Prelude(ProgramKind kind, const InputLocations& inputs) {
    // `#version` has to come before everything but comments and blanks.
    return "#version 450 core\n" + InputDefines(inputs) + CommonPrelude + (kind == ProgramKind::Vertex ? VertexInterface : FragmentInterface);
}

}  // namespace

std::string ProgramPrelude(ProgramKind kind) { return Prelude(kind, StandardLocations()); }

std::string WrapUserProgram(ProgramKind kind, std::string text, const std::string& entry, const InputLocations& inputs) {
    // The prelude brings its own `#version`, and a second one in the body would not compile.
    BlankVersionLine(text);
    // Ensures the `#undef` lines that follow begin on lines of their own.
    if (text.empty() || text.back() != '\n') text += '\n';
    // Fragment programs always get the standard defines; only vertex programs use the locations
    // passed in.
    std::string source = Prelude(kind, kind == ProgramKind::Vertex ? inputs : StandardLocations());
    // Our main calls the entry; a function of the file called main stays out of the way.
    if (entry != "main") source += "#define main gfx_unused_main\n";
    // The define is a macro, so every use of the entry's name in the file is renamed. The `#undef`
    // lines keep the wrapper's main from being renamed.
    source += "#define " + entry + " gfx_user_main\n#line 1\n" + text + "#undef " + entry + "\n#undef main\n";
    return source + (kind == ProgramKind::Vertex ? VertexMain : FragmentMain);
}

ProgramObject CompileSeparable(ProgramKind kind, const std::string& source, std::string* log) {
    const char* text = source.c_str();
    // Compiles and links in one call, and compile errors end up in the program's info log. A zero
    // name leaves the object empty.
    ProgramObject program(glCreateShaderProgramv(kind == ProgramKind::Vertex ? GL_VERTEX_SHADER : GL_FRAGMENT_SHADER, 1, &text));
    GLint linked = GL_FALSE;
    if (program) glGetProgramiv(program.Get(), GL_LINK_STATUS, &linked);
    if (linked) return program;
    if (log) {
        log->clear();
        GLint length = 0;
        if (program) glGetProgramiv(program.Get(), GL_INFO_LOG_LENGTH, &length);
        if (length > 0) {
            // The length counts the terminating null, so assigning from data() stops there.
            std::vector<char> buffer(static_cast<size_t>(length));
            glGetProgramInfoLog(program.Get(), length, nullptr, buffer.data());
            log->assign(buffer.data());
        }
        // Covers both no program object at all and an empty log.
        if (log->empty()) *log = "the program did not compile";
    }
    return {};
}

}  // namespace gfx::gl
