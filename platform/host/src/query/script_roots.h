// The data root, as far as the script engines need it: the folder they may read below (the
// host reads script files itself; Prolog reads its own libraries from its home).
#pragma once

#include <string>

namespace host::query {

// The host sets it with its data root; empty until then.
void set_data_root_for_scripts(std::string root);
std::string data_root_for_scripts();

}  // namespace host::query
