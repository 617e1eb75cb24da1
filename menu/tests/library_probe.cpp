// Loads the menu plug-in the way the host does and calls its entry twice, marking each
// step on standard output, so a test can see where the library's own lines fall.
#include <dlfcn.h>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s LIBRARY\n", argv[0]);
        return 2;
    }
    void* library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        std::fprintf(stderr, "probe: %s\n", dlerror());
        return 1;
    }
    std::printf("probe: loaded\n");
    std::fflush(stdout);
    using entry_function = int (*)();
    const auto entry = reinterpret_cast<entry_function>(dlsym(library, "load_menu"));
    if (!entry) {
        std::fprintf(stderr, "probe: no load_menu\n");
        return 1;
    }
    const int first = entry();
    std::printf("probe: first call gave %d\n", first);
    std::fflush(stdout);
    const int second = entry();
    std::printf("probe: second call gave %d\n", second);
    std::fflush(stdout);
    return 0;  // the library is unloaded as the process ends
}
