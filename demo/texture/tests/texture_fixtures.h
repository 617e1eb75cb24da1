// Small pictures and files for the texture library's tests, built here byte by byte (and
// with libjpeg for JPEG), independently of the code under test.
#pragma once

#include <filesystem>
#include <iosfwd>
#include <sstream>
#include <string>
#include <vector>

namespace fixtures {

// A directory of its own under the system's temporary directory, removed with its content.
class TempDir {
public:
    TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    ~TempDir();
    std::string Path(const std::string& name) const { return (dir_ / name).string(); }

private:
    std::filesystem::path dir_;
};

void WriteFile(const std::string& path, const std::vector<unsigned char>& bytes);
void WriteFile(const std::string& path, const std::string& bytes);
std::vector<unsigned char> ReadFile(const std::string& path);

// A picture as the library holds it: rows top first, 3 (RGB) or 4 (RGBA) bytes a pixel.
struct Picture {
    int width = 0;
    int height = 0;
    int channels = 3;
    std::vector<unsigned char> pixels;

    const unsigned char* At(int x, int y) const { return &pixels[static_cast<size_t>((y * width + x) * channels)]; }
};

// Every pixel different: R = 10x + 1, G = 10y + 2, B = 3 + x + y, A = 200 - x - 7y.
Picture Numbered(int width, int height, int channels);
// The same picture upside down.
Picture FlippedVertically(const Picture& p);
// Gray levels (one a pixel, rows top first) as an RGB picture.
Picture Gray(int width, int height, const std::vector<unsigned char>& levels);

// A TGA file of the picture, type 2, stored in the order `descriptor` (bits 4 and 5) says.
std::vector<unsigned char> EncodeTga(const Picture& p, unsigned char descriptor, const std::string& id = "");
// An 18-byte TGA header with the given fields, the rest 0.
std::vector<unsigned char> TgaHeader(int imageType, int colourMapType, int width, int height, int depth,
                                     int descriptor = 0, int idLength = 0);

// A file made of `header` followed by the raw samples.
std::vector<unsigned char> WithPayload(std::string header, const std::vector<unsigned char>& samples);

enum class JpegKind { Rgb, Gray, CmykPlain, CmykAdobeInverted };
// Writes a JPEG at quality 100. `samples` hold 3 (Rgb), 1 (Gray) or 4 (both CMYK kinds:
// ink amounts, 255 = full ink; the Adobe kind stores them inverted as Adobe programs do)
// bytes a pixel, rows top first.
void WriteJpeg(const std::string& path, int width, int height, JpegKind kind, const std::vector<unsigned char>& samples);

// A gray JPEG of two 8 x 8 blocks (levels 60 and 190), progressive, in exactly `scans`
// scans (2 to 596) of a progression libjpeg accepts: the DC scan, a scan of the AC
// coefficients 1 to 9, then the others one at a time, each sent bit by bit in up to 11
// scans. Coefficients the scans don't reach are never sent (they are zero in this picture).
std::vector<unsigned char> ProgressiveJpeg(int scans);
// The JPEG file with its last scan (and the tables written just before it) repeated
// `times` more times. A first scan of full precision may be repeated without any complaint
// from libjpeg, so this makes a file it reads of as many scans as one likes.
std::vector<unsigned char> RepeatLastScan(const std::vector<unsigned char>& jpeg, int times);

// Keeps the files this process and its children write to at most `bytes` each while it
// lives: a write past that fails (EFBIG, the signal that would otherwise end the process
// ignored), as on a full disk.
class FileSizeLimit {
public:
    explicit FileSizeLimit(unsigned long bytes);
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    ~FileSizeLimit();

private:
    unsigned long long previousLimit_;
    void (*previousHandler_)(int);
};

// A small tmpfs mounted at `directory` (which must exist) while it lives, in a mount
// namespace of this process's own so that nobody else sees it. Mounting takes privileges:
// Problem() says why when it could not be had.
class SmallDisk {
public:
    SmallDisk(const std::string& directory, const std::string& size);
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;
    ~SmallDisk();
    const std::string& Problem() const { return problem_; }

private:
    std::string directory_;
    std::string problem_;
};

// Collects what is written to std::cerr while it lives.
class CerrCapture {
public:
    CerrCapture();
    CerrCapture(const CerrCapture&) = delete;
    CerrCapture& operator=(const CerrCapture&) = delete;
    ~CerrCapture();
    std::string Text() const { return captured_.str(); }

private:
    std::ostringstream captured_;
    std::streambuf* previous_;
};

}  // namespace fixtures
