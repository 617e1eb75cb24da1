// Sanitizer settings for the menu plug-in's test programs (used only in sanitizer builds).
//
// The embedded Prolog engine and the font configuration live until the process ends and
// are never torn down, so their memory shows up as leaked at exit; a thread that had a
// Prolog engine attached leaves Prolog's alternate signal stack behind, which
// AddressSanitizer then fails to unmap.
#if defined(__SANITIZE_ADDRESS__)
extern "C" const char* __asan_default_options() { return "use_sigaltstack=0"; }
extern "C" const char* __lsan_default_suppressions() { return "leak:libswipl.so\nleak:libfontconfig.so\n"; }
#endif
