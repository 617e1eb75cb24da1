// The texture library's one exception type.
//
// It carries its message in a fixed buffer so that copying it (it is thrown by value and may
// be copied while the stack unwinds) can never fail. A longer message is cut to the first
// 511 characters.
#pragma once

#include <array>
#include <cstddef>
#include <exception>
#include <string_view>

class CException : public std::exception {
public:
    static constexpr std::size_t kMaxMessageLength = 511;

    explicit CException(std::string_view message) noexcept;

    // The message text, at most kMaxMessageLength characters.
    const char* Message() const noexcept { return message_.data(); }
    const char* what() const noexcept override { return message_.data(); }

private:
    std::array<char, kMaxMessageLength + 1> message_{};
};
