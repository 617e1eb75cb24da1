// What the text scenes with their own tables have in common: a host text child that draws
// the page, and page actions run by the host's simulation.
#pragma once

#include "host/dxscene.h"
#include "host/text_table.h"

namespace tavo_text {

// The page of "text/vez" and "text/web3d" that holds only their web address.
inline constexpr int address_page = 5;
// Pages of "text/roundup" that hold a question and its answer: 1 to this one.
inline constexpr int last_question_page = 9;
// Mean waiting times, in seconds of host time.
inline constexpr double address_rest = 5.0;
inline constexpr double page_rest = 10.0;
inline constexpr double question_rest = 5.0;

// Gives `scene` a host text scene on `table`, in child slot 1 and in `_text`, and uses the
// first four slots. A text child an earlier call made is released.
void attach_page_text(dxscene& scene, const text_table& table);

// Hands the page the scene shows (`_mode`) to its text child.
void pass_page(dxscene& scene);

// Takes the scene out of its simulation and schedules it again after an exponentially
// distributed time with the given mean.
void wait_for_next_page(dxscene& scene, double mean);

// Page actions: they change `_mode` and schedule the next action; they return 0.
// From the address page to a random page (mean 10 s there), and back (mean 5 s).
int turn_address_page(dxscene& scene);
// From a question page to page 0, and from page 0 to a random question page (mean 5 s each).
int turn_question_page(dxscene& scene);

}  // namespace tavo_text
