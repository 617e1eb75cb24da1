// libFuzzer harness: effect files (.fx) on any bytes, read and built on the memory device
// (the reference device, no display), then every technique validated and its passes run
// as a program would: Begin, BeginPass, CommitChanges, EndPass, End. The effect lies in a
// folder of its own beside two program files it may name, "sample.vert" and
// "sample.frag", so effects that name them get on to the passes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "gfx/effect.h"
#include "gfx/memory_device.h"
#include "scratch_folder.h"

namespace {

void WriteSamplePrograms(const fuzz::ScratchFolder& folder) {
    folder.Write("sample.vert",
                 "uniform mat4 mWVP;\nlayout(location = GFX_POSITION) in vec3 position;\n"
                 "void main() { gl_Position = vec4(position, 1.0) * mWVP; }\n");
    folder.Write("sample.frag",
                 "uniform vec4 Tint;\nuniform sampler2D tSurface;\n"
                 "void main() { gfx_FragColor = Tint * texture(tSurface, vec2(0.5)); }\n");
}

const fuzz::ScratchFolder& Folder() {
    static const fuzz::ScratchFolder folder("plink-fuzz-effect");
    static const bool ready = (WriteSamplePrograms(folder), true);
    static_cast<void>(ready);
    return folder;
}

void RunTechniques(gfx::Effect& effect) {
    gfx::EffectDesc desc;
    if (effect.GetDesc(&desc) != gfx::S_OK) return;
    for (gfx::UINT t = 0; t < desc.Techniques; ++t) {
        std::string why;
        if (effect.ValidateTechnique(t, &why) != gfx::S_OK || effect.SetTechnique(t) != gfx::S_OK) continue;
        gfx::UINT passes = 0;
        if (effect.Begin(&passes, 0) != gfx::S_OK) continue;
        for (gfx::UINT p = 0; p < passes; ++p) {
            if (effect.BeginPass(p) != gfx::S_OK) continue;
            effect.CommitChanges();
            effect.EndPass();
        }
        effect.End();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = Folder().Write("effect.fx", data, size);
    // A device per run: what one effect leaves on it must not change how the next one runs.
    gfx::MemoryDevice device;
    gfx::Ref<gfx::Effect> effect;
    std::string error;
    if (gfx::CreateEffectFromFile(&device, path.c_str(), &effect, &error) != gfx::S_OK) return 0;
    RunTechniques(*effect);
    return 0;
}
