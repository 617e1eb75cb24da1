#include "bmp_file.h"

#include <cstdint>
#include <fstream>
#include <vector>

namespace gfx::example {

namespace {

void Put16(std::vector<char>& out, std::uint16_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8));
}

void Put32(std::vector<char>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

}  // namespace

bool WriteBmp(Surface* surface, const std::string& path) {
    const SurfaceDesc& desc = surface->Desc();
    if (BytesPerPixel(desc.format) != 4) return false;
    const std::uint32_t rowBytes = desc.width * 4;
    const std::uint32_t imageBytes = rowBytes * desc.height;
    std::vector<char> out;
    out.reserve(54 + imageBytes);
    // File header, then a 40-byte information header: bottom-up rows, 32 bits, no compression.
    out.push_back('B');
    out.push_back('M');
    Put32(out, 54 + imageBytes);
    Put32(out, 0);
    Put32(out, 54);
    Put32(out, 40);
    Put32(out, desc.width);
    Put32(out, desc.height);
    Put16(out, 1);
    Put16(out, 32);
    for (std::uint32_t field : {0u, imageBytes, 0u, 0u, 0u, 0u}) Put32(out, field);

    LockedRect locked;
    if (Failed(surface->LockRect(&locked, nullptr, LOCK_READONLY))) return false;
    // Our row 0 is the top; a BMP lists the bottom row first. The bytes B, G, R, A are BMP's order.
    for (UINT y = desc.height; y-- > 0;) {
        const char* row = static_cast<const char*>(locked.pBits) + static_cast<size_t>(y) * locked.Pitch;
        out.insert(out.end(), row, row + rowBytes);
    }
    surface->UnlockRect();

    std::ofstream file(path, std::ios::binary);
    file.write(out.data(), static_cast<std::streamsize>(out.size()));
    return static_cast<bool>(file);
}

}  // namespace gfx::example
