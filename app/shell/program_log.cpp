/*
 * Stamps a text with the local time and appends it as one line to velmor.log, reopening the file
 * on each call; if the file cannot be opened, the line is dropped.
 */
#include "app/shell/program_log.h"

#include "app/shell/shell_messages.h"
#include "base/clock.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <mutex>

namespace velmor {

void WriteProgramLog(const std::string& line)
{
    static std::mutex lock;
    if (LogFolder().empty()) return;
    const std::tm t = qen::clock::local_now();
    char stamp[32];
    std::snprintf(stamp, sizeof(stamp), "%04d-%02d-%02d %02d:%02d:%02d ", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday,
                  t.tm_hour, t.tm_min, t.tm_sec);
    // Lines name files and entries that come from outside: each call stays one line.
    std::string text = line;
    std::replace_if(text.begin(), text.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
    // Taken before the stream is created, so the stream is flushed and closed before the lock is
    // released.
    std::lock_guard guard(lock);
    std::ofstream out(LogFolder() + "velmor.log", std::ios::app | std::ios::binary);
    out << stamp << text << '\n';
}

}  // namespace velmor
