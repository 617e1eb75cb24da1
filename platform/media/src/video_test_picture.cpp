/*
 * Draws the test picture into a BGR buffer: colour bars over the top three quarters, shifted left
 * with each frame, and a grey band below with the frame's time code centred in scaled glyphs.
 * Canvas clips only in Fill; Set expects coordinates inside the picture.
 */
#include "video_test_picture.h"

#include <algorithm>
#include <array>
#include <string>

namespace media {
namespace {

struct Bgr {
    std::uint8_t blue, green, red;
};

// Full-intensity bars in the classic order.
constexpr std::array<Bgr, 8> Bars = {{
    {255, 255, 255},  // white
    {0, 255, 255},    // yellow
    {255, 255, 0},    // cyan
    {0, 255, 0},      // green
    {255, 0, 255},    // magenta
    {0, 0, 255},      // red
    {255, 0, 0},      // blue
    {0, 0, 0},        // black
}};
constexpr Bgr Band = {48, 48, 48};
constexpr Bgr Ink = {255, 255, 255};

// 3 x 5 glyphs for the time code, one row per entry, the leftmost column in bit 2.
constexpr int GlyphWidth = 3;
constexpr int GlyphHeight = 5;
constexpr std::array<std::array<std::uint8_t, GlyphHeight>, 11> Glyphs = {{
    {7, 5, 5, 5, 7},  // 0
    {2, 6, 2, 2, 7},  // 1
    {7, 1, 7, 4, 7},  // 2
    {7, 1, 7, 1, 7},  // 3
    {5, 5, 7, 1, 1},  // 4
    {7, 4, 7, 1, 7},  // 5
    {7, 4, 7, 5, 7},  // 6
    {7, 1, 1, 1, 1},  // 7
    {7, 5, 7, 5, 7},  // 8
    {7, 5, 7, 1, 7},  // 9
    {0, 2, 0, 2, 0},  // :
}};

class Canvas {
public:
    Canvas(int width, int height, std::vector<std::uint8_t>& bgr) : width_(width), height_(height), bgr_(bgr) {}

    // Fills the rectangle, clipped to the picture.
    void Fill(int x0, int y0, int w, int h, Bgr colour) {
        // x0 and y0 may be negative or the rectangle may run past the edge; only the overlap is
        // drawn.
        const int x1 = std::min(width_, x0 + w);
        const int y1 = std::min(height_, y0 + h);
        for (int y = std::max(0, y0); y < y1; ++y)
            for (int x = std::max(0, x0); x < x1; ++x) Set(x, y, colour);
    }

    void Set(int x, int y, Bgr colour) {
        // The offset of pixel (x, y) in a row-major buffer of 3 bytes per pixel, worked out in
        // size_t so that large pictures do not overflow int.
        const std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)) * 3;
        bgr_[at] = colour.blue;
        bgr_[at + 1] = colour.green;
        bgr_[at + 2] = colour.red;
    }

    // Digits and colons, each glyph cell `scale` pixels square.
    void Text(const std::string& text, int x0, int y0, int scale) {
        int x = x0;
        for (const char c : text) {
            // Any character other than ':' is taken as a digit; TimeCode produces only digits and
            // colons.
            const auto& glyph = Glyphs[c == ':' ? 10 : static_cast<std::size_t>(c - '0')];
            for (int row = 0; row < GlyphHeight; ++row)
                for (int column = 0; column < GlyphWidth; ++column)
                    if (glyph[static_cast<std::size_t>(row)] >> (GlyphWidth - 1 - column) & 1)
                        Fill(x + column * scale, y0 + row * scale, scale, scale, Ink);
            // Leaves one blank glyph column of `scale` pixels between characters.
            x += (GlyphWidth + 1) * scale;
        }
    }

private:
    int width_;
    int height_;
    std::vector<std::uint8_t>& bgr_;
};

std::string TwoDigits(std::uint64_t value) {
    // Only the last two decimal digits are kept, so hours past 99 wrap round.
    return std::string{static_cast<char>('0' + value / 10 % 10), static_cast<char>('0' + value % 10)};
}

// hh:mm:ss:ff since the test picture started.
std::string TimeCode(std::uint64_t frame) {
    // For example, frame 3726 at 25 per second is 149 seconds with frame 1 left over, giving
    // 00:02:29:01.
    const std::uint64_t seconds = frame / TestPictureFramesPerSecond;
    return TwoDigits(seconds / 3600) + ":" + TwoDigits(seconds / 60 % 60) + ":" + TwoDigits(seconds % 60) + ":" +
           TwoDigits(frame % TestPictureFramesPerSecond);
}

}  // namespace

void DrawTestPicture(int width, int height, std::uint64_t frame, std::vector<std::uint8_t>& bgr) {
    bgr.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
    // The resize comes first, so the buffer always matches the size, even an empty one; nothing is
    // drawn then.
    if (width <= 0 || height <= 0) return;
    Canvas canvas(width, height, bgr);

    // The bars slide left by about a hundredth of the width each frame.
    const int band = height / 4;
    const std::uint64_t step = static_cast<std::uint64_t>(std::max(1, width / 100));
    // For width 320 the step is 3, so frame 10 shifts by 30 pixels; the modulo keeps the shift
    // below the width.
    const auto shift = static_cast<int>(frame * step % static_cast<std::uint64_t>(width));
    for (int x = 0; x < width; ++x) {
        // Maps the shifted column to one of the 8 bars. With width 320 and shift 30, column 290
        // wraps to 0 and so gets bar 0, and column 0 becomes 30, giving 30*8/320 = 0.
        const int bar = (x + shift) % width * static_cast<int>(Bars.size()) / width;
        canvas.Fill(x, 0, 1, height - band, Bars[static_cast<std::size_t>(bar)]);
    }

    canvas.Fill(0, height - band, width, band, Band);
    const std::string code = TimeCode(frame);
    // The 11 characters of hh:mm:ss:ff take 4 cells each, less the trailing gap: 43 cells.
    const int cells = static_cast<int>(code.size()) * (GlyphWidth + 1) - 1;
    // The glyphs may fill at most three fifths of the band's height and nine tenths of the width.
    // For 320 x 240 the band is 60, so the scale is min(36/5 = 7, 288/43 = 6) = 6.
    const int scale = std::max(1, std::min(band * 3 / 5 / GlyphHeight, width * 9 / 10 / cells));
    // With scale 6 at 320 x 240, the 258-pixel-wide text starts at x 31, and the 30-pixel-tall
    // text starts 15 rows into the band.
    canvas.Text(code, (width - cells * scale) / 2, height - band + (band - GlyphHeight * scale) / 2, scale);
}

}  // namespace media
