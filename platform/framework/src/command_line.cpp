/*
 * Reads command-line switches through a table built in the constructor. Each entry records whether
 * it takes a value, the refusal text and a reader callback, and spellings_ maps every name or
 * alias to one entry. Read walks argv in order, looks up each switch, takes the next argument as
 * its value if one is needed, and lets the reader store it or refuse it. RunOptions must outlive
 * the CommandLine, because the readers write into it.
 */
#include "framework/command_line.h"

#include <cmath>
#include <stdexcept>
#include <utility>

#include "framework/number_text.h"

namespace framework {

namespace {

// Case does not matter: cameras and other programs write .PNG as often as .png.
bool EndsWithLowercase(std::string_view s, std::string_view suffix) {
    // A value shorter than the suffix, including an empty one, never matches.
    if (s.size() < suffix.size()) return false;
    for (size_t i = 0; i < suffix.size(); ++i) {
        char c = s[s.size() - suffix.size() + i];
        // Only ASCII A–Z is folded. suffix must already be lowercase: "shot.PNG" matches ".png".
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != suffix[i]) return false;
    }
    return true;
}

}  // namespace

// Builds messages such as: --frames needs a count of 0 or more, not "abc". Always returns false,
// so a reader can return it directly.
bool GivenSwitch::Refuse(std::string* error) const {
    *error = std::string(name) + " " + std::string(refusal) + ", not \"" + std::string(value) + "\"";
    return false;
}

CommandLine::CommandLine(RunOptions* run) {
    Value("--frames", "needs a count of 0 or more", [run](const GivenSwitch& given, std::string* error) {
        // Negative counts are refused even when they parse.
        if (!ParseNumber(given.value, &run->frames) || run->frames < 0) return given.Refuse(error);
        return true;
    });
    Value("--fixed-step", "needs seconds of 0 or more", [run](const GivenSwitch& given, std::string* error) {
        // Infinite and NaN values are refused as well as negative ones.
        if (!ParseNumber(given.value, &run->fixedStep) || !std::isfinite(run->fixedStep) || run->fixedStep < 0)
            return given.Refuse(error);
        return true;
    });
    Value("--screenshot", "writes .png or .bmp files", [run](const GivenSwitch& given, std::string* error) {
        // Only the extension is checked, case-insensitively. Whether the path can be written is
        // not checked here.
        if (!EndsWithLowercase(given.value, ".png") && !EndsWithLowercase(given.value, ".bmp"))
            return given.Refuse(error);
        run->screenshot = given.value;
        return true;
    });
    Flag("--hidden", &run->hidden);
    Flag("--headless", &run->headless);
    Flag("--help", &run->help);
    // -h shares --help's entry, so both set run->help.
    Alias("-h", "--help");
    Flag("--quiet", &run->quiet);
    Flag("--debug", &run->debug);
}

// Entries are addressed by index, so a later entry never changes the index of an earlier one.
CommandLine& CommandLine::Add(std::string_view name, bool takesValue, std::string_view refusal, SwitchReader read) {
    // A duplicate spelling throws while the table is being built, not while arguments are being
    // read.
    if (IndexOf(name)) throw std::invalid_argument("the switch " + std::string(name) + " is in the table already");
    entries_.push_back({takesValue, std::string(refusal), std::move(read)});
    spellings_.emplace_back(name, entries_.size() - 1);
    return *this;
}

CommandLine& CommandLine::Value(std::string_view name, std::string_view refusal, SwitchReader read) {
    return Add(name, true, refusal, std::move(read));
}

// Accepts any value, so no refusal text is needed. A repeated switch keeps the last value.
CommandLine& CommandLine::Text(std::string_view name, std::string* into) {
    return Add(name, true, {}, [into](const GivenSwitch& given, std::string*) {
        *into = given.value;
        return true;
    });
}

CommandLine& CommandLine::Text(std::string_view name, std::optional<std::string>* into) {
    return Add(name, true, {}, [into](const GivenSwitch& given, std::string*) {
        *into = std::string(given.value);
        return true;
    });
}

// A flag reads no value and can only set its bool to true.
CommandLine& CommandLine::Flag(std::string_view name, bool* set) {
    return Add(name, false, {}, [set](const GivenSwitch&, std::string*) {
        *set = true;
        return true;
    });
}

CommandLine& CommandLine::Alias(std::string_view alias, std::string_view name) {
    // The target must already exist, or this throws. The alias shares the target's entry and its
    // refusal text.
    const std::size_t entry = Known(name);
    if (IndexOf(alias)) throw std::invalid_argument("the switch " + std::string(alias) + " is in the table already");
    spellings_.emplace_back(alias, entry);
    return *this;
}

// Changes the message for every spelling of that switch.
CommandLine& CommandLine::Reword(std::string_view name, std::string_view refusal) {
    entries_[Known(name)].refusal = refusal;
    return *this;
}

// A linear search in registration order, which is enough for a table this small.
std::optional<std::size_t> CommandLine::IndexOf(std::string_view name) const {
    for (const auto& [spelling, entry] : spellings_)
        if (spelling == name) return entry;
    return std::nullopt;
}

std::size_t CommandLine::Known(std::string_view name) const {
    const std::optional<std::size_t> entry = IndexOf(name);
    if (!entry) throw std::invalid_argument("no switch " + std::string(name) + " in the table");
    return *entry;
}

// argv[0] is the program name and is skipped.
bool CommandLine::Read(int argc, const char* const* argv, std::string* error) const {
    // Stops at the first error and reads no further switches. Switches read before the error have
    // already written their values.
    for (int i = 1; i < argc; ++i) {
        GivenSwitch given{argv[i], {}, {}};
        const std::optional<std::size_t> index = IndexOf(given.name);
        if (!index) {
            *error = "unknown argument \"" + std::string(given.name) + "\"";
            return false;
        }
        const Entry& entry = entries_[*index];
        // The next argument is always taken as the value, even if it looks like a switch.
        // "--screenshot --hidden" gives --screenshot the value "--hidden", which is then refused.
        if (entry.takesValue) {
            if (i + 1 >= argc) {
                *error = std::string(given.name) + " needs a value";
                return false;
            }
            // The value is consumed here, so the loop does not read it again as a switch.
            given.value = argv[++i];
        }
        given.refusal = entry.refusal;
        // A repeated switch runs its reader again.
        if (!entry.read(given, error)) return false;
    }
    return true;
}

}  // namespace framework
