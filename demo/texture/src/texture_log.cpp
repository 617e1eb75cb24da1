#include "texture_log.h"

#include <iostream>

#include "texture/c_exception.h"
#include "texture/error_log.h"

namespace {

// The library is used from one thread (the demo's window thread, or the tool), so a
// plain flag does.
bool g_errorLogOn = true;

}  // namespace

QuietErrorLog::QuietErrorLog() : wasOn_(g_errorLogOn) { g_errorLogOn = false; }

QuietErrorLog::~QuietErrorLog() { g_errorLogOn = wasOn_; }

bool ErrorLogOn() { return g_errorLogOn; }

void LogProgress(std::string_view text) { std::cerr << text << std::flush; }

void LogWarning(std::string_view message) { std::cerr << "[WARNING] " << message << '\n' << std::flush; }

void ThrowLogged(std::string_view message) {
    const CException error(message);
    if (g_errorLogOn) std::cerr << "[ERROR] " << error.Message() << '\n' << std::flush;
    throw error;
}
