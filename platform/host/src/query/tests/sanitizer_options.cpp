// Sanitizer settings for the kit's test programs (used only in sanitizer builds).
//
// The embedded Prolog engine lives until the process ends and is never torn down, so its
// memory shows up as leaked at exit; and a thread that had a Prolog engine attached leaves
// Prolog's own alternate signal stack behind, which AddressSanitizer then fails to unmap.
#if defined(__SANITIZE_ADDRESS__)
extern "C" const char* __asan_default_options() { return "use_sigaltstack=0"; }
extern "C" const char* __lsan_default_suppressions() { return "leak:libswipl.so\n"; }
#endif
