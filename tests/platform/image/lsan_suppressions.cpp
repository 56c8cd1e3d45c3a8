// The font and desktop-bus libraries keep allocations for the life of the process; the
// sanitizer is told here, so that it holds whatever environment the tests run in.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\nleak:libdbus-1\n"; }
