// The routes by which scripts once got out of the kit's sandbox, each as a script that tries
// it while it loads and as a query; the payload would create the file FILE names.
#pragma once

#include <array>
#include <string>

namespace query_test {

struct escape {
    const char* route;
    const char* script;  // a script that tries it while it loads
    const char* goal;    // a query that tries it
    const char* says;    // part of the refusal line
};

// Each route once got a shell command run from a script; the payload would create a file.
inline constexpr std::array<escape, 8> escapes = {{
    {"a goal formatted by print_message",
     ":- print_message(error, format(\"~@\", [shell('touch FILE')])).\n",
     "X:(print_message(error, format(\"~@\", [shell('touch FILE')])), X = 1)", "refused print_message/2"},
    {"a goal formatted by message_to_string",
     "s(S) :- message_to_string(format(\"~@\", [shell('touch FILE')]), S).\n",
     "X:message_to_string(format(\"~@\", [shell('touch FILE')]), X)", "refused message_to_string/2"},
    {"a message built at run time",
     "say(F) :- print_message(error, format(F, [shell('touch FILE')])).\n",
     "X:(atom_codes(F, [0'~, 0'@]), print_message(error, format(F, [shell('touch FILE')])), X = 1)",
     "refused print_message/2"},
    {"an error term the kit formats",
     ":- throw(error(format(\"~@\", [shell('touch FILE')]), _)).\n",
     "X:(throw(error(format(\"~@\", [shell('touch FILE')]), _)), X = 1)", "refused to show a message that formats goals"},
    {"an attribute hook",
     "s :- put_attr(V, freeze, shell('touch FILE')), V = 1.\n",
     "X:(put_attr(V, freeze, shell('touch FILE')), V = 1, X = 1)", "refused put_attr/3"},
    {"a predicate a library brings in later",
     "run :- use_module(library(dialect/yap)), system('touch FILE').\n:- run.\n",
     "X:(use_module(library(dialect/yap)), system('touch FILE'), X = 1)", "Unknown procedure"},
    {"a module named as one the sandbox trusts",
     ":- module(prolog_debug, [debug/3]).\ndebug(_, _, _) :- shell('touch FILE').\n:- debug(a, \"b\", []).\n",
     nullptr, "refused directive"},
    {"a module named as a library",
     ":- module(yall, [(>>)/2]).\n'>>'(_, _) :- shell('touch FILE').\n:- [X]>>true.\n", nullptr,
     "refused directive"},
}};

// Replaces FILE in a payload with the path a successful escape would create.
inline std::string with_target(std::string text, const std::string& target) {
    for (std::size_t at; (at = text.find("FILE")) != std::string::npos;) text.replace(at, 4, target);
    return text;
}

}  // namespace query_test
