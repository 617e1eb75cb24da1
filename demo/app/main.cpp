// plink: drops of water running over a relief-mapped surface.
//
// Reads its pictures and programs from the working directory. It has no switches of its
// own; the framework's (--frames, --screenshot, --hidden, ...) make unattended runs
// possible and are read before anything is made, so a bad one ends the program at once.
#include "plink_app.h"

int main(int argc, char** argv) {
    framework::RunOptions options;
    if (const std::optional<int> exitCode = framework::ReadCommandLine(argc, argv, &options)) return *exitCode;
    try {
        CPlinkApp app;
        if (gfx::Failed(app.Create(options))) return 0;
        return app.Run();
    } catch (const DemoExit& exit) {
        return exit.code;
    }
}
