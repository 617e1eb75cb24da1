// The words of an effect file: names, numbers, quoted strings, punctuation and raw GLSL
// blocks, each with the line it starts on. Comments (// and /* */) are skipped.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace gfx::effect {

enum class TokenKind { Name, Number, String, Punct, End };

struct Token {
    TokenKind kind = TokenKind::End;
    std::string text;  // a string's contents without the quotes; a punctuation character
    int line = 0;
    bool Is(TokenKind k, std::string_view t) const;  // names compare case-blind
    bool IsPunct(char c) const { return kind == TokenKind::Punct && text.size() == 1 && text[0] == c; }
};

// Thrown by the lexer and the reader: a line and what is wrong there.
struct SyntaxError {
    int line;
    std::string what;
};

class Lexer {
public:
    explicit Lexer(std::string_view text) : text_(text) {}

    // The next token, consumed or not. Throws SyntaxError for a comment or a string that
    // is not closed.
    Token Next();
    const Token& Peek();

    // After a name that introduces a block: the text between the next "{" and the "}" that
    // balances it (braces in comments do not count), and the line the text starts on.
    // Throws SyntaxError when there is no "{" or the block is not closed.
    std::string Block(int* firstLine);

    // The line the text ends on.
    int LastLine() const;

private:
    void SkipBlanks();
    Token Read();

    std::string_view text_;
    size_t pos_ = 0;
    int line_ = 1;
    std::optional<Token> peeked_;
};

// Case-blind equality of names.
bool SameName(std::string_view a, std::string_view b);

}  // namespace gfx::effect
