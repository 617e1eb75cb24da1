// The demo's command menu, accelerators and command numbers.
#pragma once

#include "framework/menu.h"

namespace plink_commands {
// These are compared with the low 16 bits of a command message, so each must stay below 65536 and
// all must differ.
constexpr unsigned Help = 40001;
constexpr unsigned ChangeObject = 40032;
constexpr unsigned Wireframe = 149;
constexpr unsigned TexRepeatTimes2 = 40016;
constexpr unsigned TexRepeatHalf = 40017;
constexpr unsigned HideDrops = 40025;
constexpr unsigned ShowWetAreas = 40027;
constexpr unsigned NextTexture = 40028;
constexpr unsigned Record = 40024;
constexpr unsigned NoMoreDrops = 40026;
constexpr unsigned MapSize8 = 40019;
constexpr unsigned MapSize16 = 40020;
constexpr unsigned MapSize32 = 40021;
constexpr unsigned Restart = 40014;
constexpr unsigned Stop = 40018;
constexpr unsigned RainFall = 40029;
constexpr unsigned Shower = 40030;
constexpr unsigned Splatch = 40031;
}  // namespace plink_commands

// Both functions build fresh tables on each call.
framework::MenuTable PlinkMenu();
framework::AcceleratorTable PlinkAccelerators();
