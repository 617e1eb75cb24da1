// A plug-in that asks a Prolog query, for the test that loads it with dlopen the way the
// host loads its plug-ins.
#include "host/dvquery.h"

#include <cstring>
#include <string>

extern "C" __attribute__((visibility("default"))) int plugin_answers(char* out, int size) {
    dvquery query("kit=pl");
    if (query.eval("X:member(X, [from, a, plugin])") != 0) return -1;
    std::string text;
    while (const char* answer = query.result(0)) text += std::string(answer) + " ";
    if (text.size() >= static_cast<std::size_t>(size)) return -1;
    std::memcpy(out, text.c_str(), text.size() + 1);
    return 0;
}
