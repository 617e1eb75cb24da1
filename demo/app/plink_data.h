// Where plink's pictures and programs are: in the working directory, as the demo always
// read them, else beside the program (share/plink of an install, the build's demo data), so
// that an installed plink runs from any folder.
#pragma once

#include <string>
#include <string_view>

namespace plink {

// The file to open for `name`: the name itself when something is there in the working
// directory (or it is absolute), else the first place beside the program that holds it,
// else the name as it is (its reader then says it is missing).
std::string DataFile(std::string_view name);

// For a message about a file that is missing: " (looked in ...)" naming every place, or
// nothing when `name` is there after all.
std::string LookedIn(std::string_view name);

}  // namespace plink
