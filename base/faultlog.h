// Where the base library reports faults of its own that no caller can be told of, such as a
// worker thread that did not stop in time: the log installed by the program, else the
// standard error.
#pragma once

namespace qen::log {

class logfile;

// Installs the log (null: the standard error) and returns the one it replaces.
// The installed log must outlive its installation.
logfile* set_fault_log(logfile* log);

// Reports one fault at the error level.
void fault(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace qen::log
