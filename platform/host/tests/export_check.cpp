/*
 * Reads TAVO_HOST_API markers from header text and classifies a library's exported symbols against
 * the names found. marked_names first blanks comments, literals and preprocessor lines. It then
 * walks the code from statement to statement, keeping a stack of the enclosing namespace and class
 * names to qualify each marked declaration. classify demangles a symbol, strips words such as
 * "vtable for", reduces it to a scope path with scope_of, and matches that path against the public
 * names. Standard-library instances count as public only when each name they are written with is
 * standard, built-in or public.
 */
#include "export_check.h"

#include <cxxabi.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <regex>
#include <sstream>

namespace export_check {
namespace {

// The regexes in marked_name and block_name spell the same word.
constexpr std::string_view marker = "TAVO_HOST_API";

bool identifier_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// The header's code with comments, string and character literals and preprocessor lines
// blanked out (newlines kept), so braces and markers in them do not count.
std::string code_only(std::string_view text) {
    std::string code(text);
    size_t i = 0;
    bool line_start = true;
    // Spaces replace the text but newlines stay, so offsets and line breaks match the header.
    auto blank = [&](size_t from, size_t to) {
        for (size_t k = from; k < to && k < code.size(); ++k)
            if (code[k] != '\n') code[k] = ' ';
    };
    while (i < code.size()) {
        const char c = code[i];
        // A '#' with only whitespace before it on the line starts a directive, which runs to the
        // first newline without a backslash before it, so continued macro lines are blanked too.
        if (line_start && c == '#') {
            size_t end = i;
            while (end < code.size() && !(code[end] == '\n' && code[end - 1] != '\\')) ++end;
            blank(i, end);
            i = end;
            continue;
        }
        if (c == '\n') {
            line_start = true;
            ++i;
            continue;
        }
        // Leading whitespace keeps line_start, so indented directives are still caught.
        if (!std::isspace(static_cast<unsigned char>(c))) line_start = false;
        if (code.compare(i, 2, "//") == 0) {
            const size_t end = std::min(code.find('\n', i), code.size());
            blank(i, end);
            i = end;
        } else if (code.compare(i, 2, "/*") == 0) {
            // A block comment with no close blanks to the end of the text.
            const size_t close = code.find("*/", i + 2);
            const size_t end = close == std::string::npos ? code.size() : close + 2;
            blank(i, end);
            i = end;
        } else if (c == '"' || c == '\'') {
            size_t end = i + 1;
            while (end < code.size() && code[end] != c) end += code[end] == '\\' ? 2 : 1;
            blank(i, end + 1);
            i = end + 1;
        } else {
            ++i;
        }
    }
    return code;
}

// An operator's name as the demangler writes it, from what follows the word "operator":
// "operator==", "operator()", "operator new", "operator char const*".
std::string operator_name(std::string_view rest) {
    std::string symbol(rest);
    std::erase_if(symbol, [](char c) { return std::isspace(static_cast<unsigned char>(c)); });
    // Symbol operators lose all spaces, so "operator ==" becomes "operator==". A name starting
    // with a letter keeps one space and its inner spaces: " char const* " gives "operator char
    // const*".
    if (symbol.empty() || !identifier_char(symbol.front())) return "operator" + symbol;
    while (!rest.empty() && std::isspace(static_cast<unsigned char>(rest.front()))) rest.remove_prefix(1);
    while (!rest.empty() && std::isspace(static_cast<unsigned char>(rest.back()))) rest.remove_suffix(1);
    return "operator " + std::string(rest);
}

// Matches only with no identifier character on either side, so "TAVO_HOST_API_X" is not the
// marker.
bool has_word(std::string_view text, std::string_view word) {
    for (size_t at = text.find(word); at != std::string_view::npos; at = text.find(word, at + 1)) {
        const bool starts = at == 0 || !identifier_char(text[at - 1]);
        const bool ends = at + word.size() == text.size() || !identifier_char(text[at + word.size()]);
        if (starts && ends) return true;
    }
    return false;
}

// The name a marked declaration (the text of one statement or block head) declares.
std::optional<std::string> marked_name(const std::string& head) {
    if (!has_word(head, marker)) return std::nullopt;
    // A class head gives the word after the marker: "class TAVO_HOST_API scene : public base"
    // yields "scene".
    static const std::regex marked_class(R"(\b(?:class|struct|union)\s+TAVO_HOST_API\s+([A-Za-z_]\w*))");
    std::smatch match;
    if (std::regex_search(head, match, marked_class)) return match[1].str();
    // Otherwise the name is the last word between the marker and '(': in "TAVO_HOST_API
    // std::optional<std::string> map_path(...)" it is "map_path".
    const size_t after = head.find(marker) + marker.size();
    size_t end = head.find('(', after);
    if (end == std::string::npos) {
        // A variable: its name is the last word before any array size or initializer.
        end = std::min({head.find('[', after), head.find('=', after), head.size()});
    }
    std::string_view before(head.data() + after, end - after);
    while (!before.empty() && std::isspace(static_cast<unsigned char>(before.back()))) before.remove_suffix(1);
    // "operator" must stand as a whole word; the rest, such as "==", is normalized by
    // operator_name.
    const size_t op = before.rfind("operator");
    if (op != std::string_view::npos && (op == 0 || !identifier_char(before[op - 1])) &&
        (op + 8 == before.size() || !identifier_char(before[op + 8])))
        return operator_name(before.substr(op + 8));
    size_t start = before.size();
    while (start > 0 && identifier_char(before[start - 1])) --start;
    // No identifier right before the end gives no name.
    if (start == before.size()) return std::nullopt;
    return std::string(before.substr(start));
}

// What a block opened after `head` is called in qualified names: a namespace's or a class's
// name, or nothing (function bodies, initializers, anonymous namespaces).
std::string block_name(const std::string& head) {
    // The namespace name must end the head; "namespace host::loaders" yields "host::loaders" as
    // one element, and qualified later joins it.
    static const std::regex named_namespace(R"(\bnamespace\s+([A-Za-z_][\w:]*)\s*$)");
    static const std::regex class_head(R"(\b(?:class|struct|union)\s+(?:TAVO_HOST_API\s+)?([A-Za-z_]\w*))");
    std::smatch match;
    if (std::regex_search(head, match, named_namespace)) return match[1].str();
    // A '(' marks a function head, so its body adds no scope.
    if (head.find('(') != std::string::npos) return {};
    std::string name;
    // The last class keyword wins, so "template <class T> class TAVO_HOST_API cache" gives
    // "cache", not "T".
    for (auto it = std::sregex_iterator(head.begin(), head.end(), class_head); it != std::sregex_iterator(); ++it)
        name = (*it)[1].str();
    return name;
}

// Empty entries from function bodies and anonymous namespaces are skipped: {"host", "", "scene"}
// with "f" gives "host::scene::f".
std::string qualified(const std::vector<std::string>& blocks, const std::string& name) {
    std::string result;
    for (const auto& block : blocks)
        if (!block.empty()) result += block + "::";
    return result + name;
}

// "host::map_path" gives {"host", "map_path"}; a name without "::" gives one part.
std::vector<std::string> split_scope(std::string_view name) {
    std::vector<std::string> parts;
    size_t from = 0;
    for (size_t at = name.find("::"); at != std::string_view::npos; at = name.find("::", from)) {
        parts.emplace_back(name.substr(from, at - from));
        from = at + 2;
    }
    parts.emplace_back(name.substr(from));
    return parts;
}

// True when some public name's parts are a prefix of scope, which covers members: {"host",
// "presenter", "frame"} matches "host::presenter".
bool within_public(const std::vector<std::string>& scope, const std::set<std::string>& public_names) {
    return std::any_of(public_names.begin(), public_names.end(), [&](const std::string& name) {
        const auto parts = split_scope(name);
        return parts.size() <= scope.size() && std::equal(parts.begin(), parts.end(), scope.begin());
    });
}

// Whether every name a standard-library instance is written with is the standard
// library's, a built-in type's or a public one. Members reached through "::" after a
// template argument list (the instance's own functions) are the instance's.
bool names_only_public_types(std::string text, const std::set<std::string>& public_names) {
    static const std::regex abi_tag(R"(\[abi:[^\]]*\])");
    // Drops tags such as [abi:cxx11] so their words are not read as type names.
    text = std::regex_replace(text, abi_tag, "");
    static const std::set<std::string, std::less<>> built_in = {
        "void",   "bool",    "char",     "wchar_t",  "char8_t",   "char16_t", "char32_t", "short",
        "int",    "long",    "signed",   "unsigned", "float",     "double",   "const",    "volatile",
        "true",   "false",   "decltype", "auto",     "__int128",  "operator", "lambda",   "__float128"};
    for (size_t i = 0; i < text.size();) {
        // A name starts at a non-digit identifier character with none before it, so numbers and
        // the middles of words are skipped.
        const bool starts = identifier_char(text[i]) && !std::isdigit(static_cast<unsigned char>(text[i])) &&
                            (i == 0 || !identifier_char(text[i - 1]));
        if (!starts) {
            ++i;
            continue;
        }
        // A '~' is looked through, so "::~vector" still counts as reached through "::".
        const size_t before = i >= 1 && text[i - 1] == '~' ? i - 1 : i;  // a destructor
        // A name after "::" that follows something else, such as a member after a template
        // argument list, belongs to the instance and is not checked.
        const bool member = before >= 2 && text.compare(before - 2, 2, "::") == 0;
        size_t end = i;
        while (end < text.size()) {
            while (end < text.size() && identifier_char(text[end])) ++end;
            // Takes a whole qualified chain such as "host::detail::live_video" as one name.
            if (text.compare(end, 2, "::") == 0 && end + 2 < text.size() && identifier_char(text[end + 2]))
                end += 2;
            else
                break;
        }
        const std::string chain = text.substr(i, end - i);
        i = end;
        if (member) continue;
        const auto parts = split_scope(chain);
        // Only the first part decides for std, __gnu_cxx and built-ins, so any std:: chain passes.
        if (parts[0] == "std" || parts[0] == "__gnu_cxx" || built_in.contains(parts[0])) continue;
        // One name outside the public ones, such as host::detail::live_video, makes the whole
        // instance internal.
        if (!within_public(parts, public_names)) return false;
    }
    return true;
}

}  // namespace

std::set<std::string> marked_names(std::string_view header) {
    const std::string code = code_only(header);
    std::set<std::string> names;
    // Each '}' pops one entry, so the stack tracks the enclosing blocks.
    std::vector<std::string> blocks;  // one per open brace
    size_t statement = 0;             // where the text since the last ';', '{' or '}' starts
    for (size_t i = 0; i < code.size(); ++i) {
        const char c = code[i];
        // The text between two of ';', '{' and '}' is one declaration or block head.
        if (c != ';' && c != '{' && c != '}') continue;
        const std::string head = code.substr(statement, i - statement);
        statement = i + 1;
        if (c == '}') {
            // A stray '}' is ignored instead of popping an empty stack.
            if (!blocks.empty()) blocks.pop_back();
            continue;
        }
        // The name is qualified before the push, so a marked class is qualified by the blocks
        // around it, not by itself.
        if (const auto name = marked_name(head)) names.insert(qualified(blocks, *name));
        // Unnamed blocks push "" too, so each '}' pops the entry its '{' pushed.
        if (c == '{') blocks.push_back(block_name(head));
    }
    return names;
}

std::set<std::string> marked_names_in(const std::filesystem::path& directory) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(directory)) {
        // Only regular .h files are read; the names of all of them go into one set.
        if (!entry.is_regular_file() || entry.path().extension() != ".h") continue;
        std::ifstream file(entry.path());
        std::stringstream text;
        text << file.rdbuf();
        names.merge(marked_names(text.str()));
    }
    return names;
}

// The name a symbol is about, without the words that say which of its parts it is
// ("typeinfo for ", "vtable for ", thunks, ...).
std::string_view subject_of(std::string_view demangled) {
    static constexpr std::array<std::string_view, 12> prefixes = {
        "typeinfo name for ",     "typeinfo for ",         "vtable for ",
        "VTT for ",               "construction vtable for ", "guard variable for ",
        "non-virtual thunk to ",  "virtual thunk to ",     "covariant return thunk to ",
        "TLS init function for ", "TLS wrapper function for ", "transaction clone for "};
    // Repeats until no prefix matches, so stacked prefixes such as a thunk to a typeinfo are all
    // removed in any order.
    for (bool stripped = true; stripped;) {
        stripped = false;
        for (const auto prefix : prefixes) {
            if (demangled.starts_with(prefix)) {
                demangled.remove_prefix(prefix.size());
                stripped = true;
            }
        }
    }
    return demangled;
}

std::vector<std::string> scope_of(std::string_view demangled) {
    demangled = subject_of(demangled);

    std::vector<std::string> parts;
    std::string current;
    size_t i = 0;
    constexpr std::string_view anonymous = "(anonymous namespace)";
    // The spaces and parentheses in "(anonymous namespace)" would end the name early, so it is
    // taken whole as the first part.
    if (demangled.starts_with(anonymous)) {
        current = anonymous;
        i = anonymous.size();
    }
    while (i < demangled.size()) {
        const char c = demangled[i];
        // After "operator" the rest up to the parameters is its name: "operator new(unsigned
        // long)" gives "operator new", and "operator()(int)" stops after the first "()".
        if (current == "operator" && !identifier_char(c)) {
            // "operator new", "operator==", "operator()": the name runs to the parameters.
            const size_t end = demangled.compare(i, 2, "()") == 0 ? i + 2 : demangled.find('(', i);
            current = operator_name(demangled.substr(i, end - i));
            break;
        }
        // A depth count skips the bracketed text as a whole, nested parts included, such as "<int,
        // std::allocator<int> >".
        if (c == '<' || c == '[') {  // template arguments, ABI tags
            const char open = c, close = c == '<' ? '>' : ']';
            int depth = 0;
            for (; i < demangled.size(); ++i) {
                if (demangled[i] == open) ++depth;
                if (demangled[i] == close && --depth == 0) break;
            }
            ++i;
            continue;
        }
        if (demangled.compare(i, 2, "::") == 0) {
            parts.push_back(std::move(current));
            current.clear();
            i += 2;
            continue;
        }
        // A space outside brackets follows a return type, as in "void std::vector<int>::f", so
        // what was read so far is dropped.
        if (c == ' ') {  // what came before was a return type
            parts.clear();
            current.clear();
        } else if (identifier_char(c) || c == '~') {
            current += c;
        } else if (c != '*' && c != '&') {
            break;  // the parameters, or something that ends the name
        }
        ++i;
    }
    if (!current.empty()) parts.push_back(std::move(current));
    return parts;
}

std::string demangle(const std::string& mangled) {
    int status = 0;
    const std::unique_ptr<char, decltype(&std::free)> readable(
        abi::__cxa_demangle(mangled.c_str(), nullptr, nullptr, &status), &std::free);
    return status == 0 && readable ? std::string(readable.get()) : mangled;
}

verdict classify(const std::string& mangled, const std::set<std::string>& public_names) {
    static const std::set<std::string, std::less<>> linker_names = {"_init", "_fini", "_edata", "_end", "__bss_start"};
    // AddressSanitizer exports a one-definition-rule indicator beside each exported global; it
    // is as public as its global.
    static constexpr std::string_view odr_indicator = "__odr_asan.";
    // The indicator's suffix is the global's own mangled name, so it takes that global's verdict.
    if (mangled.starts_with(odr_indicator)) return classify(mangled.substr(odr_indicator.size()), public_names);
    // Names without "_Z" are not mangled C++. Only the listed linker symbols are set apart; C
    // functions are internal.
    if (!mangled.starts_with("_Z")) return linker_names.contains(mangled) ? verdict::linker : verdict::internal;
    const std::string readable = demangle(mangled);
    // A name the demangler cannot read, like "_Znot_a_name", counts as internal.
    if (readable == mangled) return verdict::internal;
    const auto scope = scope_of(readable);
    if (scope.empty()) return verdict::internal;
    // Standard-library symbols are judged by the names they are written with, since their scope is
    // std's.
    if (scope[0] == "std" || scope[0] == "__gnu_cxx")
        return names_only_public_types(std::string(subject_of(readable)), public_names) ? verdict::std_instance
                                                                                         : verdict::internal;
    return within_public(scope, public_names) ? verdict::public_api : verdict::internal;
}

}  // namespace export_check
