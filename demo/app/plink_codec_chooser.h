// The movie's encoder, picked by the user in a dialog when the first frame is recorded;
// without anyone to ask (headless and unattended runs) the default preference decides.
// An unattended clip (plink --record) takes the encoder named on the command line.
#pragma once

#include <string>
#include <string_view>

#include "framework/application.h"
#include "media/codec_chooser.h"

class DialogCodecChooser : public media::CodecChooser {
public:
    explicit DialogCodecChooser(framework::Application& app) : app_(app) {}
    std::optional<std::string> Choose(std::span<const media::EncoderInfo> encoders) override;

private:
    framework::Application& app_;
    media::DefaultCodecChooser fallback_;
};

// Always the one encoder it was given, when it is offered; nothing otherwise.
class NamedCodecChooser : public media::CodecChooser {
public:
    explicit NamedCodecChooser(std::string name) : name_(std::move(name)) {}
    std::optional<std::string> Choose(std::span<const media::EncoderInfo> encoders) override;

private:
    std::string name_;
};
