/*
 * Creates a fresh working directory holding small generated pictures and the shader programs, then
 * starts the demo headless on a recording device in it. DemoDirectory must be built before
 * DemoRun, because the demo loads its files relative to the current directory that the
 * DemoDirectory constructor switches to. Its destructor switches back and deletes the directory.
 * DemoRun keeps the device that the factory creates, so tests can count its calls and make chosen
 * calls fail.
 */
#include "demo_fixture.h"

#include <algorithm>
#include <random>
#include <vector>

#include "framework/device_factory.h"
#include "framework/run_options.h"
#include "texture/lib_texture.h"

namespace plink::testing {
namespace {

// A square picture: a gradient, or a round dome in the red channel and gray levels.
void WritePicture(const std::filesystem::path& file, int size, bool dome) {
    // Each pixel takes three bytes, written as p[0], p[1], p[2] in the order Texture is given
    // them.
    std::vector<unsigned char> pixels(static_cast<std::size_t>(size * size * 3));
    const double half = size / 2.0;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            unsigned char* p = &pixels[static_cast<std::size_t>((y * size + x) * 3)];
            // Pixel centres are mapped onto -1..1; with size 16 and half 8, x = 0 gives -0.9375
            // and x = 15 gives 0.9375.
            const double dx = (x + 0.5 - half) / half, dy = (y + 0.5 - half) / half;
            const double r2 = dx * dx + dy * dy;
            // The dome rises to 255·(1 - r²) inside the unit circle and is 0 outside it; the
            // gradient uses integer arithmetic, so with size 32, x = 31 gives 247.
            const auto value = static_cast<unsigned char>(dome ? (r2 < 1 ? 255 * (1 - r2) : 0) : 255 * x / size);
            // For the dome, the first channel is a 255/0 mask of the disc.
            p[0] = dome ? (r2 < 1 ? 255 : 0) : value;
            p[1] = value;
            p[2] = dome ? value : static_cast<unsigned char>(255 * y / size);
        }
    }
    Texture image(file.string(), size, size, false, pixels.data());
    SaveTexture(file.string(), image);
}

}  // namespace

DemoDirectory::DemoDirectory(std::initializer_list<std::string> skip) {
    // The engine is static and seeded once, so each directory made in one process draws a new
    // number for its name.
    static std::mt19937_64 names{std::random_device{}()};
    path_ = std::filesystem::temp_directory_path() / ("plink-demo-" + std::to_string(names()));
    std::filesystem::create_directories(path_);
    // The same filter covers the pictures and the copied programs, so a test can leave out any
    // single file.
    const auto wanted = [&](const std::string& name) { return std::find(skip.begin(), skip.end(), name) == skip.end(); };
    // Sizes tell the pictures apart in the textures made from them.
    for (auto [name, size] : {std::pair{"grid.tga", GridSize}, {"grid_relief.tga", ReliefSize},
                              {"zentrax2.tga", ZentraxSize}, {"splash.tga", 16}})
        if (wanted(name)) WritePicture(path_ / name, size, false);
    // drop.tga is the only picture written as a dome.
    if (wanted("drop.tga")) WritePicture(path_ / "drop.tga", 16, true);
    // Every file in PLINK_SHADER_DIR is copied unless skip names it.
    for (const auto& entry : std::filesystem::directory_iterator(PLINK_SHADER_DIR))
        if (wanted(entry.path().filename().string())) std::filesystem::copy_file(entry.path(), path_ / entry.path().filename());
    // The old directory is saved before the switch, so the destructor can return to it.
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(path_);
}

DemoDirectory::~DemoDirectory() {
    // The error_code overloads keep the destructor from throwing when the return or the removal
    // fails.
    std::error_code ignored;
    std::filesystem::current_path(previous_, ignored);
    std::filesystem::remove_all(path_, ignored);
}

DemoRun::DemoRun(std::function<void(gfx::RecordingDevice&)> prepare) {
    // The global is reset before each new app, so every run starts from the same value.
    g_NextTexture = 1;
    app = std::make_unique<CPlinkApp>();
    app->SetDeviceFactory(framework::MakeRecordingDeviceFactory([this, prepare](gfx::Device& d) {
        // The dynamic_cast yields null if the device is not a RecordingDevice, and then prepare is
        // skipped.
        device = dynamic_cast<gfx::RecordingDevice*>(&d);
        if (prepare && device) prepare(*device);
    }));
    framework::RunOptions options;
    options.headless = true;
    options.fixedStep = 1.0 / 60.0;  // every frame moves on, however fast the test runs
    // The result is stored, not asserted, so each test checks it; Create can also throw DemoExit
    // out of this constructor, which the missing-file test catches.
    created = app->Create(options);
}

DemoRun::~DemoRun() {
    // Cleanup runs only when an app exists, and it runs before the unique_ptr deletes the app.
    if (app) app->Cleanup();
}

// Both helpers go through SendMessage, the same way menu commands and typed characters reach the
// demo.
gfx::HRESULT DemoRun::Command(unsigned command) { return app->SendMessage(framework::Message::Command(command)); }
gfx::HRESULT DemoRun::Char(char32_t c) { return app->SendMessage(framework::Message::Char(c)); }

}  // namespace plink::testing
