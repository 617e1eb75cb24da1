// A text font drawn through the device.
//
// The face is found by family name through fontconfig ("Arial" comes out as a face with
// the same metrics, such as Liberation Sans) and rasterised with FreeType once, into a
// white A8R8G8B8 texture whose alpha is the glyph coverage. Text is drawn as
// pre-transformed textured quads, modulated by the colour; every device state the
// drawing changes is put back afterwards, except the stage-0 texture, the vertex format
// and the bound programs, which are left unset (none).
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "gfx/device.h"

namespace framework {

class GlyphAtlas;

constexpr gfx::DWORD FONT_BOLD = 0x1;
constexpr gfx::DWORD FONT_ITALIC = 0x2;

class Font {
public:
    // `height` in points at 96 dots per inch (12 points = 16 pixels to the em).
    Font(std::string family, gfx::UINT height, gfx::DWORD flags = 0);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // Makes the texture (managed: it survives resets). Fails when the face could not be
    // loaded or the texture not made; DrawText then draws nothing.
    gfx::HRESULT InitDeviceObjects(gfx::Device* device);
    gfx::HRESULT RestoreDeviceObjects();
    gfx::HRESULT InvalidateDeviceObjects();
    gfx::HRESULT DeleteDeviceObjects();

    // Draws UTF-8 text with its top left at (x, y) in back-buffer pixels; '\n' starts a
    // new line below, at x again.
    gfx::HRESULT DrawText(float x, float y, gfx::Color color, std::string_view text);
    // Width of the widest line and the height of all lines, in pixels.
    gfx::HRESULT GetTextExtent(std::string_view text, int* width, int* height) const;

    // The font file in use (empty when none was found) and why loading failed, if it did.
    const std::string& FilePath() const { return path_; }
    const std::string& LoadError() const { return error_; }
    const GlyphAtlas* Atlas() const { return atlas_.get(); }

private:
    std::string family_;
    gfx::UINT height_;
    gfx::DWORD flags_;
    std::string path_;
    std::string error_;
    std::unique_ptr<GlyphAtlas> atlas_;
    gfx::Device* device_ = nullptr;
    gfx::Ref<gfx::Texture> texture_;
};

}  // namespace framework
