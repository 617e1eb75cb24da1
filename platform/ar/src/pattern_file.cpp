// Pattern files: text, four orientations of three colour planes (blue, green, red) of
// 16 x 16 values.
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "ar/pattern.h"
#include "files/read_file.h"

namespace ar {

namespace {
constexpr int n = pattern_side;
// Four orientations of three planes of n x n values each: 768 when n is 16.
constexpr int values_per_file = 4 * 3 * n * n;
// Far more than 768 numbers take; a larger file is refused unread.
constexpr std::size_t max_pattern_file_bytes = std::size_t{1} << 20;
}  // namespace

// Output cell (row, column) takes input cell (column, n - 1 - row). With n = 16, output (0, 0)
// reads input (0, 15), so the top-right corner moves to the top-left, which is a quarter turn
// counter-clockwise.
pattern_picture turned_counter_clockwise(const pattern_picture& p) {
    pattern_picture out;
    for (int row = 0; row < n; ++row)
        for (int column = 0; column < n; ++column)
            for (int c = 0; c < 3; ++c) out.at(row, column, c) = p.at(column, n - 1 - row, c);
    return out;
}

// Each orientation is the previous one turned a further quarter turn, so index k is turned k
// quarter turns from upright.
pattern_orientations orientations_of(const pattern_picture& upright) {
    pattern_orientations o;
    o[0] = upright;
    for (int k = 1; k < 4; ++k) o[static_cast<size_t>(k)] = turned_counter_clockwise(o[static_cast<size_t>(k - 1)]);
    return o;
}

bool read_pattern_file(const std::string& path, pattern_orientations& out, std::string& error) {
    const files::read_result file = files::read_data_file(path, max_pattern_file_bytes, "pattern file");
    if (!file.ok()) {
        error = "cannot open pattern file \"" + path + "\": " + file.why;
        return false;
    }
    const std::string& text = file.bytes;
    // c_str guarantees a terminating null, so strtol stops at the end of the text at the latest.
    const char* at = text.c_str();
    const char* const end = at + text.size();
    // Values are read into a local copy, so out is left untouched when the file is rejected.
    pattern_orientations read;
    for (int i = 0; i < values_per_file; ++i) {
        while (at < end && std::isspace(static_cast<unsigned char>(*at))) ++at;
        if (at == end) {
            error = "pattern file \"" + path + "\" ends after " + std::to_string(i) + " of its " +
                    std::to_string(values_per_file) + " values";
            return false;
        }
        char* stop = nullptr;
        const long v = std::strtol(at, &stop, 10);
        // strtol accepts a leading sign, and out-of-range input saturates, so both negative and
        // overflowing values are rejected by the range test.
        if (stop == at || v < 0 || v > 255) {
            error = "pattern file \"" + path + "\": value " + std::to_string(i + 1) + " is not a whole number 0..255";
            return false;
        }
        at = stop;
        // Value i: orientation, plane (blue, green, red), row, column.
        const int orientation = i / (3 * n * n);
        const int plane = i / (n * n) % 3;
        const int row = i / n % n;
        const int column = i % n;
        read[static_cast<size_t>(orientation)].at(row, column, plane) = static_cast<std::uint8_t>(v);
    }
    while (at < end && std::isspace(static_cast<unsigned char>(*at))) ++at;
    // Anything other than whitespace after the last value makes the whole file invalid.
    if (at != end) {
        error = "pattern file \"" + path + "\" goes on after its " + std::to_string(values_per_file) + " values";
        return false;
    }
    out = read;
    return true;
}

bool write_pattern_file(const std::string& path, const pattern_orientations& pattern, std::string& error) {
    std::ostringstream text;
    for (const pattern_picture& p : pattern) {
        for (int plane = 0; plane < 3; ++plane)
            for (int row = 0; row < n; ++row) {
                for (int column = 0; column < n; ++column) {
                    const std::string v = std::to_string(p.at(row, column, plane));
                    // Right-aligns each value in four columns; a byte value has at most three
                    // digits, so the padding is never negative.
                    text << std::string(4 - v.size(), ' ') << v;
                }
                text << '\n';
            }
        // The reader skips any whitespace, so this layout is only for people reading the file.
        text << '\n';
    }
    std::ofstream file(path, std::ios::trunc);
    if (!file) {
        error = "cannot create pattern file \"" + path + "\": " + std::strerror(errno);
        return false;
    }
    file << text.str();
    file.close();
    if (!file) {
        error = "cannot write pattern file \"" + path + "\"";
        return false;
    }
    return true;
}

}  // namespace ar
