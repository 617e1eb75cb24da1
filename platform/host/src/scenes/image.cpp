/*
 * Shows one picture at a time from a single file or a numbered series, stepping at the scene's
 * rate in host time or on next and index calls. position_ picks the file, and phase_ carries
 * fractions of a step between frames. stepped_frame_ keeps a scene drawn twice in one frame from
 * stepping twice. The picture is a quad two units wide whose height follows its aspect, with a
 * light border in mode 1. Without a loadable file, the scene's own texture or the one passed in is
 * shown.
 */
#include "host/image.h"

#include <algorithm>
#include <cstdio>

#include "../scene/runtime.h"
#include "picture_cache.h"
#include "quads.h"

namespace {

std::string series_file(const char* dir, const char* prefix, int index, const char* ext) {
    std::string file = dir ? dir : "";
    // A separator is added only when the directory does not end in one: ("pics", "f", 7, "jpg")
    // gives "pics/f7.jpg".
    if (!file.empty() && file.back() != '/' && file.back() != '\\') file += '/';
    file += prefix ? prefix : "";
    file += std::to_string(index);
    if (ext && *ext) {
        // A leading dot is kept, so ".png" and "png" give the same name.
        if (*ext != '.') file += '.';
        file += ext;
    }
    return file;
}

}  // namespace

image::image(const char* file) {
    std::snprintf(_kind, sizeof _kind, "image");
    if (file && *file) files_.emplace_back(file);
    _mode = 1;
    rate(2.0);
}

image::image(const char* dir, const char* prefix, int first, int last, const char* ext) {
    std::snprintf(_kind, sizeof _kind, "image");
    // Counts down when first > last, and both ends are always included: 3 to 1 gives 3, 2, 1.
    const int step = first <= last ? 1 : -1;
    for (int i = first;; i += step) {
        files_.push_back(series_file(dir, prefix, i, ext));
        if (i == last) break;
    }
    _mode = 1;
    rate(2.0);
}

image::~image() = default;

const std::string& image::current_file() const {
    static const std::string none;
    return files_.empty() ? none : files_[static_cast<size_t>(position_)];
}

int image::next(int direction) {
    const int count = picture_count();
    if (count == 0) return 0;
    int to = position_ + (direction < 0 ? -1 : 1);
    // Without repeat the position stays at either end: at the last of 5, a forward step stays at
    // 4, and with repeat it wraps to 0. Direction 0 counts as forward.
    if (to < 0 || to >= count) to = _repeat ? (to + count) % count : position_;
    position_ = to;
    return position_;
}

int image::index(int value) {
    if (value != -1 && !files_.empty()) {
        // -1 only reads. Any other value is clamped into range and restarts the step timing.
        position_ = std::clamp(value, 0, picture_count() - 1);
        phase_ = 0;
    }
    return position_;
}

void image::step_by_rate() {
    const auto& r = host::detail::rt();
    if (stepped_frame_ == r.frame) return;  // drawn twice in a frame: step once
    stepped_frame_ = r.frame;
    const double seconds = current_rate();
    // current_rate is seconds per picture. A rate of zero or less, or fewer than two pictures,
    // stops stepping.
    if (!(seconds > 0) || picture_count() < 2) {
        phase_ = 0;
        return;
    }
    // With a step of 0.05 s and 2 s per picture, phase_ grows by 0.025 each frame, giving a new
    // picture every 40 frames. A long step can move several pictures, but at most one full round.
    phase_ += r.step / seconds;
    for (int steps = 0; phase_ >= 1.0 && steps < picture_count(); ++steps) {
        phase_ -= 1.0;
        next(0);
    }
    if (phase_ >= 1.0) phase_ = 0;  // a very fast rate does not pile up steps
}

gfx::BaseTexture* image::picture_texture(gfx::Device* device, gfx::BaseTexture* fallback, float* aspect) {
    *aspect = 0.75f;
    if (!files_.empty()) {
        const auto picture = host::detail::load_picture(device, host::detail::find_picture(current_file()));
        if (picture.texture) {
            *aspect = static_cast<float>(picture.height) / static_cast<float>(std::max(1, picture.width));
            return picture.texture;
        }
    }
    gfx::BaseTexture* shown = _texture ? _texture : fallback;
    // Only plain textures have a size to read. Other types keep the aspect already set.
    if (shown && shown->Type() == gfx::ResourceType::Texture) {
        const gfx::SurfaceDesc& desc = static_cast<gfx::Texture*>(shown)->Desc();
        if (desc.width > 0) *aspect = static_cast<float>(desc.height) / static_cast<float>(desc.width);
    }
    return shown;
}

image::HRESULT image::draw_quad(gfx::Device* device, gfx::BaseTexture* texture, float half_width, float half_height) {
    return host::detail::draw_quad(device, texture, half_width, half_height, 0xFFFFFFFF);
}

image::HRESULT image::render(gfx::Device* device, gfx::BaseTexture* texture) {
    if (!device) return gfx::E_POINTER;
    render_begin(device);
    step_by_rate();
    float aspect = 0.75f;
    gfx::BaseTexture* shown = picture_texture(device, texture, &aspect);
    const float hw = 1.0f, hh = aspect;
    if (_mode == 1) {
        // A thin light frame round the picture, behind it.
        device->SetRenderState(gfx::RS_ZWRITEENABLE, 0);
        host::detail::draw_quad(device, nullptr, hw + 0.04f, hh + 0.04f, 0xFFF2EEE4);
        device->SetRenderState(gfx::RS_ZWRITEENABLE, 1);
    }
    draw_quad(device, shown, hw, hh);
    const HRESULT hr = dxscene::render(device, texture);
    render_end(device);
    return hr;
}
