// The status text over the picture: the framework's statistics line, the drop counts, and
// the key help (F1) or the hint to it.
//
// Each field keeps its own text; where a field would run past the right edge of the client
// area it starts a new row, so that the whole text shows in the 400 x 300 window. In a
// window wide enough for everything the fields stand in their classic columns.
#pragma once

#include <array>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "gfx/types.h"
#include "offset_maps.h"

namespace plink {

struct StatusValues {
    std::string frameStats;
    std::array<int, LayerCount> dropCounts{};
    int lost = 0;
    int merged = 0;
    float magCoeff = 0.0f;
    bool help = false;
};

// One text to draw with its top left at (x, y).
struct StatusPiece {
    std::string text;
    float x = 0, y = 0;
    gfx::Color color = 0;
};

// Width and height in pixels of one line of text.
using TextMeasure = std::function<std::pair<int, int>(std::string_view)>;

// The pieces of the status text for a client area of width x height pixels, in the order
// they are drawn: the statistics rows, the counts, then the help or the hint to it.
std::vector<StatusPiece> LayoutStatus(const StatusValues& values, int width, int height, const TextMeasure& measure);

// The lines F1 shows under "Keyboard controls:", one per key or pair of keys.
std::span<const std::string_view> KeyHelpLines();

}  // namespace plink
