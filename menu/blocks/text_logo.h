// A word as a solid of 3D text, lit by one directional light whose colour all logos share.
// It stands small above the middle of the view; its timeline lasts 8 seconds and does not
// repeat, so a container can spin it by its fraction().
#pragma once

#include <cstddef>

#include "gfx/device.h"
#include "host/dxscene.h"
#include "host/mesh.h"
#include "host/mesh_data.h"

class text_logo : public dxscene {
public:
    // Bytes the word is kept in, its end included: a longer word is cut (at a whole
    // character) to fit.
    static constexpr std::size_t word_capacity = 260;
    static constexpr const char* default_word = "Anabar";
    static constexpr const char* font_face = "Times New Roman";
    static constexpr float deviation = 0.001f;
    static constexpr float extrusion = 0.4f;

    // `word`: UTF-8; null gives default_word, empty shows nothing.
    explicit text_logo(const char* word);
    ~text_logo() override;

    // Makes the solid of the word (once) and puts it on `device`; then the base init.
    HRESULT init(gfx::Device* device) override;
    // Light 0 in the shared colour, normals normalised, specular lighting on.
    HRESULT restore(gfx::Device* device) override;
    HRESULT render(gfx::Device* device, gfx::BaseTexture* texture) override;

    const char* word() const { return word_; }

    // The colour of every logo's light; black until set.
    static void set_light_color(const gfx::ColorValue& color);
    static gfx::ColorValue light_color();

    host::mesh_data shape;  // the word's solid, once made
    host::mesh mesh;        // `shape` on the device of the last init

private:
    char word_[word_capacity] = {};
    bool shaped_ = false;
};
