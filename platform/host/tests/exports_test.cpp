// libtavo-host.so exports its public API and nothing else, and the player and the plug-ins
// find every symbol they need once they are loaded.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "export_check.h"

namespace {

using export_check::verdict;

// ---------------------------------------------------------------------------------------
// The check itself, on texts and names made up for it.

struct header_case {
    const char* what;
    const char* text;
    // The exact set marked_names must return: extra names fail as much as missing ones.
    std::set<std::string> names;
};

// The cases cover base classes, namespaces, templates in return types, array-reference parameters,
// class templates, text that must be ignored, an operator and a variable.
TEST(ExportCheck, FindsTheClassesAndFunctionsAHeaderMarks) {
    const header_case cases[] = {
        {"a class and a struct with a base",
         "class TAVO_HOST_API scene : public base { int f() const { return 1; } };\n"
         "struct TAVO_HOST_API settings { int x = 0; };",
         {"scene", "settings"}},
        {"unmarked declarations are left out",
         "class hidden_scene { public: void draw(); };\nint helper(int);\nclass TAVO_HOST_API shown {};",
         {"shown"}},
        {"functions in a namespace, with templates in the return type",
         "namespace host {\nTAVO_HOST_API std::optional<std::string> map_path(std::string_view p);\n"
         "TAVO_HOST_API void set_root(std::string r);\nvoid unmarked();\n}  // namespace host\n"
         "TAVO_HOST_API int at_global_scope(const char* (&t)[12][12]);",
         {"host::map_path", "host::set_root", "at_global_scope"}},
        {"a nested namespace and a class template",
         "namespace host::loaders {\ntemplate <class T>\nclass TAVO_HOST_API cache { T* p_{}; };\n}\n"
         "namespace host { struct TAVO_HOST_API settings {}; }",
         {"host::loaders::cache", "host::settings"}},
        {"comments, strings and preprocessor lines do not count",
         "// class TAVO_HOST_API in_a_comment {};\n/* TAVO_HOST_API int f(); */\n"
         "#define TAVO_HOST_API __attribute__((visibility(\"default\")))\n"
         "class TAVO_HOST_API kept { const char* t = \"{ TAVO_HOST_API x(); }\"; };",
         {"kept"}},
        {"a marked operator and a marked variable",
         "namespace host { TAVO_HOST_API bool operator==(const a&, const b&); extern TAVO_HOST_API int counter; }",
         {"host::operator==", "host::counter"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(export_check::marked_names(c.text), c.names);
    }
}

// Covers stripped prefixes, thunks, ABI tags, a return type, member template arguments, operator
// new, the anonymous namespace and array-reference parameters.
TEST(ExportCheck, ReadsTheScopeOfADemangledName) {
    using scope = std::vector<std::string>;
    EXPECT_EQ(export_check::scope_of("typeinfo name for dxscene"), scope({"dxscene"}));
    EXPECT_EQ(export_check::scope_of("non-virtual thunk to dxscene::render(gfx::Device*, gfx::BaseTexture*)"),
              scope({"dxscene", "render"}));
    EXPECT_EQ(export_check::scope_of("host::map_path[abi:cxx11](std::basic_string_view<char>)"),
              scope({"host", "map_path"}));
    EXPECT_EQ(export_check::scope_of("void std::vector<int, std::allocator<int> >::f<int const&>(int const&)"),
              scope({"std", "vector", "f"}));
    EXPECT_EQ(export_check::scope_of("dvscene::operator new(unsigned long)"), scope({"dvscene", "operator new"}));
    EXPECT_EQ(export_check::scope_of("(anonymous namespace)::work()"), scope({"(anonymous namespace)", "work"}));
    EXPECT_EQ(export_check::scope_of("clear_table(char const* (&) [12][12])"), scope({"clear_table"}));
}

TEST(ExportCheck, SortsSymbolsIntoThePublicApiAndTheRest) {
    // The names as marked_names would give them from headers; every symbol below is classified
    // against this set.
    const std::set<std::string> public_names = {"dxscene", "dvscene", "host::presenter", "host::map_path", "clear_table"};
    struct symbol_case {
        const char* symbol;
        verdict expected;
    };
    const symbol_case cases[] = {
        {"_ZN7dxscene6renderEPN3gfx6DeviceEPNS0_11BaseTextureE", verdict::public_api},
        {"_ZTI7dxscene", verdict::public_api},
        {"_ZTV7dxscene", verdict::public_api},
        {"_ZThn8_N7dxscene6renderEPN3gfx6DeviceEPNS0_11BaseTextureE", verdict::public_api},
        {"_ZN7dxscene4_keyE", verdict::public_api},
        {"_ZN7dvscenenwEm", verdict::public_api},
        {"_ZN4host9presenterC1Ev", verdict::public_api},
        {"_ZN4host8map_pathB5cxx11ESt17basic_string_viewIcSt11char_traitsIcEE", verdict::public_api},
        {"_Z11clear_tableRA12_A12_PKc", verdict::public_api},
        {"_ZNSt6vectorIP7dxsceneSaIS1_EE17_M_realloc_insertIJRKS1_EEEvN9__gnu_cxx17__normal_iteratorIPS1_S3_EEDpOT_",
         verdict::std_instance},
        {"_ZNSt8functionIFvRKNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEEP7dxsceneEED2Ev",
         verdict::std_instance},
        // The standard library's own parts that libstdc++ always exports (a shared mutex's
        // control block), and a standard type holding an internal one, which is not.
        {"_ZTISt23_Sp_counted_ptr_inplaceISt5mutexSaIvELN9__gnu_cxx12_Lock_policyE2EE", verdict::std_instance},
        {"_ZTVSt23_Sp_counted_ptr_inplaceISt5mutexSaIvELN9__gnu_cxx12_Lock_policyE2EE", verdict::std_instance},
        {"_ZTISt23_Sp_counted_ptr_inplaceIN4host6detail10live_videoESaIvELN9__gnu_cxx12_Lock_policyE2EE", verdict::internal},
        {"_init", verdict::linker},
        // A sanitizer build's indicators of exported globals, public or not.
        {"__odr_asan._ZN7dxscene4_keyE", verdict::public_api},
        {"__odr_asan._ZN4host6detail5stateE", verdict::internal},
        // The host's internals, the static libraries linked into it, C libraries' functions.
        {"_ZN4host6detail4liveEv", verdict::internal},
        {"_ZNK4host6detail10live_video5frameEv", verdict::internal},
        {"_ZNSt6vectorIN4host6detail4fontESaIS2_EE5clearEv", verdict::internal},
        {"_ZN3gfx2gl8GLDevice7PresentEv", verdict::internal},
        {"_ZN5media10VideoInput4OpenERKNS_17VideoInputOptionsE", verdict::internal},
        {"_ZN9framework4Font4DrawEv", verdict::internal},
        {"_ZN12_GLOBAL__N_14workEv", verdict::internal},
        {"PL_initialise", verdict::internal},
        {"av_frame_alloc", verdict::internal},
        {"stbi_load", verdict::internal},
        {"_Znot_a_name", verdict::internal},
    };
    for (const auto& c : cases) {
        // The trace shows each symbol's demangled form, so a failure reads plainly.
        SCOPED_TRACE(std::string(c.symbol) + " = " + export_check::demangle(c.symbol));
        EXPECT_EQ(export_check::classify(c.symbol, public_names), c.expected);
    }
}

// ---------------------------------------------------------------------------------------
// The library as built.

struct command_result {
    // -1 when the command could not be started or did not exit normally.
    int status = -1;
    std::string output;  // standard output and error
};

// Each inner quote becomes '\'' (close, escaped quote, reopen), so any text is passed to the shell
// as one literal argument.
std::string quoted(const std::string& text) {
    std::string result = "'";
    for (char c : text) result += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return result + "'";
}

// A command's pipe, closed once whatever happens.
class command_pipe {
public:
    // 2>&1 merges standard error into the pipe, so messages from nm or ldd land in output.
    explicit command_pipe(const std::string& command) : file_(popen((command + " 2>&1").c_str(), "r")) {}
    // pclose runs only if close() has not already taken the file, so it is closed once.
    ~command_pipe() {
        if (file_) pclose(file_);
    }
    command_pipe(const command_pipe&) = delete;
    command_pipe& operator=(const command_pipe&) = delete;

    // The stream is null when popen failed.
    FILE* get() const { return file_; }
    // The command's wait status.
    int close() { return pclose(std::exchange(file_, nullptr)); }

private:
    FILE* file_;
};

// Reads until fread returns 0 and then takes the exit status; a failed popen leaves status -1 and
// empty output.
command_result run(const std::string& command) {
    command_result result;
    command_pipe pipe(command);
    if (!pipe.get()) return result;
    std::array<char, 4096> chunk{};
    while (const size_t n = std::fread(chunk.data(), 1, chunk.size(), pipe.get())) result.output.append(chunk.data(), n);
    const int status = pipe.close();
    // A command ended by a signal reports -1, not an exit code.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// The defined symbols in the library's dynamic symbol table, as it spells them.
std::vector<std::string> exported_symbols(const std::string& library) {
    // -D reads the dynamic symbol table, --defined-only leaves out what the library imports, and
    // the POSIX format puts each symbol's name first, followed by a space.
    const auto nm = run(quoted(PLINK_NM) + " -D --defined-only --format=posix " + quoted(library));
    EXPECT_EQ(nm.status, 0) << nm.output;
    std::vector<std::string> symbols;
    std::istringstream lines(nm.output);
    for (std::string line; std::getline(lines, line);) {
        std::string name = line.substr(0, line.find(' '));
        // Cuts at the first '@', dropping any version suffix.
        name = name.substr(0, name.find('@'));  // a version, if the symbol has one
        // Blank lines give no symbol.
        if (!name.empty()) symbols.push_back(name);
    }
    return symbols;
}

TEST(HostLibrary, ExportsOnlyWhatThePublicHeadersMark) {
    // Some names must be among the marked ones, so a header parse that loses a marker fails by
    // name, not as a heap of internal symbols.
    const auto public_names = export_check::marked_names_in(TAVO_HOST_HEADERS);
    for (const char* name : {"dvscene", "dxscene", "dvquery", "event", "simulation", "host::presenter", "host::map_path",
                             "clear_table"})
        EXPECT_TRUE(public_names.contains(name)) << name << " is not marked TAVO_HOST_API";

    const auto symbols = exported_symbols(TAVO_HOST_LIBRARY);
    // An empty list would let the check below pass, for example if nm failed.
    ASSERT_FALSE(symbols.empty());
    std::vector<std::string> internal;
    // Each internal symbol is listed with its readable form, so the failure shows exactly what got
    // out.
    for (const auto& symbol : symbols)
        if (export_check::classify(symbol, public_names) == verdict::internal)
            internal.push_back(symbol + "  " + export_check::demangle(symbol));
    EXPECT_THAT(internal, ::testing::IsEmpty()) << "libtavo-host.so exports what is not its public API";

    // What plug-ins call is there: the registry, a scene's construction and type, queries.
    const std::set<std::string> exported(symbols.begin(), symbols.end());
    // The symbols are looked up by their exact mangled names; a failure adds the demangled form.
    for (const char* needed : {"_ZN7dvscene7declareEPKcP7dxscenei", "_ZN7dxsceneC2Ev", "_ZTI7dxscene", "_ZTV7dxscene",
                               "_ZN7dvqueryC1EPKc", "_ZN4host9presenter5frameEv"})
        EXPECT_TRUE(exported.contains(needed)) << needed << " (" << export_check::demangle(needed) << ") is not exported";
}

// ldd -r also processes data and function relocations, so it reports every symbol a binary needs
// that none of its libraries defines, and any library it cannot find.
TEST(HostLibrary, ThePlayerAndThePluginsFindEverySymbolTheyNeed) {
    struct linked {
        const char* what;
        const char* path;
        // Whether libtavo-host.so must be among the libraries ldd lists for the binary.
        bool uses_host;
    };
    const linked binaries[] = {
        {"the player", TAVO_PLAYER, true},
        {"the text plug-in", TAVO_TEXT_PLUGIN, true},
        {"the menu plug-in", TAVO_MENU_PLUGIN, true},
        {"the player tests' plug-in", TAVO_TEST_PLUGIN, true},
        {"the query tests' plug-in", TAVO_QUERY_PLUGIN, false},
    };
    for (const auto& binary : binaries) {
        SCOPED_TRACE(std::string(binary.what) + ": " + binary.path);
        // The status must be 0, and ldd's merged output must mention no undefined symbol and no
        // missing library.
        const auto ldd = run(quoted(PLINK_LDD) + " -r " + quoted(binary.path));
        EXPECT_EQ(ldd.status, 0) << ldd.output;
        EXPECT_THAT(ldd.output, ::testing::Not(::testing::HasSubstr("undefined symbol")));
        EXPECT_THAT(ldd.output, ::testing::Not(::testing::HasSubstr("not found")));
        if (binary.uses_host) {
            EXPECT_THAT(ldd.output, ::testing::HasSubstr("libtavo-host.so"));
        }
    }
}

}  // namespace
