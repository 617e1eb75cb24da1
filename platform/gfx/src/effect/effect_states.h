// The device states an effect pass can set, by the names an effect file gives them, with
// the names of their values and the values the device layer supports.
#pragma once

#include <optional>
#include <string_view>

#include "gfx/types.h"

namespace gfx::effect {

enum class StateKind { Render, Stage, Sampler };

// What a state's value is: one of a set of named values, a number of some range, or a float.
enum class ValueFamily {
    Bool,
    Fill,
    Shade,
    Cull,
    Blend,
    BlendOp,
    Cmp,
    Fog,
    TextureOp,
    TextureArg,
    TexCoordIndex,
    TextureTransform,
    Address,
    Filter,
    Byte,   // 0 .. 255
    Color,  // any 32-bit value, 0xAARRGGBB
    Float,  // given as a number, kept as its bits
};

struct StateInfo {
    const char* name;  // as the device's constants name it, without their prefix
    DWORD state;
    ValueFamily family;
};

// The state of a kind by name, case-blind, with or without its constant prefix ("ZFunc",
// "RS_ZFUNC", "D3DRS_ZFUNC"); null when the device has no such state.
const StateInfo* FindState(StateKind kind, std::string_view name);

// A named value of a family, case-blind, with or without its prefix ("LESSEQUAL",
// "CMP_LESSEQUAL", "D3DCMP_LESSEQUAL"); none when the family has no value of that name.
std::optional<DWORD> FindValue(ValueFamily family, std::string_view name);

// Whether the device layer does something with `value` for a state of the family.
bool SupportedValue(ValueFamily family, DWORD value);

const char* KindName(StateKind kind);  // "render state", ...

}  // namespace gfx::effect
