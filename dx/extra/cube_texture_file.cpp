/*
 * Loads a DDS cube map holding all six faces in uncompressed 32-bit colour into a managed cube
 * texture on a device. load_cube_texture reads the whole file up to a size cap and checks the tag,
 * the header sizes, the cube flags, the colour masks, the square edge and the level count. It
 * creates the texture only after confirming that the file holds every level of every face, then
 * copies each face's levels, largest first.
 */
#include "cube_texture_file.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "dds_format.h"
#include "files/read_file.h"

namespace tavo_water {

namespace {

// A cube picture larger than this is none a presentation shows.
constexpr std::size_t max_cube_file_bytes = std::size_t{256} << 20;

// True only when every bit of flags is set in bits, so a cube map must carry both the cube bit and
// all-faces bits.
bool has(std::uint32_t bits, std::uint32_t flags) { return (bits & flags) == flags; }

// The device format of a header's pixels, or FMT_UNKNOWN for one not read here.
gfx::Format format_of(const dds::pixel_format& f) {
    if ((f.flags & dds::format_four_cc) || !(f.flags & dds::format_rgb) || f.rgb_bits != 32) return gfx::FMT_UNKNOWN;
    if (f.red_mask != 0x00FF0000u || f.green_mask != 0x0000FF00u || f.blue_mask != 0x000000FFu) return gfx::FMT_UNKNOWN;
    // Without the alpha flag, or with a different alpha mask, the fourth byte is treated as unused
    // padding.
    if ((f.flags & dds::format_alpha_pixels) && f.alpha_mask == 0xFF000000u) return gfx::FMT_A8R8G8B8;
    return gfx::FMT_X8R8G8B8;
}

gfx::HRESULT refuse(std::string* error, const std::string& path, const std::string& what) {
    if (error) *error = path + ": " + what;
    return gfx::E_FAIL;
}

}  // namespace

gfx::HRESULT load_cube_texture(gfx::Device* device, const std::string& path, gfx::Ref<gfx::CubeTexture>* cube, std::string* error) {
    // Cleared first so a caller never keeps a stale texture after a failure.
    if (cube) *cube = nullptr;
    if (!device || !cube) return gfx::ERR_INVALIDCALL;
    const files::read_result file = files::read_data_file(path, max_cube_file_bytes, "cube picture file");
    if (!file.ok()) {
        if (error) *error = path + ": cannot be opened: " + file.why;
        return file.missing ? gfx::E_FILE_NOT_FOUND : gfx::E_FAIL;
    }
    const std::string& bytes = file.bytes;

    std::uint32_t tag = 0;
    dds::header head;
    if (bytes.size() < sizeof tag + sizeof head) return refuse(error, path, "too short for a DDS header");
    std::memcpy(&tag, bytes.data(), sizeof tag);
    std::memcpy(&head, bytes.data() + sizeof tag, sizeof head);
    if (tag != dds::file_tag || head.size != sizeof head || head.format.size != sizeof head.format)
        return refuse(error, path, "not a DDS file");
    if (!has(head.caps2, dds::caps2_cube_map | dds::caps2_all_faces)) return refuse(error, path, "not a cube texture with all six faces");
    const gfx::Format format = format_of(head.format);
    if (format == gfx::FMT_UNKNOWN) return refuse(error, path, "pixels other than uncompressed 32-bit colour are not read");
    if (head.width == 0 || head.width != head.height || head.width > 16384) return refuse(error, path, "faces are not squares of a usable size");

    const std::uint32_t edge = head.width;
    // bit_width gives the number of halvings down to 1: edge 256 gives 9 levels, edge 6 gives 3
    // (6, 3, 1).
    const std::uint32_t full_chain = static_cast<std::uint32_t>(std::bit_width(edge));
    // The count in the header is used only when its flag is set and it is nonzero; otherwise there
    // is one level.
    const std::uint32_t levels = (head.flags & dds::flag_mip_map_count) && head.mip_map_count > 0 ? head.mip_map_count : 1;
    if (levels > full_chain) return refuse(error, path, "more levels than the faces can halve");
    std::uint64_t needed = 0;
    for (std::uint32_t l = 0; l < levels; ++l) {
        const std::uint64_t side = std::max<std::uint32_t>(edge >> l, 1);
        // For example, edge 4 with 3 levels needs (16 + 4 + 1) × 4 = 84 bytes per face, and 504
        // bytes for six faces.
        needed += side * side * 4;
    }
    const size_t data = sizeof tag + sizeof head;
    // bytes.size() is at least data here, so the subtraction cannot wrap. Any trailing bytes are
    // ignored.
    if (bytes.size() - data < needed * gfx::CubeFaceCount) return refuse(error, path, "ends before its last face");

    gfx::Ref<gfx::CubeTexture> made;
    if (const gfx::HRESULT hr = device->CreateCubeTexture(edge, levels, 0, format, gfx::POOL_MANAGED, &made); gfx::Failed(hr)) {
        if (error) *error = path + ": the device refused the cube texture";
        return hr;
    }
    // The file lays out face 0's levels, then face 1's, and so on; at advances through them in
    // that order.
    size_t at = data;
    for (gfx::UINT f = 0; f < gfx::CubeFaceCount; ++f) {
        const auto face = static_cast<gfx::CubeFace>(f);
        for (gfx::UINT l = 0; l < levels; ++l) {
            const std::uint32_t side = std::max<std::uint32_t>(edge >> l, 1);
            gfx::LockedRect locked;
            if (const gfx::HRESULT hr = made->LockRect(face, l, &locked, nullptr, 0); gfx::Failed(hr)) {
                if (error) *error = path + ": a face of the cube texture could not be locked";
                return hr;
            }
            auto* rows = static_cast<std::uint8_t*>(locked.pBits);
            for (std::uint32_t y = 0; y < side; ++y, at += side * 4)
                std::memcpy(rows + static_cast<size_t>(y) * static_cast<size_t>(locked.Pitch), bytes.data() + at, side * 4);
            if (const gfx::HRESULT hr = made->UnlockRect(face, l); gfx::Failed(hr)) return hr;
        }
    }
    *cube = std::move(made);
    return gfx::S_OK;
}

}  // namespace tavo_water
