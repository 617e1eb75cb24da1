#include "plink_status.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

#include "plink_app.h"

namespace plink {
namespace {

constexpr gfx::Color Yellow = 0xFFFFFF00, Red = 0xFFFF0000, Black = 0xFF000000;
constexpr float Left = 2;        // margin on both sides of a row
constexpr float RowPitch = 20;   // from one status row to the next
constexpr float FieldGap = 6;    // least room between two fields of a row
constexpr float HelpIndent = 20;
constexpr float ColumnGap = 10;  // between two columns of key help

// Every key the demo takes, typed or through an accelerator; the first and third lines
// are the demo's classic help. The longer lines come first: what does not fit under them
// goes into a second column, which has less room.
constexpr std::string_view HelpLines[] = {
    "'o' 'p' zoom out/in",
    "'k' 'l' zoom out/in faster",
    "'t' 'y' change magnification factor",
    "'u' 'i' change view shift",
    "'c' 'v' turn the picture",
    "'r' record capture.avi on/off",
    "''' save screencap.bmp",
    "'n' No more drops (mark only)",
    "'b' new splashes (Splatch)",
    "Alt+Enter full screen",
    "F2 change device",
    "'h' hide text",
    "F1 help",
    "Enter go/stop",
    "Esc, Alt+X exit",
};

// The status fields, as printf formats them (the formats are checked at each call).
[[gnu::format(printf, 1, 2)]] std::string Printf(const char* format, ...) {
    char buffer[128];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return buffer;
}

struct Field {
    std::string text;
    float column;  // where the field stands when the row has room for it
    gfx::Color color;
};

class Layout {
public:
    Layout(int width, int height, const TextMeasure& measure)
        : width_(static_cast<float>(width)), height_(static_cast<float>(height)), measure_(measure) {}

    float Width(std::string_view text) const { return static_cast<float>(measure_(text).first); }
    float LineHeight() const {
        const int height = measure_("Ag").second;
        return height > 0 ? static_cast<float>(height) : RowPitch;
    }
    bool Fits(float x, std::string_view text) const { return x + Width(text) <= width_ - Left; }

    void Add(std::string text, float x, float y, gfx::Color color) { pieces_.push_back({std::move(text), x, y, color}); }

    // The statistics line from (Left, y), broken between words where it is too wide; the
    // y of its last row.
    float Words(const std::string& line, float y, gfx::Color color) {
        std::string row;
        std::size_t start = 0;
        while (start <= line.size()) {
            const std::size_t end = std::min(line.find(' ', start), line.size());
            const std::string word = line.substr(start, end - start);
            const std::string longer = row.empty() ? word : row + " " + word;
            if (!row.empty() && !Fits(Left, longer)) {
                Add(row, Left, y, color);
                y += RowPitch;
                row = word;
            } else {
                row = longer;
            }
            start = end + 1;
        }
        if (!row.empty()) Add(row, Left, y, color);
        return y;
    }

    // Fields in their columns while they fit; a field that would pass the right edge
    // starts a new row at the left, and the fields after it keep their distances to it.
    float Fields(const std::vector<Field>& fields, float y) {
        float shift = 0;       // how far this row's columns have moved left
        float end = -FieldGap;  // right end of the row so far
        bool rowEmpty = true;
        for (const Field& f : fields) {
            float x = std::max(f.column - shift, end + FieldGap);
            if (!rowEmpty && !Fits(x, f.text)) {
                y += RowPitch;
                shift = f.column - Left;
                x = Left;
            }
            Add(f.text, x, y, f.color);
            end = x + Width(f.text);
            rowEmpty = false;
        }
        return y;
    }

    // Lines from (x, top) downwards, in as many columns as the height asks for.
    void Columns(std::span<const std::string_view> lines, float x, float top, gfx::Color color) {
        const float pitch = LineHeight();
        float y = top, columnWidth = 0;
        for (std::string_view line : lines) {
            if (y + pitch > height_ && y > top) {
                x += columnWidth + ColumnGap;
                y = top;
                columnWidth = 0;
            }
            Add(std::string(line), x, y, color);
            columnWidth = std::max(columnWidth, Width(line));
            y += pitch;
        }
    }

    std::vector<StatusPiece> Take() { return std::move(pieces_); }

private:
    float width_, height_;
    const TextMeasure& measure_;
    std::vector<StatusPiece> pieces_;
};

}  // namespace

std::span<const std::string_view> KeyHelpLines() { return HelpLines; }

std::vector<StatusPiece> LayoutStatus(const StatusValues& values, int width, int height, const TextMeasure& measure) {
    Layout layout(width, height, measure);
    float y = layout.Words(values.frameStats, 0, Yellow);

    std::vector<Field> fields;
    int total = 0;
    for (std::size_t i = 0; i < values.dropCounts.size(); ++i) {
        total += values.dropCounts[i];
        fields.push_back({Printf("%2d,", values.dropCounts[i]), static_cast<float>(40 * i + 2), Yellow});
    }
    fields.push_back({Printf("(%3d drops)", total), 162, Yellow});
    fields.push_back({Printf("%3d lost", values.lost), 282, Red});
    fields.push_back({Printf("%3d merged", values.merged), 362, Red});
    fields.push_back({Printf("mag=%f", static_cast<double>(values.magCoeff)), 462, Red});
    y = layout.Fields(fields, y + RowPitch);

    // The help starts a blank row below the counts.
    const float help = y + 2 * RowPitch;
    if (values.help) {
        layout.Add("Keyboard controls:", Left, help, Black);
        layout.Columns(HelpLines, HelpIndent, help + RowPitch, Black);
    } else {
        layout.Add("Press F1 for help", Left, help, Black);
    }
    return layout.Take();
}

}  // namespace plink

std::vector<plink::StatusPiece> CPlinkApp::StatusText() const {
    plink::StatusValues values;
    values.frameStats = m_strFrameStats;
    for (int i = 0; i < plink::LayerCount; ++i)
        values.dropCounts[static_cast<std::size_t>(i)] = m_Maps.Empty() ? 0 : m_Maps.DropCount(i);
    values.lost = m_pAnimation->Lost();
    values.merged = m_pAnimation->Merged();
    values.magCoeff = m_fMagCoeff;
    values.help = m_bHelp;
    const framework::Font* font = m_pFont.get();
    const plink::TextMeasure measure = [font](std::string_view text) {
        int width = 0, height = 0;
        if (font == nullptr || gfx::Failed(font->GetTextExtent(text, &width, &height))) return std::pair{0, 0};
        return std::pair{width, height};
    };
    return plink::LayoutStatus(values, static_cast<int>(m_d3dsdBackBuffer.width),
                               static_cast<int>(m_d3dsdBackBuffer.height), measure);
}

void CPlinkApp::RenderStatus() {
    for (const plink::StatusPiece& piece : StatusText()) m_pFont->DrawText(piece.x, piece.y, piece.color, piece.text);
}
