// What the host library shows to plug-ins and to the player. The library is built with
// hidden visibility, so only declarations marked here are exported; everything else stays
// internal to libtavo-host.so.
#pragma once

#define TAVO_HOST_API __attribute__((visibility("default")))
