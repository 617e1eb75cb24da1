# Sourced (not run) before running sanitized programs or tests: `source scripts/sanitizer/env.sh`.
# Sets the run-time options of AddressSanitizer, LeakSanitizer and UndefinedBehaviorSanitizer
# for a build configured with -DPLINK_SANITIZE=ON. The one suppression file, lsan.supp beside
# this script, names only third-party libraries; every finding in our own code fails the run.
sanitizer_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# check_initialization_order: static initialisers that read another file's globals too early.
# detect_stack_use_after_return: a pointer to a local that outlives its function.
export ASAN_OPTIONS="detect_leaks=1:check_initialization_order=1:strict_init_order=1:detect_stack_use_after_return=1:halt_on_error=1:${PLINK_ASAN_OPTIONS:-}"
export LSAN_OPTIONS="suppressions=$sanitizer_dir/lsan.supp:print_suppressions=0:${PLINK_LSAN_OPTIONS:-}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:${PLINK_UBSAN_OPTIONS:-}"
unset sanitizer_dir
