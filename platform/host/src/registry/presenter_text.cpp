/*
 * Reads a presenter's text file of "PAGE.LINE = text" and "caption = text" settings into a
 * presenter_text. parse checks size, UTF-8 and control characters line by line, then fills cells_
 * and captions_; any fault yields an empty result and a line number. presenter_text_of finds the
 * file under the data root by name, reads and parses it once per path, caches the result under a
 * mutex, and logs why the built-in text is shown when the file is missing or faulty. apply then
 * copies the cell texts into a text_table.
 */
#include "host/presenter_text.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <mutex>

#include "files/read_file.h"
#include "host/loc.h"
#include "logging/log.h"

namespace host {
namespace {

// Pages and lines both run from 0 to 11, matching the page bound that lines_on_page checks.
constexpr int table_size = 12;

// Length of the well-formed UTF-8 sequence at `at`, or 0: no overlong forms, no surrogates,
// nothing above U+10FFFF.
std::size_t utf8_sequence(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80) return 1;
    std::size_t length = 0;
    // Only the second byte has narrower bounds: after E0 it must be at least A0 (no overlong
    // forms), after ED at most 9F (no surrogates, so ED A0 80 fails), after F0 at least 90, and
    // after F4 at most 8F (nothing above U+10FFFF).
    unsigned char low = 0x80, high = 0xBF;  // the bounds of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text counts as malformed.
    if (at + length > text.size()) return 0;
    if (byte(at + 1) < low || byte(at + 1) > high) return 0;
    for (std::size_t i = 2; i < length; ++i)
        if ((byte(at + i) & 0xC0) != 0x80) return 0;
    return length;
}

// Why `text` cannot be shown, or empty; its bytes are counted from `first`.
std::string unshowable(std::string_view text, std::size_t first) {
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = utf8_sequence(text, at);
        // `first` turns the offset in the trimmed line into a 1-based byte of the untrimmed line:
        // with two leading blanks, a bad byte at offset 1 is reported as byte 4.
        if (length == 0) return "not UTF-8 (byte " + std::to_string(first + at) + " of the line)";
        const auto c = static_cast<unsigned char>(text[at]);
        // A tab inside the value fails here as a control character; only leading and trailing
        // blanks were trimmed away before this check.
        if (length == 1 && (c < 0x20 || c == 0x7F)) return "a control character (byte " + std::to_string(first + at) + " of the line)";
        at += length;
    }
    return {};
}

std::string_view trimmed(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

// "PAGE.LINE" with both in 0 to 11.
bool cell_key(std::string_view key, std::pair<int, int>* cell) {
    const std::size_t dot = key.find('.');
    if (dot == std::string_view::npos) return false;
    const auto number = [](std::string_view digits, int* value) {
        // One or two digits only, so "05" passes and "005" fails.
        if (digits.empty() || digits.size() > 2) return false;
        *value = 0;
        for (const char c : digits) {
            if (c < '0' || c > '9') return false;
            *value = *value * 10 + (c - '0');
        }
        // A number of 12 or more fails; such a key still contains a dot, so parse reports the page
        // and line range.
        return *value < table_size;
    };
    // Only the first dot splits the key, so "1.2.3" fails on the '.' in "2.3".
    return number(key.substr(0, dot), &cell->first) && number(key.substr(dot + 1), &cell->second);
}

bool is_caption(std::string_view name) {
    return std::ranges::any_of(presenter_caption_names, [name](const char* known) { return name == known; });
}

std::string caption_list() {
    std::string list;
    for (const char* name : presenter_caption_names) list += (list.empty() ? "" : ", ") + std::string(name);
    return list;
}

}  // namespace

void presenter_text::apply(text_table& table) const {
    // Cells without a setting keep what the table already held. An empty text becomes nullptr. The
    // other pointers point into this object's strings and stay valid only while it is unchanged.
    for (const auto& [cell, text] : cells_) table[cell.first][cell.second] = text.empty() ? nullptr : text.c_str();
}

// The returned pointer belongs to this object, or is `fallback` when the caption was never set.
const char* presenter_text::caption(std::string_view name, const char* fallback) const {
    const auto found = captions_.find(name);
    return found == captions_.end() ? fallback : found->second.c_str();
}

presenter_text presenter_text::parse(std::string_view bytes, fault* error) {
    presenter_text text;
    const auto fail = [&](int line, std::string why) {
        if (error) *error = {line, std::move(why)};
        return presenter_text{};
    };
    if (bytes.size() > presenter_text_max_bytes)
        return fail(0, "larger than the " + std::to_string(presenter_text_max_bytes / 1024) + " KiB a text file may be");
    if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);  // a byte order mark some editors write

    int number = 0;
    while (!bytes.empty()) {
        ++number;
        const std::size_t end = bytes.find('\n');
        std::string_view line = bytes.substr(0, end);
        // A last line without a newline is still read, and the loop ends once nothing is left.
        bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
        if (line.ends_with('\r')) line.remove_suffix(1);
        // The indent is measured before trimming so that unshowable reports byte offsets of the
        // line as written. On an all-blank line npos is clamped to the line's size, and that line
        // is then skipped as empty.
        const std::size_t indent = std::min(line.find_first_not_of(" \t"), line.size());
        line = trimmed(line);
        // Only a '#' as the first non-blank character makes a comment; a '#' later on belongs to
        // the value.
        if (line.empty() || line.front() == '#') continue;

        if (const std::string why = unshowable(line, 1 + indent); !why.empty()) return fail(number, why);
        // The first '=' splits the line, so the value may itself contain '='.
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos) return fail(number, "no \"=\" (a setting is \"PAGE.LINE = text\" or \"caption = text\")");
        const std::string_view key = trimmed(line.substr(0, equals));
        std::string_view value = trimmed(line.substr(equals + 1));
        // One pair of surrounding quotes is removed, which keeps blanks inside them; a lone quote
        // stays part of the text.
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
        // The length limit applies after the quotes are removed.
        if (value.size() > presenter_text_max_line)
            return fail(number, "longer than the " + std::to_string(presenter_text_max_line) + " bytes a line may show");

        std::pair<int, int> cell;
        if (cell_key(key, &cell)) {
            // Repeating a key is a fault rather than an override. "1.2" and "01.02" name the same
            // cell, so setting both is also a repeat.
            if (!text.cells_.emplace(cell, value).second) return fail(number, std::string(key) + " set a second time");
        } else if (is_caption(key)) {
            if (!text.captions_.emplace(key, value).second) return fail(number, std::string(key) + " set a second time");
        } else if (key.find('.') != std::string_view::npos) {
            return fail(number, "\"" + files::escaped(key) + "\": pages and lines run from 0 to 11");
        } else {
            return fail(number, "\"" + files::escaped(key) + "\" is no caption (" + caption_list() + ")");
        }
    }
    return text;
}

std::string presenter_text_path(std::string_view name) {
    return (std::filesystem::path(data_root()) / "text" / (std::string(name) + ".txt")).string();
}

// Results are cached by path, not by name, and the reference stays valid for the whole process
// because each entry is a unique_ptr that is never removed. A missing or faulty file is cached as
// empty too, so it is read and logged only once and later edits to it are not seen.
const presenter_text& presenter_text_of(std::string_view name) {
    static const presenter_text none;
    // Without a data root nothing is cached, and the same empty object is returned every time.
    if (data_root().empty()) return none;  // no data root, nothing of a presenter's
    static std::mutex lock;
    static std::map<std::string, std::unique_ptr<const presenter_text>, std::less<>> read;
    const std::string path = presenter_text_path(name);
    // The lock is held through the read and the parse, so concurrent callers wait rather than read
    // the same file twice.
    const std::lock_guard hold(lock);
    if (const auto found = read.find(path); found != read.end()) return *found->second;

    auto text = std::make_unique<presenter_text>();
    const files::read_result file = files::read_data_file(path, presenter_text_max_bytes, "text file");
    const std::string quoted = "\"" + files::escaped(path, 4096) + "\"";
    if (file.missing) {
        logging::Info("", "no presenter text " + quoted + "; \"" + std::string(name) + "\" shows its built-in text");
    } else if (!file.ok()) {
        logging::Warning("", "presenter text " + quoted + ": " + file.why + "; \"" + std::string(name) + "\" shows its built-in text");
    } else {
        presenter_text::fault fault;
        *text = presenter_text::parse(file.bytes, &fault);
        if (!fault.why.empty()) {
            const std::string where = fault.line > 0 ? " line " + std::to_string(fault.line) : "";
            logging::Warning("", "presenter text " + quoted + where + ": " + fault.why + "; \"" + std::string(name) +
                                     "\" shows its built-in text");
        }
    }
    return *read.emplace(path, std::move(text)).first->second;
}

}  // namespace host
