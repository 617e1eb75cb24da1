// The model description reader: what it reads, what it prints, and every way it fails.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "ar/ar.h"
#include "ar/pattern.h"
#include "model_file.h"

namespace {

namespace fs = std::filesystem;

// Each test gets a fresh folder under the system temp directory holding the pattern files the
// descriptions name; the destructor deletes the folder with whatever the test wrote into it.
class ModelFile : public testing::Test {
protected:
    ModelFile() {
        // folder is a member initialized before this body runs, so it can be used here although it
        // is declared after the constructor.
        fs::create_directories(folder);
        // Two patterns beside the descriptions, one of them also in a folder of its own.
        ar::pattern_picture p;
        // The bytes follow i * 37 % 251, so each lies below 251 and neighbours differ; byte 7, for
        // instance, is 259 % 251 = 8.
        for (size_t i = 0; i < p.bgr.size(); ++i) p.bgr[i] = static_cast<std::uint8_t>(i * 37 % 251);
        std::string error;
        ar::write_pattern_file((folder / "patt.a").string(), ar::orientations_of(p), error);
        // Byte 5 was 185 and byte 500 was 177, so these two writes make patt.b a different pattern
        // from patt.a.
        p.bgr[5] = 255;
        p.bgr[500] = 0;
        ar::write_pattern_file((folder / "patt.b").string(), ar::orientations_of(p), error);
        fs::create_directories(folder / "sub");
        // sub/patt.c holds the same bytes as patt.b and lets a description name a pattern by a
        // path with a folder in it.
        fs::copy_file(folder / "patt.b", folder / "sub" / "patt.c");
    }
    // The error_code overload reports a failed removal in ec instead of throwing out of a
    // destructor.
    ~ModelFile() override {
        std::error_code ec;
        fs::remove_all(folder, ec);
    }

    // What one call of read_model_file gave: the array it returned, the count it wrote and
    // everything it printed to standard output.
    struct result {
        model_entry* models = nullptr;
        int count = 0;
        std::string printed;
    };
    // Reads `text` as a description; the count starts at 12345 so that an untouched count shows.
    result read(const std::string& text, const std::string& name = "models.dat") {
        const std::string path = (folder / name).string();
        // The stream is a temporary, so it is closed and its text flushed at the end of this
        // statement, before read_file opens the same path; binary mode keeps the newlines exactly
        // as written.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
        return read_file(path);
    }
    static result read_file(const std::string& path) {
        result r;
        r.count = 12345;
        // Standard output is captured around the call only, so the printed text holds nothing from
        // the test itself.
        testing::internal::CaptureStdout();
        r.models = read_model_file(path.c_str(), &r.count);
        // Flushing moves anything still held in stdout's buffer into the capture before it is read
        // back.
        std::fflush(stdout);
        r.printed = testing::internal::GetCapturedStdout();
        return r;
    }
    void release(result& r) {
        // When the read failed the array is null and count may still be 12345, so pattern ids are
        // freed only for an array that exists.
        if (r.models)
            for (int i = 0; i < r.count; ++i) arFreePatt(r.models[i].pattern_id);
        std::free(r.models);
        r.models = nullptr;
    }
    std::string path(const std::string& name) const { return (folder / name).string(); }

    // The process id in the name keeps two test processes running at once out of each other's
    // files.
    const fs::path folder = fs::temp_directory_path() / ("model-file-" + std::to_string(::getpid()));
};

// The "Read in" line: the name right-aligned in 20 columns, longer names in full.
std::string read_in(int number, const std::string& name) {
    // Example: "sun" has 3 letters, so it follows 17 spaces; a 200-letter name gets no padding.
    return "Read in No." + std::to_string(number) + ": " + std::string(name.size() < 20 ? 20 - name.size() : 0, ' ') + name + "\n";
}

// Each model takes four data lines after the count: kind and name, pattern path, width, then
// centre x and y.
const std::string two_models =
    "2\n"
    "VRML sun\n"
    "patt.a\n"
    "80.0\n"
    "0.0 0.0\n"
    "Cube fish\n"
    "patt.b\n"
    "62.5\n"
    "-12.5 40\n";

struct expected_model {
    std::string name;
    int model_id;
    double width, centre_x, centre_y;
};

TEST_F(ModelFile, DescriptionsThatReadAsTheyShould) {
    const std::string commented =
        "# markers\n#\n2\n\n# the first\nVRML sun\n#\npatt.a\n80.0\n\n0.0 0.0\n# the second\n\nCube fish\npatt.b\n62.5\n# its centre\n-12.5 40\n# end\n";
    const std::string trailing_words =
        "2 models\nVRML sun and more\npatt.a the first\n80.0 mm\n0.0 0.0 centred\nCube fish\npatt.b\n62.5\n-12.5 40 1 2 3\n";
    const std::string long_name(200, 'n');
    struct row {
        const char* what;
        std::string text;
        std::vector<expected_model> models;
    };
    // Only the kind written exactly as VRML gives model id 0; "Cube" and "vrml" both give -1. The
    // no-models rows still expect a non-null array with a count of 0.
    const row rows[] = {
        {"plain", two_models, {{"sun", 0, 80.0, 0, 0}, {"fish", -1, 62.5, -12.5, 40}}},
        {"with comments and empty lines", commented, {{"sun", 0, 80.0, 0, 0}, {"fish", -1, 62.5, -12.5, 40}}},
        {"with words after the items", trailing_words, {{"sun", 0, 80.0, 0, 0}, {"fish", -1, 62.5, -12.5, 40}}},
        {"kind in other letter case", "1\nvrml lower\npatt.a\n10\n1 2\n", {{"lower", -1, 10.0, 1, 2}}},
        {"a pattern in a folder", "1\nVRML deep\nsub/patt.c\n10\n0 0\n", {{"deep", 0, 10.0, 0, 0}}},
        {"a long name", "1\nVRML " + long_name + "\npatt.a\n10\n0 0\n", {{long_name, 0, 10.0, 0, 0}}},
        {"no models", "0\n", {}},
        {"no models, and more lines", "# none\n0\nVRML sun\n", {}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        result got = read(r.text);
        ASSERT_NE(got.models, nullptr) << model_file_error();
        ASSERT_EQ(got.count, static_cast<int>(r.models.size()));
        // The opening line names the description by its full path, then the count follows, before
        // any model's lines.
        std::string printed = "Opening Model File " + path("models.dat") + "\nAbout to load " + std::to_string(r.models.size()) + " Models\n";
        std::vector<int> ids;
        for (size_t i = 0; i < r.models.size(); ++i) {
            const model_entry& m = got.models[i];
            const expected_model& want = r.models[i];
            EXPECT_EQ(std::string(m.name), want.name);
            EXPECT_EQ(m.model_id, want.model_id);
            EXPECT_EQ(m.visible, 0);
            EXPECT_EQ(m.width, want.width);
            EXPECT_EQ(m.centre[0], want.centre_x);
            EXPECT_EQ(m.centre[1], want.centre_y);
            EXPECT_GE(m.pattern_id, 0);
            ids.push_back(m.pattern_id);
            // The "VRML id" line, with its trailing space, is printed before a VRML model's "Read
            // in" line and for no other kind.
            if (want.model_id == 0) printed += "VRML id - 0 \n";
            printed += read_in(static_cast<int>(i) + 1, want.name);
        }
        EXPECT_EQ(got.printed, printed);
        std::sort(ids.begin(), ids.end());
        // After sorting, std::unique returns the end only when no two neighbours are equal, so
        // this holds exactly when the ids differ; an empty list passes too.
        EXPECT_EQ(std::unique(ids.begin(), ids.end()), ids.end()) << "every model has a pattern id of its own";
        // Freeing here gives back this row's patterns before the next row loads its own.
        release(got);
    }
}

TEST_F(ModelFile, DescriptionsThatFail) {
    const std::string huge_comment = "#" + std::string(300, 'x') + "\n";
    struct row {
        const char* what;
        std::string text;
        std::optional<int> count;  // written, or left alone
        int read_in_lines;         // "Read in" lines printed before the failure
        std::string says;
    };
    // A count of nullopt means the reader failed before writing one, so 12345 must remain; -1 and
    // 51 are written and still fail. A model's "Read in" line is expected once its kind and name
    // are read, before its pattern, width or centre.
    const row rows[] = {
        {"empty", "", std::nullopt, 0, "the file ends where the number of models should follow"},
        {"only comments", "# nothing\n\n", std::nullopt, 0, "the number of models"},
        {"a blank line for the count", "   \n2\n", std::nullopt, 0, "line 1 does not hold the number of models"},
        {"a word for the count", "two\n", std::nullopt, 0, "line 1 does not hold"},
        {"a comment longer than a line", huge_comment + "1\n", std::nullopt, 0, "line 2 does not hold the number of models"},
        {"a negative count", "-1\n", -1, 0, "a count of -1 models"},
        {"a count no int holds", "99999999999\n", std::nullopt, 0, "line 1 does not hold the number of models"},
        {"more models than patterns load at once", "51\n", 51, 0, "a count of 51 models: at most 50 patterns"},
        {"the kind without a name", "1\nVRML\npatt.a\n10\n0 0\n", 1, 0, "line 2 does not hold model 1's kind and name"},
        {"a blank line for the kind", "1\n  \npatt.a\n10\n0 0\n", 1, 0, "line 2 does not hold"},
        {"a missing pattern file", "1\nVRML sun\npatt.zzz\n10\n0 0\n", 1, 1, "patt.zzz"},
        {"a pattern file that is not one", "1\nVRML sun\nmodels.dat\n10\n0 0\n", 1, 1, "model 1's pattern"},
        {"a word for the width", "1\nVRML sun\npatt.a\nwide\n0 0\n", 1, 1, "line 4 does not hold model 1's width"},
        {"one number for the centre", "1\nVRML sun\npatt.a\n10\n5\n", 1, 1, "line 5 does not hold model 1's centre"},
        {"ends before the centre", "1\nVRML sun\npatt.a\n10\n", 1, 1, "the file ends where model 1's centre should follow"},
        {"ends before the second model", "2\nVRML sun\npatt.a\n10\n0 0\n# more?\n", 2, 1, "model 2's kind and name"},
        {"fails in the second model", two_models.substr(0, two_models.rfind("62.5")) + "big\n", 2, 2, "line 8 does not hold model 2's width"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        // Which pattern id comes next, so that a failure can be seen to have given back
        // the patterns it had loaded.
        const int next_id = arLoadPatt(path("patt.a").c_str());
        // Loading and at once freeing patt.a learns which id the next load will hand out without
        // keeping a pattern loaded.
        ASSERT_GE(next_id, 0);
        arFreePatt(next_id);

        result got = read(r.text);
        EXPECT_EQ(got.models, nullptr);
        // Rows with no count expect the 12345 that read_file put in to be untouched.
        EXPECT_EQ(got.count, r.count.value_or(12345));
        EXPECT_NE(std::string(model_file_error()).find(r.says), std::string::npos) << model_file_error();
        // Every failure message is expected to name the description's path as well as the reason.
        EXPECT_NE(std::string(model_file_error()).find(path("models.dat")), std::string::npos) << model_file_error();
        // Nothing is printed beyond the lines that came before the failure.
        std::string printed = "Opening Model File " + path("models.dat") + "\n";
        // The "About to load" line appears whenever a count was written, even one that is then
        // refused, such as -1 or 51.
        if (r.count) printed += "About to load " + std::to_string(*r.count) + " Models\n";
        const char* names[] = {"sun", "fish"};
        for (int i = 0; i < r.read_in_lines; ++i)
            printed += std::string(i == 0 ? "VRML id - 0 \n" : "") + read_in(i + 1, names[i]);
        EXPECT_EQ(got.printed, printed);

        const int again = arLoadPatt(path("patt.a").c_str());
        // The next id must match the one before the read, so a read that failed after loading
        // patterns, such as the second-model failure after sun's pattern, has freed them.
        EXPECT_EQ(again, next_id);
        arFreePatt(again);
    }
}

// A file that cannot be opened leaves the count alone and prints only the opening line.
TEST_F(ModelFile, AMissingFilePrintsOnlyTheOpeningLine) {
    result got = read_file(path("nothing-here"));
    EXPECT_EQ(got.models, nullptr);
    EXPECT_EQ(got.count, 12345);
    EXPECT_EQ(got.printed, "Opening Model File " + path("nothing-here") + "\n");
    EXPECT_NE(std::string(model_file_error()).find("cannot open"), std::string::npos);
}

TEST_F(ModelFile, DataLinesSkipCommentsAndEmptyLinesOnly) {
    const std::string file = path("lines.txt");
    // Two comment lines and an empty line come first, then a line of spaces, a comment, a
    // 300-character line and a last line with no newline.
    std::ofstream(file, std::ios::binary) << "# a\n\nfirst\n  \n#b\n" + std::string(300, 'y') + "\nlast";
    std::FILE* f = std::fopen(file.c_str(), "r");
    ASSERT_NE(f, nullptr);
    char buffer[256];
    std::vector<std::string> lines;
    while (read_data_line(buffer, sizeof buffer, f)) lines.emplace_back(buffer);
    std::fclose(f);
    // The line of spaces is kept, so only comments and empty lines are skipped; the long line
    // arrives in pieces of 255 and 45 characters, as one byte of the 256-byte buffer ends the
    // string; the last line comes back without a newline.
    const std::vector<std::string> want = {"first\n", "  \n", std::string(255, 'y'), std::string(45, 'y') + "\n", "last"};
    EXPECT_EQ(lines, want);
}

}  // namespace
