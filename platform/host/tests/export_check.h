// Sorting a shared library's exported symbols into its public API and everything else.
//
// The public API is what the headers mark TAVO_HOST_API: those classes (with their members,
// type information and virtual tables) and free functions, and the standard library's
// templates instantiated for them. Anything else a library exports (its internals, the
// static libraries linked into it, C functions of the libraries it uses) is internal.
#pragma once

#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace export_check {

// Qualified names ("dxscene", "host::presenter", "host::map_path", "clear_table") of the
// classes, structs and free functions that a header's text marks TAVO_HOST_API.
std::set<std::string> marked_names(std::string_view header);
// The same for every *.h under `directory` and its subfolders.
std::set<std::string> marked_names_in(const std::filesystem::path& directory);

// The scope a demangled symbol belongs to, name by name, without template arguments and
// ABI tags: "typeinfo for dxscene" gives {"dxscene"},
// "host::map_path[abi:cxx11](std::basic_string_view<char>)" gives {"host", "map_path"},
// "void std::vector<int>::f<int>(int)" gives {"std", "vector", "f"}.
std::vector<std::string> scope_of(std::string_view demangled);

enum class verdict {
    public_api,    // a marked name or a member of one
    std_instance,  // a standard-library template instantiated for public or built-in types
    linker,        // defined by the linker itself (_init, _edata, ...)
    internal,      // anything else
};

// What an exported symbol, as the dynamic symbol table spells it, is.
verdict classify(const std::string& mangled, const std::set<std::string>& public_names);

// The readable form of a C++ symbol; other names come back as they are.
std::string demangle(const std::string& mangled);

}  // namespace export_check
