// The one reader of a program's switches: the run switches every program on the framework
// shares (run_options.h: --frames, --fixed-step, --screenshot, --hidden, --headless, --help)
// and the ones a program adds on top, in one table.
//
//   framework::CommandLine switches(&options.run);
//   switches.Text("--record", &clip.record).Flag("--debug", &options.debug);
//   if (!switches.Read(argc, argv, &error)) ...
//
// The command line is read once, left to right: a switch that takes a value takes the next
// argument whatever it looks like, a later switch overrides an earlier one, and the first
// bad switch is the one said. Every refusal is one line naming the switch as it was typed.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "framework/run_options.h"

namespace framework {

// A switch as the command line gave it, handed to its reader.
struct GivenSwitch {
    std::string_view name;     // as typed, so an alias is named as the user wrote it
    std::string_view value;    // empty for a switch that takes none
    std::string_view refusal;  // how the switch refuses a bad value, e.g. "needs a whole number"

    // Says `<name> <refusal>, not "<value>"` in *error; false, for `return given.Refuse(error);`.
    bool Refuse(std::string* error) const;
};

// Takes the value into the program's options; false with one line in *error (usually through
// GivenSwitch::Refuse) when it cannot.
using SwitchReader = std::function<bool(const GivenSwitch& given, std::string* error)>;

class CommandLine {
public:
    // The shared run switches, read into *run. The readers keep the pointers the table is given,
    // so a caller that must leave its options alone on a bad command line reads into a copy.
    explicit CommandLine(RunOptions* run);

    // A name already in the table, or an Alias or Reword of one that is not, is a mistake in the
    // program: std::invalid_argument.

    // A switch that takes a value; `refusal` is what GivenSwitch::Refuse says of a bad one.
    CommandLine& Value(std::string_view name, std::string_view refusal, SwitchReader read);
    // A switch that takes any value as it is.
    CommandLine& Text(std::string_view name, std::string* into);
    CommandLine& Text(std::string_view name, std::optional<std::string>* into);
    // A switch that takes no value and sets *set.
    CommandLine& Flag(std::string_view name, bool* set);
    // Another spelling of a switch already in the table ("--step" for "--fixed-step").
    CommandLine& Alias(std::string_view alias, std::string_view name);
    // Words a switch's refusal of a bad value as a program says it.
    CommandLine& Reword(std::string_view name, std::string_view refusal);

    // Reads argv[1] onwards. False with one line in *error for an unknown switch
    // (`unknown argument "X"`), a switch without its value (`X needs a value`) or a value its
    // reader refuses; what was read before it stays read.
    bool Read(int argc, const char* const* argv, std::string* error) const;

private:
    struct Entry {
        bool takesValue;
        std::string refusal;
        SwitchReader read;
    };
    CommandLine& Add(std::string_view name, bool takesValue, std::string_view refusal, SwitchReader read);
    std::optional<std::size_t> IndexOf(std::string_view name) const;
    std::size_t Known(std::string_view name) const;  // IndexOf, or std::invalid_argument

    std::vector<Entry> entries_;
    std::vector<std::pair<std::string, std::size_t>> spellings_;  // a name, and its entry
};

}  // namespace framework
