// The scene's timeline, measured in host time.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "host/dxscene.h"
#include "runtime.h"

namespace {

// Reads "<from.to>" (whole seconds), "<from,to>" or "<from to>" into two numbers.
bool read_window(const char* text, double* from, double* to) {
    if (!text) return false;
    const char* open = std::strchr(text, '<');
    const char* close = open ? std::strchr(open, '>') : nullptr;
    if (!open || !close) return false;
    std::string inner(open + 1, close);
    // Comma, semicolon or space is tried first, and a dot is the separator only when none of these
    // appear. So "<1.5,3>" reads 1.5 to 3, while "<2.8>" reads 2 to 8.
    size_t cut = inner.find_first_of(",; ");
    if (cut == std::string::npos) cut = inner.find('.');
    if (cut == std::string::npos) return false;
    const std::string a = inner.substr(0, cut), b = inner.substr(cut + 1);
    char* end_a = nullptr;
    char* end_b = nullptr;
    *from = std::strtod(a.c_str(), &end_a);
    *to = std::strtod(b.c_str(), &end_b);
    // Both halves must be non-empty and fully consumed by strtod, so "<2,x>" and "<,3>" are
    // rejected.
    return !a.empty() && !b.empty() && *end_a == '\0' && *end_b == '\0';
}

}  // namespace

void dxscene::interval(double start, double length) {
    start_ = start;
    _duration = length;
}

double dxscene::now() { return host::detail::rt().time; }

double dxscene::current() const {
    const double t = now() - start_;
    // With repeat on and a positive duration, time past the start wraps: a duration of 4 and 9
    // seconds elapsed give 1. Time before the start stays negative.
    if (_repeat && _duration > 0 && t >= 0) return std::fmod(t, _duration);
    return t;
}

int dxscene::inbetween(double from, double to) const {
    const double t = current();
    // The window is half-open: from is included and to is not.
    return t >= from && t < to ? 1 : 0;
}

int dxscene::in(const char* name) const {
    double from = 0, to = 0;
    // An option that is missing or does not parse counts as outside the window.
    return read_window(opt(name), &from, &to) ? inbetween(from, to) : 0;
}

double dxscene::fraction() const {
    // Writing the test as !(> 0) also rejects a NaN duration.
    if (!(_duration > 0)) return 0.0;
    const double f = current() / _duration;
    return f < 0 ? 0.0 : f > 1 ? 1.0 : f;
}

double dxscene::dxtime() { return host::detail::rt().time; }

double dxscene::delta() { return host::detail::rt().step; }
