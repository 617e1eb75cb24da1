#include "gfx/program_includes.h"

#include <cctype>
#include <filesystem>
#include <optional>

#include "files/read_file.h"

namespace gfx::detail {
namespace {

// Deeper than any sharing of functions needs, and a bound on a chain of distinct files.
constexpr int MaxDepth = 16;

// A line made only of blanks becomes empty.
std::string_view TrimLeft(std::string_view s) {
    const auto first = s.find_first_not_of(" \t");
    return first == std::string_view::npos ? std::string_view{} : s.substr(first);
}

// The quoted name of an `#include "name"` line (blanks allowed after `#`, a `//` comment
// after the name), nullopt for any other line; an include line without a quoted name gives
// an empty name.
std::optional<std::string> IncludedName(std::string_view line) {
    line = TrimLeft(line);
    if (line.empty() || line.front() != '#') return std::nullopt;
    line = TrimLeft(line.substr(1));
    if (!line.starts_with("include")) return std::nullopt;
    line = line.substr(7);
    // Rejects words that only start with "include", such as "#includes" or "#include_x".
    if (!line.empty() && (std::isalnum(static_cast<unsigned char>(line.front())) || line.front() == '_')) return std::nullopt;
    line = TrimLeft(line);
    // An include with angle brackets, or with nothing after it, gives an empty name, which Include
    // reports as an error rather than passing the line through.
    if (line.size() < 2 || line.front() != '"') return std::string{};
    const auto close = line.find('"', 1);
    if (close == std::string_view::npos) return std::string{};
    std::string_view rest = TrimLeft(line.substr(close + 1));
    // Lines from CRLF files keep their '\r', which would otherwise count as trailing text.
    if (rest.ends_with('\r')) rest.remove_suffix(1);
    if (!rest.empty() && !rest.starts_with("//")) return std::string{};
    return std::string(line.substr(1, close - 1));
}

// Rejecting separators and dot names keeps every include inside the including file's own folder.
bool PlainFileName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
           name.find('\\') == std::string_view::npos;
}

class Expander {
public:
    Expander(std::size_t maxBytes, std::size_t programBytes) : maxBytes_(maxBytes), total_(programBytes) {}

    // Appends `text` of file number `source` (its lines numbered from 1) to out.
    bool Append(const std::string& text, int source, std::vector<int>& stack) {
        stack.push_back(source);
        std::size_t start = 0;
        int lineNumber = 0;
        while (start < text.size()) {
            std::size_t end = text.find('\n', start);
            if (end == std::string::npos) end = text.size();
            const std::string_view line(text.data() + start, end - start);
            ++lineNumber;
            if (const auto name = IncludedName(line)) {
                if (!Include(*name, source, lineNumber, stack)) return false;
                out.text += "#line " + std::to_string(lineNumber + 1) + " " + std::to_string(source) + "\n";
            } else {
                out.text.append(line);
                // No newline is added after a last line that had none, so the text otherwise
                // passes through byte for byte.
                if (end < text.size()) out.text += '\n';
            }
            start = end + 1;
        }
        stack.pop_back();
        return true;
    }

    ExpandedProgram out;

private:
    bool Fail(int source, int line, const std::string& why) {
        out.error = out.files[static_cast<std::size_t>(source)] + " line " + std::to_string(line) + ": " + why;
        return false;
    }

    bool Include(const std::string& name, int source, int line, std::vector<int>& stack) {
        const std::string directive = "#include \"" + files::escaped(name) + "\"";
        if (!PlainFileName(name))
            return Fail(source, line, name.empty() ? "#include takes a file name in double quotes"
                                                   : directive + ": only a file of the program's own folder can be included, by its name");
        // The stack holds the root program too, so the root plus 15 nested includes are allowed.
        if (static_cast<int>(stack.size()) >= MaxDepth)
            return Fail(source, line, directive + ": includes nest deeper than " + std::to_string(MaxDepth));
        const std::filesystem::path folder = std::filesystem::path(out.files[static_cast<std::size_t>(source)]).parent_path();
        const std::string path = (folder / name).string();
        // Only files still open on the stack count. The same file included twice one after another
        // is allowed and gets two file numbers.
        for (const int open : stack)
            if (out.files[static_cast<std::size_t>(open)] == path) return Fail(source, line, directive + ": the file includes itself");
        // Each file is read with the whole byte limit as its own cap; the running total below
        // enforces the limit across all files.
        const files::read_result file = files::read_data_file(path, maxBytes_, "program file");
        if (!file.ok()) return Fail(source, line, directive + ": " + file.why);
        total_ += file.bytes.size();
        if (total_ > maxBytes_)
            return Fail(source, line, directive + ": the program and its includes are larger than " + std::to_string(maxBytes_) + " bytes");
        // The file number is the path's index in out.files, which the #line directives and
        // NameSources both rely on.
        const int number = static_cast<int>(out.files.size());
        out.files.push_back(path);
        out.text += "#line 1 " + std::to_string(number) + "\n";
        if (!Append(file.bytes, number, stack)) return false;
        // The directive that follows needs a line of its own.
        if (out.text.back() != '\n') out.text += '\n';
        return true;
    }

    std::size_t maxBytes_;
    std::size_t total_;  // of the program and the includes read so far
};

}  // namespace

// File 0 is always the program itself.
ExpandedProgram ExpandIncludes(std::string text, const std::string& path, std::size_t max_bytes) {
    Expander expander(max_bytes, text.size());
    expander.out.files.push_back(path);
    // Most programs include nothing: they are handed on as they are.
    if (text.find("include") == std::string::npos) {
        expander.out.text = std::move(text);
        return std::move(expander.out);
    }
    std::vector<int> stack;
    // On failure the text is cleared, so the caller gets either full expanded text or an error,
    // never part of the text.
    if (!expander.Append(text, 0, stack)) expander.out.text.clear();
    return std::move(expander.out);
}

// Handles lines that start with up to five digits, a colon and another digit, where the number is
// a known file index. It replaces the number with that file's path: with files[1] set to
// "light.inc", "1:12: error" becomes "light.inc:12: error". All other lines are copied unchanged.
std::string NameSources(std::string_view log, const std::vector<std::string>& files) {
    std::string named;
    std::size_t start = 0;
    while (start < log.size()) {
        std::size_t end = log.find('\n', start);
        // Each line keeps its own newline, so the output has the same line breaks as the log.
        end = end == std::string_view::npos ? log.size() : end + 1;
        std::string_view line = log.substr(start, end - start);
        std::size_t digits = 0;
        while (digits < line.size() && std::isdigit(static_cast<unsigned char>(line[digits]))) ++digits;
        std::size_t source = files.size();
        // Limiting the count to five digits keeps stoul from overflowing.
        if (digits > 0 && digits < 6 && digits < line.size() && line[digits] == ':' && digits + 1 < line.size() &&
            std::isdigit(static_cast<unsigned char>(line[digits + 1])))
            source = static_cast<std::size_t>(std::stoul(std::string(line.substr(0, digits))));
        if (source < files.size()) {
            named += files[source];
            line.remove_prefix(digits);
        }
        named.append(line);
        start = end;
    }
    return named;
}

}  // namespace gfx::detail
