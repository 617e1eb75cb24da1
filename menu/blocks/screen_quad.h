// A picture over the whole back buffer, drawn with pre-transformed corners: its own picture
// when it was given a file, else `_texture`, else the texture it is drawn with (the live
// video, whose picture fills `_view_width` x `_view_height` of its texture).
#pragma once

#include <array>
#include <optional>
#include <string>

#include "block_vertices.h"
#include "gfx/device.h"
#include "host/dxscene.h"

class screen_quad : public dxscene {
public:
    using vertex = blocks::screen_vertex;
    static constexpr DWORD fvf = blocks::screen_fvf;
    static constexpr UINT buffer_bytes = 4 * sizeof(vertex);

    // `file`: a host path of a picture, or null.
    explicit screen_quad(const char* file);
    ~screen_quad() override;

    // Loads the picture (when there is a file); -1 when it cannot be loaded.
    HRESULT init(gfx::Device* device) override;
    // Fits the corners to back buffer 0 and puts them into the vertex buffer.
    HRESULT restore(gfx::Device* device) override;
    HRESULT render(gfx::Device* device, gfx::BaseTexture* texture) override;

    // The corners, as a triangle fan, covering a back buffer of `width` x `height` pixels
    // with texture coordinates from (0, 0) to (u, v).
    static std::array<vertex, 4> corners(float width, float height, float u, float v);

    bool has_file() const { return file_.has_value(); }
    const char* file() const { return file_ ? file_->c_str() : nullptr; }

    gfx::Ref<gfx::VertexBuffer> vertices;
    gfx::Ref<gfx::Texture> picture;
    DWORD start_ms = 0;

private:
    std::optional<std::string> file_;
};
