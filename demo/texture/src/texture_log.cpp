#include "texture_log.h"

#include <iostream>

#include "texture/c_exception.h"

void LogProgress(std::string_view text) { std::cerr << text << std::flush; }

void ThrowLogged(std::string_view message) {
    const CException error(message);
    std::cerr << "[ERROR] " << error.Message() << '\n' << std::flush;
    throw error;
}
