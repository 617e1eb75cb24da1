// Finding a font file by family name and style through fontconfig: the framework's text font
// and the host's 3D text ask the same way, so a name gives both the same face.
#pragma once

#include <string>

namespace framework {

struct FontFile {
    std::string path;     // empty when fontconfig found nothing
    int index = 0;        // face index inside the file
    bool embolden = false;  // no bold face exists: make the regular one bold
};

// The face fontconfig would use for `family` in the given style; families it knows by
// another name (an "Arial" on a system without it) come out as their stand-in.
FontFile FindFontFile(const std::string& family, bool bold, bool italic);

}  // namespace framework
