// plink: drops of water running over a relief-mapped surface.
//
// Reads its pictures and programs from the working directory. The framework's own
// switches (--frames, --screenshot, --hidden, ...) make unattended runs possible.
#include "plink_app.h"

int main(int argc, char** argv) {
    try {
        CPlinkApp app;
        if (gfx::Failed(app.Create(argc, argv))) return 0;
        return app.Run();
    } catch (const DemoExit& exit) {
        return exit.code;
    }
}
