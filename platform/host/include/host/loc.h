// Where the presentations' files live: the host's paths mapped onto a data root.
//
// Presentations name their files the way the machine they were made on laid them out:
// "\\tavo\\media\\katrel.jpg", "/tavo/bin/scene.pl", "file:/tavo/scripts/scene.pl",
// "d:\\tavo\\present\\vez", "D:/Tavo/effects/x.vsh". All of these land under the data root
// ("media/katrel.jpg", ...). Names are matched without regard to letter case where the
// exact name is not there, as on the system the presentations were written for.
//
// The text comes from scripts and option texts, so a path that would climb out of the root
// ("..") is refused. Absolute paths that do not start with "tavo" are not the host's and
// are passed on unchanged, as are paths already under the root.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "gfx/types.h"
#include "host/export.h"

namespace host {

// The data root. The player sets it to the sample data beside it (the build tree's
// tavo-data, or share/tavo of an install), or to its --root. Setting it also points the
// media-file search (find_media_file) at its "media" directory.
TAVO_HOST_API void set_data_root(std::string root);
TAVO_HOST_API std::string data_root();

// The file system path of a host path; nullopt when the path is refused (it would leave
// the root, or it holds a NUL character).
TAVO_HOST_API std::optional<std::string> map_path(std::string_view path);

// The sample framework's media-file search (framework/media_search.h), for objects that
// name their pictures by bare file name ("Water.bmp"): the name as a path if that file can
// be read, else the bare name in the working directory, else the name and then the bare
// name in the data root's "media" directory. S_OK with the full path in *path;
// E_FILE_NOT_FOUND when none can be read, E_INVALIDARG for an empty name, E_POINTER for a
// null path. The host owns the search, so every plug-in sees the directory the host set.
// Only plain files are found, and nothing that could block is opened; when none is found
// and `why` is given, it names what is there but cannot be read ("...: is a FIFO, not a
// file"), or is emptied.
TAVO_HOST_API gfx::HRESULT find_media_file(std::string* path, const std::string& name, std::string* why = nullptr);

}  // namespace host
