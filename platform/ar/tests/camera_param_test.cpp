// Camera parameters: the file's big-endian record read and written, resizing, the checks
// before detection, the display, and the lens model.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "ar/ar.h"
#include "ar_test_support.h"

namespace {

using ar_test::scratch_folder;

// Builds a parameter set with a fixed projection matrix (focal terms 512.25 and 509.125, skew 0.5,
// principal point 321.75, 243.5, zero fourth column) and lens centre (318.5, 241.0). Only the
// size, the lens factor f (dist_factor[2]) and the scale s (dist_factor[3]) vary. The values have
// fractional parts, so a rounding anywhere in a round trip would fail the exact comparisons below.
ARParam sample_param(int xsize, int ysize, double f, double s) {
    ARParam p{};
    p.xsize = xsize;
    p.ysize = ysize;
    const double mat[3][4] = {{512.25, 0.5, 321.75, 0.0}, {0.0, 509.125, 243.5, 0.0}, {0.0, 0.0, 1.0, 0.0}};
    std::memcpy(p.mat, mat, sizeof mat);
    p.dist_factor[0] = 318.5;
    p.dist_factor[1] = 241.0;
    p.dist_factor[2] = f;
    p.dist_factor[3] = s;
    return p;
}

// The record as the format describes it, byte by byte, most significant first.
std::string record_bytes(const ARParam& p) {
    std::string out;
    // Emits the low `bytes` bytes of v, highest first. For example, xsize 640 (0x280) with 4 bytes
    // gives 00 00 02 80.
    const auto put = [&out](std::uint64_t v, int bytes) {
        for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    put(static_cast<std::uint32_t>(p.xsize), 4);
    put(static_cast<std::uint32_t>(p.ysize), 4);
    // Each double goes out as its IEEE bit pattern, matrix row by row, then the four lens factors.
    // That is 4 + 4 + 12*8 + 4*8 = 136 bytes per record.
    for (const auto& row : p.mat)
        for (double v : row) put(std::bit_cast<std::uint64_t>(v), 8);
    for (double v : p.dist_factor) put(std::bit_cast<std::uint64_t>(v), 8);
    return out;
}

// Uses exact equality, not a tolerance, because a load or save must keep every double bit for bit.
void expect_same(const ARParam& a, const ARParam& b) {
    EXPECT_EQ(a.xsize, b.xsize);
    EXPECT_EQ(a.ysize, b.ysize);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 4; ++j) EXPECT_EQ(a.mat[i][j], b.mat[i][j]) << i << "," << j;
    for (int k = 0; k < 4; ++k) EXPECT_EQ(a.dist_factor[k], b.dist_factor[k]) << k;
}

TEST(CameraParam, TheFileIsTheBigEndianRecordBothWays) {
    scratch_folder folder;
    const ARParam p = sample_param(640, 480, 86.5, 1.015);
    const std::string bytes = record_bytes(p);
    // Two 4-byte sizes plus sixteen 8-byte doubles.
    ASSERT_EQ(bytes.size(), 136u);

    // Written by hand, read by the layer.
    ar_test::write_text(folder.file("hand.dat"), bytes);
    ARParam read{};
    ASSERT_EQ(arParamLoad(folder.file("hand.dat").c_str(), 1, &read), 0);
    expect_same(read, p);

    // Written by the layer: the same bytes.
    ASSERT_EQ(arParamSave(folder.file("saved.dat").c_str(), 1, &p), 0);
    // The layer's own writer must reproduce the hand-made bytes exactly, so reading and writing
    // agree with the same layout.
    EXPECT_EQ(ar_test::read_text(folder.file("saved.dat")), bytes);
}

TEST(CameraParam, SeveralRecordsReadBackInOrder) {
    scratch_folder folder;
    // The two records differ in size and lens factors, so a swapped or repeated record would show.
    // They are stored back to back in one file.
    const ARParam written[2] = {sample_param(640, 480, 0.0, 1.0), sample_param(320, 240, -12.0, 0.98)};
    ASSERT_EQ(arParamSave(folder.file("two.dat").c_str(), 2, written), 0);
    ARParam read[2] = {};
    ASSERT_EQ(arParamLoad(folder.file("two.dat").c_str(), 2, read), 0);
    expect_same(read[0], written[0]);
    expect_same(read[1], written[1]);
}

TEST(CameraParam, UnreadableFilesFailNamingTheFile) {
    scratch_folder folder;
    // 100 bytes is short of one 136-byte record. one.dat holds a single record, so asking it for
    // two finds only 136 bytes.
    ar_test::write_text(folder.file("short.dat"), std::string(100, '\0'));
    ar_test::write_text(folder.file("one.dat"), record_bytes(sample_param(320, 240, 0.0, 1.0)));
    struct row {
        std::string file;
        int records;
        std::string says;
    };
    // Each row gives a file, the number of records asked for, and a phrase last_error must
    // contain.
    const row rows[] = {
        {folder.file("missing.dat"), 1, "cannot open"},
        {folder.file("short.dat"), 1, "holds 100 bytes"},
        {folder.file("one.dat"), 2, "holds 136 bytes"},
        {folder.file("one.dat"), 0, "count"},
    };
    for (const row& r : rows) {
        ARParam read[2] = {};
        EXPECT_LT(arParamLoad(r.file.c_str(), r.records, read), 0) << r.file;
        EXPECT_NE(ar::last_error().find(r.says), std::string::npos) << ar::last_error();
        // A zero count is checked only for mentioning the count; the file name is required only
        // when records were actually asked for.
        if (r.records > 0) {
            EXPECT_NE(ar::last_error().find(r.file), std::string::npos) << ar::last_error();
        }
    }
    const ARParam p = sample_param(320, 240, 0.0, 1.0);
    // Saving into a folder that does not exist fails, and the message carries the path.
    EXPECT_LT(arParamSave(folder.file("no/such/folder.dat").c_str(), 1, &p), 0);
    EXPECT_NE(ar::last_error().find("no/such/folder.dat"), std::string::npos);
}

// The same camera at half the resolution sees every point at half the pixel coordinates,
// through the same lens.
TEST(CameraParam, ChangingTheSizeScalesTheProjectionAndTheLens) {
    const ARParam full = sample_param(640, 480, 120.0, 1.0);
    ARParam half{};
    ASSERT_EQ(arParamChangeSize(&full, 320, 240, &half), 0);
    EXPECT_EQ(half.xsize, 320);
    EXPECT_EQ(half.ysize, 240);
    // Points in camera coordinates, all with positive depth.
    const double points[][3] = {{10, -20, 500}, {-150, 90, 800}, {0, 0, 300}};
    for (const auto& x : points) {
        double a[3] = {}, b[3] = {};
        // Projects through the left 3x3 of mat, then divides by the third component to get the
        // ideal pixel; the lens model then gives the observed pixel.
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) {
                a[i] += full.mat[i][j] * x[j];
                b[i] += half.mat[i][j] * x[j];
            }
        double fx = 0, fy = 0, hx = 0, hy = 0;
        arParamIdeal2Observ(full.dist_factor, a[0] / a[2], a[1] / a[2], &fx, &fy);
        arParamIdeal2Observ(half.dist_factor, b[0] / b[2], b[1] / b[2], &hx, &hy);
        // Halving the size must halve the observed position: a point seen at (400, 200) at full
        // size must land at (200, 100). That only holds if the lens centre and factor are rescaled
        // along with the matrix.
        EXPECT_NEAR(hx, fx / 2, 1e-9);
        EXPECT_NEAR(hy, fy / 2, 1e-9);
    }
    ARParam bad{};
    // A zero width is refused, and the message names the function.
    EXPECT_LT(arParamChangeSize(&full, 0, 240, &bad), 0);
    EXPECT_NE(ar::last_error().find("arParamChangeSize"), std::string::npos);
}

TEST(CameraParam, ParametersThatCannotServeAreRefused) {
    struct row {
        const char* what;
        ARParam param;
        const char* says;
    };
    // Each case breaks one requirement: zero width, zero lens scale, a zero third matrix row, a
    // NaN lens factor and an infinite lens centre.
    ARParam no_size = sample_param(0, 240, 0, 1);
    ARParam no_scale = sample_param(320, 240, 0, 0.0);
    ARParam flat = sample_param(320, 240, 0, 1);
    // A zero third row makes the 3x3 projection singular, hence the expected "inverted" message.
    for (auto& v : flat.mat[2]) v = 0.0;
    ARParam no_number_lens = sample_param(320, 240, std::numeric_limits<double>::quiet_NaN(), 1);
    ARParam endless_centre = sample_param(320, 240, 0, 1);
    endless_centre.dist_factor[0] = std::numeric_limits<double>::infinity();
    const row rows[] = {{"no size", no_size, "size"},
                        {"no scale", no_scale, "scale"},
                        {"flat", flat, "inverted"},
                        {"a lens factor that is no number", no_number_lens, "lens factors"},
                        {"a lens centre at infinity", endless_centre, "lens factors"}};
    for (const row& r : rows) {
        EXPECT_LT(arInitCparam(&r.param), 0) << r.what;
        EXPECT_NE(ar::last_error().find(r.says), std::string::npos) << r.what << ": " << ar::last_error();
    }
    // The same helper with valid values is accepted, so each refusal above comes from the one
    // field that was broken.
    const ARParam good = sample_param(320, 240, 0, 1);
    EXPECT_EQ(arInitCparam(&good), 0);
}

TEST(CameraParam, TheDisplayShowsSizeLensAndProjection) {
    const ARParam p = sample_param(640, 480, 86.5, 1.015);
    testing::internal::CaptureStdout();
    EXPECT_EQ(arParamDisp(&p), 0);
    const std::string shown = testing::internal::GetCapturedStdout();
    EXPECT_NE(shown.find("SIZE = 640, 480"), std::string::npos) << shown;
    EXPECT_NE(shown.find("318.500000 241.000000 86.500000 1.015000"), std::string::npos) << shown;
    // Matrix entries are matched by prefix only, so the number of decimals printed for the matrix
    // is not pinned.
    EXPECT_NE(shown.find("512.25000"), std::string::npos) << shown;
    EXPECT_NE(shown.find("509.12500"), std::string::npos) << shown;
}

TEST(CameraParam, TheLensModelGoesBothWays) {
    struct row {
        double f, s;
    };
    // Cases: no distortion (0, 1), positive and negative factors, and a scale other than 1.
    for (const row r : {row{0.0, 1.0}, row{150.0, 1.0}, row{-80.0, 1.0}, row{90.0, 1.02}}) {
        const double d[4] = {158.0, 123.0, r.f, r.s};
        // The points are the origin, the far corner of a 320x240 picture, the lens centre itself,
        // and an off-centre point.
        for (const auto& p : {cv::Point2d(0, 0), cv::Point2d(319, 239), cv::Point2d(158, 123), cv::Point2d(40, 200)}) {
            double ox = 0, oy = 0, ix = 0, iy = 0;
            ASSERT_EQ(arParamIdeal2Observ(d, p.x, p.y, &ox, &oy), 0);
            ASSERT_EQ(arParamObserv2Ideal(d, ox, oy, &ix, &iy), 0);
            EXPECT_NEAR(ix, p.x, 1e-6) << r.f << " " << r.s;
            EXPECT_NEAR(iy, p.y, 1e-6) << r.f << " " << r.s;
            // With no factor and unit scale, the forward map must be the identity exactly, not
            // just within the tolerance.
            if (r.f == 0.0 && r.s == 1.0) {
                EXPECT_EQ(ox, p.x);
                EXPECT_EQ(oy, p.y);
            }
        }
    }
    // A positive factor pulls points towards the centre, the more the further out.
    const double barrel[4] = {160.0, 120.0, 200.0, 1.0};
    double near_x = 0, far_x = 0, y = 0;
    // The near point is 10 px right of the centre and the far point 150 px; both stay on the
    // centre row, so only x moves.
    arParamIdeal2Observ(barrel, 170.0, 120.0, &near_x, &y);
    arParamIdeal2Observ(barrel, 310.0, 120.0, &far_x, &y);
    EXPECT_LT(near_x, 170.0);
    EXPECT_LT(far_x, 310.0);
    // The far point is 15 times as far out, and its shift must exceed ten times the near point's
    // shift.
    EXPECT_GT(310.0 - far_x, 10.0 * (170.0 - near_x));
}

}  // namespace
