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

glm::vec4 Vec(const std::array<float, 4>& f) { return {f[0], f[1], f[2], f[3]}; }
glm::vec4 Vec(const ColorValue& c) { return {c.r, c.g, c.b, c.a}; }

bool KnownPrimitive(PrimitiveType type) { return type >= PT_POINTLIST && type <= PT_TRIANGLEFAN; }

bool KnownPosition(DWORD fvf) {
    const DWORD pos = fvf & FVF_POSITION_MASK;
    return pos == FVF_XYZ || pos == FVF_XYZRHW;
}

// Bytes a draw reads from a buffer: `count` vertices from `first`, the last one whole.
bool FitsInBuffer(UINT length, UINT offset, UINT stride, std::uint64_t first, std::uint64_t count, DWORD fvf) {
    const std::uint64_t end = offset + (first + count - 1) * stride + FvfStride(fvf);
    return end <= length;
}

}  // namespace

void GlDeviceImpl::ApplyFramebuffer() {
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target_.storage->Framebuffer(target_.level));
    glViewport(static_cast<GLint>(viewport_.X), static_cast<GLint>(viewport_.Y), static_cast<GLsizei>(viewport_.Width),
               static_cast<GLsizei>(viewport_.Height));
    glDepthRangef(viewport_.MinZ, viewport_.MaxZ);
}

void GlDeviceImpl::ApplyPipelineState() {
    const auto& r = state_.render;
    // Clip y = +1 lands on row 0 (the top), depth runs 0..1.
    glClipControl(GL_UPPER_LEFT, GL_ZERO_TO_ONE);
    ApplyFramebuffer();
    glDisable(GL_SCISSOR_TEST);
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

    glEnable(GL_PROGRAM_POINT_SIZE);
    // Sprite coordinate t = 0 on the sprite's top row (the lower window y under our origin).
    glPointParameteri(GL_POINT_SPRITE_COORD_ORIGIN, GL_LOWER_LEFT);

    glUseProgram(0);
    glBindProgramPipeline(pipeline_.Get());
}

FixedFunctionState GlDeviceImpl::CurrentFixedState(PrimitiveType type, DWORD fvf) const {
    const auto& r = state_.render;
    FixedFunctionState s;
    s.fvf = fvf;
    s.lighting = r[RS_LIGHTING];
    s.specularEnable = r[RS_SPECULARENABLE];
    s.colorVertex = r[RS_COLORVERTEX];
    s.normalizeNormals = r[RS_NORMALIZENORMALS];
    for (size_t i = 0; i < lights_.size(); ++i) s.lightType[i] = lightEnabled_[i] ? static_cast<DWORD>(lights_[i].Type) : 0u;
    for (DWORD i = 0; i < MaxTextureStages; ++i) {
        const auto& st = state_.stage[i];
        s.texCoordIndex[i] = st[TSS_TEXCOORDINDEX];
        s.texTransformFlags[i] = st[TSS_TEXTURETRANSFORMFLAGS];
        s.stages[i] = {st[TSS_COLOROP], st[TSS_COLORARG1], st[TSS_COLORARG2], st[TSS_ALPHAOP], st[TSS_ALPHAARG1], st[TSS_ALPHAARG2],
                       stageTextures_[i] != nullptr};
    }
    s.fog = r[RS_FOGENABLE];
    s.fogVertexMode = r[RS_FOGVERTEXMODE];
    s.fogTableMode = r[RS_FOGTABLEMODE];
    s.pointSprite = type == PT_POINTLIST && r[RS_POINTSPRITEENABLE];
    return s;
}

void GlDeviceImpl::UploadFixedUniforms() {
    const auto& r = state_.render;
    FixedUniforms u;
    u.world = world_;
    u.view = view_;
    u.proj = proj_;
    // GLSL computes view * (world * p); normals go through the inverse transpose of that.
    const glm::mat4 worldView = view_ * world_;
    u.normalMatrix = glm::determinant(worldView) != 0.0f ? glm::inverseTranspose(worldView) : glm::mat4(1.0f);
    for (size_t i = 0; i < texTransforms_.size(); ++i) u.texMatrix[i] = texTransforms_[i];
    u.viewport = {static_cast<float>(viewport_.X), static_cast<float>(viewport_.Y), static_cast<float>(viewport_.Width),
                  static_cast<float>(viewport_.Height)};
    u.textureFactor = Vec(ColorToFloats(r[RS_TEXTUREFACTOR]));
    u.ambient = Vec(ColorToFloats(r[RS_AMBIENT]));
    u.fogColor = Vec(ColorToFloats(r[RS_FOGCOLOR]));
    u.fogParams = {BitsFloat(r[RS_FOGSTART]), BitsFloat(r[RS_FOGEND]), BitsFloat(r[RS_FOGDENSITY]), 0.0f};
    u.matDiffuse = Vec(material_.Diffuse);
    u.matAmbient = Vec(material_.Ambient);
    u.matSpecular = Vec(material_.Specular);
    u.matEmissive = Vec(material_.Emissive);
    u.misc = {material_.Power, BitsFloat(r[RS_POINTSIZE]), static_cast<float>(r[RS_ALPHAREF] & 0xFF),
              r[RS_ALPHATESTENABLE] ? static_cast<float>(r[RS_ALPHAFUNC]) : 0.0f};
    for (size_t i = 0; i < lights_.size(); ++i) {
        if (!lightEnabled_[i]) continue;
        const Light& l = lights_[i];
        auto& b = u.lights[i];
        b.diffuse = Vec(l.Diffuse);
        b.specular = Vec(l.Specular);
        b.ambient = Vec(l.Ambient);
        b.position = view_ * glm::vec4(l.Position.x, l.Position.y, l.Position.z, 1.0f);
        b.direction = view_ * glm::vec4(l.Direction.x, l.Direction.y, l.Direction.z, 0.0f);
        b.attenuation = {l.Attenuation0, l.Attenuation1, l.Attenuation2, l.Range};
        b.spot = {std::cos(l.Theta / 2), std::cos(l.Phi / 2), l.Falloff, 0.0f};
    }
    glNamedBufferSubData(uniformBuffer_.Get(), 0, sizeof(u), &u);
    glBindBufferBase(GL_UNIFORM_BUFFER, FixedUniformBinding, uniformBuffer_.Get());
}

GLuint GlDeviceImpl::SamplingTexture(const std::shared_ptr<TextureStorage>& storage) {
    if (storage != target_.storage) return storage->texture.Get();
    // Drawing a target into itself: sample what it held before this draw.
    auto& copy = feedbackCopies_[{storage->width, storage->height, storage->format}];
    if (!copy) {
        HRESULT hr = S_OK;
        copy = MakeTextureStorage(context_, storage->width, storage->height, 1, 0, storage->format, POOL_DEFAULT, &hr);
        if (!copy) return 0;
    }
    glCopyImageSubData(storage->texture.Get(), GL_TEXTURE_2D, 0, 0, 0, 0, copy->texture.Get(), GL_TEXTURE_2D, 0, 0, 0, 0,
                       static_cast<GLsizei>(storage->width), static_cast<GLsizei>(storage->height), 1);
    return copy->texture.Get();
}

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
    const GLuint sets = std::min<GLuint>((fvf & FVF_TEXCOUNT_MASK) >> FVF_TEXCOUNT_SHIFT, MaxTextureSets);
    for (GLuint i = 0; i < sets; ++i) attrib(AttribTexCoord0 + i, 2, GL_FLOAT, GL_FALSE, 8);
    return id;
}

HRESULT GlDeviceImpl::BeginDraw(PrimitiveType type, DWORD fvf, GLuint* vao) {
    if (!KnownPrimitive(type) || !KnownPosition(fvf)) return ERR_INVALIDCALL;
    ApplyPipelineState();
    const FixedFunctionState ff = CurrentFixedState(type, fvf);
    const GLuint vs = vertexProgram_ ? vertexProgram_->program.Get() : fixedPrograms_.Get(true, FixedVertexSource(ff));
    const GLuint fs = fragmentProgram_ ? fragmentProgram_->program.Get() : fixedPrograms_.Get(false, FixedFragmentSource(ff));
    if (!vs || !fs) return E_FAIL;
    glUseProgramStages(pipeline_.Get(), GL_VERTEX_SHADER_BIT, vs);
    glUseProgramStages(pipeline_.Get(), GL_FRAGMENT_SHADER_BIT, fs);
    UploadFixedUniforms();
    BindTextures(ff, !fragmentProgram_);
    *vao = VertexArrayFor(fvf);
    glBindVertexArray(*vao);
    return S_OK;
}

HRESULT GlDeviceImpl::DrawPrimitive(PrimitiveType type, UINT startVertex, UINT primitiveCount) {
    if (!KnownPrimitive(type)) return ERR_INVALIDCALL;
    if (primitiveCount == 0) return S_OK;
    if (!stream_.buffer) return ERR_INVALIDCALL;
    const UINT stride = stream_.stride ? stream_.stride : FvfStride(fvf_);
    const UINT count = VertexCount(type, primitiveCount);
    if (!FitsInBuffer(stream_.length, stream_.offset, stride, startVertex, count, fvf_)) return ERR_INVALIDCALL;
    GLuint vao = 0;
    if (HRESULT hr = BeginDraw(type, fvf_, &vao); Failed(hr)) return hr;
    glVertexArrayVertexBuffer(vao, 0, stream_.buffer->buffer.Get(), stream_.offset, static_cast<GLsizei>(stride));
    glDrawArrays(PrimitiveMode(type), static_cast<GLint>(startVertex), static_cast<GLsizei>(count));
    return S_OK;
}

HRESULT GlDeviceImpl::DrawIndexedPrimitive(PrimitiveType type, int baseVertex, UINT minIndex, UINT numVertices, UINT startIndex,
                                           UINT primitiveCount) {
    (void)minIndex;
    (void)numVertices;
    if (!KnownPrimitive(type)) return ERR_INVALIDCALL;
    if (primitiveCount == 0) return S_OK;
    if (!stream_.buffer || !indices_) return ERR_INVALIDCALL;
    const UINT stride = stream_.stride ? stream_.stride : FvfStride(fvf_);
    const UINT count = VertexCount(type, primitiveCount);
    const size_t indexCount = indices_->bytes.size() / indexSize_;
    if (startIndex > indexCount || count > indexCount - startIndex) return ERR_INVALIDCALL;
    // Every vertex the indices reach must be in the buffer: GL would read past it.
    std::int64_t lowest = INT64_MAX, highest = INT64_MIN;
    const std::uint8_t* bytes = indices_->bytes.data();
    for (size_t i = startIndex; i < startIndex + count; ++i) {
        std::uint32_t index = 0;
        if (indexSize_ == 4) {
            std::memcpy(&index, bytes + 4 * i, 4);
        } else {
            std::uint16_t small = 0;
            std::memcpy(&small, bytes + 2 * i, 2);
            index = small;
        }
        lowest = std::min<std::int64_t>(lowest, index);
        highest = std::max<std::int64_t>(highest, index);
    }
    lowest += baseVertex;
    highest += baseVertex;
    if (lowest < 0 || !FitsInBuffer(stream_.length, stream_.offset, stride, static_cast<std::uint64_t>(highest), 1, fvf_))
        return ERR_INVALIDCALL;

    GLuint vao = 0;
    if (HRESULT hr = BeginDraw(type, fvf_, &vao); Failed(hr)) return hr;
    glVertexArrayVertexBuffer(vao, 0, stream_.buffer->buffer.Get(), stream_.offset, static_cast<GLsizei>(stride));
    glVertexArrayElementBuffer(vao, indices_->buffer.Get());
    const auto offset = static_cast<std::uintptr_t>(startIndex) * indexSize_;
    glDrawElementsBaseVertex(PrimitiveMode(type), static_cast<GLsizei>(count), indexSize_ == 4 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT,
                             reinterpret_cast<const void*>(offset), baseVertex);
    return S_OK;
}

HRESULT GlDeviceImpl::DrawPrimitiveUP(PrimitiveType type, UINT primitiveCount, const void* vertices, UINT stride) {
    if (!KnownPrimitive(type)) return ERR_INVALIDCALL;
    if (primitiveCount == 0) return S_OK;
    if (!vertices || stride < FvfStride(fvf_)) return ERR_INVALIDCALL;
    const UINT count = VertexCount(type, primitiveCount);
    glNamedBufferData(userVertices_.Get(), static_cast<GLsizeiptr>(count) * stride, vertices, GL_STREAM_DRAW);
    GLuint vao = 0;
    if (HRESULT hr = BeginDraw(type, fvf_, &vao); Failed(hr)) return hr;
    glVertexArrayVertexBuffer(vao, 0, userVertices_.Get(), 0, static_cast<GLsizei>(stride));
    glDrawArrays(PrimitiveMode(type), 0, static_cast<GLsizei>(count));
    return S_OK;
}

}  // namespace gfx::gl
