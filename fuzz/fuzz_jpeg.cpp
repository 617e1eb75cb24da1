// libFuzzer harness: the JPEG reader (JpgTexture) on any bytes.
#include <cstddef>
#include <cstdint>

#include "texture/jpg_texture.h"
#include "texture_harness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::ReadPicture<JpgTexture>("fuzz-input.jpeg", data, size);
    return 0;
}
