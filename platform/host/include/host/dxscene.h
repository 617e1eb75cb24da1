// The host's scene node: hooks the host calls, twelve child slots, a timeline, captions,
// options and the host's services. Every presentation scene derives from it.
//
// How the host drives a shown scene, every frame, for the scene itself and for each child
// it draws:
//   - the first time it meets a scene on a device: `init`;
//   - then, every frame: the scene's world transform is set (its scale, rotation and
//     translation, inside its parent's), `restore`, `compose`, its `_background` when it
//     has one (drawn the same way, in the parent's place), `render`, and afterwards
//     `_last_mode` = `_mode`. The device state the scene leaves behind (all of it, as one
//     state block) is put back before its siblings are drawn. Scenes that animate in `restore` therefore move every frame.
//   - when a scene starts to be shown (it was not drawn in the frame before), the host
//     schedules its event on `_simulation` with no delay: its action runs when host time
//     next moves on.
// A scene whose `init` failed is not drawn (the host says so once on standard error).
//
// The base `render` draws the children in slots below `_count` whose `_skip` is 0 and that
// are not excluded; `render_begin` and `render_end` bracket a scene's own drawing and put
// the caller's device state back, all of it (a state block: states, textures, samplers,
// transforms, programs and their registers, lights, material, vertex input, viewport).
//
// The hooks with a leading underscore are the device-less variants (the device is in
// `_device`): the base `init`, `restore`, `compose` and `render` call them, and the base
// `_load`, `_restore` and `_compose` do nothing while the base `_render` draws the
// children. A scene overrides either form; calling the base of the other form from an
// override is safe.
//
// `handle` answers an input given as a device name and a value ("key" "space", "arrow"
// "up", "lbutton" "down"); a negative result means the scene did not take it, so a
// container may (a menu goes back on "key" "back"). The host gives inputs to the scene it
// shows; a menu hands them on to the child it shows. `_master` and `_handler` record what
// a presentation declares itself to be; they do not reroute inputs.
//
// Host time is in seconds; the host looks at the scene through a camera 10 units in front
// of the origin (looking along +z, y up, a quarter turn of view from top to bottom).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "gfx/device.h"
#include "host/dvquery.h"
#include "host/dvscene.h"
#include "host/export.h"
#include "host/generator.h"
#include "host/media_sample.h"
#include "host/owner.h"
#include "host/simulation.h"
#include "host/text_table.h"

namespace host {
class presenter;
namespace detail {
struct scene_driver;
}
}  // namespace host

class TAVO_HOST_API dxscene : public dvscene {
public:
    using HRESULT = gfx::HRESULT;
    using DWORD = gfx::DWORD;
    using UINT = gfx::UINT;
    static constexpr int slots = 12;

    dxscene();
    ~dxscene() override;

    // --- hooks ---------------------------------------------------------------------------
    virtual HRESULT init(gfx::Device* device);
    virtual HRESULT restore(gfx::Device* device);
    virtual HRESULT compose(gfx::Device* device, DWORD time_ms);
    virtual HRESULT render(gfx::Device* device, gfx::BaseTexture* texture);
    virtual int handle(const char* device, const char* value);
    virtual HRESULT _load();
    virtual HRESULT _restore();
    virtual HRESULT _compose();
    virtual HRESULT _render();

    // Media-texture operations: a media source delivers frames through them. The base
    // accepts the colour and refuses the rest (E_NOTIMPL); a scene that shows media
    // overrides them.
    //
    // The host's live video (camera, video file or test picture) feeds the scene it shows
    // this way, from a media thread of its own, while no capture input was set in the live
    // video's place (`_captures`): SetMediaFormat (the frames' size, and
    // FMT_R8G8B8 for their 24-bit blue-green-red rows as media_sample.h gives them); if the
    // scene accepts, CreateTexture (same size; the texture format the host would like,
    // A8R8G8B8) once the scene's `init` has run on the device; then CopyMediaSample, with
    // a pitch of three bytes a pixel, for every new frame. A refusal of SetMediaFormat or
    // CreateTexture ends the feed; the base's E_NOTIMPL is not worth a word, other codes are
    // said once on standard error. While the scene offers a texture (`media_texture`), the
    // host draws the scene with it.
    //
    // Threads. A media source may call these from its own thread, at any time, also while
    // the host draws the scene. So a scene that implements them:
    //   - holds a lock of its own in each of them (`media_lock()` is there for that), and in
    //     its own hooks while it reads or replaces what they write (sizes, formats, the
    //     texture);
    //   - makes the device do no more there than device.h allows a media source: make a
    //     managed texture (CreateTexture), read its level descriptions, lock, write, unlock
    //     and release it. The device keeps the pixels written off the render thread and
    //     uploads them on the render thread, before the texture is next drawn. Nothing is
    //     drawn and no state is set there, and the graphics library is never called there;
    //   - swaps a new texture in under its lock, so a copy on another thread never writes
    //     into a texture being released, and hands the render thread its own reference;
    //   - refuses a frame it has no texture for yet (a failure code), rather than making one.
    // No other operation of the host is for a media thread: `_captures`, `get_buffer` and
    // every hook run on the render thread only.
    virtual HRESULT SetColor(DWORD argb);
    virtual HRESULT SetMediaFormat(UINT width, UINT height, gfx::Format format);
    virtual HRESULT CreateTexture(UINT width, UINT height, gfx::Format format);
    virtual HRESULT BltToTexture(gfx::Surface* source, UINT width, UINT height);
    virtual HRESULT CopyMediaSample(media_sample* sample, long pitch);
    // The texture the media-texture operations filled, with a reference of its own; null
    // (the base) while there is none. When the scene is the one shown, the host hands it to
    // the scene's `render` as its texture in place of the capture input. Render thread.
    virtual gfx::Ref<gfx::BaseTexture> media_texture();

    // --- placement ---------------------------------------------------------------------
    // The local transform is scale, then rotation, then translation (row vectors: a point
    // p is placed at p x S x R x T), and a child is placed inside its parent's transform.
    void scale(float x, float y, float z);
    void scale(float uniform) { scale(uniform, uniform, uniform); }
    void translation(float x, float y, float z);
    // A turn by `angle` radians about `axis` (left-handed, as the device's rotations).
    void rotation(float axis_x, float axis_y, float axis_z, float angle);
    void rotation(const gfx::Vec3& axis, float angle) { rotation(axis.x, axis.y, axis.z, angle); }
    gfx::Matrix local_transform() const;
    // The size of the area the scene maps its texture onto; the base keeps it.
    virtual HRESULT rectangle(float width, float height);
    // The scene's world, view and projection matrices: the host fills them every frame
    // before `compose` (world: where the scene is drawn; view and projection: the host's
    // camera); a non-null argument sets them. `_world_ptr` and friends point at them.
    const gfx::Matrix& _world(const gfx::Matrix* set);
    const gfx::Matrix& _view(const gfx::Matrix* set);
    const gfx::Matrix& _projection(const gfx::Matrix* set);

    // --- timeline (seconds of host time) -------------------------------------------------
    void end(double seconds) { _duration = seconds; }
    // Restarts the timeline at `start` (usually now()) for `length` seconds.
    void interval(double start, double length);
    static double now();
    // Seconds since the timeline started; with `_repeat` it starts again after `_duration`.
    double current() const;
    // Whether current() lies in [from, to).
    int inbetween(double from, double to) const;
    // The same with the window written in option `name` as "<from.to>" (whole seconds) or
    // "<from,to>"; 0 when the option is missing or unreadable.
    int in(const char* name) const;
    int in(double from, double to) const { return inbetween(from, to); }
    // current() / _duration, within 0..1 (0 without a duration).
    double fraction() const;
    // Host time since the host started.
    static double dxtime();
    // Length of the current frame's step.
    static double delta();
    int condition() const { return _request; }
    // How often this scene's event fired since the last call (> 0 once per new event).
    int event();
    // Excluded scenes are not drawn by their container. -1 reads; returns the flag.
    virtual int exclude(int flag);
    static int check(const char* device, const char* value, const char* want_device, const char* want_value);

    // --- children ----------------------------------------------------------------------
    // The next (0) or previous (-1) item: the base pages `_mode` through 0..11; text scenes
    // page their table, slide shows their pictures. Returns the new position.
    virtual int next(int direction);
    // Sets the current item (the base: `_item`); -1 reads. Returns it.
    virtual int index(int value);
    // Seconds per item when stepping by itself; -1 (or 0) steps only on request. Returns
    // the rate before the call.
    virtual double rate(double seconds);
    double current_rate() const { return rate_; }
    // Sets `_mode` without it counting as a change (`_last_mode` too). Returns the old mode.
    int set_mode(int mode);

    // --- text --------------------------------------------------------------------------
    static void clear(text_table& table) { clear_table(table); }
    static DWORD argb(int a, int r, int g, int b);
    // Draws text with its top left at (x, y) back-buffer pixels in this scene's font
    // (`_font_face`, `_font_size` points); '\n' starts a new line.
    HRESULT message(float x, float y, DWORD color, const char* text);
    // The host's shared text scenes: very large, large, small and plain fonts. A non-null
    // argument replaces the shared scene.
    static dxscene* _ultra(dxscene* set);
    static dxscene* _large(dxscene* set);
    static dxscene* _small(dxscene* set);
    static dxscene* _plain(dxscene* set);
    // Shows a title line for this frame (the host draws it after the scene).
    static void display(const char* text);
    // The host's input echo: scenes write the last input here; the host shows it.
    static char _key[256];
    // printf into one of a ring of buffers (the text stays valid for the next 15 calls).
    static const char* fm(const char* format, ...) __attribute__((format(printf, 1, 2)));
    // A line of diagnostics on standard error, when the host runs with debugging on.
    static void debug(const char* format, ...) __attribute__((format(printf, 1, 2)));

    // --- options -----------------------------------------------------------------------
    // Pointer options (the same as poption).
    void* popt(const char* name, void* pointer) { return poption(name, pointer); }
    void* popt(const char* name) const { return poption(name); }
    // A scene kept as pointer option `name`; a non-null `set` stores it first.
    dxscene* sc(const char* name, dxscene* set);
    // The registered scene named by the text option `name` (lookup(opt(name))).
    dxscene* scr(const char* name) const;
    // A named scene of this scene's list; a non-null `set` adds or replaces it. The host
    // prepares listed scenes along with the children.
    dxscene* lst(const char* name, dxscene* set);
    dxscene* lst(const char* name) const;
    template <class F>
    void for_each_listed(F visit) const {
        for (const auto& [name, scene] : listed_) visit(name, scene);
    }
    // Applies an option text to this scene and, `depth` levels down (-1: all), to its
    // children; each scene is told through `changed`. Returns the number of scenes.
    int propagate(const char* options, int depth);
    // Called after propagate changed the options; host scenes rebuild from them.
    virtual void changed();
    // A host path as a file system path (see host/loc.h); "" when the path is refused.
    static const char* loc(const char* path);
    // The drive letter the presentations' paths start with ("d:"); non-null sets it.
    static const char* _drive(const char* set);

    // --- statics (-1 reads, anything else sets; each returns the value) -----------------
    static int _select(int v);    // the capture input a presentation shows
    static int _active(int v);    // the input in use
    static int _project(int v);   // how the host projects the presentation
    static int _backdrop(int v);  // 1: the host draws the main scene's background
    static int _total(int v);     // number of projections
    static int _cx(int v);        // offset of the host's caption lines (pixels)
    static int _cy(int v);
    static int width(int v);      // back-buffer size in pixels
    static int height(int v);
    // Capture input n (0: the live video); a non-null texture sets it. An input never set
    // gives input 0.
    static gfx::BaseTexture* _captures(int n, gfx::BaseTexture* texture);
    static dxscene* _main(dxscene* set);     // the host's main scene (never null)
    static dxscene* _master(dxscene* set);   // the presentation
    static dxscene* _handler(dxscene* set);  // the input target
    // A whole number from `low` to `high`, both included, from the host's generator.
    static int random(int low, int high);
    static int _embedded;  // set when the host runs inside another window

    // Fills `_buffer` with the newest camera image at `_buffer_width` x `_buffer_height`
    // (24-bit, blue green red, row 0 at the top). Returns the image's frame number, 0 (and
    // `_buffer` null) when there is no image. `_buffer_info` counts the images taken.
    int get_buffer();

    // --- members -----------------------------------------------------------------------
    dxscene* _scenes[slots] = {};
    int _skip[slots] = {};
    int _count = slots;

    int _mode = 0;
    int _last_mode = -1;
    int _request = 1;  // 0 run, 1 restart, 2 hold
    int _control = 0;
    double _duration = 10.0;
    const char* _title = nullptr;
    gfx::Device* _device = nullptr;
    char _kind[12] = "scene";

    float _text_x = 0, _text_y = 0;
    int _line_height = 0;
    int _indent = 20;
    int _alpha = 255, _red = 255, _green = 255, _blue = 255;
    int _font_size = 16;
    const char* _font_face = "Arial";
    DWORD _color = 0xFFFFFFFF;
    DWORD _highlight = 0xFFFFD040;

    dxscene* _slides = nullptr;
    dxscene* _text = nullptr;
    int _text_slot = 0;
    dxscene* _background = nullptr;
    dxscene* _aux = nullptr;  // the host's shared auxiliary scene unless set
    int _item = 0;
    int _limit = 0;
    int _slideshow = 0;
    int _source = 0;
    int _repeat = 1;
    int _three_d = 0;
    int _blend = 0;
    int _lights = 0;
    int _inits = 0;
    int _counter = 0;
    int _period = 1;

    int _selection = 0;
    int _track = 0;
    int _menu_flag = 0;

    gfx::BaseTexture* _texture = nullptr;
    gfx::BaseTexture* _canvas = nullptr;
    float _view_width = 1.0f, _view_height = 1.0f;
    std::uint8_t* _buffer = nullptr;
    int _buffer_width = 320, _buffer_height = 240;
    int _buffer_info = 0;

    gfx::Matrix* _world_ptr;
    gfx::Matrix* _view_ptr;
    gfx::Matrix* _projection_ptr;
    host::owner<dvquery> _query;
    simulation* _simulation;
    generator* _generator;

protected:
    // Draws the children (what the base render does), each through the host's driver.
    HRESULT render_children(gfx::Device* device, gfx::BaseTexture* texture);
    // The scene's own lock between its media-texture operations (on a media source's
    // thread) and its hooks (on the render thread); see the media-texture operations.
    std::mutex& media_lock() const { return media_lock_; }

public:
    HRESULT render_begin(gfx::Device* device);
    HRESULT render_end(gfx::Device* device);

    // Where this scene was last placed (its transform inside its parent's).
    const gfx::Matrix& placed_world() const { return placed_world_; }
    // The texture the current render call was given.
    gfx::BaseTexture* render_texture() const { return render_texture_; }

private:
    friend struct host::detail::scene_driver;
    friend class host::presenter;

    gfx::Vec3 scale_{1, 1, 1};
    gfx::Vec3 axis_{0, 0, 1};
    float angle_ = 0;
    gfx::Vec3 translation_{0, 0, 0};
    gfx::Matrix world_, view_, projection_, placed_world_;
    double start_ = 0;
    double rate_ = -1;
    int excluded_ = 0;
    std::map<std::string, dxscene*, std::less<>> listed_;
    std::vector<std::uint8_t> buffer_bytes_;

    // Driver bookkeeping.
    // The device `init` last ran on, and the host's count of attached devices then: another
    // device may later be made at the same address.
    gfx::Device* initialized_on_ = nullptr;
    std::uint64_t initialized_era_ = 0;
    bool init_failed_ = false;
    bool drawing_ = false;
    std::uint64_t drawn_frame_ = 0;
    gfx::BaseTexture* render_texture_ = nullptr;
    int in_hook_ = 0;  // bits: which base hook is running its device-less variant
    std::vector<gfx::DeviceState> saved_states_;  // what render_begin took, innermost last
    mutable std::mutex media_lock_;
};
