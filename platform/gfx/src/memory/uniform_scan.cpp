/*
 * Finds uniform declarations in shader source by tokenising it and pattern-matching on the tokens.
 * Tokens drops blanks and both comment styles, keeping runs of letters, digits and underscores as
 * single tokens and every other character as its own token. ScanUniforms walks those tokens from
 * each "uniform", skips precision and const-like qualifiers, takes the next identifier as the
 * type, then reads one or more names with optional array sizes, keeping the first declaration of
 * each name. DefinesFunction reuses the same tokens. The type helpers classify a type purely by
 * its spelling.
 */
#include "uniform_scan.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <utility>

namespace gfx::memory {
namespace {

bool IsIdentStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
// Digits count as identifier characters, so a number such as "16" becomes one token, and so does
// "2abc".
bool IsIdentChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Identifiers, numbers and single punctuation characters, without comments or blanks.
std::vector<std::string_view> Tokens(std::string_view s) {
    std::vector<std::string_view> tokens;
    size_t i = 0;
    while (i < s.size()) {
        const char c = s[i];
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
        } else if (s.compare(i, 2, "//") == 0) {
            // The newline itself is then skipped as blank; a line comment with no newline after it
            // ends the scan.
            i = s.find('\n', i);
            if (i == std::string_view::npos) break;
        } else if (s.compare(i, 2, "/*") == 0) {
            i = s.find("*/", i + 2);
            if (i == std::string_view::npos) break;
            i += 2;
        } else if (IsIdentChar(c)) {
            size_t j = i + 1;
            while (j < s.size() && IsIdentChar(s[j])) ++j;
            tokens.push_back(s.substr(i, j - i));
            i = j;
        } else {
            // Each remaining character, including each byte of a multi-byte character, becomes its
            // own token, so "/=" yields "/" and "=".
            tokens.push_back(s.substr(i, 1));
            ++i;
        }
    }
    return tokens;
}

// A leading digit disqualifies the token, so numbers are never taken as types or names.
bool IsIdentifier(std::string_view t) { return !t.empty() && IsIdentStart(t.front()); }

bool IsQualifier(std::string_view t) {
    static constexpr std::array<std::string_view, 5> kQualifiers{"lowp", "mediump", "highp", "const", "precise"};
    return std::find(kQualifiers.begin(), kQualifiers.end(), t) != kQualifiers.end();
}

// What may follow a declared name: more names, an array size, an initialiser, a Cg semantic,
// the end of a declaration or of a parameter list.
bool EndsName(std::string_view t) { return t == ";" || t == "," || t == "[" || t == "=" || t == ":" || t == ")"; }

}  // namespace

std::vector<UniformDecl> ScanUniforms(std::string_view source) {
    const auto tokens = Tokens(source);
    std::vector<UniformDecl> found;
    // Past the end this yields an empty view, so lookahead such as at(j + 1) never reads out of
    // bounds, and an empty view fails both IsIdentifier and EndsName.
    auto at = [&](size_t i) { return i < tokens.size() ? tokens[i] : std::string_view(); };
    for (size_t i = 0; i < tokens.size(); ++i) {
        if (tokens[i] != "uniform") continue;
        size_t j = i + 1;
        while (IsQualifier(at(j))) ++j;
        const std::string_view type = at(j++);
        // "uniform ;" or a uniform followed by only qualifiers is skipped.
        if (!IsIdentifier(type)) continue;
        // `type a, b[4], c;` declares three; in a Cg parameter list the comma starts the next
        // parameter, whose type is followed by a name rather than by EndsName.
        while (IsIdentifier(at(j)) && EndsName(at(j + 1))) {
            UniformDecl decl{std::string(at(j)), std::string(type), 1};
            j += 1;
            // An array size is kept only if the whole token parses as a positive number, so "[N]"
            // with a macro name leaves arraySize at 1. The scan then moves just past "]"; "uniform
            // vec4 c[4], d;" gives c with size 4, then d with size 1.
            if (at(j) == "[") {
                const std::string_view size = at(j + 1);
                UINT count = 0;
                const auto [end, ec] = std::from_chars(size.data(), size.data() + size.size(), count);
                if (ec == std::errc() && end == size.data() + size.size() && count > 0) decl.arraySize = count;
                while (j < tokens.size() && at(j) != "]") ++j;
                ++j;
            }
            // On a duplicate name the first declaration, with its type and size, is kept.
            const bool known = std::any_of(found.begin(), found.end(), [&](const UniformDecl& d) { return d.name == decl.name; });
            if (!known) found.push_back(std::move(decl));
            // Anything but a comma ends the list, so for "uniform float4 a : C0" the semantic ends
            // the list after a.
            if (at(j) != ",") break;
            ++j;
        }
    }
    return found;
}

bool DefinesFunction(std::string_view source, std::string_view name) {
    const auto tokens = Tokens(source);
    // Any occurrence of the name followed by "(" matches, so a call counts as well as a
    // definition.
    for (size_t i = 0; i + 1 < tokens.size(); ++i)
        if (tokens[i] == name && tokens[i + 1] == "(") return true;
    return false;
}

// A prefix test, so "sampler2D", "samplerCube" and plain "sampler" all count, and shorter strings
// simply compare unequal.
bool IsSamplerType(std::string_view type) { return type.substr(0, 7) == "sampler"; }

bool IsCubeSamplerType(std::string_view type) { return type == "samplerCube" || type == "samplerCUBE"; }

std::optional<UINT> FloatsPerElement(std::string_view type) {
    static constexpr std::array<std::pair<std::string_view, UINT>, 16> kSizes{{
        {"float", 1}, {"half", 1},    {"vec2", 2},     {"float2", 2},   {"half2", 2},    {"vec3", 3},
        {"float3", 3}, {"half3", 3},  {"vec4", 4},     {"float4", 4},   {"half4", 4},    {"mat2", 4},
        {"mat3", 9},  {"float3x3", 9}, {"mat4", 16},   {"float4x4", 16},
    }};
    // Exact-spelling lookup; types missing from the table, such as "int" or "mat3x3", give no
    // value.
    for (const auto& [name, size] : kSizes)
        if (name == type) return size;
    return std::nullopt;
}

}  // namespace gfx::memory
