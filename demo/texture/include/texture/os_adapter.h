// File names as the demo writes them ("textures\\drop.tga") made usable on this system.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace OSAdapter {

// Longest path accepted, in characters.
inline constexpr std::size_t kMaxPathLength = 1023;

// The path with every '/' and '\\' replaced by this system's separator. Throws CException
// "OSAdapter::String too long" for a path of more than kMaxPathLength characters.
// Returns its own string, so results of earlier calls stay valid.
std::string String(std::string_view path);

}  // namespace OSAdapter
