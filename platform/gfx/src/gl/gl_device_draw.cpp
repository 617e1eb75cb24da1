// Draws: GL state from ours, the programs of both stages, textures, vertex input.
#include <glm/gtc/matrix_inverse.hpp>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "gl_device_impl.h"

namespace gfx::gl {

namespace {

// Packs four floats, or a colour's r, g, b, a, into a glm vector for the uniform block.
glm::vec4 Vec(const std::array<float, 4>& f) { return {f[0], f[1], f[2], f[3]}; }
glm::vec4 Vec(const ColorValue& c) { return {c.r, c.g, c.b, c.a}; }

// The vertex format the fixed-function stage reads a declaration as: the fields it knows,
// under their first usage index.
DWORD FvfOf(const VertexDeclaration& declaration) {
    // Maps a declaration onto vertex-format bits. A COLOR usage with index 0 means diffuse and any
    // other index means specular. The set count is the highest TEXCOORD index plus one, so
    // TEXCOORD0 and TEXCOORD2 give 3 sets.
    DWORD fvf = 0;
    UINT sets = 0;
    for (const VertexElement& e : declaration.Elements()) {
        switch (e.Usage) {
        case DECLUSAGE_POSITION:
            if (e.UsageIndex == 0) fvf |= FVF_XYZ;
            break;
        case DECLUSAGE_NORMAL:
            if (e.UsageIndex == 0) fvf |= FVF_NORMAL;
            break;
        case DECLUSAGE_PSIZE: fvf |= FVF_PSIZE; break;
        case DECLUSAGE_COLOR: fvf |= e.UsageIndex == 0 ? FVF_DIFFUSE : FVF_SPECULAR; break;
        case DECLUSAGE_TEXCOORD: sets = std::max<UINT>(sets, e.UsageIndex + 1u); break;
        default: break;
        }
    }
    return fvf | (sets << FVF_TEXCOUNT_SHIFT);
}

// Coordinates an element of a declaration holds.
std::uint8_t Components(std::uint8_t type) {
    switch (type) {
    case DECLTYPE_FLOAT1: return 1;
    case DECLTYPE_FLOAT2: return 2;
    case DECLTYPE_FLOAT3: return 3;
    default: return 4;
    }
}

// How GL reads one element of a declaration.
struct ElementFormat {
    GLint size;
    GLenum type;
    GLboolean normalized;
};
// Any type not listed is read as four unnormalised unsigned bytes.
ElementFormat FormatOf(std::uint8_t type) {
    switch (type) {
    case DECLTYPE_FLOAT1: return {1, GL_FLOAT, GL_FALSE};
    case DECLTYPE_FLOAT2: return {2, GL_FLOAT, GL_FALSE};
    case DECLTYPE_FLOAT3: return {3, GL_FLOAT, GL_FALSE};
    case DECLTYPE_FLOAT4: return {4, GL_FLOAT, GL_FALSE};
    // A colour is a DWORD 0xAARRGGBB: the bytes B, G, R, A, which GL_BGRA reads as r, g, b, a.
    case DECLTYPE_COLOR: return {GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE};
    default: return {4, GL_UNSIGNED_BYTE, GL_FALSE};
    }
}

}  // namespace

// Binds the framebuffer of the current target level, then sets the GL viewport and depth range
// from the device viewport.
void GlDeviceImpl::ApplyFramebuffer() {
    const Viewport& vp = State().viewport;
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target_.storage->Framebuffer(target_.level));
    glViewport(static_cast<GLint>(vp.X), static_cast<GLint>(vp.Y), static_cast<GLsizei>(vp.Width),
               static_cast<GLsizei>(vp.Height));
    glDepthRangef(vp.MinZ, vp.MaxZ);
}

// Sets every GL state a draw depends on from the device state at each draw, with no caching.
// Clears and presents can therefore leave scissor, masks or framebuffer changed without affecting
// the next draw.
void GlDeviceImpl::ApplyPipelineState() {
    const auto& r = State().states.render;
    // Clip y = +1 lands on row 0 (the top), depth runs 0..1.
    glClipControl(GL_UPPER_LEFT, GL_ZERO_TO_ONE);
    ApplyFramebuffer();
    glDisable(GL_SCISSOR_TEST);
    // Stencil, primitive restart and sRGB conversion stay off for every draw, whatever the render
    // states say.
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_PRIMITIVE_RESTART);
    glDisable(GL_FRAMEBUFFER_SRGB);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);

    if (r[RS_ZENABLE]) {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(CompareFunc(r[RS_ZFUNC]));
    } else {
        glDisable(GL_DEPTH_TEST);
    }
    glDepthMask(r[RS_ZWRITEENABLE] ? GL_TRUE : GL_FALSE);

    // Front faces are clockwise on screen. GL judges winding in window coordinates, and with
    // the upper-left origin it flips the sign of the area, so "clockwise" means the same to
    // both (checked by the cull-mode pixel test).
    glFrontFace(GL_CW);
    // Front faces are clockwise, so CULL_CW removes front faces. CULL_CCW, and any value not
    // listed, removes back faces.
    switch (r[RS_CULLMODE]) {
    case CULL_NONE: glDisable(GL_CULL_FACE); break;
    case CULL_CW:
        glEnable(GL_CULL_FACE);
        glCullFace(GL_FRONT);
        break;
    default:
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        break;
    }
    const DWORD fill = r[RS_FILLMODE];
    // Any fill mode other than point or wireframe draws solid.
    glPolygonMode(GL_FRONT_AND_BACK, fill == FILL_POINT ? GL_POINT : fill == FILL_WIREFRAME ? GL_LINE : GL_FILL);

    if (r[RS_ALPHABLENDENABLE]) {
        glEnable(GL_BLEND);
        glBlendFunc(BlendFactor(r[RS_SRCBLEND]), BlendFactor(r[RS_DESTBLEND]));
        glBlendEquation(BlendEquation(r[RS_BLENDOP]));
    } else {
        glDisable(GL_BLEND);
    }
    if (r[RS_DITHERENABLE])
        glEnable(GL_DITHER);
    else
        glDisable(GL_DITHER);

    // Lets the vertex stage set each point's size.
    glEnable(GL_PROGRAM_POINT_SIZE);
    // Sprite coordinate t = 0 on the sprite's top row (the lower window y under our origin).
    glPointParameteri(GL_POINT_SPRITE_COORD_ORIGIN, GL_LOWER_LEFT);

    // A program bound with glUseProgram overrides a bound pipeline, so it is cleared before the
    // pipeline is bound.
    glUseProgram(0);
    glBindProgramPipeline(pipeline_.Get());
}

// Collects only the state that changes the generated code, for use as the cache key. Without a
// declaration, texCoordSize keeps its default of 2 per set. A disabled light gets type 0.
FixedFunctionState GlDeviceImpl::CurrentFixedState(PrimitiveType type) const {
    const DeviceState& d = State();
    const auto& r = d.states.render;
    FixedFunctionState s;
    s.fvf = d.declaration ? FvfOf(*d.declaration) : d.fvf;
    if (d.declaration)
        for (const VertexElement& e : d.declaration->Elements())
            if (e.Usage == DECLUSAGE_TEXCOORD && e.UsageIndex < MaxTextureSets) s.texCoordSize[e.UsageIndex] = Components(e.Type);
    s.lighting = r[RS_LIGHTING];
    s.specularEnable = r[RS_SPECULARENABLE];
    s.colorVertex = r[RS_COLORVERTEX];
    s.normalizeNormals = r[RS_NORMALIZENORMALS];
    for (size_t i = 0; i < MaxLights; ++i) s.lightType[i] = d.lightEnabled[i] ? static_cast<DWORD>(d.lights[i].Type) : 0u;
    for (DWORD i = 0; i < MaxTextureStages; ++i) {
        const auto& st = d.states.stage[i];
        s.texCoordIndex[i] = st[TSS_TEXCOORDINDEX];
        s.texTransformFlags[i] = st[TSS_TEXTURETRANSFORMFLAGS];
        const auto& texture = stageTextures_[i];
        s.stages[i] = {st[TSS_COLOROP],   st[TSS_COLORARG1], st[TSS_COLORARG2], st[TSS_ALPHAOP],
                       st[TSS_ALPHAARG1], st[TSS_ALPHAARG2], texture != nullptr, texture && texture->IsCube()};
    }
    s.fog = r[RS_FOGENABLE];
    s.fogVertexMode = r[RS_FOGVERTEXMODE];
    s.fogTableMode = r[RS_FOGTABLEMODE];
    // Sprite coordinates apply only to point lists, so the same render state draws other primitive
    // types with the ordinary program.
    s.pointSprite = type == PT_POINTLIST && r[RS_POINTSPRITEENABLE];
    // Comparing with CMP_ALWAYS never refuses a fragment, so it counts as no alpha test and keeps
    // the discard out of the program.
    s.alphaTest = r[RS_ALPHATESTENABLE] && r[RS_ALPHAFUNC] != CMP_ALWAYS;
    return s;
}

// Rebuilds and uploads the whole FixedUniforms block at every draw. The register buffer is
// uploaded only when registersDirty_ is set. Both buffers are bound again every time.
void GlDeviceImpl::UploadFixedUniforms() {
    const DeviceState& d = State();
    const auto& r = d.states.render;
    const Viewport& vp = d.viewport;
    const Material& material_ = d.material;
    FixedUniforms u;
    u.world = d.world;
    u.view = d.view;
    u.proj = d.projection;
    // GLSL computes view * (world * p); normals go through the inverse transpose of that.
    const glm::mat4 worldView = d.view * d.world;
    // A singular world-view matrix has no inverse, so normals fall back to the identity rather
    // than getting undefined values.
    u.normalMatrix = glm::determinant(worldView) != 0.0f ? glm::inverseTranspose(worldView) : glm::mat4(1.0f);
    for (size_t i = 0; i < MaxTextureStages; ++i) u.texMatrix[i] = d.textureTransforms[i];
    u.viewport = {static_cast<float>(vp.X), static_cast<float>(vp.Y), static_cast<float>(vp.Width),
                  static_cast<float>(vp.Height)};
    u.textureFactor = Vec(ColorToFloats(r[RS_TEXTUREFACTOR]));
    u.ambient = Vec(ColorToFloats(r[RS_AMBIENT]));
    u.fogColor = Vec(ColorToFloats(r[RS_FOGCOLOR]));
    // Fog start, end and density are floats stored in the DWORD render states, so their bits are
    // reinterpreted, not converted.
    u.fogParams = {BitsFloat(r[RS_FOGSTART]), BitsFloat(r[RS_FOGEND]), BitsFloat(r[RS_FOGDENSITY]), 0.0f};
    u.matDiffuse = Vec(material_.Diffuse);
    u.matAmbient = Vec(material_.Ambient);
    u.matSpecular = Vec(material_.Specular);
    u.matEmissive = Vec(material_.Emissive);
    // The alpha reference keeps its low byte as 0..255. The comparison function is 0 when alpha
    // testing is off.
    u.misc = {material_.Power, BitsFloat(r[RS_POINTSIZE]), static_cast<float>(r[RS_ALPHAREF] & 0xFF),
              r[RS_ALPHATESTENABLE] ? static_cast<float>(r[RS_ALPHAFUNC]) : 0.0f};
    for (size_t i = 0; i < MaxLights; ++i) {
        // Disabled lights are skipped, leaving their block as FixedUniforms constructs it.
        if (!d.lightEnabled[i]) continue;
        const Light& l = d.lights[i];
        auto& b = u.lights[i];
        b.diffuse = Vec(l.Diffuse);
        b.specular = Vec(l.Specular);
        b.ambient = Vec(l.Ambient);
        // Lights move into view space: w = 1 applies the view translation to the position, while w
        // = 0 turns the direction without moving it.
        b.position = d.view * glm::vec4(l.Position.x, l.Position.y, l.Position.z, 1.0f);
        b.direction = d.view * glm::vec4(l.Direction.x, l.Direction.y, l.Direction.z, 0.0f);
        b.attenuation = {l.Attenuation0, l.Attenuation1, l.Attenuation2, l.Range};
        // Theta and Phi are full cone angles, so the cosines of their halves are sent. For
        // example, a Theta of pi/2 gives cos(pi/4), about 0.707.
        b.spot = {std::cos(l.Theta / 2), std::cos(l.Phi / 2), l.Falloff, 0.0f};
    }
    glNamedBufferSubData(uniformBuffer_.Get(), 0, sizeof(u), &u);
    glBindBufferBase(GL_UNIFORM_BUFFER, FixedUniformBinding, uniformBuffer_.Get());
    if (registersDirty_) {
        glNamedBufferSubData(registers_.Get(), 0, sizeof(d.vertexConstants), d.vertexConstants.data());
        registersDirty_ = false;
    }
    glBindBufferBase(GL_UNIFORM_BUFFER, RegisterBinding, registers_.Get());
}

// Where a texture is sampled on the render thread, which is also where levels written
// since its last use (perhaps on another thread) go to GL.
GLuint GlDeviceImpl::SamplingTexture(const std::shared_ptr<TextureStorage>& storage) {
    if (storage != target_.storage) return storage->Gpu();
    // Drawing a target into itself: sample what it held before this draw.
    auto& copy = feedbackCopies_[{storage->width, storage->height, storage->format}];
    if (!copy) {
        HRESULT hr = S_OK;
        copy = MakeTextureStorage(context_, maxTextureSize_, storage->width, storage->height, 1, 0, storage->format, POOL_DEFAULT,
                                  false, &hr);
        // If the copy cannot be made, 0 is returned, so the unit is sampled with no texture bound.
        if (!copy) return 0;
    }
    glCopyImageSubData(storage->Gpu(), GL_TEXTURE_2D, 0, 0, 0, 0, copy->Gpu(), GL_TEXTURE_2D, 0, 0, 0, 0,
                       static_cast<GLsizei>(storage->width), static_cast<GLsizei>(storage->height), 1);
    return copy->Gpu();
}

// For the fixed fragment stage, unit i serves stage i, and stages without a texture are left
// alone. The shader samplers of the programs are bound after that, so a program sampler on the
// same unit replaces the stage's texture.
void GlDeviceImpl::BindTextures(const FixedFunctionState& ff, bool fixedFragment) {
    if (fixedFragment) {
        for (GLuint i = 0; i < MaxTextureStages; ++i) {
            if (!ff.stages[i].hasTexture) continue;
            glBindTextureUnit(i, SamplingTexture(stageTextures_[i]));
            glBindSampler(i, stageSamplers_[i].Get());
        }
    }
    for (ProgramStorage* program : {vertexProgram_.get(), fragmentProgram_.get()}) {
        if (!program) continue;
        for (const ProgramParameter& p : program->params) {
            if (!p.isSampler) continue;
            glBindTextureUnit(p.unit, p.texture ? SamplingTexture(p.texture) : 0);
            glBindSampler(p.unit, p.sampler.Get());
        }
    }
}

// Arrays are cached per vertex format and packed in a fixed order: position, normal, point size,
// diffuse, specular, then texture sets, all on binding 0. For example, XYZ, DIFFUSE and one set
// put diffuse at offset 12 and the set at 16. The stride comes from the stream binding.
GLuint GlDeviceImpl::VertexArrayFor(DWORD fvf) {
    auto& vao = vertexArrays_[fvf];
    if (vao) return vao.Get();
    vao = MakeVertexArray();
    const GLuint id = vao.Get();
    GLuint offset = 0;
    auto attrib = [&](GLuint location, GLint size, GLenum type, GLboolean normalized, GLuint bytes) {
        glEnableVertexArrayAttrib(id, location);
        glVertexArrayAttribFormat(id, location, size, type, normalized, offset);
        glVertexArrayAttribBinding(id, location, 0);
        offset += bytes;
    };
    if ((fvf & FVF_POSITION_MASK) == FVF_XYZRHW)
        attrib(AttribPosition, 4, GL_FLOAT, GL_FALSE, 16);
    else
        attrib(AttribPosition, 3, GL_FLOAT, GL_FALSE, 12);
    if (fvf & FVF_NORMAL) attrib(AttribNormal, 3, GL_FLOAT, GL_FALSE, 12);
    if (fvf & FVF_PSIZE) attrib(AttribPointSize, 1, GL_FLOAT, GL_FALSE, 4);
    // A colour is a DWORD 0xAARRGGBB: the bytes B, G, R, A, which GL_BGRA reads as r, g, b, a.
    if (fvf & FVF_DIFFUSE) attrib(AttribDiffuse, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, 4);
    if (fvf & FVF_SPECULAR) attrib(AttribSpecular, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, 4);
    // Vertex-format texture sets are always two floats, and at most MaxTextureSets are read.
    const GLuint sets = std::min<GLuint>((fvf & FVF_TEXCOUNT_MASK) >> FVF_TEXCOUNT_SHIFT, MaxTextureSets);
    for (GLuint i = 0; i < sets; ++i) attrib(AttribTexCoord0 + i, 2, GL_FLOAT, GL_FALSE, 8);
    return id;
}

GLuint GlDeviceImpl::VertexArrayFor(const VertexDeclaration& declaration, const InputLocations& inputs) {
    const auto& elements = declaration.Elements();
    // The key is the raw bytes of the elements plus the program's input locations, so the same
    // declaration read by a program with different locations gets its own array.
    std::string key(reinterpret_cast<const char*>(elements.data()), elements.size() * sizeof(VertexElement));
    key.append(reinterpret_cast<const char*>(inputs.data()), inputs.size());
    auto& vao = declarationArrays_[key];
    if (vao) return vao.Get();
    vao = MakeVertexArray();
    const GLuint id = vao.Get();
    for (const VertexElement& e : elements) {
        // A field the program does not read stays out of the array.
        const GLint input = DeclarationInput(e.Usage, e.UsageIndex);
        const GLint location = input < 0 ? -1 : inputs[static_cast<size_t>(input)];
        if (location < 0) continue;
        const ElementFormat f = FormatOf(e.Type);
        const auto where = static_cast<GLuint>(location);
        glEnableVertexArrayAttrib(id, where);
        glVertexArrayAttribFormat(id, where, f.size, f.type, f.normalized, e.Offset);
        // Each element reads from the binding with its stream number, at its own offset within the
        // vertex.
        glVertexArrayAttribBinding(id, where, e.Stream);
    }
    return id;
}

void GlDeviceImpl::BindStreams(GLuint vao) {
    const DeviceState& d = State();
    for (UINT i = 0; i < MaxStreams; ++i) {
        // With a declaration, only streams it uses are bound. Vertex-format arrays read binding 0
        // alone. A stream with no buffer is skipped, which leaves the array's earlier binding for
        // it in place.
        const bool read = d.declaration ? d.declaration->StreamSize(i) != 0 : i == 0;
        if (!read || !streams_[i]) continue;
        const StreamBinding& b = d.streams[i];
        glVertexArrayVertexBuffer(vao, i, streams_[i]->buffer.Get(), b.offset, static_cast<GLsizei>(b.stride));
    }
}

// Applies GL state and picks each stage's program: the set program, or else the generated one.
// Then it fills the uniforms, binds textures and binds the vertex array. A program of 0 means the
// generated code failed, and E_FAIL is returned before anything is drawn.
HRESULT GlDeviceImpl::BeginDraw(PrimitiveType type, GLuint* vao) {
    ApplyPipelineState();
    const FixedFunctionState ff = CurrentFixedState(type);
    const GLuint vs = vertexProgram_ ? vertexProgram_->program.Get() : fixedPrograms_.Get(true, ff);
    const GLuint fs = fragmentProgram_ ? fragmentProgram_->program.Get() : fixedPrograms_.Get(false, ff);
    if (!vs || !fs) return E_FAIL;
    glUseProgramStages(pipeline_.Get(), GL_VERTEX_SHADER_BIT, vs);
    glUseProgramStages(pipeline_.Get(), GL_FRAGMENT_SHADER_BIT, fs);
    UploadFixedUniforms();
    BindTextures(ff, !fragmentProgram_);
    const DeviceState& d = State();
    *vao = d.declaration ? VertexArrayFor(*d.declaration, vertexProgram_ ? vertexProgram_->inputs : StandardLocations())
                         : VertexArrayFor(d.fvf);
    glBindVertexArray(*vao);
    return S_OK;
}

HRESULT GlDeviceImpl::DoDrawPrimitive(PrimitiveType type, UINT startVertex, UINT primitiveCount) {
    GLuint vao = 0;
    if (HRESULT hr = BeginDraw(type, &vao); Failed(hr)) return hr;
    BindStreams(vao);
    glDrawArrays(PrimitiveMode(type), static_cast<GLint>(startVertex), static_cast<GLsizei>(VertexCount(type, primitiveCount)));
    return S_OK;
}

HRESULT GlDeviceImpl::DoDrawIndexedPrimitive(PrimitiveType type, int baseVertex, UINT, UINT, UINT startIndex, UINT primitiveCount) {
    GLuint vao = 0;
    if (HRESULT hr = BeginDraw(type, &vao); Failed(hr)) return hr;
    BindStreams(vao);
    // indices_ supplies the buffer, while State().indices gives the index width: 4 bytes means
    // 32-bit, anything else 16-bit.
    const UINT indexSize = State().indices->IndexSize();
    glVertexArrayElementBuffer(vao, indices_->buffer.Get());
    // The offset is in bytes: startIndex 10 with 2-byte indices starts 20 bytes in.
    const auto offset = static_cast<std::uintptr_t>(startIndex) * indexSize;
    glDrawElementsBaseVertex(PrimitiveMode(type), static_cast<GLsizei>(VertexCount(type, primitiveCount)),
                             indexSize == 4 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT, reinterpret_cast<const void*>(offset), baseVertex);
    return S_OK;
}

HRESULT GlDeviceImpl::DoDrawPrimitiveUP(PrimitiveType type, UINT primitiveCount, const void* vertices, UINT stride) {
    const UINT count = VertexCount(type, primitiveCount);
    // The vertices are copied before BeginDraw, into a buffer reallocated at each call to exactly
    // the vertex count times the stride.
    glNamedBufferData(userVertices_.Get(), static_cast<GLsizeiptr>(count) * stride, vertices, GL_STREAM_DRAW);
    GLuint vao = 0;
    if (HRESULT hr = BeginDraw(type, &vao); Failed(hr)) return hr;
    // Only binding 0 is set, from the copied vertices. BindStreams is not called, so the device's
    // stream buffers are not read.
    glVertexArrayVertexBuffer(vao, 0, userVertices_.Get(), 0, static_cast<GLsizei>(stride));
    glDrawArrays(PrimitiveMode(type), 0, static_cast<GLsizei>(count));
    return S_OK;
}

}  // namespace gfx::gl
