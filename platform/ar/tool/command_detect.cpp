/*
 * Implements detect. It parses the switches, reads the picture and sizes the camera parameters to
 * it. It then records a marker width and centre for each pattern id, taken either from a model
 * description or from pattern files that share one width. Each marker found at the threshold gets
 * a pose from its id's size and is printed as one line. stdout_silenced sends the model reader's
 * progress output to /dev/null, so standard output carries only marker lines.
 */
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>

#include <opencv2/imgcodecs.hpp>

#include "picture_input.h"
#include "ar/ar.h"
#include "commands.h"
#include "model_file.h"

namespace marker_tool {

namespace {

// Deleter that releases the array from read_model_file with std::free when models goes out of
// scope, including on the early error returns.
struct free_models {
    void operator()(model_entry* m) const { std::free(m); }
};

// Standard output sent to /dev/null for as long as it lives.
class stdout_silenced {
public:
    stdout_silenced() {
        // Flushed first, so text buffered before silencing still reaches the real output rather
        // than /dev/null.
        std::fflush(stdout);
        // A copy of the real stdout for the destructor to restore; if dup fails, saved_ stays -1
        // and nothing is restored.
        saved_ = ::dup(STDOUT_FILENO);
        const int null = ::open("/dev/null", O_WRONLY);
        if (null >= 0) {
            ::dup2(null, STDOUT_FILENO);
            ::close(null);
        }
    }
    ~stdout_silenced() {
        // Flushed before restoring, so anything printed while silenced goes to /dev/null instead
        // of coming out later on the real output.
        std::fflush(stdout);
        if (saved_ >= 0) {
            ::dup2(saved_, STDOUT_FILENO);
            ::close(saved_);
        }
    }
    stdout_silenced(const stdout_silenced&) = delete;
    stdout_silenced& operator=(const stdout_silenced&) = delete;

private:
    int saved_ = -1;
};

// Defaults for an id with no entry of its own: width 80 and centre at the origin.
struct marker_size {
    double width = 80.0;
    double centre[2] = {0.0, 0.0};
};

}  // namespace

int detect(const words& args) {
    std::string image_file, camera_file, model_file;
    std::vector<std::string> patterns;
    double width = 80.0;
    int threshold = 100;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Whether a word follows this one; a value switch with nothing after it is refused with
        // exit code 2.
        const bool has_value = i + 1 < args.size();
        if (a == "--camera" || a == "--pattern" || a == "--model" || a == "--width" || a == "--threshold") {
            if (!has_value) return complain(2, a + " needs a value");
            const std::string& v = args[++i];
            if (a == "--camera") {
                camera_file = v;
            } else if (a == "--pattern") {
                patterns.push_back(v);
            } else if (a == "--model") {
                model_file = v;
            } else if (a == "--width") {
                if (!real_number(v, width) || !(width > 0.0)) return complain(2, "--width needs a number above 0");
            } else if (!whole_number(v, threshold) || threshold < 0 || threshold > 255) {
                return complain(2, "--threshold needs a whole number 0..255");
            }
        } else if (a.starts_with("--") || !image_file.empty()) {
            return complain(2, "detect does not take \"" + a + "\"");
        } else {
            image_file = a;
        }
    }
    if (image_file.empty()) return complain(2, "detect needs a picture: tavo-marker detect IMAGE --camera FILE ...");
    if (camera_file.empty()) return complain(2, "detect needs the camera parameters: --camera FILE");
    // True both when neither --pattern nor --model was given and when both were, so exactly one
    // source of patterns is accepted.
    if (patterns.empty() == model_file.empty()) return complain(2, "detect needs either --pattern FILE... or --model FILE");

    std::string why;
    const cv::Mat picture = read_picture(image_file, &why);
    if (picture.empty()) return complain(1, "cannot read picture \"" + image_file + "\": " + why);
    ARParam camera{}, sized{};
    // The parameters are rescaled to the picture's width and height before arInitCparam, so the
    // camera used for detection matches the picture.
    if (arParamLoad(camera_file.c_str(), 1, &camera) < 0 || arParamChangeSize(&camera, picture.cols, picture.rows, &sized) < 0 ||
        arInitCparam(&sized) < 0)
        return complain(1, ar::last_error());

    std::map<int, marker_size> sizes;
    std::unique_ptr<model_entry, free_models> models;
    if (!model_file.empty()) {
        int count = 0;
        {
            // The reader's progress lines are for the object's log, not for this output.
            const stdout_silenced quiet;
            models.reset(read_model_file(model_file.c_str(), &count));
        }
        if (!models) return complain(1, model_file_error());
        for (int i = 0; i < count; ++i) {
            // operator[] creates the entry for the model's pattern id; a later model with the same
            // id overwrites the earlier one's width and centre.
            marker_size& s = sizes[models.get()[i].pattern_id];
            s.width = models.get()[i].width;
            s.centre[0] = models.get()[i].centre[0];
            s.centre[1] = models.get()[i].centre[1];
        }
    } else {
        for (const std::string& p : patterns) {
            const int id = arLoadPatt(p.c_str());
            if (id < 0) return complain(1, ar::last_error());
            // The id arLoadPatt returns is the one printed in detect lines, and each pattern gets
            // the shared --width.
            sizes[id].width = width;
        }
    }

    ARMarkerInfo* markers = nullptr;
    int found = 0;
    if (arDetectMarker(picture.data, threshold, &markers, &found) < 0) return complain(1, ar::last_error());
    for (int i = 0; i < found; ++i) {
        const ARMarkerInfo& m = markers[i];
        // A negative id means no loaded pattern matched; such markers are not printed.
        if (m.id < 0) continue;
        // An id missing from sizes gets the defaults through operator[].
        const marker_size& s = sizes[m.id];
        double pose[3][4];
        if (arGetTransMat(&m, s.centre, s.width, pose) < 0) return complain(1, ar::last_error());
        std::printf("%d %d %.4f", m.id, m.dir, m.cf);
        for (int k = 0; k < 4; ++k) {
            // Rotates the corner order by direction. With dir 1, k = 0..3 reads vertices 3, 0, 1,
            // 2, so each line starts at the corner the usage text calls the pattern's top-left.
            const double* v = m.vertex[(4 - m.dir + k) % 4];
            std::printf(" %.3f %.3f", v[0], v[1]);
        }
        for (const auto& row : pose)
            for (double v : row) std::printf(" %.6g", v);
        std::printf("\n");
    }
    return 0;
}

}  // namespace marker_tool
