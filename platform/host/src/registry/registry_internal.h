// What the registry offers the rest of the host library beyond dvscene's interface.
#pragma once

namespace host::detail {

// Empties the registry (after its scenes were released).
void forget_declared();

}  // namespace host::detail
