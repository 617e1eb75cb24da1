// Copying text into fixed buffers without writing past them.
#pragma once

#include <cstddef>

namespace blocks {

// Copies `text` into `out` (`capacity` bytes, its end included), cut where it does not fit
// at the last whole UTF-8 character, so what is kept still reads as text. A null `text`
// copies as empty. Returns the bytes kept. Nothing is written when capacity is 0.
std::size_t copy_bounded(char* out, std::size_t capacity, const char* text);

}  // namespace blocks
