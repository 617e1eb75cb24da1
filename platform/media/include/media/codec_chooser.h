// Who picks the encoder of a movie: the user in a dialog, or a fixed preference when nobody
// is there to ask.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "media/encoder_info.h"

namespace media {

class CodecChooser {
public:
    virtual ~CodecChooser() = default;
    // The name of the chosen encoder, or nothing when the choice was cancelled.
    virtual std::optional<std::string> Choose(std::span<const EncoderInfo> encoders) = 0;
};

// Never asks anyone: the first of its preferred encoders that is offered, else the first
// encoder offered, else nothing.
class DefaultCodecChooser : public CodecChooser {
public:
    DefaultCodecChooser();
    explicit DefaultCodecChooser(std::vector<std::string> preferred);

    std::optional<std::string> Choose(std::span<const EncoderInfo> encoders) override;

private:
    std::vector<std::string> preferred_;
};

// The encoder of an unattended clip (--record, --encoder) among `encoders`: the one named
// `asked`, or for an empty name the one DefaultCodecChooser picks (what a recording dialog
// shows selected). Nothing, with a one-line reason in *error (naming `asked` and the
// encoders there are), when no such encoder is offered.
std::optional<std::string> PickClipEncoder(std::string_view asked, std::span<const EncoderInfo> encoders,
                                           std::string* error);

}  // namespace media
