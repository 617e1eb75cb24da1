#include "script_lines.h"

#include <array>
#include <cstring>

namespace tavo_text {

namespace {

text_table shared_table{};
std::array<std::array<char, script_line_size>, script_line_count> line_buffers{};

bool continues_character(char byte) { return (static_cast<unsigned char>(byte) & 0xC0u) == 0x80u; }

}  // namespace

text_table& script_table() { return shared_table; }

void clear_script_lines() { clear_table(shared_table); }

bool keep_script_line(int index, const char* text) {
    if (index < 0 || index >= script_line_count || !text) return false;
    auto& buffer = line_buffers[static_cast<std::size_t>(index)];
    copy_line(buffer.data(), buffer.size(), text);
    shared_table[index / 12][index % 12] = buffer.data();
    return true;
}

std::size_t copy_line(char* buffer, std::size_t size, const char* text) {
    if (!buffer || size == 0) return 0;
    std::size_t length = text ? std::strlen(text) : 0;
    if (length >= size) {
        length = size - 1;
        // text[length] is the first byte left out: when it continues a character, that
        // character starts before the cut and is left out whole.
        while (length > 0 && continues_character(text[length])) --length;
    }
    for (std::size_t i = 0; i < length; ++i) {
        const char c = text[i];
        buffer[i] = c == '\n' || c == '\r' || c == '\t' ? ' ' : c;
    }
    buffer[length] = '\0';
    return length;
}

}  // namespace tavo_text
