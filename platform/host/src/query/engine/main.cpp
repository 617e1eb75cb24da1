// tavo-script-engine: the Prolog kit in a process of its own, for one script file.
//
//   tavo-script-engine --home=DIR [--readable=DIR]... [--address-space=BYTES]
//
// The host starts it with its end of a socket on descriptor 3 and nothing else. It starts
// Prolog, closes itself in (jail.h), says it is ready, then answers one request at a time
// until the host closes the socket.
#include "channel.h"
#include "embedded_prolog.h"
#include "jail.h"
#include "kit_foreign.h"

#include <unistd.h>

#include <cstdlib>
#include <string>
#include <string_view>

namespace {

namespace engine = host::query::engine;
namespace wire = host::query::wire;
using host::query::call_limits;
using host::query::reply;

struct options {
    std::string home;
    engine::jail_settings jail;
};

// Arguments it does not know are skipped, and a later --home replaces an earlier one. The 16
// passed to strtoll is the length of "--address-space=", so the number is read from just after the
// equals sign. A value that is not a number reads as 0, and lock_files then leaves the address
// space as it is.
options read_options(int argc, char** argv) {
    options result;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument(argv[i]);
        const auto value = [&](std::string_view name) { return std::string(argument.substr(name.size())); };
        if (argument.starts_with("--home=")) {
            result.home = value("--home=");
        } else if (argument.starts_with("--readable=")) {
            result.jail.readable.push_back(value("--readable="));
        } else if (argument.starts_with("--address-space=")) {
            result.jail.address_space_bytes = std::strtoll(argument.data() + 16, nullptr, 10);
        }
    }
    // Landlock must also let the process read the Prolog home. An empty --home adds no folder.
    if (!result.home.empty()) result.jail.readable.push_back(result.home);
    return result;
}

// The fields are read in the order the host's request() writes them. If either side changes the
// order, every request is read wrongly.
call_limits read_limits(wire::reader& fields) {
    call_limits limits;
    limits.milliseconds = fields.integer();
    limits.inferences = fields.integer();
    limits.memory_growth_bytes = fields.integer();
    limits.answer_characters = fields.integer();
    limits.output_bytes = fields.integer();
    return limits;
}

reply malformed() {
    reply answer;
    answer.reason = "the script engine got a request it cannot read";
    return answer;
}

reply work_on(const wire::frame& request) {
    wire::reader fields(request.body);
    const call_limits limits = read_limits(fields);
    if (!fields.ok()) return malformed();
    // The limit is set before the kind is even checked, so it counts from now. For example, with 3
    // s of CPU already used and 2500 ms asked for, the limit is 3+1 + 3 + 1 = 8 s.
    engine::limit_cpu_for_next(limits.milliseconds);
    switch (request.type) {
    case wire::kind::load_script: {
        const std::string path = fields.text();
        const std::string text = fields.text();
        return fields.ok() ? engine::load_script(limits, path, text) : malformed();
    }
    case wire::kind::load_package: {
        const std::string module = fields.text();
        const std::string path = fields.text();
        const std::string text = fields.text();
        return fields.ok() ? engine::load_package(limits, module, path, text) : malformed();
    }
    case wire::kind::load_library: {
        const std::string module = fields.text();
        const std::string name = fields.text();
        return fields.ok() ? engine::load_library(limits, module, name) : malformed();
    }
    case wire::kind::answers: {
        const std::string module = fields.text();
        const std::string query = fields.text();
        const std::int64_t most = fields.integer();
        // A negative count is refused before the cast, where -1 would otherwise turn into a huge
        // size_t.
        return fields.ok() && most >= 0 ? engine::answers(limits, module, query, static_cast<std::size_t>(most))
                                        : malformed();
    }
    case wire::kind::run: {
        const std::string module = fields.text();
        const std::string query = fields.text();
        return fields.ok() ? engine::run(limits, module, query) : malformed();
    }
    default:
        return malformed();
    }
}

// The reply is sent as the outcome, the reason, the number of texts, and then each text.
bool send_reply(const reply& answer) {
    wire::writer frame(wire::kind::done);
    frame.integer(static_cast<std::int64_t>(answer.result)).text(answer.reason);
    frame.integer(static_cast<std::int64_t>(answer.texts.size()));
    for (const std::string& text : answer.texts) frame.text(text);
    return engine::send(frame);
}

// The ready frame carries 1 with the notes, or 0 with the reason the start failed.
bool send_ready(bool working, const std::string& text) {
    wire::writer frame(wire::kind::ready);
    frame.integer(working ? 1 : 0).text(text);
    return engine::send(frame);
}

}  // namespace

// The order of steps matters. statm is opened before Landlock shuts the file system. Limits and
// Landlock come before Prolog starts, so its threads are bound too. The system-call filter comes
// after Prolog starts. Each failure is told to the host in the ready frame before the process
// exits with 1.
int main(int argc, char** argv) {
    const options settings = read_options(argc, argv);
    host::query::open_memory_figure();
    const engine::jail_report jail = engine::lock_files(settings.jail);
    if (!jail.failure.empty()) {
        send_ready(false, "the script engine could not close itself in: " + jail.failure);
        return 1;
    }
    if (const std::string failure = engine::start_prolog(settings.home); !failure.empty()) {
        send_ready(false, failure);
        return 1;
    }
    if (const std::string failure = engine::filter_system_calls(); !failure.empty()) {
        send_ready(false, "the script engine could not close itself in: " + failure);
        return 1;
    }
    // The notes say what the kernel did not offer, and the host reports them once.
    if (!send_ready(true, jail.notes)) return 1;
    wire::frame request;
    // The loop ends when the socket closes or a read fails, or when a reply cannot be sent.
    while (wire::read_frame(engine::host_socket, request) == wire::read_status::ok) {
        if (!send_reply(work_on(request))) break;
    }
    // The host is gone or done: nothing of Prolog's needs tidying on the way out.
    ::_exit(0);
}
