// The library's notifications from the system: one when it is loaded into a process and one
// when it is unloaded (Linux tells a shared library nothing about threads). Each says so on
// standard output with the number of notifications before it, counted for the process.
#include "logging/log.h"

namespace {

int notifications = 0;

void notify() {
    logging::Verbatim(logging::Level::info, logging::Stream::out, logging::Format("tavo: main %d\n", notifications++));
}

__attribute__((constructor)) void library_loaded() { notify(); }
__attribute__((destructor)) void library_unloaded() { notify(); }

}  // namespace
