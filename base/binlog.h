// A buffered log of binary records, each with the local date and time of its write,
// appended to a file on flush (optionally one file per day), and its reader.
//
// Record, little-endian: date yyyymmdd (4 bytes), time hhmmss (4), data length n (4), data (n).
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "base/block.h"
#include "base/lock.h"

namespace qen {
class binwriter;
}

namespace qen::log {

class binlogfile {
public:
    binlogfile(std::string name, std::string directory, bool daily);
    binlogfile(const binlogfile&) = delete;
    binlogfile& operator=(const binlogfile&) = delete;
    virtual ~binlogfile();

    // Buffers one record; false for no data or when it cannot be buffered whole.
    bool write(const void* data, unsigned long len);
    unsigned long buffer_size();
    // Appends the buffer to the file and empties it; false when empty or the file refuses
    // the bytes (they stay buffered).
    bool flush();
    // The path of the last flush (empty before the first).
    std::string get_path();

private:
    class record_buffer;

    std::string m_directory;
    std::string m_name;
    bool m_daily;
    std::uint32_t m_day = 0;
    std::string m_path;
    qen::lock::spin_lock m_lock;
    std::unique_ptr<record_buffer> m_buffer;
};

class binlogfile_reader {
public:
    binlogfile_reader() = default;
    binlogfile_reader(const binlogfile_reader&) = delete;
    binlogfile_reader& operator=(const binlogfile_reader&) = delete;
    virtual ~binlogfile_reader() { close(); }

    bool open(const char* path);
    void close();
    bool isopened() const { return m_file != nullptr; }
    // Reads the next record; gives its length, or 0 at the end, for an empty record, or for
    // a record cut short (its length is checked against the bytes left before anything is
    // allocated).
    unsigned long read(std::uint32_t& date, std::uint32_t& time, qen::block<unsigned char>& data);
    bool bof() const;
    bool eof() const;

private:
    std::uint64_t bytes_left() const;

    FILE* m_file = nullptr;
};

}  // namespace qen::log
