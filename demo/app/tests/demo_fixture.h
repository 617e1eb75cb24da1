// A working directory with the demo's files, made small, and a demo running in it on a
// recording device without a display.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "framework/message.h"
#include "gfx/recording_device.h"
#include "plink_app.h"

namespace plink::testing {

class DemoDirectory {
public:
    static constexpr int GridSize = 32, ReliefSize = 16, ZentraxSize = 8;
    // Writes the pictures (small ones) and copies the programs into a fresh directory and
    // makes it the working directory; `skip` names files to leave out.
    explicit DemoDirectory(std::initializer_list<std::string> skip = {});
    ~DemoDirectory();
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
    std::filesystem::path previous_;
};

// A demo started headless on a recording device. `prepare` sees the device before the
// demo's first hook runs (to inject failures).
struct DemoRun {
    explicit DemoRun(std::function<void(gfx::RecordingDevice&)> prepare = {});
    ~DemoRun();
    gfx::HRESULT Command(unsigned command);
    gfx::HRESULT Char(char32_t c);

    std::unique_ptr<CPlinkApp> app;
    gfx::RecordingDevice* device = nullptr;
    gfx::HRESULT created = gfx::E_FAIL;
};

}  // namespace plink::testing
