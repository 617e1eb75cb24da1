// A webcam as an input device: every frame the camera image is searched for the printed
// markers of the model description, and what is in view switches scenes on and off. The
// camera picture always waves on the flag; the first object's marker shows the picture
// story, the second's the dolphin and a picture. Status lines over the scene say what the
// tracker sees.
//
// Slots: 0 a picture (showing the camera image), 1 a slide show (never drawn here), 2 the
// flag, 3 the dolphin, 4 the picture story. The host's video scene holds the object and
// supplies the camera texture and image. The story is the menus' (their first picture
// story): they hand the object what makes it, so the object needs nothing of theirs.
//
// The tracking state is the module's (marker_tracker.h); the object adds no members. When
// the camera parameters, the description or a pattern file is missing, the object stays
// inert: it shows the flag and one status line naming the file, and the presentation goes
// on. A failed detection does the same for its frame.
#pragma once

#include <string>
#include <vector>

#include "host/dxscene.h"
#include "marker_tracker.h"

class object_marker : public dxscene {
public:
    // Where the object reads its set-up, as host paths.
    static constexpr const char* camera_file = "d:/tavo/bin/Data/camera_para.dat";
    static constexpr const char* object_file = "d:/tavo/bin/Data/tavo_data";
    static constexpr const char* pattern_file = "d:/tavo/bin/Data/patt.kanji";

    // Makes the picture story for slot 4, as a scene made with new (null: none); called once,
    // in the constructor, after the dolphin and before the flag are made.
    using scene_maker = dxscene* (*)();

    explicit object_marker(scene_maker make_story);

    HRESULT init(gfx::Device* device) override;
    HRESULT restore(gfx::Device* device) override;
    HRESULT compose(gfx::Device* device, DWORD time_ms) override;
    HRESULT render(gfx::Device* device, gfx::BaseTexture* texture) override;
    int handle(const char* device, const char* value) override;

    // The status lines of the last frame, where render draws them.
    struct status_line {
        float x, y;
        std::string text;
    };
    std::vector<status_line> status_lines() const;

    // The files of the set-up, mapped onto the data root.
    static marker_tracker::data_files data_files();
};
