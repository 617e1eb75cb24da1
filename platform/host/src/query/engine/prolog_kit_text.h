// The kit's Prolog module (prolog_kit.pl), compiled into the host so that it needs no file
// at run time.
#pragma once

#include <string_view>

namespace host::query {

extern const std::string_view prolog_kit_text;

}  // namespace host::query
