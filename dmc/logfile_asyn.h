// The levelled text log with its file writing moved to a thread of its own: a caller formats
// its line and queues it with its time; the writer thread appends the queued lines to the file
// in batches, one open and one flush per batch. The queue is bounded: a line that finds it full
// is dropped and counted, and the writer notes the count in the file.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "base/lock.h"
#include "base/logfile.h"
#include "base/threadbase.h"
#include "base/xdate.h"

namespace qen::log {

class logfile_asyn : public logfile, public qen::thread::threadbase {
public:
    struct entry {
        int32_t level = 0;
        qen::xdatetime time;  // local time at which the line was logged
        std::string text;
    };

    static constexpr size_t default_max_queued = 100000;
    static constexpr uint32_t writer_period_ms = 100;

    // Starts the writer thread at once.
    logfile_asyn(std::string name, log_level_e level, std::string directory, unsigned long size_limit_mb,
                 int keep_days, size_t max_queued = default_max_queued);
    // Stops the writer, then writes what is still queued.
    ~logfile_asyn() override;

    // Lines dropped because the queue was full, since the log was made.
    uint64_t dropped_count() const;

protected:
    // Queues the formatted line (the base has checked the level and formatted it).
    void _write_logline(int level, const char* text) override;
    // Writes a batch into the current file, with the banner when a new file was begun.
    virtual void _write_loglines(const std::vector<entry>& batch);

    void on_event(bool& stop) override;

private:
    void drain();

    const size_t m_max_queued;
    mutable qen::lock::spin_lock m_queue_lock;  // guards the members below
    std::deque<entry> m_queue;
    uint64_t m_dropped = 0;
    uint64_t m_dropped_unreported = 0;
};

}  // namespace qen::log
