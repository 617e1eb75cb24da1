// The library writes each failure it throws on standard error as well, as a "[ERROR] "
// line. A program that tells its user about the failures it catches, in its own words,
// holds a QuietErrorLog meanwhile, so that each failure is said once. Progress lines
// ("Loading TGA image ...") and warnings about damage a reader read past ("[WARNING] ",
// which no exception carries) are not affected.
#pragma once

class QuietErrorLog {
public:
    QuietErrorLog();
    ~QuietErrorLog();
    QuietErrorLog(const QuietErrorLog&) = delete;
    QuietErrorLog& operator=(const QuietErrorLog&) = delete;

private:
    bool wasOn_;
};

// Whether "[ERROR] " lines are written now (no QuietErrorLog held).
bool ErrorLogOn();
