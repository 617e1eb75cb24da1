/*
 * Builds the fixed-buffer message, cutting long text.
 */
#include "texture/c_exception.h"

#include <algorithm>

CException::CException(std::string_view message) noexcept {
    const std::size_t n = std::min(message.size(), kMaxMessageLength);
    std::copy_n(message.data(), n, message_.data());
    // Ends even a cut message.
    message_[n] = '\0';
}
