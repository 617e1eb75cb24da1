// libFuzzer harness: the PPM reader (PpmTexture) on any bytes.
#include <cstddef>
#include <cstdint>

#include "texture/ppm_texture.h"
#include "texture_harness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::ReadPicture<PpmTexture>("fuzz-input.ppm", data, size);
    return 0;
}
