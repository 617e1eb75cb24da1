// The video encoders a movie can be written with.
#pragma once

#include <string>
#include <vector>

namespace media {

struct EncoderInfo {
    std::string name;         // the encoder's FFmpeg name, as given to MovieWriter::StartEncoder ("mpeg4")
    std::string description;  // a line for people ("MPEG-4 part 2")
};

// The video encoders of this machine's FFmpeg that the AVI muxer takes, sorted by name.
// Hardware-only encoders are left out: they need devices a movie of a window cannot count on.
std::vector<EncoderInfo> ListAviEncoders();

}  // namespace media
