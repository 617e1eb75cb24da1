// The tick the building blocks animate by: the host's clock in milliseconds, so a run with
// a fixed time step moves them the same way every time.
#pragma once

#include <cmath>

#include "gfx/types.h"
#include "host/dxscene.h"

namespace blocks {

inline gfx::DWORD tick_ms() { return static_cast<gfx::DWORD>(std::llround(dxscene::dxtime() * 1000.0)); }

}  // namespace blocks
