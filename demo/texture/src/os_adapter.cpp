/*
 * Turns a path into the platform's form: each '/' and '\\' becomes the native separator, so
 * "a\\b/c" reads "a/b/c" off Windows, and paths over kMaxPathLength throw a CException.
 */
#include "texture/os_adapter.h"

#include <algorithm>

#include "texture/c_exception.h"

namespace OSAdapter {

namespace {
#ifdef _WIN32
constexpr char kSeparator = '\\';
#else
constexpr char kSeparator = '/';
#endif
}  // namespace

std::string String(std::string_view path) {
    if (path.size() > kMaxPathLength) throw CException("OSAdapter::String too long");
    std::string result(path);
    std::replace_if(result.begin(), result.end(), [](char c) { return c == '/' || c == '\\'; }, kSeparator);
    return result;
}

}  // namespace OSAdapter
