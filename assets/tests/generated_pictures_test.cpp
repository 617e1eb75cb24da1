// plink-assets run as the build runs it, and its pictures read back as the demo reads them.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "texture/lib_texture.h"

namespace {

namespace fs = std::filesystem;

// The generator's output, made once for all tests in a directory removed afterwards.
class GeneratedPictures : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = fs::temp_directory_path() / ("plink_assets_test_" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        const std::string command = "'" + std::string(PLINK_ASSETS_TOOL) + "' '" + dir_.string() + "' 2>/dev/null";
        const int status = std::system(command.c_str());
        exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    static void TearDownTestSuite() { fs::remove_all(dir_); }

    void SetUp() override { ASSERT_EQ(exitCode_, 0); }

    static std::unique_ptr<Texture> Load(const std::string& name) { return LoadTexture((dir_ / name).string()); }

    static fs::path dir_;
    static int exitCode_;
};

fs::path GeneratedPictures::dir_;
int GeneratedPictures::exitCode_ = -1;

const unsigned char* Pixel(const Texture& t, int x, int y) {
    return t.data() + (static_cast<std::size_t>(y) * t.width() + x) * t.BytesPerPixel();
}

// The height MakeNormalMap reads: the mean of the first three bytes.
double Gray(const Texture& t, int x, int y) {
    const unsigned char* p = Pixel(t, x, y);
    return (p[0] + p[1] + p[2]) / 3.0;
}

}  // namespace

TEST_F(GeneratedPictures, EveryPictureLoadsAtItsSize) {
    const std::map<std::string, int> sizes{
        {"drop.tga", 64}, {"splash.tga", 64}, {"grid.tga", 256}, {"grid_relief.tga", 256}, {"zentrax2.tga", 256}};
    for (const auto& [name, size] : sizes) {
        SCOPED_TRACE(name);
        const auto image = Load(name);
        EXPECT_EQ(image->width(), size);
        EXPECT_EQ(image->height(), size);
    }
}

TEST_F(GeneratedPictures, DropMasksItsHeightAndHasItsHeadOnTop) {
    const auto drop = Load("drop.tga");
    const int n = drop->width();
    EXPECT_EQ(Pixel(*drop, n / 2, n / 2)[0], 255);
    for (const auto& [x, y] : {std::pair{0, 0}, {n - 1, 0}, {0, n - 1}, {n - 1, n - 1}}) EXPECT_EQ(Pixel(*drop, x, y)[0], 0);

    double peak = 0.0;
    int top = n, bottom = -1;
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            peak = std::max(peak, Gray(*drop, x, y));
            if (Pixel(*drop, x, y)[0] == 0) {
                EXPECT_EQ(Gray(*drop, x, y), 0.0) << x << "," << y;
            } else {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    EXPECT_GT(peak, 240.0);
    // The top of the dome (it may span a few pixels) lies well inside the drop, near the middle.
    double sumX = 0.0, sumY = 0.0;
    int count = 0;
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            if (Gray(*drop, x, y) < peak - 1.0) continue;
            EXPECT_EQ(Pixel(*drop, x, y)[0], 255) << x << "," << y;
            sumX += x, sumY += y, ++count;
        }
    }
    const double peakX = sumX / count, peakY = sumY / count;
    EXPECT_NEAR(peakX, (n - 1) / 2.0, 2.0);
    EXPECT_NEAR(peakY, (n - 1) / 2.0, 2.0);
    // Nothing touches the border, and the tail reaches further below the peak than the head
    // does above it.
    EXPECT_GT(top, 0);
    EXPECT_LT(bottom, n - 1);
    EXPECT_LT(peakY - top + 1.0, bottom - peakY);
}

TEST_F(GeneratedPictures, SplashIsBrightestInTheMiddleAndBlackAtTheCorners) {
    const auto splash = Load("splash.tga");
    const int n = splash->width();
    // The brightest pixel is one of the four around the middle.
    int brightestX = 0, brightestY = 0;
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            if (Gray(*splash, x, y) > Gray(*splash, brightestX, brightestY)) brightestX = x, brightestY = y;
        }
    }
    EXPECT_GE(Gray(*splash, brightestX, brightestY), 200.0);
    EXPECT_NEAR(brightestX, (n - 1) / 2.0, 1.0);
    EXPECT_NEAR(brightestY, (n - 1) / 2.0, 1.0);
    for (const auto& [x, y] : {std::pair{0, 0}, {n - 1, 0}, {0, n - 1}, {n - 1, n - 1}}) EXPECT_EQ(Gray(*splash, x, y), 0.0);
}

TEST_F(GeneratedPictures, GridReliefIsLowOnTheGroutAndHighOnTheTiles) {
    const auto relief = Load("grid_relief.tga");
    // 8 x 8 tiles of 32 pixels; grout on the tile borders (rows and columns 0 and 31 of a tile).
    for (int tile = 0; tile < 8; ++tile) {
        const int centre = tile * 32 + 16;
        SCOPED_TRACE(tile);
        EXPECT_LT(Gray(*relief, tile * 32, centre) + 100.0, Gray(*relief, centre, centre));
        EXPECT_LT(Gray(*relief, centre, tile * 32 + 31) + 100.0, Gray(*relief, centre, centre));
    }
}

// The pictures are stored upright, as any viewer shows them: the tiles are painted lit
// from the upper left, so every tile's left and top bevels are brighter than its right and
// bottom ones.
TEST_F(GeneratedPictures, GridIsStoredUprightLitFromTheUpperLeft) {
    const auto grid = Load("grid.tga");
    for (int row = 0; row < 8; ++row) {
        for (int column = 0; column < 8; ++column) {
            SCOPED_TRACE(::testing::Message() << "tile " << column << ", " << row);
            const int x0 = column * 32, y0 = row * 32, middle = 16;
            EXPECT_GT(Gray(*grid, x0 + 4, y0 + middle), Gray(*grid, x0 + 27, y0 + middle) + 10.0);
            EXPECT_GT(Gray(*grid, x0 + middle, y0 + 4), Gray(*grid, x0 + middle, y0 + 27) + 10.0);
        }
    }
}
