#include "texture/ppm_texture.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "binary_file.h"
#include "image_limits.h"
#include "texture/os_adapter.h"
#include "texture_log.h"

namespace {

// Longest number a header may hold; Netpbm's tokens are short.
constexpr std::size_t kMaxTokenLength = 20;

bool IsBlank(unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// The header's tokens as Netpbm writes them: separated by any whitespace, with comments
// ('#' to the end of the line) wherever whitespace may be. The whitespace byte that ends
// the last token (the maximum value) is the one before the samples, and is consumed.
class HeaderTokens {
public:
    explicit HeaderTokens(BinaryFile& in) : in_(in) {}

    // The next token; nullopt when the file ends first or the token is too long.
    std::optional<std::string> Next() {
        std::optional<unsigned char> c = in_.ReadByte();
        for (;;) {
            if (!c) return std::nullopt;
            if (*c == '#') {
                while (c && *c != '\n' && *c != '\r') c = in_.ReadByte();
            } else if (IsBlank(*c)) {
                c = in_.ReadByte();
            } else {
                break;
            }
        }
        std::string token;
        while (c && !IsBlank(*c) && *c != '#') {
            if (token.size() == kMaxTokenLength) return std::nullopt;
            token.push_back(static_cast<char>(*c));
            c = in_.ReadByte();
        }
        // A comment right after a token runs to the end of its line.
        if (c && *c == '#') {
            while (c && *c != '\n' && *c != '\r') c = in_.ReadByte();
        }
        // A line end written by Windows ("\r\n") is one separator, so the samples start
        // after both of its bytes.
        if (c && *c == '\r') {
            const std::optional<unsigned char> after = in_.ReadByte();
            if (after && *after != '\n') std::ungetc(*after, in_.Handle());
        }
        return token;
    }

    // The magic number: the first two bytes of the file, whatever follows them.
    std::optional<std::string> Magic() {
        std::string magic;
        for (int i = 0; i < 2; ++i) {
            const std::optional<unsigned char> c = in_.ReadByte();
            if (!c) return std::nullopt;
            magic.push_back(static_cast<char>(*c));
        }
        return magic;
    }

private:
    BinaryFile& in_;
};

std::optional<long long> Number(const std::optional<std::string>& token) {
    if (!token || token->empty()) return std::nullopt;
    long long value = 0;
    const char* end = token->data() + token->size();
    const auto [next, ec] = std::from_chars(token->data(), end, value);
    if (ec != std::errc() || next != end) return std::nullopt;
    return value;
}

// The type as the file names it ("P3"), a byte that is no printable character as its number.
std::string TypeText(const std::string& magic) {
    if (magic.size() < 2) return magic;
    const unsigned char c = static_cast<unsigned char>(magic[1]);
    if (IsBlank(c)) return magic.substr(0, 1);
    return c >= 0x20 && c < 0x7F ? magic.substr(0, 2) : "P with byte " + std::to_string(c);
}

// Samples of a smaller maximum value stretched to 0..255 (rounded to the nearest level);
// one above the maximum, which Netpbm does not allow, counts as the maximum.
void ScaleSamples(std::vector<unsigned char>* samples, long long maxValue) {
    if (maxValue == 255) return;
    std::array<unsigned char, 256> level{};
    for (long long v = 0; v < 256; ++v)
        level[static_cast<std::size_t>(v)] = static_cast<unsigned char>((std::min(v, maxValue) * 255 + maxValue / 2) / maxValue);
    for (unsigned char& sample : *samples) sample = level[sample];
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
    if (!in.IsOpen()) ThrowLogged("Unable to load ppm " + file + in.ProblemSuffix());

    HeaderTokens header(in);
    const std::optional<std::string> magic = header.Magic();
    if (!magic || (*magic)[0] != 'P') ThrowLogged("Unable to load ppm " + file + " (bad id)");
    const int type = (*magic)[1] - '0';
    int fileBytes = 0;
    switch (type) {
    case 5: fileBytes = 1; break;
    case 6: fileBytes = 3; break;
    case 7: fileBytes = 4; break;
    default: ThrowLogged("Unable to load ppm " + file + " (unsupported type " + TypeText(*magic) + ")");
    }

    const std::optional<long long> width0 = Number(header.Next());
    const std::optional<long long> height0 = Number(header.Next());
    const std::optional<long long> maxValue = Number(header.Next());
    if (!width0 || !height0 || !maxValue) ThrowLogged("Unable to load ppm " + file + " (bad header)");
    const long long width = *width0;
    const long long height = *height0;
    // Larger maximum values mean two bytes per sample, which this reader does not read.
    if (*maxValue < 1 || *maxValue > 255) {
        ThrowLogged("Unable to load ppm " + file + " (maximum value " + std::to_string(*maxValue) + " not supported)");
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
    ScaleSamples(&samples, *maxValue);

    if (type == 5) {
        std::vector<unsigned char> pixels(count * 4);
        for (std::size_t i = 0; i < count; ++i) {
            for (int k = 0; k < 4; ++k) pixels[i * 4 + static_cast<std::size_t>(k)] = samples[i];
        }
        samples = std::move(pixels);
    }
    TakePixels(static_cast<int>(width), static_cast<int>(height), alpha, std::move(samples));
}
