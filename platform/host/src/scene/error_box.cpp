#include "host/error_box.h"

#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "error_boxes.h"
#include "framework/message_box.h"

namespace host {

namespace {

struct waiting_boxes {
    std::mutex mutex;
    std::thread::id render_thread;  // none until the host draws
    std::vector<std::pair<std::string, std::string>> boxes;  // title, text
};

// Never destroyed: scenes destroyed at exit may still report.
waiting_boxes& waiting() {
    static auto& instance = *new waiting_boxes;
    return instance;
}

}  // namespace

void error_box(const char* title, const char* text) {
    const std::string t = title ? title : "", m = text ? text : "";
    waiting_boxes& w = waiting();
    {
        const std::lock_guard lock(w.mutex);
        // A modal box belongs on the thread that runs the window (a frame later at most);
        // without boxes the line is all there is, and it goes out at once from any thread.
        if (framework::MessageBoxesEnabled() && w.render_thread != std::thread::id{} &&
            w.render_thread != std::this_thread::get_id()) {
            w.boxes.emplace_back(t, m);
            return;
        }
    }
    framework::MessageBox(m, t);
}

namespace detail {

void note_render_thread() {
    waiting_boxes& w = waiting();
    const std::lock_guard lock(w.mutex);
    w.render_thread = std::this_thread::get_id();
}

void show_waiting_error_boxes() {
    std::vector<std::pair<std::string, std::string>> boxes;
    {
        waiting_boxes& w = waiting();
        const std::lock_guard lock(w.mutex);
        boxes.swap(w.boxes);
    }
    for (const auto& [title, text] : boxes) framework::MessageBox(text, title);
}

}  // namespace detail

}  // namespace host
