// The scene node: construction, placement, hooks, children and the device-state bracket.
#include "host/dxscene.h"

#include <algorithm>
#include <cstring>

#include "runtime.h"
#include "scene_driver.h"

namespace {

// Which base hook is running its device-less variant (dxscene::in_hook_).
constexpr int in_load = 1, in_restore = 2, in_compose = 4, in_render = 8;

// Runs `variant` unless the same base hook is already running it (an override of the
// variant that calls the device form of its base hook).
template <class F>
gfx::HRESULT once(int& running, int bit, F variant) {
    // A variant that is already running returns S_OK at once. An override that calls the device
    // form of its own base hook therefore ends the recursion instead of looping.
    if (running & bit) return gfx::S_OK;
    running |= bit;
    const gfx::HRESULT hr = variant();
    running &= ~bit;
    return hr;
}

}  // namespace

char dxscene::_key[256] = {};
int dxscene::_embedded = 0;

// The constructor takes the simulation, the generator, the aux scene and the start time from the
// process runtime, and starts all matrices as identity.
dxscene::dxscene() : _world_ptr(&world_), _view_ptr(&view_), _projection_ptr(&projection_) {
    host::detail::runtime& r = host::detail::rt();
    _simulation = &r.sim;
    _generator = &r.gen;
    _aux = r.aux_scene();
    world_ = view_ = projection_ = placed_world_ = gfx::MatrixIdentity();
    start_ = r.time;
    // Captions start where they read well on the window the host has.
    _text_x = static_cast<float>(r.width) * 0.0625f;
    _text_y = static_cast<float>(r.height) * 0.25f;
    // On a 640×480 window captions start at x 40 and y 120 with a line height of 24; at 320×240
    // the height stays at its floor of 18.
    _line_height = std::max(18, r.height / 20);
}

dxscene::~dxscene() = default;

// --- hooks ---------------------------------------------------------------------------------

dxscene::HRESULT dxscene::init(gfx::Device* device) {
    // Each hook records the device first, so the device-less variant can reach it through _device.
    _device = device;
    return once(in_hook_, in_load, [this] { return _load(); });
}

dxscene::HRESULT dxscene::restore(gfx::Device* device) {
    _device = device;
    return once(in_hook_, in_restore, [this] { return _restore(); });
}

dxscene::HRESULT dxscene::compose(gfx::Device* device, DWORD) {
    _device = device;
    return once(in_hook_, in_compose, [this] { return _compose(); });
}

dxscene::HRESULT dxscene::render(gfx::Device* device, gfx::BaseTexture* texture) {
    _device = device;
    // A render re-entered from inside _render draws only the children, so an override that calls
    // the base render still draws them once.
    if (in_hook_ & in_render) return render_children(device, texture);
    // The outer texture is saved so a nested render with another texture gives it back when it
    // returns.
    gfx::BaseTexture* const outer = render_texture_;
    render_texture_ = texture;
    const HRESULT hr = once(in_hook_, in_render, [this] { return _render(); });
    render_texture_ = outer;
    return hr;
}

int dxscene::handle(const char*, const char*) { return -1; }

dxscene::HRESULT dxscene::_load() { return gfx::S_OK; }
dxscene::HRESULT dxscene::_restore() { return gfx::S_OK; }
dxscene::HRESULT dxscene::_compose() { return gfx::S_OK; }
// By default rendering draws the children with the device and texture of the current render call.
dxscene::HRESULT dxscene::_render() { return render_children(_device, render_texture_); }

dxscene::HRESULT dxscene::SetColor(DWORD) { return gfx::S_OK; }
dxscene::HRESULT dxscene::SetMediaFormat(UINT, UINT, gfx::Format) { return gfx::E_NOTIMPL; }
dxscene::HRESULT dxscene::CreateTexture(UINT, UINT, gfx::Format) { return gfx::E_NOTIMPL; }
dxscene::HRESULT dxscene::BltToTexture(gfx::Surface*, UINT, UINT) { return gfx::E_NOTIMPL; }
dxscene::HRESULT dxscene::CopyMediaSample(media_sample*, long) { return gfx::E_NOTIMPL; }
gfx::Ref<gfx::BaseTexture> dxscene::media_texture() { return nullptr; }

// --- drawing -------------------------------------------------------------------------------

dxscene::HRESULT dxscene::render_children(gfx::Device* device, gfx::BaseTexture* texture) {
    HRESULT result = gfx::S_OK;
    // The count is clamped to 0 through `slots`, so a bad _count never reads past _scenes.
    const int count = std::clamp(_count, 0, slots);
    for (int i = 0; i < count; ++i) {
        if (!_scenes[i] || _skip[i]) continue;
        const HRESULT hr = host::detail::scene_driver::draw(_scenes[i], device, texture, placed_world_);
        // The first failure is kept as the result while the remaining children are still drawn.
        if (gfx::Failed(hr) && gfx::Succeeded(result)) result = hr;
    }
    return result;
}

// render_begin and render_end form a stack: each begin pushes one captured state and each end
// applies and pops the latest, so nested pairs restore in reverse order. A failed capture pushes
// nothing.
dxscene::HRESULT dxscene::render_begin(gfx::Device* device) {
    if (!device) return gfx::E_POINTER;
    _device = device;
    gfx::DeviceState saved;
    if (const HRESULT hr = device->CaptureState(&saved); gfx::Failed(hr)) return hr;
    saved_states_.push_back(std::move(saved));
    return gfx::S_OK;
}

dxscene::HRESULT dxscene::render_end(gfx::Device* device) {
    if (!device) return gfx::E_POINTER;
    if (saved_states_.empty()) return gfx::S_FALSE;  // no render_begin to match
    const HRESULT hr = device->ApplyState(&saved_states_.back());
    // The state is popped even when ApplyState fails, so one bad end does not throw later pairs
    // out of step.
    saved_states_.pop_back();
    return hr;
}

// --- placement -----------------------------------------------------------------------------

void dxscene::scale(float x, float y, float z) { scale_ = {x, y, z}; }

void dxscene::translation(float x, float y, float z) { translation_ = {x, y, z}; }

void dxscene::rotation(float axis_x, float axis_y, float axis_z, float angle) {
    axis_ = {axis_x, axis_y, axis_z};
    angle_ = angle;
}

gfx::Matrix dxscene::local_transform() const {
    gfx::Matrix m = gfx::MatrixScaling(scale_.x, scale_.y, scale_.z);
    // The rotation is left out for a zero angle or a zero-length axis. Otherwise the product is
    // scale, then rotation, then translation.
    if (angle_ != 0 && glm::length(axis_) > 0) m = gfx::MatrixMultiply(m, gfx::MatrixRotationAxis(axis_, angle_));
    return gfx::MatrixMultiply(m, gfx::MatrixTranslation(translation_.x, translation_.y, translation_.z));
}

dxscene::HRESULT dxscene::rectangle(float, float) { return gfx::S_OK; }

// A null `set` only reads; each of the three matrix accessors works the same way.
const gfx::Matrix& dxscene::_world(const gfx::Matrix* set) {
    if (set) world_ = *set;
    return world_;
}

const gfx::Matrix& dxscene::_view(const gfx::Matrix* set) {
    if (set) view_ = *set;
    return view_;
}

const gfx::Matrix& dxscene::_projection(const gfx::Matrix* set) {
    if (set) projection_ = *set;
    return projection_;
}

// --- children and state --------------------------------------------------------------------

int dxscene::event() { return take_fired(); }

int dxscene::exclude(int flag) {
    // A negative flag only reads. Any other nonzero value is stored as 1.
    if (flag >= 0) excluded_ = flag ? 1 : 0;
    return excluded_;
}

// Returns 1 only when all four strings are given and both pairs are equal.
int dxscene::check(const char* device, const char* value, const char* want_device, const char* want_value) {
    return device && value && want_device && want_value && std::strcmp(device, want_device) == 0 &&
                   std::strcmp(value, want_value) == 0
               ? 1
               : 0;
}

int dxscene::next(int direction) {
    // The size of `direction` is ignored and 0 counts as forward. Going back from 0 gives (-1 %
    // slots + slots) % slots, which is slots - 1, so the result always wraps within 0 to slots -
    // 1.
    _mode = ((_mode + (direction < 0 ? -1 : 1)) % slots + slots) % slots;
    return _mode;
}

int dxscene::index(int value) {
    // -1 only reads, so -1 itself can never be stored.
    if (value != -1) _item = value;
    return _item;
}

// Stores the new rate and returns the previous one.
double dxscene::rate(double seconds) { return std::exchange(rate_, seconds); }

int dxscene::set_mode(int mode) {
    const int old = _mode;
    // Also records the mode as _last_mode, which next does not do.
    _mode = _last_mode = mode;
    return old;
}
