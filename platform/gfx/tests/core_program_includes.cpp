// `#include` in program files: the text the compiler gets, which files may be included,
// the compiler's source numbers named, and the memory device reading a program's includes.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "gfx/memory_device.h"
#include "gfx/program_error.h"
#include "gfx/program_includes.h"
#include "effect_test_files.h"

namespace gfx {
namespace {

// Fixture giving each test a folder object of its own; programs are written into it and expanded
// under their written path, so quoted includes are looked up beside them.
class ProgramIncludes : public ::testing::Test {
protected:
    std::string Write(const std::string& name, const std::string& text) { return folder.Write(name, text); }
    // Writes the text under name and expands that same text, passing the written path as the
    // including file so that its includes and any error message are tied to it; most is the byte
    // limit for the program and all its includes together.
    detail::ExpandedProgram Expand(const std::string& name, const std::string& text, std::size_t most = kMaxProgramFileBytes) {
        // Write runs while the arguments are evaluated, so the file exists on disk before
        // ExpandIncludes starts.
        return detail::ExpandIncludes(text, Write(name, text), most);
    }

    test::EffectFolder folder;
    // Bound to the folder's path; folder is declared just above, so it is constructed first and
    // the reference never refers to an object that is not yet built.
    const std::filesystem::path& dir = folder.Path();
};

// light.glsl includes power.glsl on its own first line, so the expansion nests two deep; the
// second number of each #line is an index into files, 0 being main.glsl.
TEST_F(ProgramIncludes, IncludedFilesTakeTheDirectivesPlaceWithTheirLinesNumbered) {
    Write("light.glsl", "#include \"power.glsl\"  // squares\nfloat Light(float x) { return Power(x); }\n");
    Write("power.glsl", "float Power(float x) { return x * x; }\n");
    // The directive may have spaces before and after the '#', and light.glsl shows that a line
    // comment may follow the quoted name.
    const auto expanded = Expand("main.glsl", "uniform float Level;\n  #  include \"light.glsl\"\nvoid main() {}\n");
    ASSERT_TRUE(expanded.ok()) << expanded.error;
    // Main at index 0, then each included file in the order it is first reached.
    ASSERT_EQ(expanded.files.size(), 3u);
    EXPECT_EQ(expanded.files[1], (dir / "light.glsl").string());
    EXPECT_EQ(expanded.files[2], (dir / "power.glsl").string());
    // Each file from its line 1 under its own source number; after an include, the
    // including file goes on at the line below the directive.
    EXPECT_EQ(expanded.text,
              "uniform float Level;\n"
              "#line 1 1\n"
              "#line 1 2\n"
              "float Power(float x) { return x * x; }\n"
              "#line 2 1\n"
              "float Light(float x) { return Power(x); }\n"
              "#line 3 0\n"
              "void main() {}\n");
}

// A directive inside a // comment is not expanded; with nothing to include the text comes back
// byte for byte, missing final newline included, and files holds only the main file.
TEST_F(ProgramIncludes, AProgramThatIncludesNothingIsHandedOnAsItIs) {
    const std::string text = "// #include \"not.glsl\" is only a comment here\nvoid main() {}";
    const auto expanded = Expand("main.glsl", text);
    ASSERT_TRUE(expanded.ok()) << expanded.error;
    EXPECT_EQ(expanded.text, text);
    EXPECT_EQ(expanded.files.size(), 1u);
}

// Sets up one file for each way an include can be refused; each case then makes its directive the
// second line of main.glsl, under a 256-byte limit.
TEST_F(ProgramIncludes, WhatCannotBeIncludedIsRefusedNamingTheFileAndLine) {
    std::filesystem::create_directories(dir / "sub");
    // sub/inner.glsl exists, so its refusal comes from lying in a subfolder, not from being
    // missing.
    Write("sub/inner.glsl", "float F() { return 1.0; }\n");
    std::filesystem::create_directories(dir / "folder.glsl");
    // A named pipe that nothing ever opens for writing; the case expects it refused as a FIFO.
    ASSERT_EQ(mkfifo((dir / "pipe.glsl").c_str(), 0600), 0);
    // A symbolic link pointing at its own name; the case expects the refusal for symbolic links.
    std::filesystem::create_symlink("loop.glsl", dir / "loop.glsl");
    Write("self.glsl", "#include \"self.glsl\"\n");
    Write("ping.glsl", "#include \"pong.glsl\"\n");
    Write("pong.glsl", "\n#include \"ping.glsl\"\n");
    // 301 bytes, past the 256-byte limit on its own.
    Write("big.glsl", std::string(300, ' ') + "\n");
    Write("half.glsl", std::string(100, ' ') + "\n");
    Write("halves.glsl", "#include \"half.glsl\"\n#include \"half.glsl\"\n");
    struct Case {
        const char* directive;
        const char* failing;  // the file whose line is named
        // The line in the failing file at which the error is reported.
        int line;
        // A phrase the error message must contain.
        const char* why;
    } const cases[] = {
        {"#include \"../outside.glsl\"", "main.glsl", 2, "only a file of the program's own folder can be included"},
        {"#include \"/etc/hostname\"", "main.glsl", 2, "only a file of the program's own folder can be included"},
        {"#include \"sub/inner.glsl\"", "main.glsl", 2, "only a file of the program's own folder can be included"},
        {"#include light.glsl", "main.glsl", 2, "takes a file name in double quotes"},
        {"#include \"light.glsl\" float", "main.glsl", 2, "takes a file name in double quotes"},
        {"#include \"missing.glsl\"", "main.glsl", 2, "no such file"},
        {"#include \"folder.glsl\"", "main.glsl", 2, "directory"},
        {"#include \"pipe.glsl\"", "main.glsl", 2, "FIFO"},
        {"#include \"loop.glsl\"", "main.glsl", 2, "symbolic links"},
        {"#include \"self.glsl\"", "self.glsl", 1, "includes itself"},
        {"#include \"ping.glsl\"", "pong.glsl", 2, "includes itself"},
        {"#include \"big.glsl\"", "main.glsl", 2, "larger than"},
        {"#include \"halves.glsl\"", "halves.glsl", 2, "the program and its includes are larger than 256 bytes"},
    };
    for (const Case& c : cases) {
        // Each run rewrites main.glsl, so every case starts from the same two-line program.
        const auto expanded = Expand("main.glsl", std::string("void main() {}\n") + c.directive + "\n", 256);
        EXPECT_FALSE(expanded.ok()) << c.directive;
        const std::string where = (dir / c.failing).string() + " line " + std::to_string(c.line) + ": ";
        // rfind(where, 0) returns 0 only when the error begins with "<path> line N: ".
        EXPECT_EQ(expanded.error.rfind(where, 0), 0u) << c.directive << ": " << expanded.error;
        EXPECT_NE(expanded.error.find(c.why), std::string::npos) << c.directive << ": " << expanded.error;
        // A refused expansion hands back no partial text.
        EXPECT_TRUE(expanded.text.empty()) << c.directive;
    }
}

// Only a source number at the start of a log line is replaced by files[number]: 0 and 1 become
// paths, 7 lies past the two files and stays, and the "0:1" inside the note line is left alone.
TEST_F(ProgramIncludes, CompilerSourceNumbersBecomeFileNames) {
    const std::vector<std::string> files{"/data/fp.glsl", "/data/shade.glsl"};
    EXPECT_EQ(detail::NameSources("0:4(5): error: a\n1:2(3): error: b\n7:1(1): error: c\nnote: 0:1\n", files),
              "/data/fp.glsl:4(5): error: a\n/data/shade.glsl:2(3): error: b\n7:1(1): error: c\nnote: 0:1\n");
}

// Tint is declared only in tint.glsl, so the device must expand the include before it collects the
// parameter names.
TEST_F(ProgramIncludes, TheMemoryDeviceReadsTheParametersOfIncludedFiles) {
    Write("tint.glsl", "uniform vec4 Tint;\nvec4 Tinted(vec4 c) { return c * Tint; }\n");
    MemoryDevice device;
    Ref<Program> program;
    ASSERT_EQ(device.CreateProgramFromFile(Write("fp.glsl", "#include \"tint.glsl\"\nvoid main() {}\n").c_str(),
                                           ProgramKind::Fragment, &program),
              S_OK);
    EXPECT_TRUE(program->GetParameter("Tint").Valid());

    ::testing::internal::CaptureStderr();
    // "../tint.glsl" points outside the program's folder, so creation fails with E_FAIL.
    EXPECT_EQ(device.CreateProgramFromFile(Write("bad.glsl", "#include \"../tint.glsl\"\nvoid main() {}\n").c_str(),
                                           ProgramKind::Fragment, &program),
              E_FAIL);
    ::testing::internal::GetCapturedStderr();
    EXPECT_NE(LastProgramError().find((dir / "bad.glsl").string() + " line 1"), std::string::npos) << LastProgramError();
}

}  // namespace
}  // namespace gfx
