// The movie's encoder, picked by the user in a dialog when the first frame is recorded;
// without anyone to ask (headless and unattended runs) the default preference decides.
#pragma once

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
