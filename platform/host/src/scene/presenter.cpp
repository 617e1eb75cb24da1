#include "host/presenter.h"

#include <cstdlib>
#include <cstring>
#include <numbers>
#include <optional>

#include "../scenes/live_video.h"
#include "../scenes/picture_cache.h"
#include "error_boxes.h"
#include "font_cache.h"
#include "host/dxscene.h"
#include "host/menu.h"
#include "host/texture_loader.h"
#include "runtime.h"
#include "scene_driver.h"

namespace host {

namespace {

// The camera every presentation is seen through: from 10 units in front of the origin,
// a quarter turn of view from top to bottom.
constexpr float camera_distance = 10.0f;

void draw_host_lines(detail::runtime& r) {
    const auto w = static_cast<float>(r.width), h = static_cast<float>(r.height);
    dxscene* plain = dxscene::_plain(nullptr);
    if (!r.display_text.empty()) plain->message(12.0f, h - 28.0f, 0xC0E8F0FF, r.display_text.c_str());
    if (r.key_echo != dxscene::_key) {
        r.key_echo = dxscene::_key;
        r.key_echo_time = r.time;
    }
    if (!r.key_echo.empty() && r.time - r.key_echo_time < 3.0) plain->message(w - 180.0f, h - 28.0f, 0xA0FFFFFF, r.key_echo.c_str());
}

// The page an arrow turns to when the scene leaves it alone: 0 (next) for right and down,
// -1 (previous) for left and up.
std::optional<int> page_direction(const char* device, const char* value) {
    if (dxscene::check(device, value, "arrow", "right") || dxscene::check(device, value, "arrow", "down")) return 0;
    if (dxscene::check(device, value, "arrow", "left") || dxscene::check(device, value, "arrow", "up")) return -1;
    return std::nullopt;
}

// The scene on screen: the shown one, or the child a menu shows in its place. Null when
// that is a menu itself, which takes the arrows it wants and whose page is its table row,
// not to be turned.
dxscene* pageable_scene_on_screen(dxscene* shown) {
    dxscene* scene = shown;
    while (const auto* m = dynamic_cast<const menu*>(scene)) {
        const int slot = m->shown_slot();
        scene = slot >= 0 ? m->_scenes[slot] : nullptr;
    }
    return scene;
}

// Whether the capture input the presentation shows is the live video: no input was set in
// its place.
bool live_video_selected(const detail::runtime& r) {
    if (r.select < 0 || r.select >= static_cast<int>(r.captures.size())) return false;
    return !r.captures[static_cast<size_t>(r.select)] && !r.captures[0];
}

}  // namespace

presenter::presenter() {
    detail::runtime& r = detail::rt();
    r.time = 0;
    r.step = 0;
    r.frame = 1;
    r.sim.reset(0);
    r.display_text.clear();
    r.key_echo.clear();
    dxscene::_key[0] = '\0';
}

presenter::~presenter() {
    detach();
    detail::live().close();
}

void presenter::attach(gfx::Device* device, unsigned width, unsigned height) {
    detail::note_render_thread();
    detail::runtime& r = detail::rt();
    if (device != r.device) detach();
    r.device = device;
    r.width = static_cast<int>(width);
    r.height = static_cast<int>(height);
    if (device && shown_) detail::scene_driver::prepare(shown_, device);
}

void presenter::detach() {
    detail::release_fonts();
    detail::release_pictures();
    detail::live().release_texture();
    detail::runtime& r = detail::rt();
    release_textures(r.device);  // the loaders' cache, pictures of the host's scenes too
    r.captures.fill(nullptr);  // textures of the device that goes
    if (r.device) ++r.device_era;
    r.device = nullptr;
}

void presenter::show(dxscene* scene) {
    // The media thread leaves the scene before anyone may delete it.
    if (scene != shown_) detail::live().stop_feed();
    shown_ = scene;
    if (!scene) return;
    scene->interval(dxscene::now(), scene->_duration);
    if (gfx::Device* device = detail::rt().device) detail::scene_driver::prepare(scene, device);
}

void presenter::advance(double seconds) {
    detail::runtime& r = detail::rt();
    r.step = seconds > 0 ? seconds : 0;
    r.time += r.step;
    r.sim.advance(r.time);
}

double presenter::time() const { return detail::rt().time; }

void presenter::seed(unsigned value) {
    detail::rt().gen.seed(value);
    // Scenes that draw from the C library's generator (the water's drops) follow the seed too.
    std::srand(value);
}

void presenter::set_video(const video_settings& settings) { detail::rt().video = settings; }


gfx::HRESULT presenter::frame() {
    detail::runtime& r = detail::rt();
    gfx::Device* device = r.device;
    if (!device) return gfx::E_FAIL;
    detail::show_waiting_error_boxes();
    device->Clear(gfx::CLEAR_TARGET | gfx::CLEAR_ZBUFFER, clear_color, 1.0f, 0);
    if (const gfx::HRESULT hr = device->BeginScene(); gfx::Failed(hr)) return hr;

    gfx::Viewport viewport;
    device->GetViewport(&viewport);
    const float aspect = viewport.Height ? static_cast<float>(viewport.Width) / static_cast<float>(viewport.Height) : 4.0f / 3.0f;
    const gfx::Matrix identity = gfx::MatrixIdentity();
    const gfx::Matrix view = gfx::MatrixLookAtLH({0, 0, -camera_distance}, {0, 0, 0}, {0, 1, 0});
    // A quarter turn from top to bottom: at the depth where presentations put their video
    // strip (z = 10, 20 units away) the view reaches 20 units below the centre.
    const gfx::Matrix projection = gfx::MatrixPerspectiveFovLH(std::numbers::pi_v<float> / 2, aspect, 0.1f, 1000.0f);
    device->SetTransform(gfx::TS_WORLD, &identity);
    device->SetTransform(gfx::TS_VIEW, &view);
    device->SetTransform(gfx::TS_PROJECTION, &projection);
    device->SetRenderState(gfx::RS_LIGHTING, 0);
    device->SetRenderState(gfx::RS_ZENABLE, 1);

    r.display_text.clear();
    if (r.backdrop) detail::scene_driver::draw(r.main_scene()->_background, device, nullptr, identity);
    if (shown_) {
        // The frames the scene was fed, held for the frame, else the capture input.
        const gfx::Ref<gfx::BaseTexture> fed = shown_->media_texture();
        gfx::BaseTexture* input = fed ? fed.Get() : dxscene::_captures(r.select, nullptr);
        detail::scene_driver::draw(shown_, device, input, identity);
        // After the draw, when the scene has met the device. Pictures that follow host time
        // are handed over here and then, the same in every run.
        if (live_video_selected(r))
            detail::live().feed(shown_, detail::scene_driver::initialized(shown_, device) && !shown_->init_failed_);
        else
            detail::live().stop_feed();
    }
    draw_host_lines(r);

    const gfx::HRESULT hr = device->EndScene();
    ++r.frame;
    return hr;
}

int presenter::input(const char* device, const char* value) {
    if (!shown_) return -1;
    const int taken = shown_->handle(device, value);
    if (taken >= 0) return taken;
    const std::optional<int> direction = page_direction(device, value);
    if (!direction) return taken;
    dxscene* on_screen = pageable_scene_on_screen(shown_);
    return on_screen ? on_screen->next(*direction) : taken;
}

}  // namespace host
