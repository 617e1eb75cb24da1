/*
 * Destroying a queued event unschedules it; take_fired reads the fire count and zeroes it.
 */
#include "host/event.h"

#include <utility>

#include "host/simulation.h"

event::~event() {
    if (scheduled_on_) scheduled_on_->passivate(this);
}

int event::operator()() { return 0; }

int event::take_fired() { return std::exchange(fired_, 0); }
