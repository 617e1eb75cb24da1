// Helpers of the menu plug-in's tests: a scratch data root for the host's paths, the host
// on a device in memory, and ways to reach and name the scenes the plug-in registered.
#pragma once

#include <gtest/gtest.h>

#include <cxxabi.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <string>
#include <typeinfo>

#include "gfx/memory_device.h"
#include "host/dxscene.h"
#include "host/loc.h"
#include "host/menu.h"
#include "host/presenter.h"

namespace menu_test {

// A fresh data root for one test ("/tavo/scripts/scene.pl" lands in it), removed
// afterwards; the host's earlier root comes back then.
class scratch_root {
public:
    scratch_root() : earlier_(host::data_root()) {
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        path_ = std::filesystem::temp_directory_path() /
                ("tavo-menu-" + std::string(info->test_suite_name()) + "-" + info->name() + "-" +
                 std::to_string(::getpid()) + "-" + std::to_string(counter()++));
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
        host::set_data_root(path_.string());
    }
    ~scratch_root() {
        host::set_data_root(earlier_);
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    scratch_root(const scratch_root&) = delete;
    scratch_root& operator=(const scratch_root&) = delete;

    // Writes the script "menu/dots" runs.
    void write_script(const std::string& text) const { write("scripts/scene.pl", text); }
    void write(const std::string& name, const std::string& text) const {
        const auto file = path_ / name;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }

private:
    static int& counter() {
        static int n = 0;
        return n;
    }
    std::string earlier_;
    std::filesystem::path path_;
};

// A script for the tests that do not look at the script itself.
inline constexpr const char* plain_script = "title('Test dots').\npackage(lists).\nscene('test/scene').\n";

// A device in memory with the host attached to it, so scenes can draw (nothing is seen).
struct host_on_memory_device {
    host_on_memory_device() { host.attach(&device, 800, 600); }
    ~host_on_memory_device() { host.show(nullptr); }
    gfx::MemoryDevice device{800, 600};
    host::presenter host;
};

// The class of a scene as its source spells it ("menu_tavo", "object_flag"); "" for null.
// The plug-in's classes are hidden in its library, but every object still knows its type.
inline std::string class_name(const dxscene* scene) {
    if (!scene) return "";
    const char* mangled = typeid(*scene).name();
    int status = 0;
    const std::unique_ptr<char, decltype(&std::free)> name(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                          &std::free);
    return status == 0 && name ? name.get() : mangled;
}

// The scene reached from the registered `name` through child slots, in order; null when
// any step is missing.
inline dxscene* reach(const char* name, std::initializer_list<int> slots = {}) {
    dxscene* scene = dvscene::lookup(name);
    for (const int slot : slots) {
        if (!scene || slot < 0 || slot >= dxscene::slots) return nullptr;
        scene = scene->_scenes[slot];
    }
    return scene;
}

inline menu* reach_menu(const char* name, std::initializer_list<int> slots = {}) {
    return dynamic_cast<menu*>(reach(name, slots));
}

}  // namespace menu_test
