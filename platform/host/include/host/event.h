// Something a simulation can schedule: its action is the function-call operator.
//
// Every scene is an event (dvscene derives from this class), so a scene reschedules itself
// from its own action. An event that goes away while it is scheduled leaves its simulation
// first, so the simulation never calls into a destroyed object.
#pragma once

#include "host/export.h"

class simulation;

class TAVO_HOST_API event {
public:
    event() = default;
    virtual ~event();
    event(const event&) = delete;
    event& operator=(const event&) = delete;

    // The action, run when the event falls due. The base does nothing and returns 0.
    virtual int operator()();

    // How often the action ran; taking the count starts it again at 0.
    int fired_count() const { return fired_; }
    int take_fired();

private:
    friend class simulation;
    simulation* scheduled_on_ = nullptr;
    int fired_ = 0;
};
