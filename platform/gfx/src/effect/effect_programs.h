// The programs of an effect's passes, built on the device through its own calls, each
// source once. Inline program text goes through a file of our own (the device builds
// programs from files), padded so the compiler's line numbers are the effect file's.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <tuple>

#include "effect_file.h"
#include "gfx/device.h"

namespace gfx::effect {

struct BuiltProgram {
    Ref<Program> program;  // null when the pass gives none or it did not build
    std::string error;     // "<effect>:<line>: ..." when it did not build
};

class ProgramBuilder {
public:
    ProgramBuilder(Device* device, const EffectFile& file) : device_(device), file_(file) {}
    ~ProgramBuilder();
    ProgramBuilder(const ProgramBuilder&) = delete;
    ProgramBuilder& operator=(const ProgramBuilder&) = delete;

    BuiltProgram Build(const ProgramSource& source, ProgramKind kind, const PassDecl& pass);

private:
    // Where inline text is written: a folder of our own, made on first use and removed
    // with the builder (the devices read a program's file only while building it).
    const std::filesystem::path& Scratch();

    Device* device_;
    const EffectFile& file_;
    std::filesystem::path scratch_;
    std::map<std::tuple<ProgramKind, std::string, std::string, int>, BuiltProgram> built_;
};

}  // namespace gfx::effect
