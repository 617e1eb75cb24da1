// A stored text that compares with C strings, as option values are tested ("vez" == ...).
#pragma once

#include <string>

#include "host/export.h"

class TAVO_HOST_API dvstring {
public:
    dvstring() = default;
    dvstring(const char* text) : null_(text == nullptr), text_(text ? text : "") {}  // NOLINT: converts like the text it holds

    // Equal when both hold the same characters; a null text equals only null.
    bool operator==(const char* other) const { return other ? !null_ && text_ == other : null_; }
    bool operator==(const dvstring& other) const { return null_ == other.null_ && text_ == other.text_; }

    bool is_null() const { return null_; }
    const char* c_str() const { return null_ ? nullptr : text_.c_str(); }
    operator const char*() const { return c_str(); }  // NOLINT: used where a C string is expected
    std::size_t length() const { return text_.size(); }

private:
    bool null_ = true;
    std::string text_;
};
