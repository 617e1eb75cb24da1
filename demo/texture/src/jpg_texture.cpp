/*
 * Loads a JPEG file into pixels the texture owns. The file is opened and its stream handed to
 * DecodeJpeg, a progress line is logged once the decoder knows the size, and a decode failure is
 * thrown as a logged CException carrying the decoder's message.
 */
#include "texture/jpg_texture.h"

#include <string>
#include <utility>

#include "binary_file.h"
#include "jpeg_decoder.h"
#include "texture/os_adapter.h"
#include "texture_log.h"

JpgTexture::JpgTexture(std::string_view fileName) {
    SetName(OSAdapter::String(fileName));
    Load();
}

void JpgTexture::Load() {
    if (loaded()) return;
    ClearImage();
    const std::string& file = name();
    BinaryFile in(file, "rb");
    if (!in.IsOpen()) ThrowLogged("Unable to load " + file + in.ProblemSuffix());

    DecodedJpeg picture;
    std::string error;
    const bool decoded = DecodeJpeg(in.Handle(), picture, error, [&file](int width, int height) {
        LogProgress("Loading JPG image " + file + " " + std::to_string(width) + "x" + std::to_string(height) + "\n");
    });
    if (!decoded) ThrowLogged("Unable to load " + file + " (" + error + ")");
    // All warnings go on one line: with 3 the first message is followed by "(and 2 more
    // warnings)", and with 1 it stands alone.
    if (picture.warnings > 0) {
        const int more = picture.warnings - 1;
        LogWarning(file + ": " + picture.warning +
                   (more > 0 ? " (and " + std::to_string(more) + " more warning" + (more > 1 ? "s" : "") + ")" : ""));
    }
    rowStride = picture.width * picture.components;
    TakePixels(picture.width, picture.height, false, std::move(picture.rgb));
}
