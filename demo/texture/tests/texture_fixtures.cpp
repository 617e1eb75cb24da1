/*
 * Builds the tests' inputs independently of the texture library. Pictures get bytes worked out
 * from each pixel's coordinates, TGA and PPM files are assembled byte by byte, and JPEGs are
 * written through libjpeg, to a file or to memory with a chosen scan script. A JPEG can also be
 * copied with its last scan repeated. The remaining types change process-wide state when made and
 * put back what they found when destroyed: the file size limit with SIGXFSZ, a private tmpfs
 * mount, and std::cerr's buffer. Since each restores what it saw, guards of one kind must end in
 * reverse order of creation, as scoped locals do.
 */
#include "texture_fixtures.h"

#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <random>
#include <stdexcept>

#include <jpeglib.h>

namespace fixtures {

// Tries random names until create_directory reports that it made a new directory. It returns false
// for a path that already exists, so a name in use is skipped rather than shared; other errors
// throw out of the constructor.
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
    // Uses the error_code overload so the destructor cannot throw; a failed removal just leaves
    // the directory behind.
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
            // The cast wraps values modulo 256, so large pictures repeat bytes: at x = 63 red is
            // 631, stored as 119. For x = 1, y = 2 with four channels the pixel is 11, 22, 6, 185.
            p.pixels.push_back(static_cast<unsigned char>(10 * x + 1));
            p.pixels.push_back(static_cast<unsigned char>(10 * y + 2));
            p.pixels.push_back(static_cast<unsigned char>(3 + x + y));
            if (channels == 4) p.pixels.push_back(static_cast<unsigned char>(200 - x - 7 * y));
        }
    }
    return p;
}

Picture FlippedVertically(const Picture& p) {
    // Starts from a full copy so size and other fields match, then copies source row y over row
    // height - 1 - y; for four rows, rows 0 and 3 swap, and so do 1 and 2.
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
    // Fields sit at fixed offsets of the 18-byte TGA header, with width and height little-endian:
    // a width of 300 is stored as 44 then 1. The colour map fields and the origin stay zero.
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
        // File rows go out in storage order. With bit 5 clear the picture's bottom row goes first,
        // so a 2 x 2 picture with descriptor 0 is written as row 1 then row 0.
        const int y = topDown ? row : p.height - 1 - row;
        for (int column = 0; column < p.width; ++column) {
            const int x = rightToLeft ? p.width - 1 - column : column;
            const unsigned char* px = p.At(x, y);
            // TGA keeps each pixel blue first, so the picture's RGB is written reversed, with
            // alpha last.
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
    // jpeg_set_defaults chooses its colour space from in_color_space, which is why that is set
    // first; the quality comes after it, since the defaults would replace it.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 100, TRUE);
    std::vector<unsigned char> stored = samples;
    if (kind == JpegKind::CmykPlain || kind == JpegKind::CmykAdobeInverted) {
        jpeg_set_colorspace(&cinfo, JCS_CMYK);  // also decides the Adobe marker
        // This follows jpeg_set_colorspace, which also sets this flag, so the choice made here is
        // the one that stays.
        cinfo.write_Adobe_marker = kind == JpegKind::CmykAdobeInverted;
        if (kind == JpegKind::CmykAdobeInverted) {
            for (unsigned char& v : stored) v = static_cast<unsigned char>(255 - v);
        }
    }
    // Full-resolution chroma, so small coloured blocks keep their colours.
    for (int c = 0; c < cinfo.num_components; ++c) {
        // Set after jpeg_set_defaults and jpeg_set_colorspace, both of which fill in each
        // component's sampling factors.
        cinfo.comp_info[c].h_samp_factor = 1;
        cinfo.comp_info[c].v_samp_factor = 1;
    }
    jpeg_start_compress(&cinfo, TRUE);
    // Row y of the samples starts at y times the stride; an 8 x 8 Rgb picture has a 24-byte
    // stride.
    const size_t stride = static_cast<size_t>(width * components);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = &stored[cinfo.next_scanline * stride];
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::fclose(file);
}

std::vector<unsigned char> ProgressiveJpeg(int scans) {
    // The decoder smooths a picture whose first AC coefficients it has not had in full, so
    // those go in one scan; the scans the count asks for beyond are spent on the others.
    constexpr int kFirstBand = 9;
    constexpr int kMostBits = 11;  // libjpeg sends 8-bit samples' coefficients in at most 11 steps
    // The upper bound is 2 + 54 x 11 = 596 scans, every coefficient from 10 to 63 sent in its most
    // steps. For 14 scans, 12 are left after the first two. Coefficient 10 then gets 11 scans: one
    // with Al = 10 and ten refinements. Coefficient 11 gets a single full-precision scan with Al =
    // 0.
    if (scans < 2 || scans > 2 + (63 - kFirstBand) * kMostBits) throw std::invalid_argument("no such progression");
    std::vector<jpeg_scan_info> script;
    // Each entry is component count, component indexes, then Ss, Se, Ah, Al. This one is the DC
    // scan of the single component, and the next sends AC 1 to 9 at full precision.
    script.push_back({1, {0, 0, 0, 0}, 0, 0, 0, 0});
    script.push_back({1, {0, 0, 0, 0}, 1, kFirstBand, 0, 0});
    int left = scans - 2;
    for (int k = kFirstBand + 1; k <= 63 && left > 0; ++k) {
        const int bits = std::min(kMostBits, left);
        script.push_back({1, {0, 0, 0, 0}, k, k, 0, bits - 1});  // the high bits first
        // Each refinement scan adds one bit, its Ah one above its Al, down to bit 0.
        for (int low = bits - 2; low >= 0; --low) script.push_back({1, {0, 0, 0, 0}, k, k, low + 1, low});
        left -= bits;
    }

    constexpr int kWidth = 16, kHeight = 8;
    std::vector<unsigned char> samples;
    // Columns 0 to 7 are level 60 and 8 to 15 level 190, so each 8 x 8 block is flat.
    for (int i = 0; i < kWidth * kHeight; ++i) samples.push_back(i % kWidth < 8 ? 60 : 190);
    // jpeg_mem_dest allocates this buffer and reports its size; the bytes are copied into a vector
    // and the buffer released with free.
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr errors{};
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_compress(&cinfo);
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = kWidth;
    cinfo.image_height = kHeight;
    cinfo.input_components = 1;
    cinfo.in_color_space = JCS_GRAYSCALE;
    jpeg_set_defaults(&cinfo);
    // Set after jpeg_set_defaults, which resets scan_info; script stays alive until the function
    // returns, past the end of compression.
    cinfo.scan_info = script.data();
    cinfo.num_scans = static_cast<int>(script.size());
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = &samples[cinfo.next_scanline * kWidth];
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::vector<unsigned char> file(buffer, buffer + size);
    std::free(buffer);
    return file;
}

std::vector<unsigned char> RepeatLastScan(const std::vector<unsigned char>& jpeg, int times) {
    // Walk the marker segments, skipping each scan's entropy-coded data (which ends at the
    // first 0xFF that is neither a stuffed byte nor a restart marker).
    std::size_t tablesStart = std::string::npos;  // the tables since the last scan's data
    std::size_t lastScanStart = std::string::npos;
    // Skips the first two bytes, a JPEG's SOI marker. A segment's length counts its own two bytes
    // but not the marker's, so a length of 67 puts the next marker at at + 69.
    std::size_t at = 2;
    while (at + 4 <= jpeg.size() && jpeg[at] == 0xFF && jpeg[at + 1] != 0xD9) {
        const unsigned char marker = jpeg[at + 1];
        std::size_t next = at + 2 + (static_cast<std::size_t>(jpeg[at + 2]) << 8 | jpeg[at + 3]);
        // The first Huffman table segment after a scan's data starts the group copied with the
        // next scan, so a repeated scan carries the tables written for it.
        if (marker == 0xC4 && tablesStart == std::string::npos) tablesStart = at;
        if (marker == 0xDA) {
            // Each scan overwrites this, so after the walk it marks the final scan or the tables
            // written before it.
            lastScanStart = tablesStart == std::string::npos ? at : tablesStart;
            tablesStart = std::string::npos;
            while (next + 1 < jpeg.size() &&
                   !(jpeg[next] == 0xFF && jpeg[next + 1] != 0 && (jpeg[next + 1] < 0xD0 || jpeg[next + 1] > 0xD7))) {
                ++next;
            }
        }
        at = next;
    }
    // The walk must have found a scan and stopped exactly at an EOI that is the file's last two
    // bytes; anything else throws.
    if (lastScanStart == std::string::npos || at + 2 != jpeg.size() || jpeg[at + 1] != 0xD9) {
        throw std::invalid_argument("not a JPEG file of scans ending at its end");
    }
    // The result is everything before the EOI, the last scan group appended `times` more times,
    // then a new EOI; with times = 2 the group appears three times.
    std::vector<unsigned char> file(jpeg.begin(), jpeg.begin() + static_cast<long>(at));
    for (int i = 0; i < times; ++i) {
        file.insert(file.end(), jpeg.begin() + static_cast<long>(lastScanStart), jpeg.begin() + static_cast<long>(at));
    }
    file.insert(file.end(), {0xFF, 0xD9});
    return file;
}

FileSizeLimit::FileSizeLimit(unsigned long bytes) {
    rlimit limit{};
    // Only the soft limit changes and the hard limit is kept, so asking for more than the hard
    // limit makes setrlimit fail and the constructor throw.
    if (::getrlimit(RLIMIT_FSIZE, &limit) != 0) throw std::runtime_error("getrlimit failed");
    previousLimit_ = limit.rlim_cur;
    limit.rlim_cur = bytes;
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) throw std::runtime_error("setrlimit failed");
    // The signal is ignored only once the limit is in place, and the old handler is kept for the
    // destructor.
    previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
}

FileSizeLimit::~FileSizeLimit() {
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = static_cast<rlim_t>(previousLimit_);
    ::setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, previousHandler_);
}

SmallDisk::SmallDisk(const std::string& directory, const std::string& size) : directory_(directory) {
    // Each failure records its reason in problem_ and returns, so a non-empty Problem() means no
    // tmpfs was mounted and the destructor unmounts nothing.
    if (::unshare(CLONE_NEWNS) != 0) {
        problem_ = std::string("no mount namespace of our own: ") + std::strerror(errno);
        return;
    }
    // Mounts made from here on must not reach the namespace we came from.
    if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        problem_ = std::string("mounts cannot be made private: ") + std::strerror(errno);
        return;
    }
    // For a size of "64k" the options are "size=64k".
    const std::string options = "size=" + size;
    if (::mount("plink-test-disk", directory.c_str(), "tmpfs", 0, options.c_str()) != 0) {
        problem_ = std::string("no tmpfs can be mounted: ") + std::strerror(errno);
    }
}

SmallDisk::~SmallDisk() {
    if (problem_.empty()) ::umount2(directory_.c_str(), MNT_DETACH);
}

// captured_ is declared before previous_ and so is built first, which lets previous_'s initializer
// hand its buffer to cerr; the destructor puts the old buffer back.
CerrCapture::CerrCapture() : previous_(std::cerr.rdbuf(captured_.rdbuf())) {}
CerrCapture::~CerrCapture() { std::cerr.rdbuf(previous_); }

}  // namespace fixtures
