// The discrete-event simulation: order of actions, passivate, moving an event, and events
// that go away while scheduled.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "host/simulation.h"

namespace {

// Event that appends its own name to a shared log each time it runs, so the log's order is the
// order in which the simulation ran its actions.
struct noted : event {
    noted(std::string n, std::vector<std::string>* l) : name(std::move(n)), log(l) {}
    int operator()() override {
        log->push_back(name);
        return 0;
    }
    std::string name;
    std::vector<std::string>* log;
};

TEST(Simulation, ActionsRunInTimeOrderThenInSchedulingOrder) {
    std::vector<std::string> log;
    noted a("a", &log), b("b", &log), c("c", &log), d("d", &log);
    simulation sim;
    sim.schedule(&a, 3.0);
    sim.schedule(&b, 1.0);
    sim.schedule(&c, 2.0);
    sim.schedule(&d, 1.0);  // same time as b, scheduled later
    // advance(1.5) runs only what is due by 1.5: b and d at 1.0, in the order they were scheduled.
    // It returns how many actions ran, here 2, and c at 2.0 waits.
    EXPECT_EQ(sim.advance(1.5), 2);
    EXPECT_EQ(log, (std::vector<std::string>{"b", "d"}));
    // The clock lands on the time asked for, not on the time of the last action (1.0).
    EXPECT_DOUBLE_EQ(sim.now(), 1.5);
    // The argument is a time to reach, not a span: going on to 10 runs c at 2.0, then a at 3.0.
    EXPECT_EQ(sim.advance(10), 2);
    EXPECT_EQ(log, (std::vector<std::string>{"b", "d", "c", "a"}));
    // fired_count comes from the event base, so each run of an action is counted there as well as
    // in the log.
    EXPECT_EQ(a.fired_count(), 1);
}

TEST(Simulation, PassivateTakesAnEventOut) {
    std::vector<std::string> log;
    noted a("a", &log), b("b", &log);
    simulation sim;
    sim.schedule(&a, 1.0);
    sim.schedule(&b, 2.0);
    // passivate returns 1 when it took a scheduled event out, and 0 when there was nothing to take
    // out.
    EXPECT_EQ(sim.passivate(&a), 1);
    EXPECT_EQ(sim.passivate(&a), 0);  // not scheduled any more
    EXPECT_FALSE(sim.pending(&a));
    sim.advance(5);
    EXPECT_EQ(log, (std::vector<std::string>{"b"}));
}

TEST(Simulation, SchedulingAgainMovesTheEvent) {
    std::vector<std::string> log;
    noted a("a", &log);
    simulation sim;
    sim.schedule(&a, 1.0);
    // Scheduling a pending event again replaces its time rather than adding a second entry, so the
    // size stays 1.
    sim.schedule(&a, 4.0);
    EXPECT_DOUBLE_EQ(sim.due(&a), 4.0);
    EXPECT_EQ(sim.size(), 1u);
    sim.advance(2);
    EXPECT_TRUE(log.empty());
    sim.advance(4);
    EXPECT_EQ(log.size(), 1u);
    // Once the event has run, due reports a negative time, which stands for "not scheduled".
    EXPECT_LT(sim.due(&a), 0);
}

// Like the text scenes' page actions: each action passivates and schedules itself again.
struct page_turner : event {
    simulation* sim = nullptr;
    std::vector<double> times;
    // Each run records the clock, then puts itself back 0.5 after the current time.
    int operator()() override {
        times.push_back(sim->now());
        sim->passivate(this);
        sim->schedule(this, 0.5);
        return 0;
    }
};

TEST(Simulation, AnActionRunsAgainWithinTheSameAdvanceWhenItIsDue) {
    simulation sim;
    page_turner turner;
    turner.sim = &sim;
    sim.schedule(&turner, 0.0);
    sim.advance(1.2);
    // Inside one advance to 1.2 it runs at 0.0, 0.5 and 1.0. The run due at 1.5 lies past the
    // target and stays pending.
    EXPECT_EQ(turner.times, (std::vector<double>{0.0, 0.5, 1.0}));
    EXPECT_DOUBLE_EQ(sim.due(&turner), 1.5);
}

TEST(Simulation, AnEventThatGoesAwayLeavesTheSchedule) {
    std::vector<std::string> log;
    simulation sim;
    auto gone = std::make_unique<noted>("gone", &log);
    noted stays("stays", &log);
    sim.schedule(gone.get(), 1.0);
    sim.schedule(&stays, 2.0);
    // Destroying a scheduled event takes it off the schedule, so advance never calls into the
    // freed object.
    gone.reset();
    EXPECT_EQ(sim.size(), 1u);
    sim.advance(3);
    EXPECT_EQ(log, (std::vector<std::string>{"stays"}));
}

TEST(Simulation, TheClockNeverGoesBackAndNegativeDelaysCountAsNow) {
    std::vector<std::string> log;
    noted a("a", &log);
    // The constructor argument is the starting time of the clock.
    simulation sim(5.0);
    // A target earlier than now leaves the clock where it is.
    sim.advance(2.0);
    EXPECT_DOUBLE_EQ(sim.now(), 5.0);
    sim.schedule(&a, -3.0);
    EXPECT_DOUBLE_EQ(sim.due(&a), 5.0);
    // A null event is refused with -1 and is not counted in the schedule.
    EXPECT_EQ(sim.schedule(nullptr, 1.0), -1);
    // reset empties the schedule and sets the clock to the given time.
    sim.reset(0);
    EXPECT_EQ(sim.size(), 0u);
    EXPECT_DOUBLE_EQ(sim.now(), 0.0);
}

TEST(Simulation, ARunawayChainOfZeroDelaysStops) {
    struct runaway : event {
        simulation* sim = nullptr;
        int runs = 0;
        // It reschedules itself with zero delay each time, so the clock never passes 0 and the
        // chain would never end by itself.
        int operator()() override {
            ++runs;
            sim->schedule(this, 0.0);
            return 0;
        }
    } chain;
    simulation sim;
    chain.sim = &sim;
    sim.schedule(&chain, 0.0);
    // advance gives up after simulation::max_actions runs and returns that count, leaving the last
    // rescheduling in place.
    EXPECT_EQ(sim.advance(1.0), simulation::max_actions);
    EXPECT_TRUE(sim.pending(&chain));
}

}  // namespace
