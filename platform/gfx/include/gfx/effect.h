// Effects: a text file of parameters and techniques, each technique a list of passes, each
// pass a set of device states and a pair of GLSL programs, built for one device.
//
// The file format (".fx"):
//
//   // line comments and /* block comments */ anywhere
//   float    Shine = 20;                        // parameters: type, name, optional default;
//   float3   Axis = {0, 1, 0};                  //   float, float2, float3, float4,
//   float4   LightDir = {0.3, -1, 1, 0};        //   float4x4 and texture
//   float4x4 mENV;                              // 16 values row by row when given; the
//   texture  tFLR;                              //   identity when not; textures: SetTexture
//
//   technique Refract {                         // techniques in file order: index 0, 1, ...
//       pass P0 {                               // passes in file order (names optional)
//           ZEnable = TRUE;                     // render states by name
//           ZFunc = LESSEQUAL;                  // values by name ...
//           CullMode = 1;                       // ... or by number (hex 0x.., floats for
//           FogStart = 0.5;                     //     the float states)
//           Sampler[0].MinFilter = LINEAR;      // sampler states of a stage
//           Sampler[tFLR].MagFilter = LINEAR;   // ... or of the programs' sampler tFLR
//           Stage[0].ColorOp = MODULATE;        // texture-stage states
//           Texture[0] = tFLR;                  // a texture parameter on a stage (or NULL)
//           VertexProgram = "water.glsl" vs;    // a GLSL file beside the .fx, with the name
//                                               //   of its main function (default main) ...
//           FragmentProgram = glsl {            // ... or an inline block, to the } that
//               uniform sampler2D tFLR;         //   balances its { (or NULL: none)
//               void main() { ... }
//           };
//       }
//   }
//
// Keywords and the names of states and values are case-blind; a state name may carry its
// prefix ("RS_", "TSS_", "SAMP_", also after "D3D"), a value its family's ("CMP_", "BLEND_",
// "CULL_", "TOP_", "TA_", "TEXF_", ...). Parameter names are exact.
//
// Programs are the device's (CreateProgramFromFile): they read the device's transforms
// and states as any program does (gfx_ff.world, gfx_ff.view, gfx_ff.proj). A uniform named
// like a parameter gets its value when a pass begins and at CommitChanges (a vector or
// matrix uniform smaller than the parameter takes its first values, a mat3 the upper left
// of a float4x4); a sampler named like a texture parameter gets that texture. A pass
// without a program of a kind binds none: that stage is the fixed-function pipeline's.
//
// Errors name the file and the line: "<file>:<line>: <what>" (an unknown state or value, a
// missing program file, a program that does not build, with the device's message, which
// for GLSL is the compiler's with the effect file's line numbers, a file without
// techniques, an unterminated pass, technique, block, comment or string, a bad number).
#pragma once

#include <memory>
#include <string>

#include "gfx/device.h"

namespace gfx {

struct EffectDesc {
    UINT Techniques = 0;
    UINT Parameters = 0;
};

// Begin flag: the caller keeps the device state itself; End puts nothing back.
constexpr DWORD EFFECT_DONOTSAVESTATE = 0x1;

// A loaded effect: parameters, techniques, passes (render states + GLSL programs), made
// for one device, which must outlive it. Ref-counted like the other device objects
// (Ref<Effect>).
//
// An effect loads when at least one technique's programs build on the device; that
// technique is current at first. A technique whose program does not build stays in the
// effect and fails validation (with the compiler's message).
class Effect : public RefCounted {
public:
    HRESULT GetDesc(EffectDesc* desc) const;
    const char* TechniqueName(UINT index) const;  // null out of range
    // S_OK when the device can run every pass: its programs built, and every state it sets
    // has a value the device supports on a stage the device has (GetDeviceCaps); E_FAIL
    // otherwise, with "<file>:<line>: <why>" in *why when given; ERR_INVALIDCALL out of range.
    HRESULT ValidateTechnique(UINT index);
    HRESULT ValidateTechnique(UINT index, std::string* why);
    HRESULT SetTechnique(UINT index);  // ERR_INVALIDCALL out of range or between Begin and End
    UINT CurrentTechnique() const;
    bool IsParameterUsed(const char* name, UINT technique) const;  // a pass of it reads it
    const char* ParameterName(UINT index) const;  // null out of range

    // Parameter values; ERR_INVALIDCALL for a name the effect does not declare or one of
    // another type (a float4 takes SetFloat as (v, 0, 0, 0)). Values reach the programs at
    // BeginPass and CommitChanges.
    HRESULT SetMatrix(const char* name, const Matrix& m);
    HRESULT SetFloat(const char* name, float v);
    HRESULT SetVector(const char* name, const Vec4& v);
    HRESULT SetTexture(const char* name, BaseTexture* t);  // null clears
    HRESULT GetMatrix(const char* name, Matrix* m) const;
    HRESULT GetFloat(const char* name, float* v) const;
    HRESULT GetVector(const char* name, Vec4* v) const;

    // Begin saves the device state (CaptureState) unless EFFECT_DONOTSAVESTATE is given and
    // gives the current technique's pass count; End puts the state back (ApplyState).
    // BeginPass applies the pass: its states and stage textures in file order, both programs
    // (null for a kind the pass has none of), the program sampler states and the parameters;
    // it returns the first failure, E_FAIL for a pass whose program did not build. Calls out
    // of order (a pass outside Begin/End, End inside a pass, ...) give ERR_INVALIDCALL.
    HRESULT Begin(UINT* passes, DWORD flags);
    HRESULT BeginPass(UINT pass);
    HRESULT CommitChanges();  // parameters set since BeginPass reach the programs
    HRESULT EndPass();
    HRESULT End();

    // A lost device: an open Begin is ended (the state put back) and the saved state
    // dropped; Begin refuses until OnResetDevice. Nothing needs rebuilding, so a reset
    // that follows no loss costs nothing.
    HRESULT OnLostDevice();
    HRESULT OnResetDevice();

    Device* GetDevice() const;

private:
    friend HRESULT CreateEffectFromFile(Device*, const char*, Ref<Effect>*, std::string*);
    struct Impl;
    explicit Effect(std::unique_ptr<Impl> impl);
    ~Effect() override;
    std::unique_ptr<Impl> impl_;
};

// Reads and builds an effect; on failure *error (when given) says "<file>:<line>: <what>"
// and *effect is left null. E_FILE_NOT_FOUND for a file that cannot be read, E_FAIL for
// a file that is not a well-formed effect or whose programs do not build.
HRESULT CreateEffectFromFile(Device* device, const char* path, Ref<Effect>* effect, std::string* error);

}  // namespace gfx
