// Part of every program and library of a sanitizer build (-DPLINK_SANITIZE=ON), never of a
// normal one. Mesa unloads its software driver when a display closes; the blocks the driver's
// globals still held then look leaked, and LeakSanitizer cannot even name the library that
// made them, so no suppression can match them. Keeping the driver mapped for the whole process
// leaves those blocks reachable, as they are in a process that keeps its display open.
#include <dlfcn.h>

namespace {

// RTLD_NODELETE: Mesa's own dlclose later leaves the driver mapped. RTLD_LOCAL: its symbols
// stay out of the process's global scope, as when Mesa loads it.
[[maybe_unused]] const bool gl_driver_kept =
    dlopen(PLINK_KEPT_GL_DRIVER, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE) != nullptr;

}  // namespace
