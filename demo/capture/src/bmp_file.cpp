#include "capture/bmp_file.h"

#include <limits>

namespace plink {
namespace {

constexpr std::uint16_t BitsPerPixel = 32;

class LittleEndianWriter {
public:
    explicit LittleEndianWriter(std::vector<std::uint8_t>& out) : out_(out) {}
    void U16(std::uint16_t value) {
        out_.push_back(static_cast<std::uint8_t>(value & 0xFFu));
        out_.push_back(static_cast<std::uint8_t>(value >> 8));
    }
    void U32(std::uint32_t value) {
        for (int shift = 0; shift < 32; shift += 8) out_.push_back(static_cast<std::uint8_t>((value >> shift) & 0xFFu));
    }
    void I32(std::int32_t value) { U32(static_cast<std::uint32_t>(value)); }

private:
    std::vector<std::uint8_t>& out_;
};

}  // namespace

std::optional<std::vector<std::uint8_t>> EncodeBmp32(const ClientAreaPixels& image) {
    if (!image.Valid()) return std::nullopt;
    // Rows are padded to whole 32-bit words; with 32 bits per pixel that pads nothing.
    const std::uint64_t rowBytes = (std::uint64_t{BitsPerPixel} * static_cast<std::uint64_t>(image.width) + 31) / 32 * 4;
    const std::uint64_t imageSize = rowBytes * static_cast<std::uint64_t>(image.height);
    const std::uint64_t offset = BmpFileHeaderSize + BmpInfoHeaderSize;
    if (offset + imageSize > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;

    std::vector<std::uint8_t> bytes;
    bytes.reserve(static_cast<std::size_t>(offset + imageSize));
    LittleEndianWriter out(bytes);
    // File header.
    out.U16(0x4D42);  // "BM"
    out.U32(static_cast<std::uint32_t>(offset + imageSize));
    out.U16(0);
    out.U16(0);
    out.U32(static_cast<std::uint32_t>(offset));
    // Information header. A positive height means the rows are stored bottom-up.
    out.U32(BmpInfoHeaderSize);
    out.I32(image.width);
    out.I32(image.height);
    out.U16(1);  // planes
    out.U16(BitsPerPixel);
    out.U32(0);  // no compression
    out.U32(static_cast<std::uint32_t>(imageSize));
    out.I32(0);  // horizontal resolution
    out.I32(0);  // vertical resolution
    out.U32(0);  // colours used: none, 32-bit pixels need no table
    out.U32(0);  // important colours
    // Pixels: bottom row first, each pixel as bytes B, G, R, A.
    for (int y = image.height - 1; y >= 0; --y) {
        const std::size_t row = static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width);
        for (int x = 0; x < image.width; ++x) out.U32(image.pixels[row + static_cast<std::size_t>(x)]);
    }
    return bytes;
}

}  // namespace plink
