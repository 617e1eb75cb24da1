/*
 * Decodes a picture file with stb_image into a device texture. The file is read with a size cap,
 * and for uncompressed BMP and TGA files its header is checked against the file's length.
 * stb_image then decodes it to four channels, and the pixels are copied row by row into a locked
 * managed texture in the device's channel order. Each failure leaves a reason in *why and returns
 * before *out is written.
 */
#include "picture_file.h"

#include <stb_image.h>

#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>

#include "files/read_file.h"

namespace host::detail {

namespace {

// A picture file larger than this is no picture a presentation shows.
constexpr std::size_t max_picture_bytes = std::size_t{256} << 20;

// Deleter for std::unique_ptr, so stb_image's pixel block is freed on every return from
// read_picture_texture, successful or not.
struct stb_pixels {
    void operator()(stbi_uc* p) const { stbi_image_free(p); }
};

// Reads `size` bytes from `at` as an unsigned number, least significant byte first: the bytes 0x34
// 0x12 give 0x1234. Callers make sure the string is long enough. The unsigned char cast keeps
// bytes of 0x80 and up from sign-extending into the higher bits.
std::uint32_t little_endian(const std::string& bytes, std::size_t at, int size) {
    std::uint32_t value = 0;
    for (int i = 0; i < size; ++i) value |= std::uint32_t{static_cast<unsigned char>(bytes[at + i])} << (8 * i);
    return value;
}

// The bytes an uncompressed BMP or TGA needs by its header (the reader fills what is
// missing with black and says nothing); 0 when the header promises no fixed size.
std::uint64_t promised_size(const std::string& bytes) {
    // Requiring 34 bytes covers every field read below; the last one starts at 30 and ends at 34.
    if (bytes.size() >= 34 && bytes[0] == 'B' && bytes[1] == 'M') {
        const std::uint64_t offset = little_endian(bytes, 10, 4);
        const auto width = static_cast<std::int32_t>(little_endian(bytes, 18, 4));
        const auto height = static_cast<std::int32_t>(little_endian(bytes, 22, 4));
        const std::uint64_t depth = little_endian(bytes, 28, 2);
        const std::uint32_t compression = little_endian(bytes, 30, 4);
        // Only compression values 0 and 3 are measured; any other value gives 0, so no size check
        // is made for it.
        if (compression != 0 && compression != 3) return 0;  // run-length data has no fixed size
        // Rows are padded to whole 4-byte words: 10 pixels of 24 bits are 240 bits, and (240 + 31)
        // / 32 * 4 = 32 bytes. Width and height are taken without their sign, since a negative
        // height marks rows stored top down.
        const std::uint64_t stride = (static_cast<std::uint64_t>(std::abs(static_cast<std::int64_t>(width))) * depth + 31) / 32 * 4;
        return offset + stride * static_cast<std::uint64_t>(std::abs(static_cast<std::int64_t>(height)));
    }
    // TGA has no signature: an uncompressed type with a sane header.
    if (bytes.size() >= 18) {
        const auto type = static_cast<unsigned char>(bytes[2]);
        const auto map_type = static_cast<unsigned char>(bytes[1]);
        const std::uint64_t depth = static_cast<unsigned char>(bytes[16]);
        // Types 1, 2 and 3 are the uncompressed colour-mapped, true-colour and grey kinds. A depth
        // that is not a whole number of bytes from 1 to 4 is not taken for a TGA header.
        if ((type == 1 || type == 2 || type == 3) && map_type <= 1 && depth % 8 == 0 && depth > 0 && depth <= 32) {
            const std::uint64_t id = static_cast<unsigned char>(bytes[0]);
            // The colour map's entry count times its entry size rounded up to whole bytes: 256
            // entries of 24 bits take 256 * 3 = 768 bytes.
            const std::uint64_t map = map_type == 1 ? little_endian(bytes, 5, 2) * ((little_endian(bytes, 7, 1) + 7) / 8) : 0;
            // Header, image ID, colour map, then width times height pixels of depth / 8 bytes. A
            // 100 x 50 picture at 32 bits with no ID and no map needs 18 + 20000 = 20018 bytes.
            return 18 + id + map + std::uint64_t{little_endian(bytes, 12, 2)} * little_endian(bytes, 14, 2) * (depth / 8);
        }
    }
    return 0;
}

}  // namespace

gfx::HRESULT read_picture_texture(gfx::Device* device, const std::string& file, gfx::Ref<gfx::Texture>* out, std::string* why) {
    const files::read_result read = files::read_data_file(file, max_picture_bytes, "picture file");
    if (!read.ok()) {
        *why = read.why;
        return read.missing ? gfx::E_FILE_NOT_FOUND : gfx::E_FAIL;
    }
    // stb_image fills a short uncompressed BMP or TGA with black instead of failing, so a file
    // shorter than its header promises is refused here. A promise of 0 never exceeds the size, so
    // it passes.
    if (const std::uint64_t promised = promised_size(read.bytes); promised > read.bytes.size()) {
        *why = "truncated: the file holds " + std::to_string(read.bytes.size()) + " of the " + std::to_string(promised) +
               " bytes its header promises";
        return gfx::E_FAIL;
    }
    // The length goes to stb_image as an int, so larger files are refused before the cast below.
    if (read.bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        *why = "too large a picture";
        return gfx::E_FAIL;
    }
    int w = 0, h = 0, channels = 0;
    // Asking for 4 channels gives RGBA bytes whatever the file holds. `channels` receives the
    // file's own count and is not used.
    const std::unique_ptr<stbi_uc, stb_pixels> rgba(stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(read.bytes.data()),
                                                                          static_cast<int>(read.bytes.size()), &w, &h, &channels, 4));
    if (!rgba) {
        *why = stbi_failure_reason() ? stbi_failure_reason() : "not a picture";
        return gfx::E_FAIL;
    }
    gfx::Ref<gfx::Texture> texture;
    // One level, no usage flags, managed pool, sized to the decoded picture.
    if (const gfx::HRESULT hr = device->CreateTexture(static_cast<gfx::UINT>(w), static_cast<gfx::UINT>(h), 1, 0, gfx::FMT_A8R8G8B8,
                                                      gfx::POOL_MANAGED, &texture);
        gfx::Failed(hr)) {
        *why = "the device makes no texture of " + std::to_string(w) + " x " + std::to_string(h);
        return hr;
    }
    gfx::LockedRect locked;
    if (const gfx::HRESULT hr = texture->LockRect(0, &locked, nullptr, 0); gfx::Failed(hr)) {
        *why = "the texture does not lock";
        return hr;
    }
    // Rows are copied one at a time because the locked rows are Pitch bytes apart, which may be
    // more than w * 4.
    for (int y = 0; y < h; ++y) {
        const stbi_uc* from = rgba.get() + static_cast<size_t>(y) * static_cast<size_t>(w) * 4;
        auto* to = static_cast<std::uint8_t*>(locked.pBits) + static_cast<size_t>(y) * static_cast<size_t>(locked.Pitch);
        for (int x = 0; x < w; ++x) {  // red green blue alpha -> blue green red alpha
            // A8R8G8B8 lies in memory as blue, green, red, alpha, so the red and blue bytes swap
            // places.
            to[4 * x + 0] = from[4 * x + 2];
            to[4 * x + 1] = from[4 * x + 1];
            to[4 * x + 2] = from[4 * x + 0];
            to[4 * x + 3] = from[4 * x + 3];
        }
    }
    if (const gfx::HRESULT hr = texture->UnlockRect(0); gfx::Failed(hr)) {
        *why = "the texture does not unlock";
        return hr;
    }
    *out = std::move(texture);
    return gfx::S_OK;
}

}  // namespace host::detail
