// A quad from (-1, -1) to (1, 1) at z = 0, white at the top and blue at the bottom, showing
// its own picture when it was given a file, else the texture it is drawn with.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "block_vertices.h"
#include "gfx/device.h"
#include "host/dxscene.h"

class colour_quad : public dxscene {
public:
    using vertex = blocks::textured_vertex;
    static constexpr DWORD fvf = blocks::textured_fvf;
    static constexpr UINT buffer_bytes = 4 * sizeof(vertex);

    // `file`: a host path of a picture, or null.
    explicit colour_quad(const char* file);
    ~colour_quad() override;

    // Makes the vertex buffer and loads the picture; E_FAIL or -1 when either fails.
    HRESULT init(gfx::Device* device) override;
    // Puts `corners` into the vertex buffer.
    HRESULT restore(gfx::Device* device) override;
    HRESULT render(gfx::Device* device, gfx::BaseTexture* texture) override;
    // Without a file, stretches the texture pairs to (width, height); with one, keeps them.
    HRESULT rectangle(float width, float height) override;

    bool has_file() const { return file_.has_value(); }
    const char* file() const { return file_ ? file_->c_str() : nullptr; }

    std::array<vertex, 4> corners = blocks::unit_quad;  // triangle-strip order
    gfx::Ref<gfx::VertexBuffer> vertices;
    gfx::Ref<gfx::Texture> picture;
    DWORD start_ms = 0;

private:
    std::optional<std::string> file_;
};
