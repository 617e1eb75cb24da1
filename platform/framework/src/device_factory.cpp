/*
 * Provides two ways to make a device. One is an OpenGL device on a window, or hidden when there is
 * no window. The other is a recording device over an in-memory back buffer. Both return the
 * gfx::Device interface, and Reset lets the caller resize without knowing which one it holds.
 */
#include "framework/device_factory.h"

#include <SDL.h>

#include "gfx/gl_device.h"
#include "gfx/memory_device.h"
#include "gfx/recording_device.h"

namespace framework {

namespace {

class GlDeviceFactory final : public DeviceFactory {
public:
    std::unique_ptr<gfx::Device> Create(SDL_Window* window, const DeviceSettings& settings, std::string* error) override {
        std::unique_ptr<gfx::GlDevice> device = window ? gfx::GlDevice::Create(window, settings.width, settings.height, error)
                                                       : gfx::GlDevice::CreateHidden(settings.width, settings.height, error);
        // SDL sets the swap interval on the current GL context, so this is done only once a device
        // exists. It applies the vsync choice.
        if (device) SDL_GL_SetSwapInterval(settings.vsync ? 1 : 0);
        return device;
    }
    // Only a GlDevice can be reset. Any other device gives E_INVALIDARG.
    gfx::HRESULT Reset(gfx::Device& device, gfx::UINT width, gfx::UINT height) override {
        auto* gl = dynamic_cast<gfx::GlDevice*>(&device);
        return gl ? gl->Reset(width, height) : gfx::E_INVALIDARG;
    }
};

class RecordingDeviceFactory final : public DeviceFactory {
public:
    explicit RecordingDeviceFactory(std::function<void(gfx::Device&)> onCreate) : onCreate_(std::move(onCreate)) {}
    std::unique_ptr<gfx::Device> Create(SDL_Window*, const DeviceSettings& settings, std::string*) override {
        // Ignores the window and never writes the error. The back buffer takes the requested size.
        auto device = std::make_unique<gfx::RecordingDevice>(std::make_unique<gfx::MemoryDevice>(settings.width, settings.height));
        // onCreate lets the caller reach the recording device before it is returned, for example
        // to keep a reference to it.
        if (onCreate_) onCreate_(*device);
        return device;
    }
    // The memory back buffer keeps its size; nothing is drawn into it at another one.
    gfx::HRESULT Reset(gfx::Device&, gfx::UINT, gfx::UINT) override { return gfx::S_OK; }

private:
    std::function<void(gfx::Device&)> onCreate_;
};

}  // namespace

std::unique_ptr<DeviceFactory> MakeGlDeviceFactory() { return std::make_unique<GlDeviceFactory>(); }

std::unique_ptr<DeviceFactory> MakeRecordingDeviceFactory(std::function<void(gfx::Device&)> onCreate) {
    return std::make_unique<RecordingDeviceFactory>(std::move(onCreate));
}

}  // namespace framework
