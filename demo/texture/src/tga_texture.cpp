/*
 * Reads and writes uncompressed 24- and 32-bit true-colour TGA files. Load reads the 18-byte
 * header, refuses other kinds with a message from UnreadKind, and refuses any size IsSaneImageSize
 * rejects. It then skips the image ID, makes sure the file holds all the pixels before allocating,
 * and reorders each pixel's blue-green-red bytes to red-green-blue for TakePixels. The descriptor
 * bits then decide the flips. Save builds the whole file in memory, swapping red and blue back,
 * and writes it through a ReplacementFile.
 */
#include "texture/tga_texture.h"

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "binary_file.h"
#include "files/replacement_file.h"
#include "image_limits.h"
#include "texture/os_adapter.h"
#include "texture_log.h"

namespace {

constexpr std::size_t kHeaderSize = 18;
constexpr unsigned char kTrueColour = 2;
constexpr unsigned char kRightToLeft = 0x10;  // image descriptor bit 4
constexpr unsigned char kTopToBottom = 0x20;  // image descriptor bit 5

// Little-endian and signed: bytes FF FF give -1 and 00 80 give -32768, so such sides reach the
// size check as negatives.
int ReadInt16(const unsigned char* p) { return static_cast<std::int16_t>(p[0] | (p[1] << 8)); }

// Low byte first; only the low 16 bits of value are kept.
void WriteUint16(unsigned char* p, int value) {
    p[0] = static_cast<unsigned char>(value & 0xFF);
    p[1] = static_cast<unsigned char>((value >> 8) & 0xFF);
}

std::string SizeText(long long width, long long height) { return std::to_string(width) + "x" + std::to_string(height); }

// What a TGA file holds that this reader does not read, in the words of the format.
std::string UnreadKind(unsigned char imageType, unsigned char colourMapType, unsigned char depth) {
    std::string kind;
    switch (imageType) {
    case 0: kind = "no image data"; break;
    case 1: kind = "colour-mapped"; break;
    case 2: kind = std::to_string(depth) + "-bit true colour"; break;
    case 3: kind = "grey"; break;
    case 9: kind = "RLE-compressed colour-mapped"; break;
    case 10: kind = "RLE-compressed true colour"; break;
    case 11: kind = "RLE-compressed grey"; break;
    case 32:
    case 33: kind = "compressed colour-mapped"; break;
    default: kind = "an unknown kind of picture"; break;
    }
    // For type 2, map 1 and depth 24 this reads "24-bit true colour with a colour map, image type
    // 2: only ...".
    if (imageType == 2 && colourMapType != 0) kind += " with a colour map";
    return kind + ", image type " + std::to_string(imageType) + ": only uncompressed 24- or 32-bit true colour is read";
}

}  // namespace

TgaTexture::TgaTexture(std::string_view fileName) {
    SetName(OSAdapter::String(fileName));
    Load();
}

void TgaTexture::Load() {
    if (loaded()) return;
    ClearImage();
    const std::string& file = name();
    BinaryFile in(file, "rb");
    if (!in.IsOpen()) ThrowLogged("Unable to load tga " + file + in.ProblemSuffix());

    std::array<unsigned char, kHeaderSize> header{};
    // Fewer than 18 bytes, an empty file included, count as truncated.
    if (!in.Read(header.data(), header.size())) ThrowLogged("Unable to load tga " + file + " (file is truncated)");
    const unsigned char idLength = header[0];
    const unsigned char colourMapType = header[1];
    const unsigned char imageType = header[2];
    // Bytes 12 to 15 hold width and height, byte 16 the bits per pixel, and byte 17 the descriptor
    // with the order bits.
    const int width = ReadInt16(&header[12]);
    const int height = ReadInt16(&header[14]);
    const unsigned char depth = header[16];
    const unsigned char descriptor = header[17];

    if (imageType != kTrueColour || colourMapType != 0 || (depth != 24 && depth != 32)) {
        ThrowLogged("Unable to load tga " + file + " (bad file format): " + UnreadKind(imageType, colourMapType, depth));
    }
    const bool alpha = depth == 32;
    const int bytesPerPixel = alpha ? 4 : 3;
    if (!IsSaneImageSize(width, height, bytesPerPixel)) {
        ThrowLogged("Unable to load tga " + file + " (bad image size " + SizeText(width, height) + ")");
    }
    // The image ID of idLength bytes lies between header and pixels; a file shorter than that is
    // truncated.
    if (!in.Skip(idLength)) ThrowLogged("Unable to load tga " + file + " (file is truncated)");

    LogProgress("Loading TGA image " + file + " " + SizeText(width, height) + (alpha ? " RGBA" : " RGB") + "\n");

    // A 2x2 image at 24 bits needs 2 x 2 x 3 = 12 bytes.
    const std::size_t size = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * bytesPerPixel;
    // Check the length first, so a short file with a large header allocates nothing.
    const std::optional<std::size_t> remaining = in.Remaining();
    // When the remaining length is unknown, the Read below still refuses a short file, but only
    // after allocating.
    if (remaining && *remaining < size) ThrowLogged("Unable to load tga " + file + " (file is truncated)");
    std::vector<unsigned char> pixels(size);
    if (!in.Read(pixels.data(), size)) ThrowLogged("Unable to load tga " + file + " (file is truncated)");

    // The file stores blue, green, red (and alpha); swapping bytes 0 and 2 gives red, green, blue
    // and leaves alpha alone.
    for (std::size_t p = 0; p < size; p += static_cast<std::size_t>(bytesPerPixel)) std::swap(pixels[p], pixels[p + 2]);
    TakePixels(width, height, alpha, std::move(pixels));
    // Without bit 5 the file's first row is the bottom one, so the rows are reversed to put the
    // top first; bit 4 likewise marks right-to-left pixels.
    if (!(descriptor & kTopToBottom)) FlipVertical();
    if (descriptor & kRightToLeft) FlipHorizontal();
}

// Writes to the texture's own name.
void TgaTexture::Save() const { Save(name(), *this); }

void TgaTexture::Save(const std::string& path, const Texture& image) {
    const unsigned char* pixels = image.data();
    const int width = image.width();
    const int height = image.height();
    // The header holds signed 16-bit sizes; keep to what the reader accepts back.
    if (pixels == nullptr || width < 1 || height < 1 || width > kMaxImageSide || height > kMaxImageSide) {
        ThrowLogged("Unable to save tga " + path + " (no picture of a size TGA can hold: " + SizeText(width, height) + ")");
    }
    // Written beside the old file and put in its place when whole: a failed save keeps it.
    std::string problem;
    const std::unique_ptr<files::ReplacementFile> out = files::ReplacementFile::Create(path, &problem);
    if (!out) ThrowLogged("Unable to save tga " + path);
    // The line is left open here; " ... done" or the line break written on failure ends it.
    LogProgress("Saving TGA image " + path + " " + SizeText(width, height));

    const std::size_t c = static_cast<std::size_t>(image.BytesPerPixel());
    const std::size_t rowBytes = static_cast<std::size_t>(width) * c;
    // The buffer starts zero-filled, so the ID length, colour map fields, origin and descriptor in
    // the header all stay 0.
    std::vector<std::uint8_t> file(kHeaderSize + rowBytes * static_cast<std::size_t>(height));
    file[2] = kTrueColour;
    WriteUint16(&file[12], width);
    WriteUint16(&file[14], height);
    // The byte step c follows BytesPerPixel and the depth follows hasAlpha; alpha is copied only
    // when c is 4.
    file[16] = image.hasAlpha() ? 32 : 24;
    // Red and blue change places on the way out; the image itself is left alone.
    const std::size_t pixelBytes = rowBytes * static_cast<std::size_t>(height);
    for (std::size_t p = 0; p < pixelBytes; p += c) {
        std::uint8_t* target = &file[kHeaderSize + p];
        target[0] = pixels[p + 2];
        target[1] = pixels[p + 1];
        target[2] = pixels[p];
        if (c == 4) target[3] = pixels[p + 3];
    }
    if (!out->Write(file, &problem) || !out->Commit(&problem)) {
        const std::string reason = std::strerror(errno);
        // Ends the open progress line before the error line is written.
        LogProgress("\n");
        ThrowLogged("Unable to save tga " + path + " (write failed: " + reason + ")");
    }
    LogProgress(" ... done\n");
}
