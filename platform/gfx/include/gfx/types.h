// Basic types, result codes and the numeric constants of the device interface.
//
// The values follow the Direct3D 9 numbering on purpose: our callers write them into
// files, compare them with literals (format 21, vertex format 0x152) and print them in
// messages, so the numbers are part of the contract. The names are our own.
#pragma once

#include <bit>
#include <cstdint>

namespace gfx {

using HRESULT = std::int32_t;
using DWORD = std::uint32_t;
using UINT = unsigned int;
using BOOL = int;
using Color = DWORD;  // 0xAARRGGBB

constexpr bool Succeeded(HRESULT hr) { return hr >= 0; }
constexpr bool Failed(HRESULT hr) { return hr < 0; }
constexpr HRESULT Code(std::uint32_t bits) { return static_cast<HRESULT>(bits); }

// Result codes, negative on failure.
constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_FAIL = Code(0x80004005u);
constexpr HRESULT E_NOTIMPL = Code(0x80004001u);
constexpr HRESULT E_POINTER = Code(0x80004003u);
constexpr HRESULT E_UNEXPECTED = Code(0x8000FFFFu);
constexpr HRESULT E_OUTOFMEMORY = Code(0x8007000Eu);
constexpr HRESULT E_INVALIDARG = Code(0x80070057u);
constexpr HRESULT E_FILE_NOT_FOUND = Code(0x80070002u);  // from Win32 ERROR_FILE_NOT_FOUND
constexpr HRESULT E_TYPE_NOT_ACCEPTED = Code(0x8004022Au);  // media type refused
constexpr HRESULT ERR_INVALIDCALL = Code(0x8876086Cu);
constexpr HRESULT ERR_NOTAVAILABLE = Code(0x8876086Au);
constexpr HRESULT ERR_OUTOFVIDEOMEMORY = Code(0x8876017Cu);
constexpr HRESULT ERR_DEVICELOST = Code(0x88760868u);
constexpr HRESULT ERR_WRONGTEXTUREFORMAT = Code(0x88760818u);

enum Format : DWORD {
    FMT_UNKNOWN = 0,
    FMT_R8G8B8 = 20,
    FMT_A8R8G8B8 = 21,
    FMT_X8R8G8B8 = 22,
    FMT_R5G6B5 = 23,
    FMT_X1R5G5B5 = 24,
    FMT_A1R5G5B5 = 25,
    FMT_L8 = 50,
    FMT_D24S8 = 75,
    FMT_D24X8 = 77,
    FMT_D16 = 80,
    FMT_INDEX16 = 101,
    FMT_INDEX32 = 102,
};

// Bytes per pixel of a colour format, 0 for formats that are not colour formats.
constexpr UINT BytesPerPixel(Format f) {
    switch (f) {
    case FMT_A8R8G8B8:
    case FMT_X8R8G8B8: return 4;
    case FMT_R8G8B8: return 3;
    case FMT_R5G6B5:
    case FMT_X1R5G5B5:
    case FMT_A1R5G5B5: return 2;
    case FMT_L8: return 1;
    default: return 0;
    }
}

enum Pool : DWORD {
    POOL_DEFAULT = 0,
    POOL_MANAGED = 1,
    POOL_SYSTEMMEM = 2,
    POOL_SCRATCH = 3,
};

// Usage bits.
constexpr DWORD USAGE_RENDERTARGET = 0x1;
constexpr DWORD USAGE_DEPTHSTENCIL = 0x2;
constexpr DWORD USAGE_WRITEONLY = 0x8;
constexpr DWORD USAGE_DYNAMIC = 0x200;
constexpr DWORD USAGE_AUTOGENMIPMAP = 0x400;

// Vertex-format bits: which fields a vertex holds, in this order in memory.
constexpr DWORD FVF_XYZ = 0x002;
constexpr DWORD FVF_XYZRHW = 0x004;  // pre-transformed: screen x, y, depth z, 1/w
constexpr DWORD FVF_POSITION_MASK = 0x00E;
constexpr DWORD FVF_NORMAL = 0x010;
constexpr DWORD FVF_PSIZE = 0x020;
constexpr DWORD FVF_DIFFUSE = 0x040;
constexpr DWORD FVF_SPECULAR = 0x080;
constexpr DWORD FVF_TEXCOUNT_MASK = 0xF00;
constexpr DWORD FVF_TEXCOUNT_SHIFT = 8;
constexpr DWORD FVF_TEX0 = 0x000;
constexpr DWORD FVF_TEX1 = 0x100;
constexpr DWORD FVF_TEX2 = 0x200;
constexpr DWORD FVF_TEX3 = 0x300;
constexpr DWORD FVF_TEX4 = 0x400;
constexpr UINT MaxTextureSets = 8;

// Size in bytes of one vertex of the given format (every texture set holds two floats).
constexpr UINT FvfStride(DWORD fvf) {
    UINT size = 0;
    if ((fvf & FVF_POSITION_MASK) == FVF_XYZ) size += 12;
    if ((fvf & FVF_POSITION_MASK) == FVF_XYZRHW) size += 16;
    if (fvf & FVF_NORMAL) size += 12;
    if (fvf & FVF_PSIZE) size += 4;
    if (fvf & FVF_DIFFUSE) size += 4;
    if (fvf & FVF_SPECULAR) size += 4;
    size += 8 * ((fvf & FVF_TEXCOUNT_MASK) >> FVF_TEXCOUNT_SHIFT);
    return size;
}

enum RenderState : DWORD {
    RS_ZENABLE = 7,
    RS_FILLMODE = 8,
    RS_SHADEMODE = 9,
    RS_ZWRITEENABLE = 14,
    RS_ALPHATESTENABLE = 15,
    RS_SRCBLEND = 19,
    RS_DESTBLEND = 20,
    RS_CULLMODE = 22,
    RS_ZFUNC = 23,
    RS_ALPHAREF = 24,
    RS_ALPHAFUNC = 25,
    RS_DITHERENABLE = 26,
    RS_ALPHABLENDENABLE = 27,
    RS_FOGENABLE = 28,
    RS_SPECULARENABLE = 29,
    RS_FOGCOLOR = 34,
    RS_FOGTABLEMODE = 35,
    RS_FOGSTART = 36,  // float bits
    RS_FOGEND = 37,  // float bits
    RS_FOGDENSITY = 38,  // float bits
    RS_STENCILENABLE = 52,
    RS_TEXTUREFACTOR = 60,
    RS_LIGHTING = 137,
    RS_AMBIENT = 139,
    RS_FOGVERTEXMODE = 140,
    RS_COLORVERTEX = 141,
    RS_NORMALIZENORMALS = 143,
    RS_POINTSIZE = 154,  // float bits
    RS_POINTSPRITEENABLE = 156,
    RS_BLENDOP = 171,
};
constexpr UINT RenderStateCount = 256;

enum FillMode : DWORD { FILL_POINT = 1, FILL_WIREFRAME = 2, FILL_SOLID = 3 };
enum ShadeMode : DWORD { SHADE_FLAT = 1, SHADE_GOURAUD = 2 };
enum CullMode : DWORD { CULL_NONE = 1, CULL_CW = 2, CULL_CCW = 3 };
enum Blend : DWORD {
    BLEND_ZERO = 1,
    BLEND_ONE = 2,
    BLEND_SRCCOLOR = 3,
    BLEND_INVSRCCOLOR = 4,
    BLEND_SRCALPHA = 5,
    BLEND_INVSRCALPHA = 6,
    BLEND_DESTALPHA = 7,
    BLEND_INVDESTALPHA = 8,
    BLEND_DESTCOLOR = 9,
    BLEND_INVDESTCOLOR = 10,
};
enum BlendOp : DWORD { BLENDOP_ADD = 1, BLENDOP_SUBTRACT = 2, BLENDOP_REVSUBTRACT = 3, BLENDOP_MIN = 4, BLENDOP_MAX = 5 };
enum CmpFunc : DWORD {
    CMP_NEVER = 1,
    CMP_LESS = 2,
    CMP_EQUAL = 3,
    CMP_LESSEQUAL = 4,
    CMP_GREATER = 5,
    CMP_NOTEQUAL = 6,
    CMP_GREATEREQUAL = 7,
    CMP_ALWAYS = 8,
};
enum FogMode : DWORD { FOG_NONE = 0, FOG_EXP = 1, FOG_EXP2 = 2, FOG_LINEAR = 3 };

enum TextureStageState : DWORD {
    TSS_COLOROP = 1,
    TSS_COLORARG1 = 2,
    TSS_COLORARG2 = 3,
    TSS_ALPHAOP = 4,
    TSS_ALPHAARG1 = 5,
    TSS_ALPHAARG2 = 6,
    TSS_TEXCOORDINDEX = 11,
    TSS_TEXTURETRANSFORMFLAGS = 24,
};
constexpr UINT TextureStageStateCount = 33;
constexpr UINT MaxTextureStages = 8;

enum TextureOp : DWORD {
    TOP_DISABLE = 1,
    TOP_SELECTARG1 = 2,
    TOP_SELECTARG2 = 3,
    TOP_MODULATE = 4,
    TOP_MODULATE2X = 5,
    TOP_MODULATE4X = 6,
    TOP_ADD = 7,
    TOP_ADDSIGNED = 8,
    TOP_SUBTRACT = 10,
};
enum TextureArg : DWORD { TA_DIFFUSE = 0, TA_CURRENT = 1, TA_TEXTURE = 2, TA_TFACTOR = 3, TA_SPECULAR = 4 };

// Texture-coordinate index: the low bits pick a vertex texture set, the high bits generate
// coordinates instead.
constexpr DWORD TCI_PASSTHRU = 0x00000;
constexpr DWORD TCI_CAMERASPACENORMAL = 0x10000;
constexpr DWORD TCI_CAMERASPACEPOSITION = 0x20000;
enum TextureTransformFlags : DWORD { TTFF_DISABLE = 0, TTFF_COUNT1 = 1, TTFF_COUNT2 = 2, TTFF_COUNT3 = 3, TTFF_COUNT4 = 4 };

enum SamplerState : DWORD {
    SAMP_ADDRESSU = 1,
    SAMP_ADDRESSV = 2,
    SAMP_ADDRESSW = 3,
    SAMP_BORDERCOLOR = 4,
    SAMP_MAGFILTER = 5,
    SAMP_MINFILTER = 6,
    SAMP_MIPFILTER = 7,
};
constexpr UINT SamplerStateCount = 14;
enum TextureFilter : DWORD { TEXF_NONE = 0, TEXF_POINT = 1, TEXF_LINEAR = 2, TEXF_ANISOTROPIC = 3 };
enum TextureAddress : DWORD { TADDRESS_WRAP = 1, TADDRESS_MIRROR = 2, TADDRESS_CLAMP = 3, TADDRESS_BORDER = 4 };

// Lights the device keeps; a light index from 0 to MaxLights - 1.
constexpr UINT MaxLights = 8;
// Vertex streams a draw can read from.
constexpr UINT MaxStreams = 16;
// Vertex-program constant registers c0 .. c95, four floats each.
constexpr UINT VertexConstantRegisters = 96;

enum TransformType : DWORD {
    TS_VIEW = 2,
    TS_PROJECTION = 3,
    TS_TEXTURE0 = 16,
    TS_TEXTURE1 = 17,
    TS_WORLD = 256,
};

enum PrimitiveType : DWORD {
    PT_POINTLIST = 1,
    PT_LINELIST = 2,
    PT_LINESTRIP = 3,
    PT_TRIANGLELIST = 4,
    PT_TRIANGLESTRIP = 5,
    PT_TRIANGLEFAN = 6,
};

// Vertices used by `count` primitives of a type.
constexpr UINT VertexCount(PrimitiveType type, UINT count) {
    switch (type) {
    case PT_POINTLIST: return count;
    case PT_LINELIST: return 2 * count;
    case PT_LINESTRIP: return count == 0 ? 0 : count + 1;
    case PT_TRIANGLELIST: return 3 * count;
    case PT_TRIANGLESTRIP:
    case PT_TRIANGLEFAN: return count == 0 ? 0 : count + 2;
    }
    return 0;
}

// One field of a vertex declaration: where it lies (stream, byte offset), how it is stored
// and what it means to a program (usage and usage index: POSITION 1 is the second position).
enum DeclType : std::uint8_t {
    DECLTYPE_FLOAT1 = 0,
    DECLTYPE_FLOAT2 = 1,
    DECLTYPE_FLOAT3 = 2,
    DECLTYPE_FLOAT4 = 3,
    DECLTYPE_COLOR = 4,  // 0xAARRGGBB, read as four values 0..1 in the order r, g, b, a
    DECLTYPE_UBYTE4 = 5,
    DECLTYPE_UNUSED = 17,  // only in the end marker
};
enum DeclUsage : std::uint8_t {
    DECLUSAGE_POSITION = 0,
    DECLUSAGE_BLENDWEIGHT = 1,
    DECLUSAGE_BLENDINDICES = 2,
    DECLUSAGE_NORMAL = 3,
    DECLUSAGE_PSIZE = 4,
    DECLUSAGE_TEXCOORD = 5,
    DECLUSAGE_TANGENT = 6,
    DECLUSAGE_BINORMAL = 7,
    DECLUSAGE_COLOR = 10,
};
constexpr std::uint8_t DECLMETHOD_DEFAULT = 0;

struct VertexElement {
    std::uint16_t Stream = 0;
    std::uint16_t Offset = 0;
    std::uint8_t Type = DECLTYPE_FLOAT3;
    std::uint8_t Method = DECLMETHOD_DEFAULT;
    std::uint8_t Usage = DECLUSAGE_POSITION;
    std::uint8_t UsageIndex = 0;
};
// The element that ends a declaration's list.
constexpr VertexElement DeclEnd() { return {0xFF, 0, DECLTYPE_UNUSED, 0, 0, 0}; }
constexpr bool IsDeclEnd(const VertexElement& e) { return e.Stream == 0xFF && e.Type == DECLTYPE_UNUSED; }

// Bytes of one element of a type; 0 for a type we do not know.
constexpr UINT DeclTypeSize(std::uint8_t type) {
    switch (type) {
    case DECLTYPE_FLOAT1: return 4;
    case DECLTYPE_FLOAT2: return 8;
    case DECLTYPE_FLOAT3: return 12;
    case DECLTYPE_FLOAT4: return 16;
    case DECLTYPE_COLOR:
    case DECLTYPE_UBYTE4: return 4;
    default: return 0;
    }
}

enum CubeFace : DWORD {
    CUBEFACE_POSITIVE_X = 0,
    CUBEFACE_NEGATIVE_X = 1,
    CUBEFACE_POSITIVE_Y = 2,
    CUBEFACE_NEGATIVE_Y = 3,
    CUBEFACE_POSITIVE_Z = 4,
    CUBEFACE_NEGATIVE_Z = 5,
};
constexpr UINT CubeFaceCount = 6;

// Clear flags.
constexpr DWORD CLEAR_TARGET = 0x1;
constexpr DWORD CLEAR_ZBUFFER = 0x2;
constexpr DWORD CLEAR_STENCIL = 0x4;

// Lock flags.
constexpr DWORD LOCK_READONLY = 0x10;
constexpr DWORD LOCK_NOOVERWRITE = 0x1000;
constexpr DWORD LOCK_DISCARD = 0x2000;

// Device capability bits.
constexpr DWORD DEVCAPS_HWTRANSFORMANDLIGHT = 0x10000;
// Texture capability bits.
constexpr DWORD PTEXTURECAPS_CUBEMAP = 0x800;

constexpr DWORD ShaderVersion(UINT major, UINT minor) { return 0xFFFE0000u | (major << 8) | minor; }

struct Caps {
    DWORD DevCaps = 0;
    DWORD VertexShaderVersion = 0;
    DWORD PixelShaderVersion = 0;
    UINT MaxTextureWidth = 0;
    UINT MaxTextureHeight = 0;
    float MaxPointSize = 0;
    UINT MaxActiveLights = 0;
    UINT MaxSimultaneousTextures = 0;
    DWORD TextureCaps = 0;
    UINT MaxStreams = 0;
    UINT MaxVertexShaderConst = 0;
    bool PostPixelShaderBlending = false;  // the back-buffer format blends after the fragment program
};

struct Rect {
    long left = 0, top = 0, right = 0, bottom = 0;
};

struct LockedRect {
    int Pitch = 0;  // bytes from one row to the next; may exceed width x bytes per pixel
    void* pBits = nullptr;
};

struct SurfaceDesc {
    Format format = FMT_UNKNOWN;
    DWORD usage = 0;
    Pool pool = POOL_DEFAULT;
    UINT width = 0;
    UINT height = 0;
};

struct Viewport {
    DWORD X = 0, Y = 0, Width = 0, Height = 0;
    float MinZ = 0.0f, MaxZ = 1.0f;
    bool operator==(const Viewport&) const = default;
};

struct ColorValue {
    float r = 0, g = 0, b = 0, a = 0;
    bool operator==(const ColorValue&) const = default;
};

struct Vector3 {
    float x = 0, y = 0, z = 0;
    bool operator==(const Vector3&) const = default;
};

enum LightType : DWORD { LIGHT_POINT = 1, LIGHT_SPOT = 2, LIGHT_DIRECTIONAL = 3 };

struct Light {
    LightType Type = LIGHT_DIRECTIONAL;
    ColorValue Diffuse, Specular, Ambient;
    Vector3 Position, Direction;
    float Range = 0, Falloff = 0, Attenuation0 = 0, Attenuation1 = 0, Attenuation2 = 0, Theta = 0, Phi = 0;
    bool operator==(const Light&) const = default;
};

struct Material {
    ColorValue Diffuse, Ambient, Specular, Emissive;
    float Power = 0;
    bool operator==(const Material&) const = default;
};

// Render states that hold a float are passed as its bit pattern.
constexpr DWORD FloatBits(float f) { return std::bit_cast<DWORD>(f); }
constexpr float BitsFloat(DWORD d) { return std::bit_cast<float>(d); }

}  // namespace gfx
