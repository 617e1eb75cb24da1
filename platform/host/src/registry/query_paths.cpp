// Scripts and kit packages that queries name are host paths: they go through loc too.
#include "host/dvquery.h"
#include "host/loc.h"

namespace {

const bool installed = [] {
    dvquery::set_path_resolver([](const std::string& path) {
        const auto mapped = host::map_path(path);
        return mapped ? *mapped : std::string();
    });
    return true;
}();

}  // namespace
