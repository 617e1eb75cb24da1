#include "model_file.h"

#include <cerrno>
#include <cstdio>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "ar/ar.h"
#include "files/read_file.h"
#include "logging/log.h"

namespace {

// A model description is a few lines per model; a larger file is refused unread.
constexpr std::size_t max_model_file_bytes = std::size_t{1} << 20;

std::string& last_error() {
    static std::string error;
    return error;
}

struct file_closer {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
struct array_freer {
    void operator()(model_entry* m) const { std::free(m); }
};

// A relative pattern name is taken from the description's directory, so the data can move
// as a whole.
std::string pattern_path(const char* description, const char* pattern) {
    if (pattern[0] == '/') return pattern;
    const char* slash = std::strrchr(description, '/');
    if (!slash) return pattern;
    return std::string(description, static_cast<size_t>(slash - description) + 1) + pattern;
}

// The patterns a failing read had loaded go back to the pattern table.
struct loaded_patterns {
    std::vector<int> ids;
    bool keep = false;
    loaded_patterns() = default;
    loaded_patterns(const loaded_patterns&) = delete;
    loaded_patterns& operator=(const loaded_patterns&) = delete;
    ~loaded_patterns() {
        if (keep) return;
        for (int id : ids) arFreePatt(id);
    }
};

// The description's lines, counted for the messages.
class description {
public:
    description(const char* path, std::FILE* file) : path_(path), file_(file) {}

    // The next significant line, or null (with the reason noted) at the end of the file.
    const char* next(const char* wanted) {
        for (;;) {
            if (!std::fgets(line_, sizeof line_, file_)) {
                fail("the file ends where " + std::string(wanted) + " should follow");
                return nullptr;
            }
            ++number_;
            if (line_[0] != '\n' && line_[0] != '#') return line_;
        }
    }
    // Notes that the line just read does not hold what it should.
    void bad_line(const std::string& wanted) { fail("line " + std::to_string(number_) + " does not hold " + wanted); }
    void fail(const std::string& reason) { last_error() = std::string("model description \"") + path_ + "\": " + reason; }

private:
    const char* path_;
    std::FILE* file_;
    char line_[256];
    int number_ = 0;
};

}  // namespace

const char* model_file_error() { return last_error().c_str(); }

char* read_data_line(char* buffer, int size, std::FILE* file) {
    for (;;) {
        if (!std::fgets(buffer, size, file)) return nullptr;
        if (buffer[0] != '\n' && buffer[0] != '#') return buffer;
    }
}

model_entry* read_model_file(const char* path, int* count) {
    last_error().clear();
    logging::Verbatim(logging::Level::info, logging::Stream::out, std::string("Opening Model File ") + path + "\n");
    // Read whole the one way (a FIFO is never waited on), then parsed line by line.
    const files::read_result read = files::read_data_file(path, max_model_file_bytes, "model description");
    if (!read.ok()) {
        last_error() = std::string("cannot open model description \"") + path + "\": " + read.why;
        return nullptr;
    }
    std::string text = read.bytes;
    const std::unique_ptr<std::FILE, file_closer> file(
        text.empty() ? std::fopen("/dev/null", "r") : ::fmemopen(text.data(), text.size(), "r"));
    if (!file) {
        last_error() = std::string("cannot open model description \"") + path + "\": " + std::strerror(errno);
        return nullptr;
    }
    description lines(path, file.get());
    const char* line = lines.next("the number of models");
    if (!line) return nullptr;
    // strtol rather than sscanf's %d, which leaves a count too large for an int undefined.
    char* after = nullptr;
    errno = 0;
    const long read_count = std::strtol(line, &after, 10);
    if (after == line || errno == ERANGE || read_count < INT_MIN || read_count > INT_MAX) {
        lines.bad_line("the number of models");
        return nullptr;
    }
    const int n = static_cast<int>(read_count);
    *count = n;
    logging::Verbatim(logging::Level::info, logging::Stream::out, logging::Format("About to load %d Models\n", n));
    if (n < 0) {
        lines.fail("a count of " + std::to_string(n) + " models");
        return nullptr;
    }
    // Every model loads a pattern of its own, so no more can follow than the pattern table
    // holds; a larger count is a damaged file, and is refused before it is allocated for.
    if (n > AR_PATT_NUM_MAX) {
        lines.fail("a count of " + std::to_string(n) + " models: at most " + std::to_string(AR_PATT_NUM_MAX) +
                   " patterns can be loaded at once");
        return nullptr;
    }
    // At least one record, so that a description of no models still gives an array.
    std::unique_ptr<model_entry, array_freer> models(
        static_cast<model_entry*>(std::calloc(static_cast<size_t>(n > 0 ? n : 1), sizeof(model_entry))));
    if (!models) {
        lines.fail("no memory for " + std::to_string(n) + " models");
        return nullptr;
    }

    loaded_patterns patterns;
    for (int i = 0; i < n; ++i) {
        model_entry& m = models.get()[i];
        const std::string which = "model " + std::to_string(i + 1) + "'s ";
        char kind[256];
        if (!(line = lines.next((which + "kind and name").c_str()))) return nullptr;
        if (std::sscanf(line, "%255s %255s", kind, m.name) != 2) {
            lines.bad_line(which + "kind and name");
            return nullptr;
        }
        if (std::strcmp(kind, "VRML") == 0) {
            m.model_id = 0;
            logging::Verbatim(logging::Level::info, logging::Stream::out, logging::Format("VRML id - %d \n", m.model_id));
        } else {
            m.model_id = -1;
        }
        m.visible = 0;
        logging::Verbatim(logging::Level::info, logging::Stream::out, logging::Format("Read in No.%d: %20s\n", i + 1, m.name));

        char pattern[256];
        if (!(line = lines.next((which + "pattern file").c_str()))) return nullptr;
        if (std::sscanf(line, "%255s", pattern) != 1) {
            lines.bad_line(which + "pattern file");
            return nullptr;
        }
        m.pattern_id = arLoadPatt(pattern_path(path, pattern).c_str());
        if (m.pattern_id < 0) {
            lines.fail(which + "pattern: " + ar::last_error());
            return nullptr;
        }
        patterns.ids.push_back(m.pattern_id);

        if (!(line = lines.next((which + "width").c_str()))) return nullptr;
        if (std::sscanf(line, "%lf", &m.width) != 1) {
            lines.bad_line(which + "width");
            return nullptr;
        }
        if (!(line = lines.next((which + "centre").c_str()))) return nullptr;
        if (std::sscanf(line, "%lf %lf", &m.centre[0], &m.centre[1]) != 2) {
            lines.bad_line(which + "centre (x and y)");
            return nullptr;
        }
    }
    patterns.keep = true;
    return models.release();
}
