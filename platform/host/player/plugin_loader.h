// Loading the plug-ins of the host: shared libraries opened with dlopen, in order, each
// given one call of its entry (an exported C function without arguments returning int).
#pragma once

#include <string>
#include <vector>

#include "player_options.h"

namespace tavo {

// An open plug-in library; closed when it goes (after the scenes it made are gone).
class plugin_library {
public:
    plugin_library(std::string path, void* handle) : path_(std::move(path)), handle_(handle) {}
    ~plugin_library();
    plugin_library(plugin_library&& other) noexcept;
    plugin_library& operator=(plugin_library&&) = delete;
    plugin_library(const plugin_library&) = delete;

    const std::string& path() const { return path_; }
    void* handle() const { return handle_; }

private:
    std::string path_;
    void* handle_;
};

// The entry a plug-in is called with: the one asked for, else by its name ("text" or
// "menu"); empty when neither says.
std::string entry_for(const plugin_request& request);

// Where a library named without a directory is looked for, first to last: the player's
// directory, then the plug-in directories of its layout (install_paths.h).
std::vector<std::string> library_directories();
// The file for `library`: a name with a '/' as it is; a name like "tavo-text" as
// "libtavo-text.so" (or the name itself) in the directories above. Empty when none exists.
std::string find_library(const std::string& library);

class plugin_set {
public:
    // Opens each plug-in in order and calls its entry. The default list (`defaults`) may
    // miss a plug-in, which is noted and skipped; a plug-in asked for that cannot be
    // opened, or has no entry, is an error (false, reason in *error).
    bool load(const std::vector<plugin_request>& requests, bool defaults, std::string* error);
    const std::vector<plugin_library>& libraries() const { return libraries_; }

private:
    std::vector<plugin_library> libraries_;
};

// The default list: tavo-text, then tavo-menu (the menu plug-in looks up text scenes).
std::vector<plugin_request> default_plugins();

}  // namespace tavo
