#include "texture/ppm_texture.h"

#include <array>
#include <charconv>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "binary_file.h"
#include "image_limits.h"
#include "texture/os_adapter.h"
#include "texture_log.h"

namespace {

constexpr std::size_t kMaxLineLength = 512;

// One header line without its line break (a Windows "\r\n" included); nullopt when the file
// ends first or the line is longer than a header line may be.
std::optional<std::string> ReadLine(BinaryFile& in) {
    std::string line;
    for (;;) {
        const std::optional<unsigned char> c = in.ReadByte();
        if (!c) return std::nullopt;
        if (*c == '\n') break;
        if (line.size() == kMaxLineLength) return std::nullopt;
        line.push_back(static_cast<char>(*c));
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

const char* SkipBlanks(const char* p, const char* end) {
    while (p != end && (*p == ' ' || *p == '\t')) ++p;
    return p;
}

// Reads whitespace-separated integers that fill the whole line; nullopt when the line holds
// anything else or a number does not fit an int.
template <std::size_t N>
std::optional<std::array<long long, N>> ParseNumbers(const std::string& line) {
    std::array<long long, N> values{};
    const char* p = line.data();
    const char* end = line.data() + line.size();
    for (long long& v : values) {
        p = SkipBlanks(p, end);
        const auto [next, ec] = std::from_chars(p, end, v);
        if (ec != std::errc() || next == p) return std::nullopt;
        p = next;
    }
    if (SkipBlanks(p, end) != end) return std::nullopt;
    return values;
}

// The type as the file names it ("P3"), a byte that is no printable character as its number.
std::string TypeText(const std::string& magic) {
    if (magic.size() < 2) return magic;
    const unsigned char c = static_cast<unsigned char>(magic[1]);
    return c >= 0x20 && c < 0x7F ? magic.substr(0, 2) : "P with byte " + std::to_string(c);
}

}  // namespace

PpmTexture::PpmTexture(std::string_view fileName) {
    SetName(OSAdapter::String(fileName));
    Load();
}

void PpmTexture::Load() {
    if (loaded()) return;
    ClearImage();
    const std::string& file = name();
    BinaryFile in(file, "rb");
    if (!in.IsOpen()) ThrowLogged("Unable to load ppm " + file);

    const std::optional<std::string> magic = ReadLine(in);
    if (!magic || magic->empty() || (*magic)[0] != 'P') ThrowLogged("Unable to load ppm " + file + " (bad id)");
    const int type = magic->size() > 1 ? (*magic)[1] - '0' : 0;
    int fileBytes = 0;
    switch (type) {
    case 5: fileBytes = 1; break;
    case 6: fileBytes = 3; break;
    case 7: fileBytes = 4; break;
    default: ThrowLogged("Unable to load ppm " + file + " (unsupported type " + TypeText(*magic) + ")");
    }

    std::optional<std::string> sizeLine = ReadLine(in);
    while (sizeLine && !sizeLine->empty() && (*sizeLine)[0] == '#') sizeLine = ReadLine(in);
    const auto dimensions = sizeLine ? ParseNumbers<2>(*sizeLine) : std::nullopt;
    const std::optional<std::string> maxLine = ReadLine(in);
    const auto maxValue = maxLine ? ParseNumbers<1>(*maxLine) : std::nullopt;
    if (!dimensions || !maxValue) ThrowLogged("Unable to load ppm " + file + " (bad header)");
    const long long width = (*dimensions)[0];
    const long long height = (*dimensions)[1];
    // Larger maximum values mean two bytes per sample, which this reader does not read.
    if ((*maxValue)[0] < 1 || (*maxValue)[0] > 255) {
        ThrowLogged("Unable to load ppm " + file + " (maximum value " + std::to_string((*maxValue)[0]) + " not supported)");
    }

    const bool alpha = type != 6;
    if (!IsSaneImageSize(width, height, alpha ? 4 : 3)) {
        ThrowLogged("Unable to load ppm " + file + " (bad image size " + std::to_string(width) + "x" +
                    std::to_string(height) + ")");
    }

    LogProgress("Loading PPM image type " + std::to_string(type) + ' ' + file + ' ' + std::to_string(width) + 'x' +
                std::to_string(height) + "\n");

    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    const std::size_t size = count * static_cast<std::size_t>(fileBytes);
    const std::optional<std::size_t> remaining = in.Remaining();
    if (remaining && *remaining < size) ThrowLogged("Unable to load ppm " + file + " (file is truncated)");
    std::vector<unsigned char> samples(size);
    if (!in.Read(samples.data(), size)) ThrowLogged("Unable to load ppm " + file + " (file is truncated)");

    if (type == 5) {
        std::vector<unsigned char> pixels(count * 4);
        for (std::size_t i = 0; i < count; ++i) {
            for (int k = 0; k < 4; ++k) pixels[i * 4 + static_cast<std::size_t>(k)] = samples[i];
        }
        samples = std::move(pixels);
    }
    TakePixels(static_cast<int>(width), static_cast<int>(height), alpha, std::move(samples));
}
