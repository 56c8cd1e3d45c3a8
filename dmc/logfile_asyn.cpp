/*
 * Lets callers log without waiting for the file: a line is stamped with the time and queued, and
 * the writer thread is woken to drain the queue and write it as one batch. The queue has a fixed
 * limit; lines beyond it are counted and reported in the log by a later drain.
 */
#include "dmc/logfile_asyn.h"

#include <cinttypes>
#include <cstdio>
#include <new>

#include "base/strutil.h"

namespace qen::log {

logfile_asyn::logfile_asyn(std::string name, log_level_e level, std::string directory,
                           unsigned long size_limit_mb, int keep_days, size_t max_queued)
    : logfile(std::move(name), level, std::move(directory), size_limit_mb, keep_days),
      threadbase(writer_period_ms), m_max_queued(max_queued)
{
    start();
}

logfile_asyn::~logfile_asyn()
{
    // The writer stops first, and new lines are refused once it no longer runs; the drain then
    // writes what was still queued from this thread.
    stop();
    drain();
}

uint64_t logfile_asyn::dropped_count() const
{
    qen::lock::scoped_lock guard(m_queue_lock);
    return m_dropped;
}

void logfile_asyn::_write_logline(int level, const char* text)
{
    if (!is_running())
        return;
    try {
        // Built before the lock is taken, so copying the text does not hold up other callers. The
        // time is that of the call, not of the write.
        entry e{level, qen::xdatetime::get_curdatetime(), text};
        qen::lock::scoped_lock guard(m_queue_lock);
        if (m_queue.size() >= m_max_queued) {
            // One count is the running total for dropped_count; the other goes back to 0 whenever
            // drain picks it up for its warning.
            ++m_dropped;
            ++m_dropped_unreported;
            return;
        }
        m_queue.push_back(std::move(e));
    } catch (const std::bad_alloc&) {
        return;  // no memory for the line: dropped like a line that cannot be formatted
    }
    wake();
}

void logfile_asyn::on_event(bool&)
{
    drain();
}

// Entries move one at a time, so that callers can queue between them.
void logfile_asyn::drain()
{
    std::vector<entry> batch;
    uint64_t dropped = 0;
    for (;;) {
        qen::lock::scoped_lock guard(m_queue_lock);
        if (m_queue.empty()) {
            dropped = m_dropped_unreported;
            m_dropped_unreported = 0;
            break;
        }
        batch.push_back(std::move(m_queue.front()));
        m_queue.pop_front();
    }
    if (dropped > 0) {
        // The warning follows the drained lines and bears the time of the drain.
        batch.push_back(entry{log_warning, qen::xdatetime::get_curdatetime(),
                              qen::str::format("%" PRIu64 " log lines were dropped: the queue was full", dropped)});
    }
    _write_loglines(batch);
}

void logfile_asyn::_write_loglines(const std::vector<entry>& batch)
{
    if (batch.empty())
        return;
    qen::lock::scoped_lock hold(file_lock());
    bool is_new = false;
    FILE* file = _open_logfile(is_new);
    if (!file)
        return;
    if (is_new)
        write_banner(file);
    for (const entry& e : batch) {
        std::fprintf(file, "%02d:%02d:%02d %s> %s\n", e.time.get_hour(), e.time.get_minute(), e.time.get_second(),
                     level_tag(e.level), e.text.c_str());
    }
    close_logfile(file);
}

}  // namespace qen::log
