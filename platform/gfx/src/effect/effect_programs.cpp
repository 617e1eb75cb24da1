/*
 * Builds each pass program on the device once and caches the result, failures included, by kind,
 * file, entry and, for inline text, its first line. Inline text is first written into a temporary
 * folder that is made on first need. Blank lines are written ahead of it so the device's line
 * numbers match the effect file. The folder is removed when the builder is destroyed.
 */
#include "effect_programs.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>

#include "gfx/program_error.h"

namespace gfx::effect {

ProgramBuilder::~ProgramBuilder() {
    // Removal errors go into ec, so the destructor never throws.
    if (scratch_.empty()) return;
    std::error_code ec;
    std::filesystem::remove_all(scratch_, ec);
}

const std::filesystem::path& ProgramBuilder::Scratch() {
    if (scratch_.empty()) {
        std::error_code ec;
        std::string pattern = (std::filesystem::temp_directory_path(ec) / "gfx-effect-XXXXXX").string();
        // mkdtemp replaces the XXXXXX in place, so afterwards pattern holds the name of the folder
        // it made.
        if (ec || !mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder for inline programs");
        scratch_ = pattern;
    }
    return scratch_;
}

BuiltProgram ProgramBuilder::Build(const ProgramSource& source, ProgramKind kind, const PassDecl& pass) {
    if (!source.given) return {};
    const bool inlineText = source.file.empty();
    // File sources use 0 in place of firstLine, so two passes naming the same file and entry share
    // one build.
    const auto key = std::make_tuple(kind, source.file.string(), source.entry, inlineText ? source.firstLine : 0);
    if (auto found = built_.find(key); found != built_.end()) return found->second;

    const char* stage = kind == ProgramKind::Vertex ? "vertex" : "fragment";
    const std::string where = file_.path + ":" + std::to_string(source.line) + ": the " + stage + " program of pass \"" + pass.name + "\"";
    BuiltProgram result;
    std::filesystem::path path = source.file;
    if (inlineText) {
        try {
            const std::string stem = std::filesystem::path(file_.path).stem().string();
            path = Scratch() / (stem + "-" + std::to_string(source.firstLine) + (kind == ProgramKind::Vertex ? ".vert" : ".frag"));
            std::ofstream out(path, std::ios::binary);
            // Writing firstLine - 1 newlines puts the text's first line on firstLine; for example,
            // firstLine 12 gives 11 blank lines.
            out << std::string(static_cast<size_t>(source.firstLine > 0 ? source.firstLine - 1 : 0), '\n') << source.text << '\n';
            if (!out.flush()) throw std::runtime_error("cannot write " + path.string());
        } catch (const std::exception& e) {
            result.error = where + " cannot be written for the device: " + e.what();
            // A write failure is cached under the key too, so another pass using the same text
            // gets the same error without a retry.
            return built_[key] = result;
        }
    }
    const HRESULT hr = device_->CreateProgramFromFile(path.string().c_str(), source.entry.c_str(), kind, &result.program);
    if (Failed(hr)) {
        result.program = nullptr;
        std::string why = LastProgramError();
        // The device names the file it built from; ours means nothing to the reader.
        const std::string ours = path.string() + ": ";
        if (inlineText && why.starts_with(ours)) why.erase(0, ours.size());
        // An empty device message still gives a readable error.
        if (why.empty()) why = "the device refused it";
        result.error = where + " does not build: " + why;
    }
    return built_[key] = result;
}

}  // namespace gfx::effect
