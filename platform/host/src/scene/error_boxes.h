// The host's side of error_box (host/error_box.h): which thread is the render thread, and
// the boxes other threads asked for, waiting for it.
#pragma once

namespace host::detail {

// The calling thread draws the frames from now on.
void note_render_thread();
// Render thread: shows the boxes other threads asked for since the last call.
void show_waiting_error_boxes();

}  // namespace host::detail
