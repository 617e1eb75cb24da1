// Finding a file an effect object reads, named by a host path ("\\tavo\\models\\x.bmp"):
// the host's mapping onto the data root (loc), then the framework's media-file search on
// the result (that file if it can be read, else the bare name in the current directory,
// else in the program's data directory).
//
// The dozens of objects in the menu tree ask for the same files. A file found where the
// mapping puts it is remembered (per data root), and while it is still there later asks
// take it without mapping and searching again.
#pragma once

#include <string>

#include "gfx/types.h"

namespace effect_files {

// S_OK with the file-system path in *file. Otherwise E_INVALIDARG when the host refuses
// the path, or the search's code (E_FILE_NOT_FOUND when no candidate can be read); `who`
// (the object, as "dolphin") and the path are said in one line on standard error.
gfx::HRESULT find_data_file(const char* who, const char* host_path, std::string* file);

// Forgets every file found (the next ask maps and searches again).
void forget_found_files();

}  // namespace effect_files
