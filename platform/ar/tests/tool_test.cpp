// The tavo-marker tool: its four commands on files made here, its output lines against
// the poses the pictures were drawn with, and its errors and exit codes.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include <opencv2/imgcodecs.hpp>

#include "ar/ar.h"
#include "ar_test_support.h"

namespace {

using ar::synth::pose_at;

// What one run of the tool gave; exit_code stays -1 when the process could not be started or did
// not exit normally.
struct run_result {
    int exit_code = -1;
    std::string out, err;
};

// Runs the tool at the path TAVO_MARKER through the shell. Standard output is read through the
// pipe, and standard error goes to a file in the folder that is read after the process has ended.
// The argument text is pasted in unquoted, so the shell splits it into words.
run_result run(const std::string& arguments, const ar_test::scratch_folder& folder) {
    const std::string err_file = folder.file("stderr.txt");
    const std::string command = std::string(TAVO_MARKER) + " " + arguments + " 2>" + err_file;
    run_result r;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return r;
    std::array<char, 512> chunk;
    size_t n = 0;
    while ((n = fread(chunk.data(), 1, chunk.size(), pipe)) > 0) r.out.append(chunk.data(), n);
    // pclose waits for the tool to end; WEXITSTATUS is taken only for a normal exit, and a signal
    // gives -1.
    const int status = pclose(pipe);
    r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.err = ar_test::read_text(err_file);
    return r;
}

// Splits on newlines; a final newline adds no empty last line, so "a\nb\n" gives two lines.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// One line of detect: id, direction, confidence, four corners, the pose.
struct detected {
    int id = -1, dir = -1;
    double cf = 0;
    double corners[4][2] = {};
    double pose[3][4] = {};
};

// True only when all 23 numbers were read and nothing follows them on the line: id, direction,
// confidence, 8 corner coordinates and 12 pose entries.
bool parse(const std::string& line, detected& d) {
    std::istringstream in(line);
    in >> d.id >> d.dir >> d.cf;
    for (auto& c : d.corners) in >> c[0] >> c[1];
    for (auto& row : d.pose)
        for (double& v : row) in >> v;
    std::string rest;
    // The second read must fail, since any leftover word makes the line malformed.
    return !in.fail() && !(in >> rest);
}

class Tool : public testing::Test {
protected:
    // Each test gets the 320x240 camera saved to camera_para.dat, and the sun and fish pattern
    // files made in its own scratch folder.
    void SetUp() override {
        const ARParam camera = ar::synth::camera_320x240();
        ASSERT_EQ(arParamSave(camera_file.c_str(), 1, &camera), 0);
        sun_pattern = ar_test::design_pattern_file(folder, "sun");
        fish_pattern = ar_test::design_pattern_file(folder, "fish");
        ASSERT_FALSE(sun_pattern.empty());
        ASSERT_FALSE(fish_pattern.empty());
    }
    // Draws the markers at their poses into a 320x240 picture, saves it under name in the folder
    // and returns the path.
    std::string picture_of(const std::vector<ar::synth::placed_marker>& markers, const std::string& name) {
        const std::string path = folder.file(name);
        cv::imwrite(path, ar::synth::camera_picture(ar::synth::camera_320x240(), markers, {}));
        return path;
    }

    ar_test::scratch_folder folder;
    // Initialised from folder, so folder must stay declared before it, since members are built in
    // declaration order.
    const std::string camera_file = folder.file("camera_para.dat");
    std::string sun_pattern, fish_pattern;
};

TEST_F(Tool, CameraPrintsTheParameters) {
    const run_result r = run("camera " + camera_file, folder);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    // The saved camera has a focal length of 340 and a principal point at (160, 120), which the
    // printout must show.
    EXPECT_NE(r.out.find("SIZE = 320, 240"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("160.000000 120.000000 0.000000 1.000000"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("340.00000"), std::string::npos) << r.out;
}

TEST_F(Tool, DetectPrintsEachMarkerWithItsCornersAndPose) {
    const ar::synth::placed_marker sun = ar_test::marker("sun", pose_at(420, 20, -15, 30, -70, 10));
    const ar::synth::placed_marker fish = ar_test::marker("fish", pose_at(360, -20, 25, 200, 75, -10));
    const std::string picture = picture_of({sun, fish}, "two.png");
    // Patterns numbered in the order given: the fish is 0 here.
    const run_result r = run("detect " + picture + " --camera " + camera_file + " --pattern " + fish_pattern + " --pattern " +
                                 sun_pattern + " --width 80",
                             folder);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const auto lines = lines_of(r.out);
    ASSERT_EQ(lines.size(), 2u) << r.out;
    int seen = 0;
    for (const std::string& line : lines) {
        detected d;
        ASSERT_TRUE(parse(line, d)) << line;
        ASSERT_TRUE(d.id == 0 || d.id == 1) << line;
        const ar::synth::placed_marker& m = d.id == 0 ? fish : sun;
        // One bit per id: the fish sets 1 and the sun sets 2, so seen is 3 only when both were
        // reported.
        seen |= 1 << d.id;
        EXPECT_GE(d.dir, 0);
        EXPECT_LE(d.dir, 3);
        EXPECT_GT(d.cf, 0.8);
        const auto truth = ar::synth::projected_corners(m, ar::synth::camera_320x240());
        for (size_t k = 0; k < 4; ++k) {
            // Corners must lie within 0.75 px of the true projection and in the same order, which
            // checks the direction-based reordering of the output.
            EXPECT_NEAR(d.corners[k][0], truth[k].x, 0.75) << line;
            EXPECT_NEAR(d.corners[k][1], truth[k].y, 0.75) << line;
        }
        // The translation must be within 3% of the drawn one, and the rotation must differ by
        // under 4 as rotation_difference measures it.
        EXPECT_LT(ar_test::relative_translation_error(d.pose, m.where), 0.03) << line;
        EXPECT_LT(ar_test::rotation_difference(d.pose, m.where), 4.0) << line;
    }
    EXPECT_EQ(seen, 3);

    // Nothing at all for a picture without markers.
    const run_result none = run("detect " + picture_of({}, "none.png") + " --camera " + camera_file + " --pattern " + sun_pattern,
                                folder);
    EXPECT_EQ(none.exit_code, 0) << none.err;
    EXPECT_EQ(none.out, "");
}

TEST_F(Tool, DetectWithAModelTakesItsWidthsAndCentres) {
    // Two models, both centred: the sun declared 40 wide and the fish 80 wide. The sun is drawn 80
    // wide at 300 units away.
    ar_test::write_text(folder.file("models"), "2\nVRML sun\npatt.sun\n40.0\n0.0 0.0\nVRML fish\npatt.fish\n80.0\n0.0 0.0\n");
    const ar::synth::placed_marker sun = ar_test::marker("sun", pose_at(300, 0, 20, 0, -30, 0), 80.0);
    const run_result r = run("detect " + picture_of({sun}, "sun.png") + " --camera " + camera_file + " --model " + folder.file("models"),
                             folder);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const auto lines = lines_of(r.out);
    ASSERT_EQ(lines.size(), 1u) << r.out;  // the description's progress lines are not mixed in
    detected d;
    ASSERT_TRUE(parse(lines[0], d)) << lines[0];
    EXPECT_EQ(d.id, 0);
    // Declared half as wide as drawn: half as far.
    EXPECT_NEAR(d.pose[2][3], 150.0, 0.03 * 150.0);
}

TEST_F(Tool, PatternMakesAFileThatRecognisesTheMarker) {
    // The 200 px fish design with a 40 px white margin on each side gives a 280 x 280 page, the
    // light margin the pattern command needs.
    const cv::Mat design = ar::synth::draw_design("fish", 200).picture;
    cv::Mat page;
    cv::copyMakeBorder(design, page, 40, 40, 40, 40, cv::BORDER_CONSTANT, cv::Scalar(255, 255, 255));
    cv::imwrite(folder.file("fish.png"), page);
    const run_result made = run("pattern " + folder.file("fish.png") + " " + folder.file("made.patt"), folder);
    ASSERT_EQ(made.exit_code, 0) << made.err;

    ar::pattern_orientations pattern;
    std::string error;
    ASSERT_TRUE(ar::read_pattern_file(folder.file("made.patt"), pattern, error)) << error;
    // The file's orientations must be exactly the rotations of its first one, that is, one upright
    // picture turned four ways.
    EXPECT_EQ(pattern, ar::orientations_of(pattern[0]));

    // The sun pattern is given first on the command line, so the pattern made here is expected as
    // id 1.
    const ar::synth::placed_marker fish = ar_test::marker("fish", pose_at(350, 10, 30, 100));
    const run_result found = run("detect " + picture_of({fish}, "fish-view.png") + " --camera " + camera_file + " --pattern " +
                                     sun_pattern + " --pattern " + folder.file("made.patt"),
                                 folder);
    ASSERT_EQ(found.exit_code, 0) << found.err;
    detected d;
    ASSERT_TRUE(parse(lines_of(found.out).at(0), d)) << found.out;
    EXPECT_EQ(d.id, 1);
    EXPECT_LT(ar_test::rotation_difference(d.pose, fish.where), 4.0);
}

TEST_F(Tool, ModelListsTheModelsOrSaysWhatIsWrong) {
    // A comment line, then the sun with kind VRML and the fish with another kind, which the
    // listing shows as no model, width 60, centre (5, -5).
    ar_test::write_text(folder.file("good"), "# two\n2\nVRML sun\npatt.sun\n80.0\n0.0 0.0\nother fish\npatt.fish\n60\n5 -5\n");
    const run_result good = run("model " + folder.file("good"), folder);
    EXPECT_EQ(good.exit_code, 0) << good.err;
    EXPECT_NE(good.out.find("model 1: sun, pattern id 0, VRML, width 80, centre (0, 0)"), std::string::npos) << good.out;
    EXPECT_NE(good.out.find("model 2: fish, pattern id 1, no model, width 60, centre (5, -5)"), std::string::npos) << good.out;

    struct row {
        const char* name;
        std::string text;
        std::string says;
    };
    // Each bad description with a piece of the message it must give: a pattern file that does not
    // exist, a width that is not a number, and a count of 2 with only one model written.
    const row rows[] = {
        {"missing-pattern", "1\nVRML sun\npatt.moon\n80\n0 0\n", "patt.moon"},
        {"bad-width", "1\nVRML sun\npatt.sun\nwide\n0 0\n", "line 4 does not hold model 1's width"},
        {"short", "2\nVRML sun\npatt.sun\n80\n0 0\n", "ends where model 2's kind and name should follow"},
    };
    for (const row& r : rows) {
        ar_test::write_text(folder.file(r.name), r.text);
        const run_result bad = run("model " + folder.file(r.name), folder);
        EXPECT_EQ(bad.exit_code, 1) << r.name;
        EXPECT_NE(bad.err.find(r.says), std::string::npos) << r.name << ": " << bad.err;
        // The message also names the description file itself.
        EXPECT_NE(bad.err.find(folder.file(r.name)), std::string::npos) << bad.err;
    }
    const run_result missing = run("model " + folder.file("nothing-here"), folder);
    EXPECT_EQ(missing.exit_code, 1);
    EXPECT_NE(missing.err.find("cannot open"), std::string::npos) << missing.err;
}

TEST_F(Tool, BadCommandLinesAndFilesEndWithAClearErrorAndExitCode) {
    cv::imwrite(folder.file("blank.png"), cv::Mat(100, 100, CV_8UC3, cv::Scalar(255, 255, 255)));
    ar_test::write_text(folder.file("not-a-picture.png"), "hello");
    const std::string cam = " --camera " + camera_file;
    struct row {
        std::string args;
        int code;
        std::string says;
    };
    // Each row holds the arguments, the expected exit code and text that stderr must contain. Code
    // 2 rows are refused before any file is read; code 1 rows reach a file that cannot be used.
    // The threshold of 999 is checked before the picture is read, so it gives 2, not 1.
    const row rows[] = {
        {"", 2, "Usage"},
        {"fly", 2, "no command \"fly\""},
        {"camera", 2, "camera takes one file"},
        {"camera " + folder.file("none.dat"), 1, folder.file("none.dat")},
        {"pattern " + folder.file("blank.png"), 2, "pattern takes a picture and the file to write"},
        {"pattern " + folder.file("blank.png") + " " + folder.file("x.patt"), 1, "no dark square"},
        {"pattern " + folder.file("gone.png") + " " + folder.file("x.patt"), 1,
         "cannot read picture \"" + folder.file("gone.png") + "\": no such file"},
        {"pattern " + folder.file("blank.png") + " x.patt --threshold 999", 2, "--threshold"},
        {"detect " + folder.file("blank.png") + " --pattern " + sun_pattern, 2, "--camera FILE"},
        {"detect " + folder.file("blank.png") + cam, 2, "either --pattern"},
        {"detect " + folder.file("blank.png") + cam + " --pattern " + sun_pattern + " --model m", 2, "either --pattern"},
        {"detect " + folder.file("blank.png") + cam + " --pattern " + sun_pattern + " --width -3", 2, "--width"},
        {"detect " + folder.file("blank.png") + cam + " --pattern", 2, "--pattern needs a value"},
        {"detect " + folder.file("blank.png") + cam + " --pattern " + sun_pattern + " --speed 3", 2, "--speed"},
        {"detect " + folder.file("not-a-picture.png") + cam + " --pattern " + sun_pattern, 1, "cannot read picture"},
        {"detect " + folder.file("gone.png") + cam + " --pattern " + sun_pattern, 1, "no such file"},
        {"detect " + folder.file("blank.png") + cam + " --pattern " + folder.file("nope.patt"), 1, folder.file("nope.patt")},
        {"detect " + folder.file("blank.png") + " --camera " + folder.file("nope.dat") + " --pattern " + sun_pattern, 1,
         folder.file("nope.dat")},
    };
    for (const row& r : rows) {
        const run_result result = run(r.args, folder);
        EXPECT_EQ(result.exit_code, r.code) << r.args << "\n" << result.err;
        EXPECT_NE(result.err.find(r.says), std::string::npos) << r.args << "\n" << result.err;
        // Every failure leaves stdout empty, so a reader of detect's lines never gets partial
        // output.
        EXPECT_EQ(result.out, "") << r.args;
        // A file the tool cannot use is its own one line, nothing of OpenCV's beside it.
        if (r.code == 1) {
            // One newline means one line: the tool's own message and nothing more.
            EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << r.args << "\n" << result.err;
        }
    }
}

}  // namespace
