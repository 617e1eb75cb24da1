// Helpers of the lectures' tests: a lecture shown by the host on a device in memory, with
// host time moved on in fixed steps of a quarter second, and stand-ins for the text
// plug-in's scenes the option lecture looks up.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "host/dxscene.h"
#include "host/presenter.h"
#include "lectures/lecture.h"
#include "menu_test_support.h"

namespace lecture_test {

inline constexpr double step_seconds = 0.25;

// The registered text scenes ("text/tavo", "text/vez") as plain scenes whose page (`_mode`)
// the lecture sets; the registry keeps the last ones declared.
struct text_stand_ins {
    text_stand_ins() {
        dvscene::declare("text/tavo", tavo, 0);
        dvscene::declare("text/vez", vez, 0);
    }
    ~text_stand_ins() {
        dvscene::declare("text/tavo", nullptr, 0);
        dvscene::declare("text/vez", nullptr, 0);
    }
    text_stand_ins(const text_stand_ins&) = delete;
    text_stand_ins& operator=(const text_stand_ins&) = delete;
    dxscene* tavo = new dxscene;
    dxscene* vez = new dxscene;
};

// The host on a device in memory (host time starts at 0), with its own data root, showing
// a lecture made once the host is there.
class stage {
public:
    explicit stage(const std::function<lecture*()>& make) : lecture_(make()) { host().show(lecture_); }

    lecture& operator*() const { return *lecture_; }
    lecture* operator->() const { return lecture_; }
    host::presenter& host() { return drawn_.host; }
    gfx::Device& device() { return drawn_.device; }

    // Shows another lecture from now on.
    void show(lecture* next) {
        lecture_ = next;
        host().show(next);
    }

    // One step of host time, then a frame.
    void step() {
        host().advance(step_seconds);
        const gfx::HRESULT hr = host().frame();
        ASSERT_TRUE(gfx::Succeeded(hr)) << "frame failed: " << hr;
    }
    // Steps until the lecture's own time has reached `t`.
    void play_to(double t) {
        for (int n = 0; lecture_->current() < t && n < 4000; ++n) ASSERT_NO_FATAL_FAILURE(step());
        ASSERT_GE(lecture_->current(), t);
    }
    void play_for(double seconds) {
        for (double done = 0; done < seconds; done += step_seconds) ASSERT_NO_FATAL_FAILURE(step());
    }
    int press(const char* device, const char* value) { return host().input(device, value); }

    // The slots drawn now.
    std::set<int> shown_slots() const {
        std::set<int> on;
        for (int slot = 0; slot < dxscene::slots; ++slot)
            if (lecture_->_skip[slot] == 0) on.insert(slot);
        return on;
    }

private:
    menu_test::scratch_root root_;
    menu_test::host_on_memory_device drawn_;
    lecture* lecture_;
};

}  // namespace lecture_test
