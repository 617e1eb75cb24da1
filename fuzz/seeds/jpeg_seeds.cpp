// JPEG seeds, compressed with libjpeg from small numbered pictures. Each kind takes the
// decoder down another path: colour conversion, CMYK with either ink convention,
// progressive scans, subsampled chroma, restart markers and arithmetic coding.
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "seed_files.h"

namespace seeds {

namespace {

// The defaults describe an 8-bit RGB baseline picture with full-resolution chroma; a restartRows
// of 0 writes no restart markers.
struct JpegOptions {
    J_COLOR_SPACE space = JCS_RGB;
    int components = 3;
    bool adobe = false;
    bool progressive = false;
    bool subsampled = false;
    unsigned restartRows = 0;
    bool arithmetic = false;
};

void WriteJpeg(const std::filesystem::path& path, int width, int height, const JpegOptions& options) {
    std::filesystem::create_directories(path.parent_path());
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "wb"), std::fclose);
    if (!file) throw std::runtime_error("cannot write " + path.string());
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr errors{};
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, file.get());
    cinfo.image_width = static_cast<JDIMENSION>(width);
    cinfo.image_height = static_cast<JDIMENSION>(height);
    cinfo.input_components = options.components;
    cinfo.in_color_space = options.space;
    // jpeg_set_defaults derives the JPEG colour space and component settings from in_color_space,
    // so it must follow that field, and everything set after it overrides its choices.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 90, TRUE);
    // jpeg_set_colorspace keeps the four CMYK components unconverted and turns the Adobe marker
    // on, so write_Adobe_marker is set after it to leave the plain seed without the marker.
    if (options.space == JCS_CMYK) {
        jpeg_set_colorspace(&cinfo, JCS_CMYK);
        cinfo.write_Adobe_marker = options.adobe;
    }
    // libjpeg's defaults halve the chroma both ways; factors of 1 for every component keep all of
    // them at full resolution.
    if (!options.subsampled) {
        for (int c = 0; c < cinfo.num_components; ++c) cinfo.comp_info[c].h_samp_factor = cinfo.comp_info[c].v_samp_factor = 1;
    }
    // 1 puts a restart marker after each MCU row.
    cinfo.restart_in_rows = static_cast<int>(options.restartRows);
    cinfo.arith_code = options.arithmetic;
    if (options.progressive) jpeg_simple_progression(&cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    // Samples per row, e.g. 17 pixels of RGB give 51 bytes.
    const std::size_t stride = static_cast<std::size_t>(width * options.components);
    std::vector<unsigned char> row(stride);
    while (cinfo.next_scanline < cinfo.image_height) {
        // Each byte follows from its row and position, wrapping at 256, so neighbouring samples
        // differ; e.g. row 1, byte 2 is 37 + 22 = 59.
        for (std::size_t i = 0; i < stride; ++i) row[i] = static_cast<unsigned char>(cinfo.next_scanline * 37 + i * 11);
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
}

}  // namespace

// The sizes 5x3 and 17x9 are not whole blocks, so the encoder must pad partial blocks at the right
// and bottom edges.
void WriteJpegSeeds(const std::filesystem::path& folder) {
    WriteJpeg(folder / "rgb.jpg", 8, 8, {});
    WriteJpeg(folder / "gray.jpg", 5, 3, {.space = JCS_GRAYSCALE, .components = 1});
    WriteJpeg(folder / "cmyk-plain.jpg", 4, 4, {.space = JCS_CMYK, .components = 4});
    WriteJpeg(folder / "cmyk-adobe.jpg", 4, 4, {.space = JCS_CMYK, .components = 4, .adobe = true});
    WriteJpeg(folder / "progressive.jpg", 16, 8, {.progressive = true});
    WriteJpeg(folder / "subsampled-restarts.jpg", 17, 9, {.subsampled = true, .restartRows = 1});
    WriteJpeg(folder / "arithmetic.jpg", 8, 8, {.arithmetic = true});
}

}  // namespace seeds
