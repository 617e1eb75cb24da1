#include "bounded_copy.h"

#include <cstring>

namespace blocks {

namespace {

bool continues_character(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

std::size_t copy_bounded(char* out, std::size_t capacity, const char* text) {
    if (!out || capacity == 0) return 0;
    std::size_t kept = text ? ::strnlen(text, capacity) : 0;
    if (kept == capacity) {
        // Too long: keep what fits before the end, without half a character.
        kept = capacity - 1;
        while (kept > 0 && continues_character(text[kept])) --kept;
    }
    if (kept) std::memcpy(out, text, kept);
    out[kept] = '\0';
    return kept;
}

}  // namespace blocks
