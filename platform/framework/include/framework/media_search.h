// Finding a media file by name.
//
// In order: the name made into a full path, if that file can be opened for reading; the
// bare file name in the current directory; the name, then the bare file name, in the
// program's data directory (the directory of the executable + "/data/" unless set). Only a
// plain file is found, and a candidate is looked at without opening anything that could
// block (a FIFO would wait for a writer).
#pragma once

#include <string>

#include "gfx/types.h"

namespace framework {

// S_OK with the path in *path; E_FILE_NOT_FOUND when no candidate can be opened;
// E_FAIL when it was not found nearby and there is no data directory to look in;
// E_INVALIDARG for an empty name, E_POINTER for a null path.
// When not found and `why` is given, it says what is at the first candidate that is there
// but cannot be read ("/data/dolphin.x: is a FIFO, not a file"), or is emptied.
gfx::HRESULT FindMediaFile(std::string* path, const std::string& name, std::string* why = nullptr);

// The data directory; an empty one makes the last step fail with E_FAIL.
void SetMediaDirectory(const std::string& directory);
const std::string& MediaDirectory();

}  // namespace framework
