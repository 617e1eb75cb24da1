// An effect at run time: parameter values, the current technique, and the passes applied
// through the device's own calls.
#include "gfx/effect.h"

#include <algorithm>
#include <array>
#include <optional>

#include "effect_file.h"
#include "effect_programs.h"

namespace gfx {

using effect::EffectFile;
using effect::ParamType;
using effect::StateKind;

namespace {

// Begin rejects any flag bit outside this set.
constexpr DWORD kKnownBeginFlags = EFFECT_DONOTSAVESTATE;

// floats has room for 16 values, enough for a matrix; texture is used only by texture parameters.
struct ParamValue {
    std::array<float, 16> floats{};
    Ref<BaseTexture> texture;
};

// A pass with its programs built on the device; [0] vertex, [1] fragment.
struct PassRuntime {
    // Points into the file's technique declarations, which nothing changes after Build.
    const effect::PassDecl* decl = nullptr;
    std::array<effect::BuiltProgram, 2> programs;
    // For each program, the handle of each effect parameter in it (invalid where it has none).
    std::array<std::vector<ProgramParam>, 2> handles;
    // Both programs must have built without an error for the pass to count as built.
    bool Built() const { return programs[0].error.empty() && programs[1].error.empty(); }
    // The vertex program's error is reported first when both failed.
    const std::string& Error() const { return programs[0].error.empty() ? programs[1].error : programs[0].error; }
};

// The floats a program parameter of `info`'s shape gets from a value: whole elements, the
// value's floats first and zeros after; a matrix gives a 3 x 3 parameter its upper left.
std::vector<float> FloatsFor(ParamType type, const ParamValue& v, const Program::ParamInfo& info) {
    const size_t per = info.floatsPerElement;
    // A per-element size of zero means the parameter takes no floats, and the caller then sets
    // nothing.
    if (per == 0) return {};
    const size_t have = effect::FloatCount(type);
    // A 3x3 program parameter receives the upper-left 3x3 of the 16 stored floats, read as four
    // rows of four: indices 0-2, 4-6 and 8-10.
    if (type == ParamType::Matrix && per == 9) {
        const float* m = v.floats.data();
        return {m[0], m[1], m[2], m[4], m[5], m[6], m[8], m[9], m[10]};
    }
    const size_t room = per * info.elements;
    size_t count = std::min(have, room);
    // The count is rounded up to whole elements. A float3 value (3 floats) sent to a single float4
    // gives {x, y, z, 0}. A matrix sent to a float2[4] array has room for 8, so only its first 8
    // floats go.
    count = (count + per - 1) / per * per;
    std::vector<float> out(count, 0.0f);
    std::copy_n(v.floats.begin(), std::min(have, count), out.begin());
    return out;
}

}  // namespace

struct Effect::Impl {
    // Every field below stays owned by this Impl for the Effect's lifetime.
    Device* device;
    EffectFile file;
    // One value per file parameter, at the same index.
    std::vector<ParamValue> values;
    // One entry per file technique, at the same index, including techniques that failed to build.
    std::vector<std::vector<PassRuntime>> techniques;
    UINT current = 0;

    bool begun = false;
    bool inPass = false;
    // The pass index in the current technique, valid while inPass is set.
    UINT pass = 0;
    // The device state captured by Begin unless EFFECT_DONOTSAVESTATE is passed; End restores it.
    std::optional<DeviceState> saved;
    // Set by OnLostDevice, it makes Begin fail until OnResetDevice clears it.
    bool lost = false;

    // Initial floats are copied from each declaration, and the texture starts empty. A declaration
    // holds at most 16 floats, so it fits ParamValue::floats.
    Impl(Device* d, EffectFile f) : device(d), file(std::move(f)) {
        for (const auto& p : file.params) {
            ParamValue v;
            std::copy(p.initial.begin(), p.initial.end(), v.floats.begin());
            values.push_back(std::move(v));
        }
    }

    // Builds every pass's programs; the first technique that builds whole becomes current.
    // False, with the first error, when none does.
    bool Build(std::string* error) {
        effect::ProgramBuilder builder(device, file);
        std::optional<UINT> firstGood;
        std::string firstError;
        for (UINT t = 0; t < file.techniques.size(); ++t) {
            std::vector<PassRuntime> passes;
            bool whole = true;
            for (const auto& decl : file.techniques[t].passes) {
                PassRuntime p;
                p.decl = &decl;
                p.programs[0] = builder.Build(decl.vertex, ProgramKind::Vertex, decl);
                p.programs[1] = builder.Build(decl.fragment, ProgramKind::Fragment, decl);
                // Handles are looked up only for programs that exist, and every file parameter
                // gets one, valid or not, so they can be indexed by parameter index.
                for (size_t k = 0; k < 2; ++k) {
                    Program* program = p.programs[k].program.Get();
                    if (!program) continue;
                    for (const auto& param : file.params) p.handles[k].push_back(program->GetParameter(param.name.c_str()));
                }
                // A failed pass is still stored, so indices stay aligned with the file and
                // ValidateTechnique can report its error.
                if (!p.Built()) {
                    whole = false;
                    if (firstError.empty()) firstError = p.Error();
                }
                passes.push_back(std::move(p));
            }
            // Only the first technique whose passes all built is remembered.
            if (whole && !firstGood) firstGood = t;
            techniques.push_back(std::move(passes));
        }
        if (!firstGood) {
            if (error) *error = firstError;
            return false;
        }
        current = *firstGood;
        return true;
    }

    // The parameter called `name` with its type; null when there is none.
    template <class Self>
    static auto Find(Self& self, const char* name, ParamType* type) -> decltype(&self.values[0]) {
        // A null name counts as not found, and `type` is written only when a parameter is found.
        // The template serves both the const and the non-const callers.
        const int i = name ? self.file.FindParam(name) : -1;
        if (i < 0) return nullptr;
        *type = self.file.params[static_cast<size_t>(i)].type;
        return &self.values[static_cast<size_t>(i)];
    }

    // Every parameter value into the programs of `p` that have it.
    HRESULT PushParameters(const PassRuntime& p) {
        // Keeps the first failure but still tries every remaining parameter.
        HRESULT result = S_OK;
        auto note = [&result](HRESULT hr) {
            if (Failed(hr) && Succeeded(result)) result = hr;
        };
        for (size_t k = 0; k < 2; ++k) {
            Program* program = p.programs[k].program.Get();
            if (!program) continue;
            for (size_t i = 0; i < file.params.size(); ++i) {
                const ProgramParam h = p.handles[k][i];
                Program::ParamInfo info;
                // Parameters that this program does not use are skipped.
                if (!h.Valid() || !program->ParameterInfo(h.index, &info)) continue;
                const ParamType type = file.params[i].type;
                // Samplers take only texture parameters and other program parameters take only
                // float parameters; a mismatched pairing is skipped without an error.
                if (info.sampler) {
                    if (type == ParamType::Texture) note(device->SetProgramTexture(h, values[i].texture));
                } else if (type != ParamType::Texture) {
                    const std::vector<float> floats = FloatsFor(type, values[i], info);
                    if (!floats.empty()) note(device->SetProgramFloats(h, floats));
                }
            }
        }
        return result;
    }

    // Applies the pass in a fixed order: declared states, texture stages, both programs, program
    // sampler states, then parameter values. The first failure is kept, but every later step still
    // runs.
    HRESULT ApplyPass(const PassRuntime& p) {
        HRESULT result = S_OK;
        auto note = [&result](HRESULT hr) {
            if (Failed(hr) && Succeeded(result)) result = hr;
        };
        const effect::PassDecl& decl = *p.decl;
        for (const auto& s : decl.states) {
            switch (s.kind) {
            case StateKind::Render: note(device->SetRenderState(static_cast<RenderState>(s.state->state), s.value)); break;
            case StateKind::Stage:
                note(device->SetTextureStageState(s.index, static_cast<TextureStageState>(s.state->state), s.value));
                break;
            case StateKind::Sampler: note(device->SetSamplerState(s.index, static_cast<SamplerState>(s.state->state), s.value)); break;
            }
        }
        for (const auto& t : decl.textures)
            note(device->SetTexture(t.stage, t.param < 0 ? nullptr : values[static_cast<size_t>(t.param)].texture.Get()));
        note(device->SetVertexProgram(p.programs[0].program));
        note(device->SetFragmentProgram(p.programs[1].program));
        for (const auto& s : decl.programSamplers)
            for (const auto& built : p.programs) {
                if (!built.program) continue;
                // Program samplers are looked up by name each time the pass is applied.
                const ProgramParam h = built.program->GetParameter(s.sampler.c_str());
                Program::ParamInfo info;
                if (h.Valid() && built.program->ParameterInfo(h.index, &info) && info.sampler)
                    note(device->SetProgramSamplerState(h, static_cast<SamplerState>(s.state->state), s.value));
            }
        note(PushParameters(p));
        // SetTechnique can select a technique that failed to build; its states are still applied,
        // and the call then reports E_FAIL.
        if (!p.Built()) note(E_FAIL);
        return result;
    }

    // The "path:line: " prefix that error messages start with.
    std::string Where(int line) const { return file.path + ":" + std::to_string(line) + ": "; }
};

Effect::Effect(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Effect::~Effect() = default;

Device* Effect::GetDevice() const { return impl_->device; }

HRESULT Effect::GetDesc(EffectDesc* desc) const {
    if (!desc) return ERR_INVALIDCALL;
    desc->Techniques = static_cast<UINT>(impl_->file.techniques.size());
    desc->Parameters = static_cast<UINT>(impl_->file.params.size());
    return S_OK;
}

const char* Effect::TechniqueName(UINT index) const {
    return index < impl_->file.techniques.size() ? impl_->file.techniques[index].name.c_str() : nullptr;
}

const char* Effect::ParameterName(UINT index) const {
    return index < impl_->file.params.size() ? impl_->file.params[index].name.c_str() : nullptr;
}

HRESULT Effect::ValidateTechnique(UINT index) { return ValidateTechnique(index, nullptr); }

// Stops at the first problem: a pass that failed to build, a stage beyond the device's limit, or a
// state value the device does not support. Its message goes to `why`.
HRESULT Effect::ValidateTechnique(UINT index, std::string* why) {
    if (index >= impl_->techniques.size()) return ERR_INVALIDCALL;
    Caps caps;
    if (HRESULT hr = impl_->device->GetDeviceCaps(&caps); Failed(hr)) return hr;
    // The usable stage count is the smaller of the device's cap and MaxTextureStages.
    const DWORD stages = std::min<DWORD>(caps.MaxSimultaneousTextures, MaxTextureStages);
    auto refuse = [&](int line, const std::string& what) {
        if (why) *why = impl_->Where(line) + what;
        return E_FAIL;
    };
    for (const PassRuntime& p : impl_->techniques[index]) {
        if (!p.Built()) {
            if (why) *why = p.Error();
            return E_FAIL;
        }
        for (const auto& s : p.decl->states) {
            // Render states carry no stage index, so only stage and sampler states are checked
            // against the limit.
            if (s.kind != StateKind::Render && s.index >= stages)
                return refuse(s.line, "stage " + std::to_string(s.index) + " is past the device's " + std::to_string(stages) + " stages");
            if (!effect::SupportedValue(s.state->family, s.value))
                return refuse(s.line, "the device does not support the value " + std::to_string(s.value) + " of " + effect::KindName(s.kind) +
                                          " " + s.state->name);
        }
        for (const auto& s : p.decl->programSamplers)
            if (!effect::SupportedValue(s.state->family, s.value))
                return refuse(s.line, "the device does not support the value " + std::to_string(s.value) + " of sampler state " + s.state->name);
        for (const auto& t : p.decl->textures)
            if (t.stage >= stages)
                return refuse(t.line, "stage " + std::to_string(t.stage) + " is past the device's " + std::to_string(stages) + " stages");
    }
    return S_OK;
}

HRESULT Effect::SetTechnique(UINT index) {
    // Refused between Begin and End, so the pass count that Begin returned stays valid.
    if (index >= impl_->techniques.size() || impl_->begun) return ERR_INVALIDCALL;
    impl_->current = index;
    return S_OK;
}

UINT Effect::CurrentTechnique() const { return impl_->current; }

// A parameter counts as used when a pass binds it to a texture stage or when any of the pass's
// programs has a valid handle for it.
bool Effect::IsParameterUsed(const char* name, UINT technique) const {
    const int param = name ? impl_->file.FindParam(name) : -1;
    if (param < 0 || technique >= impl_->techniques.size()) return false;
    for (const PassRuntime& p : impl_->techniques[technique]) {
        for (const auto& t : p.decl->textures)
            if (t.param == param) return true;
        // The emptiness check comes first because a missing program leaves its handle vector
        // empty.
        for (const auto& handles : p.handles)
            if (!handles.empty() && handles[static_cast<size_t>(param)].Valid()) return true;
    }
    return false;
}

HRESULT Effect::SetMatrix(const char* name, const Matrix& m) {
    ParamType type;
    ParamValue* v = Impl::Find(*impl_, name, &type);
    if (!v || type != ParamType::Matrix) return ERR_INVALIDCALL;
    // The 16 floats are copied in the Matrix's memory order, which GetMatrix and FloatsFor rely
    // on.
    std::copy_n(&m[0][0], 16, v->floats.begin());
    return S_OK;
}

// Goes through SetVector, so only the first component reaches a float parameter.
HRESULT Effect::SetFloat(const char* name, float f) { return SetVector(name, Vec4(f, 0.0f, 0.0f, 0.0f)); }

HRESULT Effect::SetVector(const char* name, const Vec4& vec) {
    ParamType type;
    ParamValue* v = Impl::Find(*impl_, name, &type);
    if (!v || type == ParamType::Matrix || type == ParamType::Texture) return ERR_INVALIDCALL;
    const float given[4] = {vec.x, vec.y, vec.z, vec.w};
    // Only as many floats as the type holds are written; a float2 takes x and y and leaves the
    // rest of the stored floats unchanged.
    std::copy_n(given, effect::FloatCount(type), v->floats.begin());
    return S_OK;
}

HRESULT Effect::SetTexture(const char* name, BaseTexture* t) {
    ParamType type;
    ParamValue* v = Impl::Find(*impl_, name, &type);
    if (!v || type != ParamType::Texture) return ERR_INVALIDCALL;
    // A non-null texture must report the same device as the effect device's Front(); a null
    // texture clears the parameter.
    if (t && t->GetDevice() != impl_->device->Front()) return ERR_INVALIDCALL;
    v->texture = Ref<BaseTexture>::Share(t);
    return S_OK;
}

HRESULT Effect::GetMatrix(const char* name, Matrix* m) const {
    ParamType type;
    const ParamValue* v = Impl::Find(*impl_, name, &type);
    if (!v || !m || type != ParamType::Matrix) return ERR_INVALIDCALL;
    std::copy_n(v->floats.begin(), 16, &(*m)[0][0]);
    return S_OK;
}

HRESULT Effect::GetFloat(const char* name, float* f) const {
    ParamType type;
    const ParamValue* v = Impl::Find(*impl_, name, &type);
    if (!v || !f || type == ParamType::Matrix || type == ParamType::Texture) return ERR_INVALIDCALL;
    *f = v->floats[0];
    return S_OK;
}

HRESULT Effect::GetVector(const char* name, Vec4* vec) const {
    ParamType type;
    const ParamValue* v = Impl::Find(*impl_, name, &type);
    if (!v || !vec || type == ParamType::Matrix || type == ParamType::Texture) return ERR_INVALIDCALL;
    *vec = Vec4(v->floats[0], v->floats[1], v->floats[2], v->floats[3]);
    return S_OK;
}

// Values given to the Set calls reach the device only through BeginPass or CommitChanges.
HRESULT Effect::Begin(UINT* passes, DWORD flags) {
    Impl& e = *impl_;
    if (e.begun || e.lost || (flags & ~kKnownBeginFlags)) return ERR_INVALIDCALL;
    if (!(flags & EFFECT_DONOTSAVESTATE)) {
        DeviceState state;
        if (HRESULT hr = e.device->CaptureState(&state); Failed(hr)) return hr;
        e.saved = std::move(state);
    }
    e.begun = true;
    // The pass count of the technique that is current at Begin.
    if (passes) *passes = static_cast<UINT>(e.techniques[e.current].size());
    return S_OK;
}

HRESULT Effect::BeginPass(UINT pass) {
    Impl& e = *impl_;
    if (!e.begun || e.inPass || pass >= e.techniques[e.current].size()) return ERR_INVALIDCALL;
    e.inPass = true;
    e.pass = pass;
    // inPass is already set when ApplyPass runs, so EndPass is still required even if applying
    // fails.
    return e.ApplyPass(e.techniques[e.current][pass]);
}

HRESULT Effect::CommitChanges() {
    Impl& e = *impl_;
    if (!e.inPass) return ERR_INVALIDCALL;
    // Resends parameter values only; the pass's states and programs are not applied again.
    return e.PushParameters(e.techniques[e.current][e.pass]);
}

// Nothing applied by the pass is undone here; restoring state is left to End.
HRESULT Effect::EndPass() {
    if (!impl_->inPass) return ERR_INVALIDCALL;
    impl_->inPass = false;
    return S_OK;
}

HRESULT Effect::End() {
    Impl& e = *impl_;
    if (!e.begun || e.inPass) return ERR_INVALIDCALL;
    e.begun = false;
    if (!e.saved) return S_OK;
    // The saved state is moved out and cleared before it is applied, so a failing ApplyState
    // leaves nothing saved.
    const DeviceState state = std::move(*e.saved);
    e.saved.reset();
    return e.device->ApplyState(&state);
}

// Ends an open Begin forcibly. inPass is cleared first because End refuses to run inside a pass.
// Any saved state is dropped either way.
HRESULT Effect::OnLostDevice() {
    Impl& e = *impl_;
    HRESULT hr = S_OK;
    if (e.begun) {
        e.inPass = false;
        hr = End();
    }
    e.saved.reset();
    e.lost = true;
    return hr;
}

HRESULT Effect::OnResetDevice() {
    impl_->lost = false;
    return S_OK;
}

HRESULT CreateEffectFromFile(Device* device, const char* path, Ref<Effect>* effect, std::string* error) {
    // The output is cleared first, so it is null on every failure path.
    if (effect) *effect = nullptr;
    if (!device || !path || !effect) {
        if (error) *error = "CreateEffectFromFile: no device, path or effect to fill";
        return ERR_INVALIDCALL;
    }
    EffectFile file;
    if (HRESULT hr = effect::ReadEffectFile(path, &file, error); Failed(hr)) return hr;
    auto impl = std::make_unique<Effect::Impl>(device, std::move(file));
    // Build writes its first error into `error`.
    if (!impl->Build(error)) return E_FAIL;
    *effect = Ref<Effect>::Adopt(new Effect(std::move(impl)));
    return S_OK;
}

}  // namespace gfx
