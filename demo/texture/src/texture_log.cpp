#include "texture_log.h"

#include <string>

#include "texture/c_exception.h"
#include "texture/error_log.h"
#include "logging/log.h"

namespace {

// The library is used from one thread (the demo's window thread, or the tool), so a
// plain flag does.
bool g_errorLogOn = true;

}  // namespace

QuietErrorLog::QuietErrorLog() : wasOn_(g_errorLogOn) { g_errorLogOn = false; }

QuietErrorLog::~QuietErrorLog() { g_errorLogOn = wasOn_; }

bool ErrorLogOn() { return g_errorLogOn; }

// The library's lines keep their own words ("Loading ...", "[WARNING] ", "[ERROR] ").
void LogProgress(std::string_view text) { logging::Verbatim(logging::Level::info, logging::Stream::err, text); }

void LogWarning(std::string_view message) {
    logging::Verbatim(logging::Level::warning, logging::Stream::err, "[WARNING] " + std::string(message) + "\n");
}

void ThrowLogged(std::string_view message) {
    const CException error(message);
    if (g_errorLogOn) logging::Verbatim(logging::Level::error, logging::Stream::err, std::string("[ERROR] ") + error.Message() + "\n");
    throw error;
}
