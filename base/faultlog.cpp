/*
 * Sends each fault to the log held in one shared atomic pointer, or to stderr while that is null.
 */
#include "base/faultlog.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>

#include "base/logfile.h"

namespace qen::log {

namespace {

std::atomic<logfile*> g_fault_log{nullptr};

}  // namespace

logfile* set_fault_log(logfile* log) { return g_fault_log.exchange(log); }

void fault(const char* format, ...) {
    va_list args;
    va_start(args, format);
    // Loaded once, so a concurrent exchange cannot turn the pointer null between test and call.
    if (logfile* log = g_fault_log.load()) {
        log->_logv(log_error, format, args);
    } else {
        std::vfprintf(stderr, format, args);
        std::fputc('\n', stderr);
    }
    va_end(args);
}

}  // namespace qen::log
