// Sanitizer settings for the text plug-in's test programs (used only in sanitizer builds).
//
// A thread that had a Prolog engine attached leaves Prolog's own alternate signal stack
// behind, which AddressSanitizer then fails to unmap. The leaks of the libraries that live
// to the end of the process (Prolog, fontconfig) are suppressed in the one list,
// scripts/sanitizer/lsan.supp, which `./test --sanitize` reads.
#if defined(__SANITIZE_ADDRESS__)
extern "C" const char* __asan_default_options() { return "use_sigaltstack=0"; }
#endif
