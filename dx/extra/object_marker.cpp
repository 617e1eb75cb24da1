/*
 * Builds the marker scene's five children and, each frame, hands the camera image to the tracker
 * and switches children on or off by what it finds. The constructor gives the tracker its three
 * data files, fills the slots and skips every one. init sizes the pictures to the window. render
 * clears the frame report, grabs and tracks the image, picks the slots to draw, draws them and
 * writes status_lines over the plain scene. status_lines reads only the report that render left,
 * so it describes the frame last rendered.
 */
#include "object_marker.h"

#include <cstdio>

#include "dolphin.h"
#include "host/image.h"
#include "host/slides.h"
#include "new_or_null.h"
#include "object_flag.h"

using tavo_menu::new_or_null;

namespace {

enum slot { picture_slot = 0, slides_slot = 1, flag_slot = 2, dolphin_slot = 3, story_slot = 4 };

// Uses the mapped path when loc gives a non-empty one, and the host path unchanged otherwise.
std::string mapped(const char* host_path) {
    const char* path = dxscene::loc(host_path);
    return path && *path ? path : host_path;
}

}  // namespace

marker_tracker::data_files object_marker::data_files() { return {mapped(camera_file), mapped(object_file), mapped(pattern_file)}; }

// A child that new_or_null cannot make is not stored for the picture, slides and flag; the dolphin
// and story slots take whatever they get, null included.
object_marker::object_marker(scene_maker make_story) {
    marker_tracker::set_up(data_files());

    _count = slots;
    if (auto* picture = new_or_null<image>(nullptr)) {
        picture->translation(0, 1.2f, 0);
        picture->scale(0.8f, 0.8f, 0.8f);
        _scenes[picture_slot] = picture;
    }
    if (auto* show = new_or_null<slides>("katrel.jpg")) {
        show->_repeat = 1;
        _scenes[slides_slot] = show;
    }
    _scenes[dolphin_slot] = new_or_null<dolphin>();
    _scenes[story_slot] = make_story ? make_story() : nullptr;
    if (auto* flag = new_or_null<object_flag>()) {
        flag->scale(2.3f, 0.9f, 0.5f);
        flag->translation(0, -16.2f, 10);
        _scenes[flag_slot] = flag;
    }
    // Every slot starts skipped; render decides each frame which ones are drawn.
    for (int s = picture_slot; s <= story_slot; ++s) _skip[s] = 1;
}

object_marker::HRESULT object_marker::init(gfx::Device* device) {
    ++_inits;
    // The pictures fill the window: the size of the main scene's background.
    const dxscene* main = _main(nullptr);
    // A background, when the main scene has one, gives the size instead of the main scene itself;
    // with no main scene nothing is resized.
    const dxscene* window = main && main->_background ? main->_background : main;
    if (window)
        for (const int s : {slides_slot, picture_slot, story_slot})
            if (_scenes[s]) _scenes[s]->rectangle(window->_view_width, window->_view_height);
    return dxscene::init(device);
}

object_marker::HRESULT object_marker::restore(gfx::Device*) { return 0; }

object_marker::HRESULT object_marker::compose(gfx::Device*, DWORD) { return 0; }

int object_marker::handle(const char* device, const char* value) { return dxscene::handle(device, value); }

object_marker::HRESULT object_marker::render(gfx::Device* device, gfx::BaseTexture* texture) {
    marker_tracker::tracker_state& tracker = marker_tracker::state();
    _captures(2, texture);
    _project(_active(-1) % 3);

    marker_tracker::frame_report& report = tracker.last;
    // The report is cleared each frame, so it describes only this frame.
    report = {};
    _skip[slides_slot] = 1;
    _texture = texture;
    if (tracker.ready) {
        _buffer_width = marker_tracker::image_width;
        _buffer_height = marker_tracker::image_height;
        report.frame = get_buffer();
        // report.image is true only when get_buffer left a buffer.
        report.image = _buffer != nullptr;
    }
    // Tracking runs only on a frame that produced an image, so an unready tracker or a missing
    // buffer leaves tracked false.
    const bool tracked = report.image && marker_tracker::track(_buffer);

    // These are the defaults for the frame: only the flag is drawn, and a tracked object in
    // object-file mode then switches its own scenes on.
    _skip[picture_slot] = 1;
    _skip[flag_slot] = 0;
    _skip[dolphin_slot] = 1;
    _skip[story_slot] = 1;
    render_begin(device);
    if (device) device->SetTexture(0, texture);
    if (tracked && tracker.object_file_mode) {
        if (marker_tracker::visible(0)) {
            _skip[story_slot] = 0;
            report.remembered = 0;
        }
        // When both markers are visible, the second one wins the report and remembered ends as 1.
        if (marker_tracker::visible(1)) {
            _skip[dolphin_slot] = 0;
            _skip[picture_slot] = 0;
            report.remembered = 1;
        }
    }
    // The flag is given the incoming camera texture, while the marker scene's own children are
    // drawn with the texture that _captures(0, nullptr) returns.
    if (_scenes[flag_slot]) _scenes[flag_slot]->_texture = texture;
    _texture = _captures(0, nullptr);
    const HRESULT hr = dxscene::render(device, _texture);

    if (dxscene* plain = _plain(nullptr)) {
        // The status text is white at alpha 133 of 255, about half opaque, so the scene shows
        // through it.
        const DWORD colour = argb(133, 255, 255, 255);
        for (const status_line& line : status_lines()) plain->message(line.x, line.y, colour, line.text.c_str());
    }
    render_end(device);
    return hr;
}

std::vector<object_marker::status_line> object_marker::status_lines() const {
    const marker_tracker::tracker_state& tracker = marker_tracker::state();
    const marker_tracker::frame_report& report = tracker.last;
    std::vector<status_line> lines;
    // An unready tracker, or a frame whose detection left a problem, gives a single "vision:" line
    // naming it.
    if (!tracker.ready || (report.image && !tracker.problem.empty())) {
        lines.push_back({_text_x, _text_y, "vision: " + tracker.problem});
        return lines;
    }
    if (!report.image) {
        // With no image there is one line, shifted left by _indent, holding the buffer info and
        // the frame number that get_buffer gave.
        lines.push_back({_text_x - static_cast<float>(_indent), _text_y, fm("empty: %d (%d)", _buffer_info, report.frame)});
        return lines;
    }
    double width = 0.0;
    const double* centre = nullptr;
    const double(*pose)[4] = nullptr;
    int index = -1;
    if (tracker.object_file_mode) {
        lines.push_back({_text_x, _text_y,
                         fm("grab: %d  [%d,%d] (%d) %d/%d", tracker.object_count, marker_tracker::visible(0),
                            marker_tracker::visible(1), _buffer_info, _project(-1), _active(-1))});
        // A remembered value below 0 means no object was seen this frame, so no pose lines follow.
        if (report.remembered >= 0) {
            const model_entry& object = tracker.objects[report.remembered];
            index = report.remembered;
            width = object.width;
            centre = object.centre;
            pose = object.transform;
        }
    } else {
        lines.push_back({_text_x, _text_y, fm("grab: %d ", report.chosen)});
        if (report.pattern_found) {
            width = tracker.pattern_width;
            centre = tracker.pattern_centre;
            pose = tracker.pattern_pose;
        }
    }
    // The pose block is a summary 50 below the first line, then the three matrix rows at 75, 100
    // and 125 below it. In pattern mode the index stays -1.
    if (pose) {
        lines.push_back({_text_x, _text_y + 50,
                         fm("%d: %d (%d,%d) ", index, static_cast<int>(width), static_cast<int>(centre[0]), static_cast<int>(centre[1]))});
        for (int row = 0; row < 3; ++row)
            lines.push_back({_text_x, _text_y + 75 + 25 * static_cast<float>(row),
                             fm("[%f,%f,%f,%f] ", pose[row][0], pose[row][1], pose[row][2], pose[row][3])});
    }
    return lines;
}
