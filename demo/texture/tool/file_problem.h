// Why a file named on plink-texture's command line cannot be read or written, in a few
// words a user can act on. The texture library's messages say which file and what it was
// doing; this adds the reason the system gives.
#pragma once

#include <string>

// Empty when the file opens for reading (what is wrong is then in its contents).
// Otherwise "no such file", "it is a directory", "permission denied", ...
std::string WhyUnreadable(const std::string& path);

// Empty when nothing stands in the way of creating or replacing the file. Otherwise "it is
// a directory", "no such directory: DIR", "permission denied", "cannot create files in
// DIR: permission denied" (the new file is written beside the old one), ...
std::string WhyUnwritable(const std::string& path);
