// The host's picture scene: a picture, or a numbered series of pictures, on a quad in the
// scene's place (2 units wide, as high as the picture's proportions ask).
//
// A series is dir/prefix + index + "." + ext for index = first..last ("img0" + 3 + "jpg"
// gives "img03.jpg"). Paths go through the host's mapping (loc); a bare name is also
// looked for in the data root's "media" folder. With `rate` > 0 the series steps by itself
// every `rate` seconds; otherwise `next` and `index` step it. Without a file (null) the
// scene shows `_texture`, or else the texture it is drawn with. `_mode` 1 (the default)
// draws a thin frame round the picture, 0 the picture alone.
#pragma once

#include <string>
#include <vector>

#include "host/dxscene.h"
#include "host/export.h"

class TAVO_HOST_API image : public dxscene {
public:
    explicit image(const char* file);
    image(const char* dir, const char* prefix, int first, int last, const char* ext);
    ~image() override;

    HRESULT render(gfx::Device* device, gfx::BaseTexture* texture) override;
    // Steps the series by one (0 forward, -1 back); past the end it goes round when
    // `_repeat` is set and stays otherwise. Returns the new position (0-based).
    int next(int direction) override;
    // Goes to position `value` (0-based, kept within the series); -1 reads.
    int index(int value) override;

    int picture_count() const { return static_cast<int>(files_.size()); }
    // The file shown now, "" without a file.
    const std::string& current_file() const;

protected:
    // Steps by itself as the rate asks; called once per frame by render.
    void step_by_rate();
    // The texture to show: the current picture, else `_texture`, else `fallback`.
    gfx::BaseTexture* picture_texture(gfx::Device* device, gfx::BaseTexture* fallback, float* aspect);
    HRESULT draw_quad(gfx::Device* device, gfx::BaseTexture* texture, float half_width, float half_height);

private:
    std::vector<std::string> files_;
    int position_ = 0;
    double phase_ = 0;  // part of the way to the next picture
    std::uint64_t stepped_frame_ = 0;
};
