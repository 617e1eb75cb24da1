/*
 * Generates GLSL vertex and fragment programs that imitate the fixed-function pipeline for one
 * FixedFunctionState, and caches the compiled results. The vertex source either transforms
 * positions or maps pre-transformed screen positions, lights up to eight lights, and writes
 * texture coordinates per stage and a fog factor. The fragment source runs the stages' colour and
 * alpha operations on what arrives through gfx_Diffuse, gfx_Specular, gfx_TexCoord and gfx_Fog,
 * then adds specular, applies fog and runs the alpha test. FixedFunctionCache::Get looks up by
 * state first and by source text second, so states that generate identical text share one program
 * object.
 */
#include "fixed_function_shaders.h"

#include <algorithm>

#include "shader_interface.h"
#include "logging/log.h"

namespace gfx::gl {

namespace {

// The low four bits of a texture argument pick its source; the two flags below complement it and
// replicate its alpha, and Arg reads all three.
constexpr DWORD ArgSelectMask = 0xF;
constexpr DWORD ArgComplement = 0x10;
constexpr DWORD ArgAlphaReplicate = 0x20;

std::string N(UINT i) { return std::to_string(i); }

// Clamped, so an FVF naming more sets than MaxTextureSets never declares extra inputs.
UINT TexCoordSets(DWORD fvf) {
    UINT sets = (fvf & FVF_TEXCOUNT_MASK) >> FVF_TEXCOUNT_SHIFT;
    return sets > MaxTextureSets ? MaxTextureSets : sets;
}

// Stages up to the first whose colour operation is DISABLE.
UINT ActiveStages(const FixedFunctionState& s) {
    // A disabled stage ends the chain, so stages after it never run. With none disabled, all
    // MaxTextureStages stages are active.
    UINT n = 0;
    while (n < MaxTextureStages && s.stages[n].colorOp != TOP_DISABLE) ++n;
    return n;
}

void AppendLight(std::string& src, const FixedFunctionState& s, UINT i) {
    const DWORD type = s.lightType[i];
    src += "    {\n        gfx_Light L = gfx_ff.lights[" + N(i) + "];\n        vec3 toLight;\n        float att = 1.0;\n";
    // Directional lights have no attenuation: att stays 1, and the light comes from the opposite
    // of its direction.
    if (type == LIGHT_DIRECTIONAL) {
        src += "        toLight = -normalize(L.direction.xyz);\n";
    } else {
        // For point and spot lights, attenuation.xyz weight 1, the distance and the distance
        // squared, and attenuation.w is a range beyond which att is 0. The max with 1e-6 keeps the
        // division finite when all three weights are zero.
        src += R"(        vec3 d = L.position.xyz - eyePos;
        float dist = length(d);
        toLight = dist > 0.0 ? d / dist : vec3(0.0, 0.0, -1.0);
        att = dist > L.attenuation.w ? 0.0
            : 1.0 / max(L.attenuation.x + L.attenuation.y * dist + L.attenuation.z * dist * dist, 1e-6);
)";
        // rho is the cosine between the light's direction and the way to the vertex. The light is
        // full above spot.x and absent at or below spot.y, with spot.z as the falloff exponent
        // between them.
        if (type == LIGHT_SPOT)
            src += R"(        float rho = dot(-toLight, normalize(L.direction.xyz));
        att *= rho > L.spot.x ? 1.0 : rho <= L.spot.y ? 0.0
             : pow(clamp((rho - L.spot.y) / max(L.spot.x - L.spot.y, 1e-6), 0.0, 1.0), L.spot.z);
)";
    }
    src += R"(        lightAmbient += L.ambient.rgb * att;
        float nl = max(dot(eyeNormal, toLight), 0.0);
        lightDiffuse += L.diffuse.rgb * nl * att;
)";
    // Half-vector specular, added only where the surface faces the light, with gfx_ff.misc.x as
    // the power.
    if (s.specularEnable)
        src += R"(        if (nl > 0.0) {
            vec3 toEye = length(eyePos) > 0.0 ? normalize(-eyePos) : vec3(0.0, 0.0, -1.0);
            vec3 h = normalize(toEye + toLight);
            lightSpecular += L.specular.rgb * pow(max(dot(eyeNormal, h), 1e-6), gfx_ff.misc.x) * att;
        }
)";
    src += "    }\n";
}

std::string FogFactor(const FixedFunctionState& s, bool rhw, bool specular) {
    // Pre-transformed vertices have no eye depth, so their fog factor comes from specular alpha,
    // or 1 without specular. Otherwise table mode wins over vertex mode when it is set.
    if (!s.fog) return "1.0";
    if (rhw) return specular ? "inSpecular.a" : "1.0";
    const DWORD mode = s.fogTableMode != FOG_NONE ? s.fogTableMode : s.fogVertexMode;
    switch (mode) {
    case FOG_LINEAR:
        // For example, fogParams.x 10, fogParams.y 50 and depth 25 give (50 - 25) / 40 = 0.625.
        // Equal x and y give 1, which means no fog.
        return "(gfx_ff.fogParams.y != gfx_ff.fogParams.x ? (gfx_ff.fogParams.y - abs(eyePos.z)) / "
               "(gfx_ff.fogParams.y - gfx_ff.fogParams.x) : 1.0)";
    case FOG_EXP: return "exp(-gfx_ff.fogParams.z * abs(eyePos.z))";
    case FOG_EXP2: return "exp(-pow(gfx_ff.fogParams.z * abs(eyePos.z), 2.0))";
    default: return "1.0";
    }
}

// Any source not listed here reads the current colour.
std::string Arg(DWORD arg, bool alpha) {
    std::string base;
    switch (arg & ArgSelectMask) {
    case TA_DIFFUSE: base = "diffuse"; break;
    case TA_TEXTURE: base = "tex"; break;
    case TA_TFACTOR: base = "tfactor"; break;
    case TA_SPECULAR: base = "specular"; break;
    default: base = "current"; break;
    }
    // For colour, the alpha-replicate flag spreads .a over rgb; alpha arguments always read .a.
    // The complement flag wraps either form in 1 minus, giving for example "(vec3(1.0) -
    // tex.rgb)".
    std::string e = alpha ? base + ".a" : (arg & ArgAlphaReplicate ? "vec3(" + base + ".a)" : base + ".rgb");
    if (arg & ArgComplement) e = (alpha ? "(1.0 - " : "(vec3(1.0) - ") + e + ")";
    return e;
}

std::string Op(DWORD op, const std::string& a1, const std::string& a2) {
    switch (op) {
    case TOP_SELECTARG1: return a1;
    case TOP_SELECTARG2: return a2;
    case TOP_MODULATE2X: return a1 + " * " + a2 + " * 2.0";
    case TOP_MODULATE4X: return a1 + " * " + a2 + " * 4.0";
    case TOP_ADD: return a1 + " + " + a2;
    case TOP_ADDSIGNED: return a1 + " + " + a2 + " - 0.5";
    case TOP_SUBTRACT: return a1 + " - " + a2;
    default: return a1 + " * " + a2;  // MODULATE, and what we do not emulate
    }
}

}  // namespace

std::string FixedVertexSource(const FixedFunctionState& s) {
    const DWORD fvf = s.fvf;
    // Pre-transformed (XYZRHW) positions skip the world, view and projection matrices, and
    // lighting.
    const bool rhw = (fvf & FVF_POSITION_MASK) == FVF_XYZRHW;
    const bool normal = fvf & FVF_NORMAL;
    const bool diffuse = fvf & FVF_DIFFUSE;
    const bool specular = fvf & FVF_SPECULAR;
    const UINT sets = TexCoordSets(fvf);

    std::string src = ProgramPrelude(ProgramKind::Vertex);
    src += "layout(location = GFX_POSITION) in vec4 inPosition;\n";
    if (normal) src += "layout(location = GFX_NORMAL) in vec3 inNormal;\n";
    if (fvf & FVF_PSIZE) src += "layout(location = GFX_PSIZE) in float inPointSize;\n";
    if (diffuse) src += "layout(location = GFX_DIFFUSE) in vec4 inDiffuse;\n";
    if (specular) src += "layout(location = GFX_SPECULAR) in vec4 inSpecular;\n";
    // Coordinates a set does not hold read as GL fills them in: 0, 0, 1 for y, z, w.
    for (UINT i = 0; i < sets; ++i) src += "layout(location = GFX_TEXCOORD" + N(i) + ") in vec4 inTexCoord" + N(i) + ";\n";

    src += "void main() {\n";
    if (rhw) {
        // Screen pixels of the viewport; w = 1 / rhw keeps perspective-correct interpolation.
        src += R"(    vec4 vp = gfx_ff.viewport;
    float w = inPosition.w > 0.0 ? 1.0 / inPosition.w : 1.0;
    vec2 ndc = vec2(2.0 * (inPosition.x - vp.x) / vp.z - 1.0, 1.0 - 2.0 * (inPosition.y - vp.y) / vp.w);
    gl_Position = vec4(ndc, inPosition.z, 1.0) * w;
    vec3 eyePos = inPosition.xyz;
    vec3 eyeNormal = vec3(0.0);
)";
    } else {
        src += R"(    vec4 eye = gfx_ff.view * (gfx_ff.world * vec4(inPosition.xyz, 1.0));
    gl_Position = gfx_ff.proj * eye;
    vec3 eyePos = eye.xyz;
)";
        if (normal) {
            // Using w = 0 keeps the matrix's translation out of the normal.
            src += "    vec3 eyeNormal = (gfx_ff.normalMatrix * vec4(inNormal, 0.0)).xyz;\n";
            if (s.normalizeNormals) src += "    if (length(eyeNormal) > 0.0) eyeNormal = normalize(eyeNormal);\n";
        } else {
            src += "    vec3 eyeNormal = vec3(0.0);\n";
        }
    }

    // Lighting applies only to untransformed vertices. Otherwise the vertex colours pass through,
    // with white diffuse and black specular when the FVF lacks them.
    if (s.lighting && !rhw) {
        // colorVertex takes a material colour from the vertex only when the FVF carries that
        // colour.
        src += std::string("    vec4 matDiffuse = ") + (s.colorVertex && diffuse ? "inDiffuse" : "gfx_ff.matDiffuse") + ";\n";
        src += std::string("    vec4 matSpecular = ") + (s.colorVertex && specular ? "inSpecular" : "gfx_ff.matSpecular") + ";\n";
        src += "    vec3 lightAmbient = gfx_ff.ambient.rgb;\n    vec3 lightDiffuse = vec3(0.0);\n    vec3 lightSpecular = vec3(0.0);\n";
        // Only the first eight light types are read, and a type of zero skips that light.
        for (UINT i = 0; i < 8; ++i)
            if (s.lightType[i]) AppendLight(src, s, i);
        src += R"(    gfx_Diffuse = clamp(vec4(gfx_ff.matEmissive.rgb + gfx_ff.matAmbient.rgb * lightAmbient + matDiffuse.rgb * lightDiffuse,
                             matDiffuse.a), 0.0, 1.0);
    gfx_Specular = clamp(vec4(matSpecular.rgb * lightSpecular, matSpecular.a), 0.0, 1.0);
)";
    } else {
        src += std::string("    gfx_Diffuse = ") + (diffuse ? "inDiffuse" : "vec4(1.0)") + ";\n";
        src += std::string("    gfx_Specular = ") + (specular ? "inSpecular" : "vec4(0.0)") + ";\n";
    }

    for (UINT i = 0; i < MaxTextureStages; ++i) {
        const DWORD tci = s.texCoordIndex[i];
        const DWORD set = tci & 0xFFFF;
        // Only the low byte of the flags decides whether the stage's texture matrix applies.
        const bool transform = (s.texTransformFlags[i] & 0xFF) != TTFF_DISABLE;
        std::string in;
        // Generated coordinates take the eye position or normal. Otherwise the low 16 bits name an
        // input set, and a set the FVF lacks reads (0, 0, 0, 1).
        if ((tci & 0xFFFF0000) == TCI_CAMERASPACEPOSITION) {
            in = "vec4(eyePos, 1.0)";
        } else if ((tci & 0xFFFF0000) == TCI_CAMERASPACENORMAL) {
            in = "vec4(eyeNormal, 1.0)";
        } else if (set < sets) {
            // n coordinates enter a texture transform followed by a 1 and then 0s, so the row
            // after the last coordinate translates: (u, v) is (u, v, 1, 0), (u, v, w) is (u, v, w, 1).
            static const char* const padded[] = {"", "vec4(inTexCoord#.x, 1.0, 0.0, 0.0)", "vec4(inTexCoord#.xy, 1.0, 0.0)",
                                                 "vec4(inTexCoord#.xyz, 1.0)", "inTexCoord#"};
            in = transform ? padded[std::clamp<UINT>(s.texCoordSize[set], 1, 4)] : "inTexCoord#";
            // '#' is where the set number goes: set 2 of size 2 under a transform gives
            // "vec4(inTexCoord2.xy, 1.0, 0.0)". The size is clamped to 1..4, so the empty first
            // entry is never used.
            in.replace(in.find('#'), 1, N(set));
        } else {
            in = "vec4(0.0, 0.0, 0.0, 1.0)";
        }
        src += "    gfx_TexCoord[" + N(i) + "] = " + (transform ? "gfx_ff.texMatrix[" + N(i) + "] * " + in : in) + ";\n";
    }

    // Point size comes from the vertex when the FVF has it, otherwise from misc.y, and is never
    // below 1.
    src += std::string("    gl_PointSize = max(") + (fvf & FVF_PSIZE ? "inPointSize" : "gfx_ff.misc.y") + ", 1.0);\n";
    src += "    gfx_Fog = clamp(" + FogFactor(s, rhw, specular) + ", 0.0, 1.0);\n}\n";
    return src;
}

std::string FixedFragmentSource(const FixedFunctionState& s) {
    // Only active stages declare samplers and run, and each sampler's binding is its stage number.
    const UINT active = ActiveStages(s);
    std::string src = ProgramPrelude(ProgramKind::Fragment);
    for (UINT i = 0; i < active; ++i)
        if (s.stages[i].hasTexture)
            src += "layout(binding = " + N(i) + ") uniform " + (s.stages[i].cube ? "samplerCube" : "sampler2D") + " gfx_Stage" + N(i) +
                   ";\n";
    src += R"(void main() {
    vec4 diffuse = gfx_Diffuse;
    vec4 specular = gfx_Specular;
    vec4 tfactor = gfx_ff.textureFactor;
    vec4 current = diffuse;
)";
    for (UINT i = 0; i < active; ++i) {
        const auto& st = s.stages[i];
        // Cube maps sample with three coordinates, and point sprites use gl_PointCoord in place of
        // the stage's 2D coordinates.
        const std::string coord = st.cube         ? "gfx_TexCoord[" + N(i) + "].xyz"
                                  : s.pointSprite ? "gl_PointCoord"
                                                  : "gfx_TexCoord[" + N(i) + "].xy";
        src += "    {\n        vec4 tex = " + (st.hasTexture ? "texture(gfx_Stage" + N(i) + ", " + coord + ")" : std::string("vec4(1.0)")) +
               ";\n";
        src += "        vec3 c = clamp(" + Op(st.colorOp, Arg(st.colorArg1, false), Arg(st.colorArg2, false)) + ", 0.0, 1.0);\n";
        // A disabled alpha operation carries the previous alpha forward. Colour is always
        // computed, since no active stage has a DISABLE colour operation.
        if (st.alphaOp == TOP_DISABLE)
            src += "        float a = current.a;\n";
        else
            src += "        float a = clamp(" + Op(st.alphaOp, Arg(st.alphaArg1, true), Arg(st.alphaArg2, true)) + ", 0.0, 1.0);\n";
        src += "        current = vec4(c, a);\n    }\n";
    }
    // Specular is added after all stages; fog then mixes toward fogColor by gfx_Fog, where 1 keeps
    // the colour unchanged.
    if (s.specularEnable) src += "    current.rgb = clamp(current.rgb + specular.rgb, 0.0, 1.0);\n";
    if (s.fog) src += "    current.rgb = mix(gfx_ff.fogColor.rgb, current.rgb, clamp(gfx_Fog, 0.0, 1.0));\n";
    if (s.alphaTest) src += "    if (!gfx_AlphaTest(current.a)) discard;\n";
    src += "    gfx_FragColor = current;\n}\n";
    return src;
}

size_t FixedFunctionStateHash::operator()(const FixedFunctionState& s) const {
    // Each DWORD is XORed into h, and h is then multiplied by the 64-bit FNV prime. Equal states
    // therefore always hash alike, as the cache maps need.
    size_t h = 0;
    auto mix = [&h](DWORD v) { h = (h ^ v) * 0x100000001B3ull; };
    mix(s.fvf);
    mix(static_cast<DWORD>(s.lighting) | static_cast<DWORD>(s.specularEnable) << 1 | static_cast<DWORD>(s.colorVertex) << 2 |
        static_cast<DWORD>(s.normalizeNormals) << 3 | static_cast<DWORD>(s.fog) << 4 | static_cast<DWORD>(s.pointSprite) << 5 |
        static_cast<DWORD>(s.alphaTest) << 6);
    mix(s.fogVertexMode << 8 | s.fogTableMode);
    for (size_t i = 0; i < s.stages.size(); ++i) {
        const auto& st = s.stages[i];
        mix(s.lightType[i] | s.texCoordIndex[i] << 4 | s.texTransformFlags[i] << 24);
        mix(s.texCoordSize[i]);
        mix(st.colorOp | st.colorArg1 << 8 | st.colorArg2 << 16 | static_cast<DWORD>(st.cube) << 30 |
            static_cast<DWORD>(st.hasTexture) << 31);
        mix(st.alphaOp | st.alphaArg1 << 8 | st.alphaArg2 << 16);
    }
    return h;
}

GLuint FixedFunctionCache::Get(bool vertex, const FixedFunctionState& state) {
    // Vertex and fragment programs have separate maps, each keyed by the whole state.
    auto& byState = vertex ? vertexByState_ : fragmentByState_;
    if (const auto found = byState.find(state); found != byState.end()) return found->second;
    // This counts source generations, not compilations: a state whose text is already compiled
    // still adds one.
    ++sourcesGenerated_;
    const GLuint id = Compile(vertex, vertex ? FixedVertexSource(state) : FixedFragmentSource(state));
    byState.emplace(state, id);
    return id;
}

GLuint FixedFunctionCache::Compile(bool vertex, const std::string& source) {
    auto found = programs_.find(source);
    // The same text from a different state reuses the existing program. programs_ owns the
    // objects, and callers get only their ids.
    if (found != programs_.end()) return found->second.Get();
    std::string log;
    ProgramObject program = CompileSeparable(vertex ? ProgramKind::Vertex : ProgramKind::Fragment, source, &log);
    // On failure, the compile log and the whole generated source are logged together.
    if (!program)
        logging::Error("gfx", std::string("generated ") + (vertex ? "vertex" : "fragment") + " program does not compile:\n" + log + "\n" + source);
    const GLuint id = program.Get();
    programs_.emplace(source, std::move(program));  // a failure is remembered too: it fails the same way every time
    return id;
}

}  // namespace gfx::gl
