// What an effect file says, read into plain values (no device involved): the parameters
// with their defaults, the techniques and their passes. The format is described in
// gfx/effect.h.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "effect_states.h"
#include "gfx/types.h"

namespace gfx::effect {

enum class ParamType { Float, Float2, Float3, Float4, Matrix, Texture };

// Floats a value of the type holds (0 for textures).
UINT FloatCount(ParamType type);
const char* TypeName(ParamType type);

struct ParamDecl {
    std::string name;
    ParamType type = ParamType::Float;
    std::vector<float> initial;  // FloatCount(type) values; zeros when the file gives none
    int line = 0;
};

struct StateSetting {
    StateKind kind = StateKind::Render;
    DWORD index = 0;  // stage or sampler
    const StateInfo* state = nullptr;
    DWORD value = 0;
    int line = 0;
};

// A sampler state for the programs' sampler named like a texture parameter.
struct ProgramSamplerSetting {
    std::string sampler;
    const StateInfo* state = nullptr;
    DWORD value = 0;
    int line = 0;
};

struct TextureSetting {
    DWORD stage = 0;
    int param = -1;  // index into EffectFile::params; -1 takes the stage's texture away
    int line = 0;
};

// A pass's program of one kind: a file beside the effect, or text written in the effect.
struct ProgramSource {
    bool given = false;
    std::filesystem::path file;  // resolved against the effect's folder; empty for inline text
    std::string entry = "main";
    std::string text;  // inline text, starting on `firstLine` of the effect file
    int firstLine = 0;
    int line = 0;  // where the pass names it
};

struct PassDecl {
    std::string name;
    int line = 0;
    std::vector<StateSetting> states;
    std::vector<ProgramSamplerSetting> programSamplers;
    std::vector<TextureSetting> textures;
    ProgramSource vertex, fragment;
};

struct TechniqueDecl {
    std::string name;
    int line = 0;
    std::vector<PassDecl> passes;
};

struct EffectFile {
    std::string path;  // as given, for messages
    std::vector<ParamDecl> params;
    std::vector<TechniqueDecl> techniques;

    int FindParam(std::string_view name) const;  // -1 when there is none
};

// Reads an effect file. On failure returns E_FILE_NOT_FOUND (cannot be read) or E_FAIL
// (not a well-formed effect), with "<path>:<line>: <what>" in *error.
// The largest effect file read; a larger one is refused unread.
inline constexpr std::size_t kMaxEffectFileBytes = std::size_t{4} << 20;

// Reads a plain file of at most kMaxEffectFileBytes (never waiting on a FIFO) and parses it.
HRESULT ReadEffectFile(const std::string& path, EffectFile* out, std::string* error);
// The same from text already read; `path` names it in messages and places program files.
HRESULT ParseEffect(const std::string& path, std::string_view text, EffectFile* out, std::string* error);

}  // namespace gfx::effect
