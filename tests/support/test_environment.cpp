// Sanitizer settings every test executable runs with, whatever environment it is started from.
// strndup is not intercepted: the X keyboard library trips a false report in it under Xvfb.
extern "C" const char* __asan_default_options() { return "detect_leaks=1:abort_on_error=0:strict_string_checks=1:intercept_strndup=0"; }
extern "C" const char* __ubsan_default_options() { return "print_stacktrace=1:halt_on_error=1"; }
// The font and desktop-bus libraries keep allocations for the life of the process, and so does
// the main-loop library under the toolkit's event dispatcher (its own blocks, made by g_malloc0;
// a program's objects made in its callbacks are not matched, as they are not made by it).
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\nleak:libdbus-1\nleak:g_malloc0\n"; }

