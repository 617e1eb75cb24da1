// A discrete-event simulation driven by host time (seconds).
//
// Each event is scheduled at most once: scheduling it again moves it. Events due at the same
// time run in the order they were scheduled. The host advances the clock every frame, so an
// action runs in the first frame whose time reaches its due time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <unordered_map>

#include "host/event.h"
#include "host/export.h"

class TAVO_HOST_API simulation {
public:
    explicit simulation(double start = 0.0) : now_(start) {}
    ~simulation();
    simulation(const simulation&) = delete;
    simulation& operator=(const simulation&) = delete;

    // Runs the event's action `delay` seconds from now (a negative delay counts as 0). An
    // event already scheduled here or on another simulation is moved. Returns 0; -1 for a
    // null event.
    int schedule(event* e, double delay);
    // Takes the event out of the schedule: 1 when it was scheduled here, else 0.
    int passivate(event* e);

    bool pending(const event* e) const;
    // When the event falls due; negative when it is not scheduled here.
    double due(const event* e) const;
    double now() const { return now_; }
    std::size_t size() const { return queue_.size(); }

    // Runs, in order, every action due up to `time` (including those the actions schedule
    // within that time) and leaves the clock at `time`. A clock never goes back. Returns the
    // number of actions run; a runaway chain of zero-delay events stops at `max_actions`.
    int advance(double time);
    static constexpr int max_actions = 100000;
    // Takes every event out of the schedule and sets the clock to `start`.
    void reset(double start);

private:
    struct key {
        double time;
        std::uint64_t order;
        bool operator<(const key& o) const { return time != o.time ? time < o.time : order < o.order; }
    };
    std::map<key, event*> queue_;
    std::unordered_map<const event*, key> where_;
    std::uint64_t next_order_ = 0;
    double now_;
};
