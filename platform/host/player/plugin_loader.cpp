/*
 * Finds, opens and starts the host's plug-ins. find_library turns a requested name into a file
 * path: a name with a '/' is taken as given, and any other is tried under a few spellings in each
 * of library_directories(). entry_for picks the exported function to call. plugin_set::load opens
 * each library with dlopen, stores it in libraries_, then looks up the entry and calls it once.
 * plugin_library owns one handle and closes it when destroyed; a move leaves the source with a
 * null handle, so only one object closes it.
 */
#include "plugin_loader.h"

#include <dlfcn.h>

#include <filesystem>
#include <system_error>
#include <utility>

#include "install_paths.h"
#include "logging/log.h"

namespace tavo {

namespace {

namespace fs = std::filesystem;

// The error_code overload never throws: a missing file or a denied lookup simply reads as "not a
// file".
bool is_file(const fs::path& p) {
    std::error_code ec;
    return fs::is_regular_file(p, ec);
}

}  // namespace

plugin_library::~plugin_library() {
    if (handle_) dlclose(handle_);
}

plugin_library::plugin_library(plugin_library&& other) noexcept
    : path_(std::move(other.path_)), handle_(std::exchange(other.handle_, nullptr)) {}

// Example: {"/opt/x/libtavo-menu.so", ""} has the file name "libtavo-menu.so", which holds "menu",
// so the entry is "load_menu". "text" is tested first, so a name holding both gets load_text.
std::string entry_for(const plugin_request& request) {
    if (!request.entry.empty()) return request.entry;
    const std::string name = fs::path(request.library).filename().string();
    if (name.find("text") != std::string::npos) return "load_text";
    if (name.find("menu") != std::string::npos) return "load_menu";
    return {};
}

std::vector<std::string> library_directories() {
    std::vector<std::string> dirs;
    // The player's own directory comes first, so a library beside the executable wins over the
    // layout's directories; an empty result from executable_directory is left out.
    if (std::string self = executable_directory(); !self.empty()) dirs.push_back(std::move(self));
    const std::vector<std::string>& beside = player_layout().plugin_dirs;
    dirs.insert(dirs.end(), beside.begin(), beside.end());
    return dirs;
}

std::string find_library(const std::string& library) {
    // A '/' means a file was named, so there is no search: the path is returned only if it exists.
    if (library.find('/') != std::string::npos) return is_file(library) ? library : std::string();
    // Example: "tavo-text" gives "tavo-text", "libtavo-text.so" and "tavo-text.so", and all three
    // are tried in one directory before the next; "libfoo.so" gives only itself.
    std::vector<std::string> names{library};
    if (!library.starts_with("lib")) names.push_back("lib" + library + ".so");
    if (!library.ends_with(".so")) names.push_back(library + ".so");
    for (const std::string& dir : library_directories())
        for (const std::string& name : names)
            if (const fs::path candidate = fs::path(dir) / name; is_file(candidate)) return candidate.string();
    return {};
}

std::vector<plugin_request> default_plugins() { return {{"tavo-text", {}}, {"tavo-menu", {}}}; }

bool plugin_set::load(const std::vector<plugin_request>& requests, bool defaults, std::string* error) {
    for (const plugin_request& request : requests) {
        const std::string path = find_library(request.library);
        if (path.empty()) {
            // Only the default list tolerates a missing library; a name the user asked for stops
            // the whole load.
            if (defaults) {
                std::string dirs;
                for (const std::string& dir : library_directories()) dirs += (dirs.empty() ? "" : ", ") + dir;
                logging::Info("", "no " + request.library + " plug-in beside the player (looked in " + dirs + "); going on without it");
                continue;
            }
            *error = "no plug-in library \"" + request.library + "\" (looked for it as given and beside the player)";
            return false;
        }
        const std::string entry = entry_for(request);
        if (entry.empty()) {
            *error = "which entry to call in " + path + " is not known: name it with --entry";
            return false;
        }
        // Kept mapped until the process ends (RTLD_NODELETE): the plug-ins' process-wide caches
        // then stay reachable to the end, so a leak check at exit sees only real leaks; their
        // static objects still end at exit.
        void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
        if (!handle) {
            const char* why = dlerror();
            *error = "cannot load the plug-in " + path + ": " + (why ? why : "unknown reason");
            return false;
        }
        // Stored before dlsym so that the set owns the handle and closes it even when the entry
        // lookup below fails and load returns false.
        libraries_.emplace_back(path, handle);
        // Clears any pending dlerror state before dlsym, as dlfcn expects.
        dlerror();
        void* symbol = dlsym(handle, entry.c_str());
        if (!symbol) {
            *error = "the plug-in " + path + " has no entry \"" + entry + "\"";
            return false;
        }
        using entry_function = int (*)();
        const auto call = reinterpret_cast<entry_function>(symbol);
        // The return value is only logged: 0 is noted and loading goes on.
        if (call() == 0) logging::Info("", entry + " in " + path + " returned 0");
    }
    return true;
}

}  // namespace tavo
