/*
 * Keeps two process-wide settings, the installed path resolver and the data root for scripts, each
 * in a function-local static behind its own mutex. Query paths go through the resolver when one is
 * installed.
 */
#include "path_resolver.h"
#include "script_roots.h"

#include "host/dvquery.h"

#include <mutex>
#include <string_view>
#include <utility>

namespace host::query {
namespace {

std::string strip_file_prefix(const std::string& path) {
    constexpr std::string_view prefix = "file:";
    // Only one leading "file:" is removed: "file:a/b.pl" becomes "a/b.pl", and any other path is
    // returned unchanged.
    if (std::string_view(path).starts_with(prefix)) return path.substr(prefix.size());
    return path;
}

struct installed_resolver {
    std::mutex lock;
    dvquery::path_resolver resolver;
};

installed_resolver& installed() {
    static installed_resolver instance;
    return instance;
}

struct data_root_setting {
    std::mutex lock;
    std::string root;
};

data_root_setting& data_root_setting_instance() {
    static data_root_setting instance;
    return instance;
}

}  // namespace

void set_data_root_for_scripts(std::string root) {
    const std::scoped_lock hold(data_root_setting_instance().lock);
    data_root_setting_instance().root = std::move(root);
}

std::string data_root_for_scripts() {
    const std::scoped_lock hold(data_root_setting_instance().lock);
    return data_root_setting_instance().root;
}

std::string resolve_path(const std::string& path) {
    dvquery::path_resolver resolver;
    {
        const std::scoped_lock hold(installed().lock);
        // The resolver is copied under the lock and called after the lock is released. A slow
        // resolver then does not block set_path_resolver, and a resolver that calls it does not
        // deadlock.
        resolver = installed().resolver;
    }
    return resolver ? resolver(path) : strip_file_prefix(path);
}

}  // namespace host::query

void dvquery::set_path_resolver(path_resolver resolver) {
    auto& target = host::query::installed();
    const std::scoped_lock hold(target.lock);
    target.resolver = std::move(resolver);
}
