// Numbers on a command line, read the one way every switch reads them.
#pragma once

#include <charconv>
#include <string_view>
#include <system_error>

namespace framework {

// Reads the whole of `text` as a T: the C locale's digits only, no leading spaces or '+', no
// sign for an unsigned T, nothing after the number. False for anything else, with *value
// then unspecified.
template <class T>
bool ParseNumber(std::string_view text, T* value) {
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, *value);
    return ec == std::errc() && ptr == end;
}

}  // namespace framework
