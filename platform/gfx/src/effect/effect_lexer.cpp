/*
 * Turns effect text into tokens one at a time and records the line each token starts on. Next and
 * Peek share a single lookahead slot that Read fills. Block reads raw text after a name and first
 * takes a peeked "{" out of that slot, so callers may peek before calling it. SkipBlanks counts
 * lines and skips comments for ordinary tokens. Block does its own scan instead, so braces inside
 * comments do not change its depth count.
 */
#include "effect_lexer.h"

#include <cctype>

namespace gfx::effect {

namespace {

bool Alpha(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool Digit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }
bool Alnum(char c) { return Alpha(c) || Digit(c); }

}  // namespace

// Lengths are compared first, so the loop never reads past either view. Letters fold through
// std::toupper on unsigned chars.
bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i]))) return false;
    return true;
}

// Only names compare case-blind. Numbers, strings and punctuation need the exact text, so a String
// token holding "{" never matches Is(Punct, "{").
bool Token::Is(TokenKind k, std::string_view t) const { return kind == k && (k == TokenKind::Name ? SameName(text, t) : text == t); }

void Lexer::SkipBlanks() {
    while (pos_ < text_.size()) {
        const char c = text_[pos_];
        if (c == '\n') {
            ++line_;
            ++pos_;
        } else if (std::isspace(static_cast<unsigned char>(c))) {
            ++pos_;
        } else if (text_.compare(pos_, 2, "//") == 0) {
            while (pos_ < text_.size() && text_[pos_] != '\n') ++pos_;
        } else if (text_.compare(pos_, 2, "/*") == 0) {
            // An unclosed comment is reported at the line it opened on, not at the end of the
            // text.
            const int opened = line_;
            const size_t end = text_.find("*/", pos_ + 2);
            if (end == std::string_view::npos) throw SyntaxError{opened, "comment is not closed"};
            // Newlines inside the comment still advance line_, so later tokens keep their true
            // line.
            for (size_t i = pos_; i < end; ++i) line_ += text_[i] == '\n';
            pos_ = end + 2;
        } else {
            return;
        }
    }
}

Token Lexer::Read() {
    SkipBlanks();
    Token t;
    t.line = line_;
    // At the end of the text the token stays End with empty text, so every later Peek or Next
    // keeps returning End.
    if (pos_ >= text_.size()) return t;
    const char c = text_[pos_];
    const char next = pos_ + 1 < text_.size() ? text_[pos_ + 1] : '\0';
    const size_t start = pos_;
    if (Alpha(c)) {
        while (pos_ < text_.size() && Alnum(text_[pos_])) ++pos_;
        t.kind = TokenKind::Name;
    } else if (Digit(c) || (c == '.' && Digit(next)) || ((c == '-' || c == '+') && (Digit(next) || next == '.'))) {
        // Everything that could belong to a number, so "1.2.3" or "4x" is read whole and
        // refused whole by whoever converts it.
        ++pos_;
        // Hex is noted so that in "0x1e+5" the 'e' counts as a digit and the '+' ends the number,
        // giving "0x1e" and then "+5".
        const bool hex = text_.compare(start, 2, "0x") == 0 || text_.compare(start, 2, "0X") == 0;
        while (pos_ < text_.size()) {
            const char d = text_[pos_];
            const char before = text_[pos_ - 1];
            // In a decimal such as "1e-3", the '-' is kept because it follows an 'e', so the whole
            // number is one token.
            const bool exponentSign = (d == '+' || d == '-') && !hex && (before == 'e' || before == 'E');
            if (!Alnum(d) && d != '.' && !exponentSign) break;
            ++pos_;
        }
        t.kind = TokenKind::Number;
    } else if (c == '"') {
        const size_t end = text_.find_first_of("\"\n", pos_ + 1);
        // A newline before the closing quote counts as unclosed, so strings cannot span lines. No
        // escapes are recognised.
        if (end == std::string_view::npos || text_[end] != '"') throw SyntaxError{line_, "string is not closed"};
        t.kind = TokenKind::String;
        // This returns early because the token text is the contents without quotes, not the raw
        // slice built at the end.
        t.text = std::string(text_.substr(pos_ + 1, end - pos_ - 1));
        pos_ = end + 1;
        return t;
    } else {
        // Any other character, including a lone '-' or a non-ASCII byte, becomes a one-character
        // Punct token.
        ++pos_;
        t.kind = TokenKind::Punct;
    }
    t.text = std::string(text_.substr(start, pos_ - start));
    return t;
}

Token Lexer::Next() {
    if (peeked_) {
        Token t = std::move(*peeked_);
        peeked_.reset();
        return t;
    }
    return Read();
}

const Token& Lexer::Peek() {
    // The token is read once and held; its line is where it starts, even though line_ has already
    // moved past it.
    if (!peeked_) peeked_ = Read();
    return *peeked_;
}

std::string Lexer::Block(int* firstLine) {
    // A peeked token is already past the blanks; only a "{" can be pending here.
    if (peeked_) {
        if (!peeked_->IsPunct('{')) throw SyntaxError{peeked_->line, "expected \"{\" to open the block"};
        peeked_.reset();
    } else {
        SkipBlanks();
        if (pos_ >= text_.size() || text_[pos_] != '{') throw SyntaxError{line_, "expected \"{\" to open the block"};
        ++pos_;
    }
    // Both values are the line of the "{", so inline text that begins right after it starts on
    // that line.
    const int opened = line_;
    *firstLine = line_;
    const size_t start = pos_;
    int depth = 1;
    while (pos_ < text_.size()) {
        if (text_.compare(pos_, 2, "//") == 0) {
            while (pos_ < text_.size() && text_[pos_] != '\n') ++pos_;
            continue;
        }
        if (text_.compare(pos_, 2, "/*") == 0) {
            const size_t end = text_.find("*/", pos_ + 2);
            if (end == std::string_view::npos) break;
            for (size_t i = pos_; i < end; ++i) line_ += text_[i] == '\n';
            pos_ = end + 2;
            continue;
        }
        const char c = text_[pos_++];
        if (c == '\n') ++line_;
        if (c == '{') ++depth;
        // The returned text excludes both braces, and pos_ is left just after the closing one.
        if (c == '}' && --depth == 0) return std::string(text_.substr(start, pos_ - 1 - start));
    }
    throw SyntaxError{opened, "block is not closed"};
}

// Counts over the whole text whatever pos_ is. For example "a\nb\n" gives 2 and "" gives 1.
int Lexer::LastLine() const {
    int line = 1;
    for (char c : text_) line += c == '\n';
    // A final line break ends the last line rather than starting another.
    return !text_.empty() && text_.back() == '\n' ? line - 1 : line;
}

}  // namespace gfx::effect
