#include "shader_interface.h"

#include <vector>

namespace gfx::gl {

namespace {

constexpr const char* CommonPrelude = R"(#version 450 core
#define GFX_POSITION 0
#define GFX_NORMAL 1
#define GFX_PSIZE 2
#define GFX_DIFFUSE 3
#define GFX_SPECULAR 4
#define GFX_TEXCOORD0 5
#define GFX_TEXCOORD1 6
#define GFX_TEXCOORD2 7
#define GFX_TEXCOORD3 8
#define GFX_TEXCOORD4 9
#define GFX_TEXCOORD5 10
#define GFX_TEXCOORD6 11
#define GFX_TEXCOORD7 12
struct gfx_Light { vec4 diffuse; vec4 specular; vec4 ambient; vec4 position; vec4 direction; vec4 attenuation; vec4 spot; };
layout(std140, binding = 0) uniform gfx_Fixed {
    mat4 world; mat4 view; mat4 proj; mat4 normalMatrix; mat4 texMatrix[8];
    vec4 viewport; vec4 textureFactor; vec4 ambient; vec4 fogColor; vec4 fogParams;
    vec4 matDiffuse; vec4 matAmbient; vec4 matSpecular; vec4 matEmissive; vec4 misc;
    gfx_Light lights[8];
} gfx_ff;
)";

constexpr const char* VertexInterface = R"(out gl_PerVertex { vec4 gl_Position; float gl_PointSize; };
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

constexpr const char* VertexMain = R"(#undef main
void main() {
    gfx_Diffuse = vec4(1.0);
    gfx_Specular = vec4(0.0);
    for (int i = 0; i < 8; ++i) gfx_TexCoord[i] = vec4(0.0, 0.0, 0.0, 1.0);
    gfx_Fog = 1.0;
    gl_PointSize = gfx_ff.misc.y;
    gfx_user_main();
}
)";

constexpr const char* FragmentMain = R"(#undef main
void main() {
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
        size_t first = text.find_first_not_of(" \t", pos);
        if (first < end && text.compare(first, 8, "#version") == 0) {
            text.replace(first, end - first, "");
            return;
        }
        pos = end + 1;
    }
}

}  // namespace

std::string ProgramPrelude(ProgramKind kind) {
    return std::string(CommonPrelude) + (kind == ProgramKind::Vertex ? VertexInterface : FragmentInterface);
}

std::string WrapUserProgram(ProgramKind kind, std::string text) {
    BlankVersionLine(text);
    if (text.empty() || text.back() != '\n') text += '\n';
    return ProgramPrelude(kind) + "#define main gfx_user_main\n#line 1\n" + text +
           (kind == ProgramKind::Vertex ? VertexMain : FragmentMain);
}

ProgramObject CompileSeparable(ProgramKind kind, const std::string& source, std::string* log) {
    const char* text = source.c_str();
    ProgramObject program(glCreateShaderProgramv(kind == ProgramKind::Vertex ? GL_VERTEX_SHADER : GL_FRAGMENT_SHADER, 1, &text));
    GLint linked = GL_FALSE;
    if (program) glGetProgramiv(program.Get(), GL_LINK_STATUS, &linked);
    if (linked) return program;
    if (log) {
        log->clear();
        GLint length = 0;
        if (program) glGetProgramiv(program.Get(), GL_INFO_LOG_LENGTH, &length);
        if (length > 0) {
            std::vector<char> buffer(static_cast<size_t>(length));
            glGetProgramInfoLog(program.Get(), length, nullptr, buffer.data());
            log->assign(buffer.data());
        }
        if (log->empty()) *log = "the program did not compile";
    }
    return {};
}

}  // namespace gfx::gl
