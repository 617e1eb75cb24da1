/*
 * Parses an effect text file into an EffectFile: typed parameters with initial values, and
 * techniques made of passes that hold render, stage and sampler states, texture bindings and
 * program sources. Reader is a recursive-descent parser over Lexer tokens. Each rule consumes its
 * own tokens and throws a SyntaxError carrying a line and message at the first problem.
 * ParseEffect turns that into "path:line: message" with E_FAIL and hands out the EffectFile only
 * on success. Texture references are resolved against parameters already read, and program files
 * are resolved against the effect file's folder and checked while parsing.
 */
#include "effect_file.h"

#include <charconv>
#include <limits>
#include <sstream>
#include <system_error>

#include "effect_lexer.h"
#include "files/read_file.h"

namespace gfx::effect {

// How many floats a value of the type holds; textures hold none.
UINT FloatCount(ParamType type) {
    switch (type) {
    case ParamType::Float: return 1;
    case ParamType::Float2: return 2;
    case ParamType::Float3: return 3;
    case ParamType::Float4: return 4;
    case ParamType::Matrix: return 16;
    case ParamType::Texture: return 0;
    }
    // Reached only for a value outside the enumerators.
    return 0;
}

const char* TypeName(ParamType type) {
    switch (type) {
    case ParamType::Float: return "float";
    case ParamType::Float2: return "float2";
    case ParamType::Float3: return "float3";
    case ParamType::Float4: return "float4";
    case ParamType::Matrix: return "float4x4";
    case ParamType::Texture: return "texture";
    }
    return "?";
}

// A linear search with exact string comparison that returns the first match, or -1.
int EffectFile::FindParam(std::string_view name) const {
    for (size_t i = 0; i < params.size(); ++i)
        if (params[i].name == name) return static_cast<int>(i);
    return -1;
}

namespace {

// Text from the file, quoted and escaped: a damaged file's bytes never reach a terminal raw.
std::string Quoted(std::string_view s) { return "\"" + files::escaped(s) + "\""; }

std::string Describe(const Token& t) {
    switch (t.kind) {
    case TokenKind::End: return "the end of the file";
    case TokenKind::String: return "the string " + Quoted(t.text);
    default: return Quoted(t.text);
    }
}

// Type keywords are matched with SameName, unlike parameter names, which FindParam compares
// exactly.
bool ParamTypeNamed(std::string_view name, ParamType* type) {
    constexpr std::pair<const char*, ParamType> types[] = {
        {"float", ParamType::Float},   {"float2", ParamType::Float2},   {"float3", ParamType::Float3},
        {"float4", ParamType::Float4}, {"float4x4", ParamType::Matrix}, {"texture", ParamType::Texture},
    };
    for (const auto& [n, t] : types)
        if (SameName(name, n)) {
            *type = t;
            return true;
        }
    return false;
}

// A whole number, decimal or hexadecimal ("0x..."), that fits in 32 bits.
bool WholeNumber(std::string_view text, DWORD* value) {
    // The hex prefix counts only when a digit position follows it, so "0x" alone is parsed as
    // decimal and fails at the "x".
    int base = 10;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        text.remove_prefix(2);
        base = 16;
    }
    // Signs are refused, including after a hex prefix, as in "0x-5".
    if (text.empty() || text[0] == '+' || text[0] == '-') return false;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), *value, base);
    // The whole text must be consumed, and a value beyond 32 bits fails with an out-of-range
    // error, so "0x100000000" is rejected.
    return ec == std::errc() && end == text.data() + text.size();
}

bool FloatNumber(std::string_view text, float* value) {
    // The sign is stripped and applied at the end, so "-0x10" gives -16.0.
    const bool negative = !text.empty() && text[0] == '-';
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) text.remove_prefix(1);
    DWORD whole = 0;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        if (!WholeNumber(text, &whole)) return false;
        *value = static_cast<float>(whole);
    } else {
        // A second sign, as in "--1", is refused.
        if (text.empty() || text[0] == '+' || text[0] == '-') return false;
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), *value);
        if (ec != std::errc() || end != text.data() + text.size()) return false;
    }
    if (negative) *value = -*value;
    return true;
}

class Reader {
public:
    Reader(const std::string& path, std::string_view text, EffectFile* out)
        : lex_(text), out_(*out), folder_(std::filesystem::path(path).parent_path()) {
        out_.path = path;
    }

    void File() {
        while (lex_.Peek().kind != TokenKind::End) {
            const Token& t = lex_.Peek();
            ParamType type;
            if (t.Is(TokenKind::Name, "technique")) {
                Technique();
            } else if (t.kind == TokenKind::Name && ParamTypeNamed(t.text, &type)) {
                Parameter(type);
            } else {
                throw SyntaxError{t.line, "expected a parameter or a technique, not " + Describe(t)};
            }
        }
        // An effect with parameters but no technique is an error.
        if (out_.techniques.empty()) throw SyntaxError{lex_.LastLine(), "the effect has no techniques"};
    }

private:
    // The token is consumed even when it is the wrong kind, but the throw ends parsing anyway.
    Token Expect(TokenKind kind, const char* what) {
        Token t = lex_.Next();
        if (t.kind != kind) throw SyntaxError{t.line, std::string("expected ") + what + ", not " + Describe(t)};
        return t;
    }
    void ExpectPunct(char c, const std::string& after) {
        Token t = lex_.Next();
        if (!t.IsPunct(c)) throw SyntaxError{t.line, std::string("expected \"") + c + "\" " + after + ", not " + Describe(t)};
    }
    // An optional name before a "{".
    std::string OptionalName() { return lex_.Peek().kind == TokenKind::Name ? lex_.Next().text : std::string(); }

    float Float(const Token& t) {
        float v = 0;
        if (t.kind != TokenKind::Number) throw SyntaxError{t.line, "expected a number, not " + Describe(t)};
        if (!FloatNumber(t.text, &v)) throw SyntaxError{t.line, "bad number " + Quoted(t.text)};
        return v;
    }

    // type name [= value | = {values}] ;
    void Parameter(ParamType type) {
        // Skips the type keyword, which File has already recognised.
        lex_.Next();
        const Token name = Expect(TokenKind::Name, "a parameter name");
        // A second declaration of a name is refused, and the message cites the first one's line.
        if (const int earlier = out_.FindParam(name.text); earlier >= 0)
            throw SyntaxError{name.line, "parameter " + Quoted(name.text) + " is declared twice (first on line " +
                                             std::to_string(out_.params[static_cast<size_t>(earlier)].line) + ")"};
        ParamDecl p{name.text, type, std::vector<float>(FloatCount(type), 0.0f), name.line};
        // Matrices default to identity and every other type to zeros; textures hold no floats.
        if (p.type == ParamType::Matrix) p.initial = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        if (lex_.Peek().IsPunct('=')) {
            const Token eq = lex_.Next();
            if (type == ParamType::Texture) throw SyntaxError{eq.line, "texture parameter " + Quoted(name.text) + " takes no value"};
            std::vector<float> values;
            if (lex_.Peek().IsPunct('{')) {
                lex_.Next();
                for (;;) {
                    // Every element must be a number, so an empty "{}" fails on the "}".
                    values.push_back(Float(lex_.Next()));
                    const Token sep = lex_.Next();
                    if (sep.IsPunct('}')) break;
                    if (!sep.IsPunct(',')) throw SyntaxError{sep.line, "expected \",\" or \"}\" in the value of " + Quoted(name.text) + ", not " + Describe(sep)};
                }
            } else {
                values.push_back(Float(lex_.Next()));
            }
            // The count must match the type exactly. For example, float3 = {1, 2} fails with
            // "takes 3 values, not 2", and a matrix needs all 16 values in braces.
            if (values.size() != p.initial.size())
                throw SyntaxError{eq.line, Quoted(name.text) + " (" + TypeName(type) + ") takes " + std::to_string(p.initial.size()) +
                                               " values, not " + std::to_string(values.size())};
            p.initial = std::move(values);
        }
        ExpectPunct(';', "after parameter " + Quoted(name.text));
        out_.params.push_back(std::move(p));
    }

    void Technique() {
        const Token keyword = lex_.Next();
        // The technique name is optional and stays empty when it is left out.
        TechniqueDecl t{OptionalName(), keyword.line, {}};
        ExpectPunct('{', "to open technique " + Quoted(t.name));
        for (;;) {
            const Token& next = lex_.Peek();
            if (next.kind == TokenKind::End) throw SyntaxError{t.line, "technique " + Quoted(t.name) + " is not closed"};
            if (next.IsPunct('}')) break;
            if (!next.Is(TokenKind::Name, "pass"))
                throw SyntaxError{next.line, "expected a pass or \"}\" in technique " + Quoted(t.name) + ", not " + Describe(next)};
            t.passes.push_back(Pass());
        }
        // Consumes the closing "}" that stopped the loop.
        lex_.Next();
        if (t.passes.empty()) throw SyntaxError{t.line, "technique " + Quoted(t.name) + " has no passes"};
        out_.techniques.push_back(std::move(t));
    }

    // A pass with no settings at all is accepted.
    PassDecl Pass() {
        const Token keyword = lex_.Next();
        PassDecl p;
        p.line = keyword.line;
        p.name = OptionalName();
        ExpectPunct('{', "to open pass " + Quoted(p.name));
        for (;;) {
            const Token& next = lex_.Peek();
            if (next.kind == TokenKind::End) throw SyntaxError{p.line, "pass " + Quoted(p.name) + " is not closed"};
            if (next.IsPunct('}')) break;
            Setting(p);
        }
        lex_.Next();
        return p;
    }

    // name = value ;   name[index] = value ;   name[index].state = value ;
    void Setting(PassDecl& p) {
        const Token name = Expect(TokenKind::Name, "a state name");
        if (lex_.Peek().IsPunct('[')) {
            lex_.Next();
            const Token index = lex_.Next();
            // A numeric index names a stage or sampler. A name index is allowed only for Sampler
            // and names a program sampler, which must also be a declared texture parameter.
            if (index.kind != TokenKind::Number && index.kind != TokenKind::Name)
                throw SyntaxError{index.line, "expected an index, not " + Describe(index)};
            ExpectPunct(']', "after the index");
            // Texture[...] has its own syntax, with no ".state" part.
            if (SameName(name.text, "Texture")) return TextureSetting(p, index);
            StateKind kind;
            if (SameName(name.text, "Sampler")) {
                kind = StateKind::Sampler;
            } else if (SameName(name.text, "Stage")) {
                kind = StateKind::Stage;
            } else {
                throw SyntaxError{name.line, "unknown state " + Quoted(name.text + "[" + index.text + "]")};
            }
            ExpectPunct('.', "after " + Quoted(name.text + "[" + index.text + "]"));
            const Token stateName = Expect(TokenKind::Name, "a state name");
            const StateInfo* state = FindState(kind, stateName.text);
            if (!state) throw SyntaxError{stateName.line, std::string("unknown ") + KindName(kind) + " " + Quoted(stateName.text)};
            ExpectPunct('=', "after " + Quoted(stateName.text));
            const DWORD value = Value(*state, stateName.text);
            ExpectPunct(';', "after the value of " + Quoted(stateName.text));
            if (index.kind == TokenKind::Name) {
                if (kind != StateKind::Sampler) throw SyntaxError{index.line, "a stage is given by number, not " + Describe(index)};
                TextureParam(index);
                p.programSamplers.push_back({index.text, state, value, stateName.line});
            } else {
                // A numeric index must be a valid 32-bit whole number.
                p.states.push_back({kind, Whole(index, "an index"), state, value, stateName.line});
            }
            return;
        }
        // The program keywords are checked before the render state table, so they are never read
        // as render states.
        if (SameName(name.text, "VertexProgram")) return Program(p.vertex, name);
        if (SameName(name.text, "FragmentProgram")) return Program(p.fragment, name);
        const StateInfo* state = FindState(StateKind::Render, name.text);
        if (!state) throw SyntaxError{name.line, "unknown render state " + Quoted(name.text)};
        ExpectPunct('=', "after " + Quoted(name.text));
        const DWORD value = Value(*state, name.text);
        ExpectPunct(';', "after the value of " + Quoted(name.text));
        p.states.push_back({StateKind::Render, 0, state, value, name.line});
    }

    DWORD Whole(const Token& t, const std::string& what) {
        DWORD v = 0;
        if (!WholeNumber(t.text, &v)) throw SyntaxError{t.line, "bad number " + Quoted(t.text) + " for " + what + " (a whole number)"};
        return v;
    }

    // A state's value: a name of its family, or a number (floats for float states).
    DWORD Value(const StateInfo& state, const std::string& stateName) {
        const Token v = lex_.Next();
        if (v.kind == TokenKind::Number) {
            if (state.family == ValueFamily::Float) return FloatBits(Float(v));
            return Whole(v, Quoted(stateName));
        }
        if (v.kind == TokenKind::Name) {
            // A name must belong to the state's value family.
            if (const auto named = FindValue(state.family, v.text)) return *named;
            throw SyntaxError{v.line, "unknown value " + Quoted(v.text) + " for " + Quoted(stateName)};
        }
        throw SyntaxError{v.line, "expected a value for " + Quoted(stateName) + ", not " + Describe(v)};
    }

    int TextureParam(const Token& t) {
        const int param = out_.FindParam(t.text);
        if (param < 0 || out_.params[static_cast<size_t>(param)].type != ParamType::Texture)
            throw SyntaxError{t.line, "no texture parameter " + Quoted(t.text)};
        return param;
    }

    // Texture[stage] = parameter | NULL ;
    void TextureSetting(PassDecl& p, const Token& index) {
        const DWORD stage = Whole(index, "a stage");
        ExpectPunct('=', "after \"Texture[" + index.text + "]\"");
        const Token v = Expect(TokenKind::Name, "a texture parameter or NULL");
        // NULL is stored as -1, which ApplyPass turns into clearing the stage.
        const int param = SameName(v.text, "NULL") ? -1 : TextureParam(v);
        ExpectPunct(';', "after the texture");
        p.textures.push_back({stage, param, index.line});
    }

    // VertexProgram = "file" [entry] | glsl { text } | NULL ;
    void Program(ProgramSource& source, const Token& name) {
        ExpectPunct('=', "after " + Quoted(name.text));
        const Token v = lex_.Next();
        // Reset first, so a later setting for the same program fully replaces an earlier one; NULL
        // leaves `given` false.
        source = ProgramSource{};
        source.line = name.line;
        if (v.kind == TokenKind::String) {
            source.given = true;
            // Relative to the effect file's folder; an absolute quoted path replaces the folder,
            // as std::filesystem's "/" operator does.
            source.file = folder_ / v.text;
            if (lex_.Peek().kind == TokenKind::Name) source.entry = lex_.Next().text;
            std::error_code ec;
            // The error_code overload reports failure through the result instead of throwing, and
            // any failure counts as not found.
            if (!std::filesystem::is_regular_file(source.file, ec))
                throw SyntaxError{v.line, "program file " + Quoted(v.text) + " not found (looked for " + source.file.string() + ")"};
        } else if (v.Is(TokenKind::Name, "glsl")) {
            source.given = true;
            // The text inside the braces is taken whole, with its first line recorded for later
            // messages.
            source.text = lex_.Block(&source.firstLine);
        } else if (!v.Is(TokenKind::Name, "NULL")) {
            throw SyntaxError{v.line, "expected a program file name in quotes, glsl { ... } or NULL for " + Quoted(name.text) + ", not " +
                                          Describe(v)};
        }
        ExpectPunct(';', "after the program");
    }

    Lexer lex_;
    EffectFile& out_;
    std::filesystem::path folder_;
};

}  // namespace

HRESULT ParseEffect(const std::string& path, std::string_view text, EffectFile* out, std::string* error) {
    // Parsing fills a local file, so `out` is left unchanged when an error is thrown.
    EffectFile file;
    try {
        Reader(path, text, &file).File();
    } catch (const SyntaxError& e) {
        if (error) *error = path + ":" + std::to_string(e.line) + ": " + e.what;
        return E_FAIL;
    }
    *out = std::move(file);
    return S_OK;
}

HRESULT ReadEffectFile(const std::string& path, EffectFile* out, std::string* error) {
    // The read is capped at kMaxEffectFileBytes.
    const files::read_result file = files::read_data_file(path, kMaxEffectFileBytes, "effect file");
    if (!file.ok()) {
        if (error) *error = path + ": cannot read the effect file: " + file.why;
        // A missing file is reported separately from other read failures.
        return file.missing ? E_FILE_NOT_FOUND : E_FAIL;
    }
    return ParseEffect(path, file.bytes, out, error);
}

}  // namespace gfx::effect
