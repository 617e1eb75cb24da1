// What the three picture harnesses share: the input as a file, the reader run on it with
// the library's error lines off, and a check that a picture it accepts is whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "input_file.h"
#include "texture/c_exception.h"
#include "texture/error_log.h"
#include "texture/texture.h"

namespace fuzz {

// Reads the bytes with `Reader` (a Texture taking a file name). A refusal must come as a
// CException; an accepted picture must hold every byte its size claims, which the
// sanitizer checks as the bytes are summed.
template <typename Reader>
void ReadPicture(const char* name, const std::uint8_t* data, std::size_t size) {
    static InputFile file(name);
    const QuietErrorLog quiet;
    try {
        Reader picture(file.Hold(data, size));
        const unsigned char* pixels = picture.data();
        if (!picture.loaded() || pixels == nullptr || picture.width() < 1 || picture.height() < 1) std::abort();
        unsigned sum = 0;
        for (std::size_t i = 0; i < picture.ByteSize(); ++i) sum += pixels[i];
        volatile unsigned keep = sum;
        static_cast<void>(keep);
    } catch (const CException&) {
    }
}

}  // namespace fuzz
