// Errors a plug-in shows its user: a box without owner window, with the error icon and a
// title, on the framework's message boxes.
#pragma once

#include "host/export.h"

namespace host {

// Writes "title: text" on standard error and, in an interactive run, shows the text in a
// modal box. Any thread may call it. On the render thread (or before the host drew
// anything) the box shows at once and waits for the user there. Asked for on another
// thread (a media thread) in an interactive run, line and box come on the render thread at
// the start of its next frame, so the caller never blocks. Unattended runs and tests show
// no boxes and write the line at once, from whichever thread asked.
TAVO_HOST_API void error_box(const char* title, const char* text);

}  // namespace host
