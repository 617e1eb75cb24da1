// TGA and PPM seeds, built byte by byte with the texture tests' own fixtures.
#include <fstream>
#include <stdexcept>
#include <string>

#include "seed_files.h"
#include "texture_fixtures.h"

namespace seeds {

// Makes the parent folders, then replaces the file with exactly these bytes; throws naming the
// file when opening or writing fails.
void WriteBytes(const std::filesystem::path& path, const std::vector<unsigned char>& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

void WritePictureSeeds(const std::filesystem::path& root) {
    using fixtures::Numbered;
    const std::filesystem::path tga = root / "tga";
    // The descriptor byte sets the TGA origin bits: 0x20 top-down, 0x00 bottom-up, 0x10
    // right-to-left.
    WriteBytes(tga / "rgb-top-down.tga", fixtures::EncodeTga(Numbered(3, 2, 3), 0x20));
    WriteBytes(tga / "rgba-bottom-up.tga", fixtures::EncodeTga(Numbered(2, 3, 4), 0x00));
    // "plink" fills the optional id field that follows the header.
    WriteBytes(tga / "rgb-right-to-left-id.tga", fixtures::EncodeTga(Numbered(4, 1, 3), 0x10, "plink"));

    const std::filesystem::path ppm = root / "ppm";
    const fixtures::Picture rgb = Numbered(3, 2, 3);
    const fixtures::Picture rgba = Numbered(2, 2, 4);
    // A P6 header of 3 by 2 calls for 3 * 2 * 3 = 18 payload bytes, taken from the picture
    // Numbered made with the same sizes.
    WriteBytes(ppm / "rgb.ppm", fixtures::WithPayload("P6\n3 2\n255\n", rgb.pixels));
    // The 4 by 2 gray picture needs 8 samples, and its largest sample is exactly the maxval 200.
    WriteBytes(ppm / "gray-comment.ppm", fixtures::WithPayload("P5\n# plink\n4 2\n200\n", {0, 40, 80, 120, 160, 200, 10, 20}));
    // CRLF line ends make the header parser meet a carriage return before each newline.
    WriteBytes(ppm / "rgba-crlf.ppm", fixtures::WithPayload("P7\r\n2 2\r\n255\r\n", rgba.pixels));
}

}  // namespace seeds
