/*
 * Encodes and reads the frames laid out in wire.h. A writer starts with four placeholder bytes and
 * the kind, then appends fields; only frame() writes the length, so it must come after the last
 * field. read_frame reads the five-byte head and checks the length before sizing the body, then
 * reads the body; a reader then takes the body's fields in the order they were written. write_all
 * and read_exactly both loop until every byte is through, because a socket may move fewer bytes
 * per call.
 */
#include "wire.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace host::query::wire {
namespace {

// Lowest byte first: value 0x0102 with size 4 gives the bytes 02 01 00 00.
void put_little_endian(std::string& bytes, std::uint64_t value, int size) {
    for (int i = 0; i < size; ++i) bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
}

std::uint64_t get_little_endian(std::string_view bytes, int size) {
    std::uint64_t value = 0;
    for (int i = 0; i < size; ++i) value |= std::uint64_t{static_cast<unsigned char>(bytes[i])} << (8 * i);
    return value;
}

// Waits until fd can be read or the deadline passes; false on the deadline.
bool wait_readable(int fd, std::optional<clock::time_point> deadline) {
    if (!deadline) return true;
    for (;;) {
        // Rounded up, so 0.4 ms left waits 1 ms instead of counting as none. Each poll waits at
        // most 60 s, and the loop then checks the deadline again.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - clock::now());
        if (left.count() <= 0) return false;
        pollfd waiting{fd, POLLIN, 0};
        const int ready = ::poll(&waiting, 1, static_cast<int>(std::min<std::int64_t>(left.count(), 60'000)));
        if (ready > 0) return true;
        if (ready < 0 && errno != EINTR) return true;  // the read says what is wrong
    }
}

// EINTR and EAGAIN are retried. End of stream and any other error are both reported as closed.
read_status read_exactly(int fd, char* into, std::size_t size, std::optional<clock::time_point> deadline) {
    std::size_t have = 0;
    while (have < size) {
        if (!wait_readable(fd, deadline)) return read_status::timed_out;
        const ssize_t got = ::read(fd, into + have, size - have);
        if (got == 0) return read_status::closed;
        if (got < 0) {
            if (errno == EINTR || errno == EAGAIN) continue;
            return read_status::closed;
        }
        have += static_cast<std::size_t>(got);
    }
    return read_status::ok;
}

}  // namespace

writer::writer(kind type) {
    bytes_.assign(4, '\0');
    bytes_.push_back(static_cast<char>(type));
}

writer& writer::integer(std::int64_t value) {
    put_little_endian(bytes_, static_cast<std::uint64_t>(value), 8);
    return *this;
}

writer& writer::text(std::string_view value) {
    put_little_endian(bytes_, value.size(), 4);
    bytes_.append(value);
    return *this;
}

const std::string& writer::frame() {
    // The length leaves out its own four bytes. A frame holding one integer is 4 + 1 + 8 = 13
    // bytes long, and its length field says 9.
    const std::uint64_t length = bytes_.size() - 4;
    for (int i = 0; i < 4; ++i) bytes_[static_cast<std::size_t>(i)] = static_cast<char>((length >> (8 * i)) & 0xff);
    return bytes_;
}

std::int64_t reader::integer() {
    if (!ok_ || rest_.size() < 8) {
        ok_ = false;
        return 0;
    }
    const auto value = static_cast<std::int64_t>(get_little_endian(rest_, 8));
    rest_.remove_prefix(8);
    return value;
}

std::string reader::text() {
    if (!ok_ || rest_.size() < 4) {
        ok_ = false;
        return {};
    }
    const std::uint64_t size = get_little_endian(rest_, 4);
    // rest_ holds at least 4 bytes here, so rest_.size() - 4 cannot wrap. It is the room left
    // after the length field.
    if (rest_.size() - 4 < size) {
        ok_ = false;
        return {};
    }
    std::string value(rest_.substr(4, size));
    rest_.remove_prefix(4 + size);
    return value;
}

read_status read_frame(int fd, frame& out, std::optional<clock::time_point> deadline) {
    char head[5];
    if (const read_status status = read_exactly(fd, head, sizeof head, deadline); status != read_status::ok)
        return status;
    const std::uint64_t length = get_little_endian(std::string_view(head, 4), 4);
    // Checked before resize, so a hostile length cannot make the host allocate more than
    // max_frame_bytes. A length of zero would leave no kind byte.
    if (length < 1 || length > max_frame_bytes) return read_status::malformed;
    out.type = static_cast<kind>(static_cast<unsigned char>(head[4]));
    out.body.resize(length - 1);
    return read_exactly(fd, out.body.data(), out.body.size(), deadline);
}

bool write_all(int fd, std::string_view bytes, bool no_sigpipe) {
    while (!bytes.empty()) {
        const ssize_t put = no_sigpipe ? ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL)
                                       : ::write(fd, bytes.data(), bytes.size());
        if (put < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(put));
    }
    return true;
}

}  // namespace host::query::wire
