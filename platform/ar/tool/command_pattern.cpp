/*
 * Implements pattern. It accepts --threshold anywhere among exactly two file words and reads the
 * picture. It then extracts the upright pattern of the one marker in it at that threshold. Finally
 * it writes the file holding all four orientations and prints one confirmation line on stdout.
 */
#include <cstdio>

#include <opencv2/imgcodecs.hpp>

#include "picture_input.h"
#include "ar/pattern.h"
#include "commands.h"

namespace marker_tool {

int pattern(const words& args) {
    std::vector<std::string> files;
    int threshold = 100;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--threshold") {
            if (i + 1 == args.size() || !whole_number(args[i + 1], threshold))
                return complain(2, "--threshold needs a whole number 0..255");
            ++i;
        } else {
            files.push_back(args[i]);
        }
    }
    if (files.size() != 2) return complain(2, "pattern takes a picture and the file to write: tavo-marker pattern IMAGE OUT");
    // The range is checked after the file count and before the picture is read, so a threshold of
    // 999 exits with 2 without opening any file.
    if (threshold < 0 || threshold > 255) return complain(2, "--threshold needs a whole number 0..255");
    std::string error;
    const cv::Mat picture = read_picture(files[0], &error);
    if (picture.empty()) return complain(1, "cannot read picture \"" + files[0] + "\": " + error);
    ar::pattern_picture upright;
    // The row stride is passed separately from the width, so rows that carry padding are stepped
    // over correctly.
    if (!ar::pattern_from_picture(picture.data, picture.cols, picture.rows, static_cast<int>(picture.step), threshold, upright,
                                  error))
        return complain(1, "\"" + files[0] + "\": " + error);
    if (!ar::write_pattern_file(files[1], ar::orientations_of(upright), error)) return complain(1, error);
    std::printf("%s: pattern of \"%s\"\n", files[1].c_str(), files[0].c_str());
    return 0;
}

}  // namespace marker_tool
