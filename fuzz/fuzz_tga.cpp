// libFuzzer harness: the TGA reader (TgaTexture) on any bytes.
#include <cstddef>
#include <cstdint>

#include "texture/tga_texture.h"
#include "texture_harness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::ReadPicture<TgaTexture>("fuzz-input.tga", data, size);
    return 0;
}
