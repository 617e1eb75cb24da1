// What the host and a script engine (engine/) say to each other over the one stream socket
// between them: frames of
//
//   length (4 bytes, little-endian, counting the kind and the body) | kind (1 byte) | body
//
// A body is a row of fields: an integer is 8 bytes little-endian, a text is its length
// (4 bytes) and its bytes. Neither side trusts the other's lengths: a frame larger than
// max_frame_bytes, or a body that ends inside a field, is refused. The engine runs scripts
// nobody vetted, so the host reads what it says as it would read a file from a data root.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace host::query::wire {

enum class kind : std::uint8_t {
    // host to engine, each answered by `done`
    load_script = 'L',   // limits, path, text
    load_package = 'P',  // limits, module, path, text
    load_library = 'B',  // limits, module, library name
    answers = 'A',       // limits, module, query, most
    run = 'R',           // limits, module, query
    // engine to host
    ready = 'H',   // the first frame: 1 and notes on the jail, or 0 and why the engine cannot work
    say = 'S',     // a diagnostic line, while a request is worked on
    output = 'O',  // bytes a script printed, while a request is worked on
    done = 'D',    // outcome, reason, number of texts, texts
};

// Far above what one reply may hold (answer_limit answers of the longest answer text).
inline constexpr std::uint32_t max_frame_bytes = std::uint32_t{64} << 20;

// Builds one frame.
class writer {
public:
    explicit writer(kind type);
    writer& integer(std::int64_t value);
    writer& text(std::string_view value);
    // The frame, its length filled in.
    const std::string& frame();

private:
    std::string bytes_;
};

// Reads the fields of a body in order. A field that runs past the body gives 0 or "" and
// makes ok() false for good.
class reader {
public:
    explicit reader(std::string_view body) : rest_(body) {}
    std::int64_t integer();
    std::string text();
    bool ok() const { return ok_; }

private:
    std::string_view rest_;
    bool ok_ = true;
};

struct frame {
    kind type = kind::done;
    std::string body;
};

enum class read_status {
    ok,
    closed,     // the other side closed the socket (or died)
    malformed,  // a frame too large or too short; the stream cannot be trusted any more
    timed_out,  // the deadline passed first
};

using clock = std::chrono::steady_clock;

// Reads one frame from `fd`, waiting at most until `deadline` when one is given.
read_status read_frame(int fd, frame& out, std::optional<clock::time_point> deadline = std::nullopt);

// Writes all of `bytes`; false when the other side is gone. On a socket, `no_sigpipe`
// keeps a closed peer from raising SIGPIPE in the writer (the host must not die of it).
bool write_all(int fd, std::string_view bytes, bool no_sigpipe);

}  // namespace host::query::wire
