/*
 * Tracks square markers in camera frames with ARToolKit, keeping all of its state in one
 * process-wide tracker_state. set_up releases any earlier setup, loads the camera parameters
 * scaled to the image size, and then loads either a single pattern or an object file, depending on
 * object_file_mode. It must succeed before track is called. track detects markers in a frame and
 * either records the single pattern's best match in last, or updates each object's visibility and
 * transform. visible reads those results, and release frees the patterns and objects.
 */
#include "marker_tracker.h"
#include "logging/log.h"

#include <cstdio>
#include <cstdlib>

namespace marker_tracker {

tracker_state& state() {
    static tracker_state s;
    return s;
}

void release() {
    tracker_state& s = state();
    // The loop is guarded by objects being non-null, so a release before any setup frees nothing.
    for (int i = 0; i < s.object_count && s.objects; ++i) arFreePatt(s.objects[i].pattern_id);
    std::free(s.objects);
    s.objects = nullptr;
    s.object_count = 0;
    // A pattern_id of -1 means no single pattern is loaded.
    if (s.pattern_id >= 0) arFreePatt(s.pattern_id);
    s.pattern_id = -1;
    s.ready = false;
    s.last = {};
}

namespace {

// Returns false, so a caller can end with return inert(...) while leaving the reason in problem.
bool inert(const std::string& problem) {
    state().problem = problem;
    state().ready = false;
    logging::Verbatim(logging::Level::warning, logging::Stream::out, problem + "\n");
    return false;
}

// The marker of `pattern` with the highest confidence (the first of equals), or -1.
int best_marker(const ARMarkerInfo* markers, int count, int pattern) {
    int best = -1;
    for (int i = 0; i < count; ++i)
        if (markers[i].id == pattern && (best < 0 || markers[i].cf > markers[best].cf)) best = i;
    return best;
}

}  // namespace

bool set_up(const data_files& files) {
    // Releasing first lets set_up be called again; a failure partway leaves ready false.
    release();
    tracker_state& s = state();
    s.problem.clear();
logging::Verbatim(logging::Level::info, logging::Stream::out, logging::Format("Image size (x,y) = (%d,%d)\n", image_width, image_height));
    ARParam loaded{};
    if (arParamLoad(files.camera.c_str(), 1, &loaded) < 0) {
        logging::Verbatim(logging::Level::warning, logging::Stream::out, "Camera parameter load error !!\n");
        return inert(ar::last_error());
    }
    // The loaded parameters are scaled to image_width by image_height before ARToolKit is
    // initialised with them.
    if (arParamChangeSize(&loaded, image_width, image_height, &s.camera) < 0 || arInitCparam(&s.camera) < 0) {
        logging::Verbatim(logging::Level::warning, logging::Stream::out, "Camera parameter load error !!\n");
        return inert("camera parameters \"" + files.camera + "\": " + ar::last_error());
    }
logging::Verbatim(logging::Level::info, logging::Stream::out, "*** Camera Parameter ***\n");
    if (logging::Shows(logging::Level::info)) arParamDisp(&s.camera);  // part of the diagnostics above

    if (s.object_file_mode) {
        int count = 0;
        s.objects = read_model_file(files.objects.c_str(), &count);
        if (!s.objects) return inert(model_file_error());
        s.object_count = count;
        logging::Verbatim(logging::Level::info, logging::Stream::out, logging::Format("Objectfile num = %d\n", s.object_count));
    } else {
        s.pattern_id = arLoadPatt(files.pattern.c_str());
        if (s.pattern_id < 0) {
            logging::Verbatim(logging::Level::warning, logging::Stream::out, "pattern load error !!\n");
            return inert(ar::last_error());
        }
    }
    std::fflush(stdout);
    s.ready = true;
    return true;
}

int visible(int index) {
    const tracker_state& s = state();
    // Out-of-range indices, or no object file loaded, read as not visible.
    if (!s.objects || index < 0 || index >= s.object_count) return 0;
    return s.objects[index].visible;
}

bool track(const std::uint8_t* image) {
    tracker_state& s = state();
    ARMarkerInfo* markers = nullptr;
    int count = 0;
    if (arDetectMarker(image, threshold, &markers, &count) < 0) {
        s.problem = ar::last_error();
        // A failed detection marks every object unseen, so the next sighting starts from a fresh
        // pose.
        for (int i = 0; i < s.object_count; ++i) s.objects[i].visible = 0;
        return false;
    }
    s.problem.clear();
    if (!s.object_file_mode) {
        s.last.chosen = best_marker(markers, count, s.pattern_id);
        // When no marker matches, chosen is -1 and the short-circuit skips arGetTransMat, so
        // pattern_found is false.
        s.last.pattern_found = s.last.chosen >= 0 &&
                               arGetTransMat(&markers[s.last.chosen], s.pattern_centre, s.pattern_width, s.pattern_pose) >= 0;
        return true;
    }
    for (int i = 0; i < s.object_count; ++i) {
        model_entry& object = s.objects[i];
        const int k = best_marker(markers, count, object.pattern_id);
        // An object missed in this frame is marked unseen, so its next detection uses
        // arGetTransMat instead of continuing from the old transform.
        if (k < 0) {
            object.visible = 0;
            continue;
        }
        // Seen in the frame before: follow on from that pose.
        if (object.visible)
            arGetTransMatCont(&markers[k], object.transform, object.centre, object.width, object.transform);
        else
            arGetTransMat(&markers[k], object.centre, object.width, object.transform);
        object.visible = 1;
    }
    return true;
}

}  // namespace marker_tracker
