// The text log of every library: five levels with two-letter tags, one folder per day under
// the log directory, one file per start, a new file on a new day or past the size limit,
// and pruning of old day folders. File handling is virtual so that a queued variant can
// change how lines reach the file.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <string>

namespace qen::lock {
class lockbase;
}

namespace qen::log {

// A level read from a settings file may lie outside the list: the fixed type keeps such a value
// well defined until the log clamps it.
enum log_level_e : int { log_off = 0, log_error = 1, log_warning = 2, log_event = 3, log_detail = 4, log_debug = 5 };

class logfile {
public:
    // size_limit_mb of 0 or above 2048 means 2048; keep_days of 0 or less keeps every day folder.
    logfile(std::string name, log_level_e level, std::string directory, unsigned long size_limit_mb,
            int keep_days);
    logfile(const logfile&) = delete;
    logfile& operator=(const logfile&) = delete;
    virtual ~logfile() = default;

    virtual void Error(const char* format, ...) __attribute__((format(printf, 2, 3)));
    virtual void Warn(const char* format, ...) __attribute__((format(printf, 2, 3)));
    virtual void Event(const char* format, ...) __attribute__((format(printf, 2, 3)));
    virtual void Detail(const char* format, ...) __attribute__((format(printf, 2, 3)));
    virtual void Debug(const char* format, ...) __attribute__((format(printf, 2, 3)));

    void set_level(log_level_e level);
    bool is_level_enable(log_level_e level) const;
    log_level_e level() const { return m_level; }
    std::uint32_t size_limit_mb() const { return m_size_limit_mb; }
    // The file lines go to now (empty before the first line).
    std::string current_path() const;

    // "ER", "WN", "EV", "DT", "DB" for levels 1 to 5, two blanks for 0, "XX" for any other.
    static const char* level_tag(int level);

protected:
    // Gives the file to append to, opened; is_new tells whether a new file was begun.
    virtual FILE* _open_logfile(bool& is_new);
    virtual void _write_logline(int level, const char* text);
    virtual void _logv(int level, const char* format, va_list args);
    void remove_log_files();

    // Guards the remembered date, path and length of every text log of the process; held
    // around each line (or batch) from opening the file to closing it.
    static qen::lock::lockbase& file_lock();
    void write_banner(FILE* file);
    // Flushes, remembers the length and closes.
    void close_logfile(FILE* file);

private:
    friend void fault(const char* format, ...);

    std::string m_directory;
    std::string m_name;
    log_level_e m_level;
    std::uint32_t m_size_limit_mb;
    int m_keep_days;
    std::uint32_t m_last_date = 0;
    std::string m_path;
    std::uint64_t m_length = 0;
};

}  // namespace qen::log
