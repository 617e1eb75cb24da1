// The host's driver: shows one scene on a device, frame by frame, moves host time and the
// simulation on, and hands inputs to the scene. The `tavo` player runs one; tests run one
// on a device in memory.
//
// There is one host per process (time, simulation, capture inputs and the shared text
// scenes are the process's), so one presenter at a time; a new presenter starts host time
// and the simulation again at 0.
//
// Threads: the presenter is used on the render thread, the thread that draws with the
// device. While the capture input shown is the live video (no input was set in its place
// with _captures), the live video feeds the shown scene's media-texture operations from a
// media thread of its own (see dxscene.h); that thread has left the scene when show()
// turns to another scene (or none), and when the device is detached or the presenter goes.
#pragma once

#include <string>

#include "gfx/device.h"
#include "host/export.h"

class dxscene;

namespace host {

struct TAVO_HOST_API video_settings {
    std::string camera = "/dev/video0";  // tried first; empty: no camera
    std::string file;                    // tried next; empty: none
    // The pictures follow host time (a run with a fixed step, which must look the same
    // every time): a movie's picture of that time, decoded ahead; the test picture's of that
    // time. A camera stays live.
    bool clocked = false;
};

class TAVO_HOST_API presenter {
public:
    presenter();
    ~presenter();
    presenter(const presenter&) = delete;
    presenter& operator=(const presenter&) = delete;

    // The device to draw on and its back-buffer size (which width(-1) and height(-1)
    // report). The device must outlive the presenter or a later attach(nullptr, ...).
    void attach(gfx::Device* device, unsigned width, unsigned height);
    // Lets go of the device objects the host made on the device (fonts, pictures, the
    // live-video texture) and forgets the capture inputs scenes set. Scenes keep theirs.
    void detach();

    // The scene shown (null: none). Its tree is made ready (`init`) on the device when one
    // is attached, and its timeline starts at the current host time. A scene may be
    // deleted once another one (or none) is shown.
    void show(dxscene* scene);
    dxscene* shown() const { return shown_; }

    // Moves host time on by `seconds` and runs the simulation's events due by then.
    void advance(double seconds);
    double time() const;

    // Seeds the host's random generator and the C library's.
    static void seed(unsigned value);
    // Where the live video comes from; takes effect when it is first needed.
    static void set_video(const video_settings& settings);

    // One frame: error boxes other threads asked for, clear, begin, the main scene's
    // background (while _backdrop is set), the shown scene with the texture it was fed
    // (dxscene::media_texture) or else the capture input, the host's title and input-echo
    // lines, end. Failures of scenes are said once on standard error and do not end the
    // frame; the result is the device's.
    gfx::HRESULT frame();

    // An input for the shown scene; returns its handle result (negative: not taken). An
    // arrow the scene does not take turns its page: "right" and "down" call `next(0)`,
    // "left" and "up" `next(-1)`, on the scene on screen (the child a menu shows in its
    // place; a menu's own arrows are its cursor, so a menu is never paged). The result is
    // then the new page.
    int input(const char* device, const char* value);

    // The colour the frame is cleared to.
    gfx::Color clear_color = 0xFF000000;

private:
    dxscene* shown_ = nullptr;
};

}  // namespace host
