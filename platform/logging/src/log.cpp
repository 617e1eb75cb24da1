/*
 * Keeps one logger for the whole process. The program name and the test sink live in a heap State
 * guarded by its mutex, while the shown level is a lone atomic, so filtering needs no lock. Write
 * builds the prefixed line and Verbatim passes text unchanged. Both drop text whose level is not
 * shown, then hold the mutex through Put, which hands the text to the sink if one is set, else
 * writes and flushes std::cout or std::cerr. Progress picks its stream on each call, from the
 * level shown at that moment.
 */
#include "logging/log.h"

#include <atomic>
#include <iostream>
#include <mutex>

namespace logging {
namespace {

struct State {
    std::mutex mutex;  // one line at a time, whichever thread speaks
    std::string program = "tavo";
    Sink sink;
};

// Never destroyed: plug-ins still speak from their unload notifications at the exit.
State& state() {
    // A function-local static is initialized once, thread-safely, on the first call from any
    // library of the process.
    static State* const s = new State;
    return *s;
}

// Levels compare by their enum order, error < warning < info < debug, so a level is shown when it
// is not above this one.
std::atomic<Level> shown{Level::info};

// With s.mutex held.
void Put(State& s, Stream stream, std::string_view text) {
    if (s.sink) {
        s.sink(stream, text);
        return;
    }
    // Through the standard C++ streams, which a caller may have pointed elsewhere.
    std::ostream& out = stream == Stream::out ? std::cout : std::cerr;
    // write, not <<, so the text goes out byte for byte with its exact length; the flush puts each
    // piece out at once rather than leaving it in the stream's buffer.
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    out.flush();
}

}  // namespace

void Show(Level most) { shown.store(most); }

// E.g. with warning chosen, info is above it and is dropped, while error and warning pass; with
// debug chosen every level passes.
bool Shows(Level level) { return level <= shown.load(); }

void SetProgram(std::string_view name) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.program = name;
}

std::string Program() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    return s.program;
}

void Write(Level level, std::string_view speaker, std::string_view text) {
    // Checked before the lock is taken, so a hidden line costs only an atomic load.
    if (!Shows(level)) return;
    State& s = state();
    std::lock_guard lock(s.mutex);
    // E.g. program "plink", Level::info, speaker "host", text "x" gives "plink: note: host: x\n";
    // an empty speaker leaves out its "SPEAKER: " part.
    std::string line = s.program + ": ";
    if (level == Level::info) line += "note: ";
    if (level == Level::debug) line += "debug: ";
    if (!speaker.empty()) line.append(speaker).append(": ");
    line.append(text);
    line += '\n';
    Put(s, Stream::err, line);
}

std::string FormatList(const char* format, std::va_list args) {
    std::va_list again;
    // vsnprintf uses up a va_list, so the second pass needs its own copy, made before the first
    // pass.
    va_copy(again, args);
    // With a null buffer of size 0 this only measures: the length without the terminator, or a
    // negative value on a format error, which leaves text empty.
    const int size = std::vsnprintf(nullptr, 0, format, args);
    std::string text;
    if (size > 0) {
        // One extra byte for the terminator vsnprintf writes; the resize after trims it off. E.g.
        // "[%s]" with 5000 characters: size 5002, buffer 5003.
        text.resize(static_cast<std::size_t>(size) + 1);
        std::vsnprintf(text.data(), text.size(), format, again);
        text.resize(static_cast<std::size_t>(size));
    }
    va_end(again);
    return text;
}

std::string Format(const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    std::string text = FormatList(format, args);
    va_end(args);
    return text;
}

void Verbatim(Level level, Stream stream, std::string_view text) {
    if (!Shows(level)) return;
    State& s = state();
    std::lock_guard lock(s.mutex);
    Put(s, stream, text);
}

std::ostream& Progress() {
    // An ostream built on a null buffer has badbit set, so everything inserted into it is dropped
    // unwritten.
    static std::ostream dropped(nullptr);
    return Shows(Level::info) ? std::cerr : dropped;
}

void SetSink(Sink sink) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    // Under the mutex, so the sink is never swapped while Put is calling it.
    s.sink = std::move(sink);
}

}  // namespace logging
