/*
 * A discrete-event queue ordered by due time and then by scheduling order. A reverse index maps
 * each event to its key, so the event can be found, moved or withdrawn. Each queued event points
 * back at its simulation. advance runs due events in order and moves the clock forward; reset
 * drops them without running them.
 */
#include "host/simulation.h"
#include "logging/log.h"


simulation::~simulation() { reset(0); }

void simulation::reset(double start) {
    for (auto& [k, e] : queue_) e->scheduled_on_ = nullptr;
    queue_.clear();
    where_.clear();
    now_ = start;
}

int simulation::schedule(event* e, double delay) {
    if (!e) return -1;
    // Withdrawing the event first, even from another simulation, keeps it queued at most once.
    if (e->scheduled_on_) e->scheduled_on_->passivate(e);
    if (!(delay > 0)) delay = 0;  // also catches NaN
    // next_order_ breaks ties, so events due at the same time run in the order they were
    // scheduled.
    const key k{now_ + delay, next_order_++};
    queue_.emplace(k, e);
    where_.emplace(e, k);
    e->scheduled_on_ = this;
    return 0;
}

int simulation::passivate(event* e) {
    const auto it = where_.find(e);
    if (it == where_.end()) return 0;
    queue_.erase(it->second);
    where_.erase(it);
    e->scheduled_on_ = nullptr;
    return 1;
}

bool simulation::pending(const event* e) const { return where_.contains(e); }

double simulation::due(const event* e) const {
    const auto it = where_.find(e);
    return it == where_.end() ? -1.0 : it->second.time;
}

int simulation::advance(double time) {
    int ran = 0;
    while (!queue_.empty()) {
        const auto first = queue_.begin();
        if (first->first.time > time) break;
        if (ran >= max_actions) {
            logging::Warning("simulation", logging::Format("the simulation stopped after %d actions due by %.3f s; the rest wait for the next frame",
                                                           ran, time));
            return ran;
        }
        event* e = first->second;
        // The clock never goes back: an overdue event runs at the current now_.
        if (first->first.time > now_) now_ = first->first.time;
        // The event is unlinked before its action runs, so the action can reschedule or destroy
        // it.
        where_.erase(e);
        queue_.erase(first);
        e->scheduled_on_ = nullptr;
        ++e->fired_;
        (*e)();
        ++ran;
    }
    if (time > now_) now_ = time;
    return ran;
}
