// The marker object's tracking: the camera's parameters and the markers to look for, set up
// once per object, then one detection step per camera image.
//
// The state is the module's, one set for the plug-in (one camera, one live marker object
// at a time); what each object of the description was last seen as (its visible flag and
// pose) carries over from frame to frame, which is what lets a pose follow on from the one
// before.
//
// Set-up failures (camera parameters, the description or its pattern files missing or
// unreadable) leave the tracker inert rather than ending the program: `ready` is false and
// `problem` names the file and what is wrong with it.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "ar/ar.h"
#include "model_file.h"

namespace marker_tracker {

inline constexpr int image_width = 320;
inline constexpr int image_height = 240;
inline constexpr int threshold = 100;

// Where the set-up reads from (file system paths).
struct data_files {
    std::string camera;   // camera parameters
    std::string objects;  // the model description (object-file mode)
    std::string pattern;  // the one pattern (single-pattern mode)
};

// What the last step saw, for the status lines.
struct frame_report {
    bool image = false;  // the step had a camera image
    int frame = 0;       // what get_buffer returned
    int chosen = -1;     // single-pattern mode: the marker taken for the pattern
    int remembered = -1; // object-file mode: the object whose details are shown
    bool pattern_found = false;
};

struct tracker_state {
    // 1: several markers from the model description (the mode in use); 0: one pattern.
    int object_file_mode = 1;
    ARParam camera{};
    model_entry* objects = nullptr;  // from read_model_file (C allocator)
    int object_count = 0;
    int pattern_id = -1;
    int pattern_width = 80;
    double pattern_centre[2] = {0.0, 0.0};
    double pattern_pose[3][4] = {};
    bool ready = false;
    std::string problem;  // why not ready, or the last detection's failure
    frame_report last;
};

tracker_state& state();

// Prints the set-up lines to standard output as it goes; returns `ready`. An earlier
// set-up's table and patterns are released first.
bool set_up(const data_files& files);
// Lets go of the table and the patterns; the tracker is inert afterwards.
void release();

// One step on a 24-bit image of image_width x image_height (see ar/ar.h): detection, then
// per object the best marker of its pattern and its pose. False when detection fails (the
// reason in `problem`; every object counts as not visible then).
bool track(const std::uint8_t* image);

// The visible flag of object `index`; 0 for objects the description does not have.
int visible(int index);

}  // namespace marker_tracker
