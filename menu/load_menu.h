// The entry the host calls after loading the menu plug-in (and the text plug-in before it).
#pragma once

// Builds the menu plug-in's prototypes and registers them with the host, in this order:
// "tavo/flag", "object/dolphin", "background", "menu/media", "menu/present", "menu/dots",
// "menu/tavo". Every call builds and registers a new set; it returns 1.
extern "C" __attribute__((visibility("default"))) int load_menu();
