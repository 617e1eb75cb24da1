#include "texture_fixtures.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <random>
#include <stdexcept>

#include <jpeglib.h>

namespace fixtures {

TempDir::TempDir() {
    std::random_device random;
    const auto base = std::filesystem::temp_directory_path();
    for (;;) {
        dir_ = base / ("plink-texture-test-" + std::to_string(random()));
        if (std::filesystem::create_directory(dir_)) break;
    }
}

TempDir::~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
}

void WriteFile(const std::string& path, const std::vector<unsigned char>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path);
}

void WriteFile(const std::string& path, const std::string& bytes) {
    WriteFile(path, std::vector<unsigned char>(bytes.begin(), bytes.end()));
}

std::vector<unsigned char> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

Picture Numbered(int width, int height, int channels) {
    Picture p{width, height, channels, {}};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            p.pixels.push_back(static_cast<unsigned char>(10 * x + 1));
            p.pixels.push_back(static_cast<unsigned char>(10 * y + 2));
            p.pixels.push_back(static_cast<unsigned char>(3 + x + y));
            if (channels == 4) p.pixels.push_back(static_cast<unsigned char>(200 - x - 7 * y));
        }
    }
    return p;
}

Picture FlippedVertically(const Picture& p) {
    Picture f = p;
    const size_t row = static_cast<size_t>(p.width * p.channels);
    for (int y = 0; y < p.height; ++y) {
        std::copy_n(&p.pixels[static_cast<size_t>(y) * row], row, &f.pixels[static_cast<size_t>(p.height - 1 - y) * row]);
    }
    return f;
}

Picture Gray(int width, int height, const std::vector<unsigned char>& levels) {
    Picture p{width, height, 3, {}};
    for (unsigned char v : levels) p.pixels.insert(p.pixels.end(), {v, v, v});
    return p;
}

std::vector<unsigned char> TgaHeader(int imageType, int colourMapType, int width, int height, int depth, int descriptor,
                                     int idLength) {
    std::vector<unsigned char> h(18, 0);
    h[0] = static_cast<unsigned char>(idLength);
    h[1] = static_cast<unsigned char>(colourMapType);
    h[2] = static_cast<unsigned char>(imageType);
    h[12] = static_cast<unsigned char>(width & 0xFF);
    h[13] = static_cast<unsigned char>((width >> 8) & 0xFF);
    h[14] = static_cast<unsigned char>(height & 0xFF);
    h[15] = static_cast<unsigned char>((height >> 8) & 0xFF);
    h[16] = static_cast<unsigned char>(depth);
    h[17] = static_cast<unsigned char>(descriptor);
    return h;
}

std::vector<unsigned char> EncodeTga(const Picture& p, unsigned char descriptor, const std::string& id) {
    std::vector<unsigned char> file =
        TgaHeader(2, 0, p.width, p.height, p.channels * 8, descriptor, static_cast<int>(id.size()));
    file.insert(file.end(), id.begin(), id.end());
    const bool topDown = descriptor & 0x20;
    const bool rightToLeft = descriptor & 0x10;
    for (int row = 0; row < p.height; ++row) {
        const int y = topDown ? row : p.height - 1 - row;
        for (int column = 0; column < p.width; ++column) {
            const int x = rightToLeft ? p.width - 1 - column : column;
            const unsigned char* px = p.At(x, y);
            file.insert(file.end(), {px[2], px[1], px[0]});
            if (p.channels == 4) file.push_back(px[3]);
        }
    }
    return file;
}

std::vector<unsigned char> WithPayload(std::string header, const std::vector<unsigned char>& samples) {
    std::vector<unsigned char> file(header.begin(), header.end());
    file.insert(file.end(), samples.begin(), samples.end());
    return file;
}

void WriteJpeg(const std::string& path, int width, int height, JpegKind kind, const std::vector<unsigned char>& samples) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) throw std::runtime_error("cannot write " + path);
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr errors{};
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, file);
    cinfo.image_width = static_cast<JDIMENSION>(width);
    cinfo.image_height = static_cast<JDIMENSION>(height);
    int components = 3;
    switch (kind) {
    case JpegKind::Rgb: cinfo.in_color_space = JCS_RGB; break;
    case JpegKind::Gray: cinfo.in_color_space = JCS_GRAYSCALE; components = 1; break;
    case JpegKind::CmykPlain:
    case JpegKind::CmykAdobeInverted: cinfo.in_color_space = JCS_CMYK; components = 4; break;
    }
    cinfo.input_components = components;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 100, TRUE);
    std::vector<unsigned char> stored = samples;
    if (kind == JpegKind::CmykPlain || kind == JpegKind::CmykAdobeInverted) {
        jpeg_set_colorspace(&cinfo, JCS_CMYK);  // also decides the Adobe marker
        cinfo.write_Adobe_marker = kind == JpegKind::CmykAdobeInverted;
        if (kind == JpegKind::CmykAdobeInverted) {
            for (unsigned char& v : stored) v = static_cast<unsigned char>(255 - v);
        }
    }
    // Full-resolution chroma, so small coloured blocks keep their colours.
    for (int c = 0; c < cinfo.num_components; ++c) {
        cinfo.comp_info[c].h_samp_factor = 1;
        cinfo.comp_info[c].v_samp_factor = 1;
    }
    jpeg_start_compress(&cinfo, TRUE);
    const size_t stride = static_cast<size_t>(width * components);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = &stored[cinfo.next_scanline * stride];
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::fclose(file);
}

CerrCapture::CerrCapture() : previous_(std::cerr.rdbuf(captured_.rdbuf())) {}
CerrCapture::~CerrCapture() { std::cerr.rdbuf(previous_); }

}  // namespace fixtures
