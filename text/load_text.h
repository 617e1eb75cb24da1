// The entry the host calls after loading the text plug-in.
#pragma once

// Builds the text scenes and registers them with the host as "text", "text/tavo",
// "text/vez", "text/roundup" and "text/web3d", in that order. Only the first call
// registers anything; every call returns 1.
extern "C" int load_text();
