// Mouse capture: while captured, the window keeps getting mouse messages when the cursor
// leaves it. Does nothing when there is no window system.
#pragma once

namespace framework {

void SetCapture();
void ReleaseCapture();

}  // namespace framework
