// plink: drops of water running over a relief-mapped surface.
//
// Reads its pictures and programs from the working directory. Its switches (plink_options.h:
// the framework's --frames, --screenshot, --hidden, ... and its own --record for a clip)
// make unattended runs possible and are read before anything is made, so a bad one ends
// the program at once.
#include <unistd.h>

#include "logging/log.h"
#include "plink_app.h"

int main(int argc, char** argv) {
    plink::PlinkOptions options;
    if (const std::optional<int> exitCode = plink::ReadPlinkCommandLine(argc, argv, &options)) return *exitCode;
    try {
        CPlinkApp app;
        if (options.clip) app.RecordClip(*options.clip, options.run, logging::Progress(), ::isatty(STDERR_FILENO) == 1);
        if (gfx::Failed(app.Create(options.run))) {
            if (options.clip) app.FinishClip();
            return options.clip ? framework::kExitFailedOutput : 1;
        }
        int code = app.Run();
        if (options.clip && !app.FinishClip() && code == 0) code = framework::kExitFailedOutput;
        return code;
    } catch (const DemoExit& exit) {
        return exit.code;
    }
}
