// A folder of its own per test for effect files and the program files beside them.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace gfx::test {

// An effect both devices run (gl_effect_test.cpp draws it). Pass one: the floor texture
// times Tint, through the device's transforms. Pass two: blue added by blending, with the
// fixed-function vertex stage.
inline constexpr const char* kTwoPassEffect = R"(float4  Tint = {1, 0, 0, 1};
texture tFLR;

technique Draw {
    pass Tinted {
        CullMode = NONE;
        ZEnable = FALSE;
        VertexProgram = glsl {
            layout(location = GFX_POSITION) in vec3 position;
            layout(location = GFX_TEXCOORD0) in vec2 uv;
            void main() {
                gl_Position = gfx_ff.proj * gfx_ff.view * gfx_ff.world * vec4(position, 1.0);
                gfx_TexCoord[0] = vec4(uv, 0.0, 1.0);
            }
        };
        FragmentProgram = glsl {
            uniform vec4 Tint;
            uniform sampler2D tFLR;
            void main() { gfx_FragColor = Tint * texture(tFLR, gfx_TexCoord[0].xy); }
        };
    }
    pass AddBlue {
        AlphaBlendEnable = TRUE;
        SrcBlend = ONE;
        DestBlend = ONE;
        FragmentProgram = glsl { void main() { gfx_FragColor = vec4(0.0, 0.0, 1.0, 1.0); } };
    }
}
)";

class EffectFolder {
public:
    EffectFolder() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string test = info ? std::string(info->test_suite_name()) + "_" + info->name() : "none";
        for (char& c : test)
            if (c == '/') c = '_';
        dir_ = std::filesystem::path(::testing::TempDir()) / ("gfx_effect_" + test + "_" + std::to_string(getpid()));
        std::filesystem::create_directories(dir_);
    }
    EffectFolder(const EffectFolder&) = delete;
    EffectFolder& operator=(const EffectFolder&) = delete;
    ~EffectFolder() {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    // The path of a new file `name` in the folder holding `text`.
    std::string Write(const std::string& name, const std::string& text) const {
        const std::filesystem::path path = dir_ / name;
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }
    const std::filesystem::path& Path() const { return dir_; }

private:
    std::filesystem::path dir_;
};

}  // namespace gfx::test
