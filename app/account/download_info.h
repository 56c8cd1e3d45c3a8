// The download records: for each symbol the last date up to which the after-hours download
// received each history period, kept in "DownloadInfo.dn" of the user folder. The download
// asks only for bars after that date and skips a symbol already recorded at the trade date.
#pragma once

#include "base/lock.h"
#include "base/symbol_info.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

class _DownloadInfo {
public:
    static constexpr uint32_t kVersion = 0x0E870001;
    // Words: one-minute, five-minute, day, week, month, two reserved.
    using record_t = std::array<uint32_t, 7>;
    using records_t = std::map<symbol_info, record_t>;

    // The process's records live in the user folder; they are loaded at construction and
    // saved at destruction when a date changed since. The instance is built during static
    // initialisation, before the program knows its folders: use UserDownloadRecords.
    _DownloadInfo();
    // Records of another file (a second installation, tests).
    explicit _DownloadInfo(std::string file);
    ~_DownloadInfo();
    _DownloadInfo(const _DownloadInfo&) = delete;
    _DownloadInfo& operator=(const _DownloadInfo&) = delete;

    // Loads the file once; true when the whole file was read. A file of another version or a
    // cut one leaves the entries that were read whole.
    bool Load();
    // Replaces the file through "<file>.tmp"; false when it could not be written.
    bool Save();

    // The recorded date of a download type (2 day, 3 week, 4 month, 5 one-minute, 6 five-minute);
    // 0 for a symbol without a record or another type.
    uint32_t GetLastDate(const symbol_info& symbol, uint8_t type);
    void SetLastDate(const symbol_info& symbol, uint8_t type, uint32_t date);

    const std::string& GetFile() const { return m_file; }
    // Makes the records those of another file: the changed records of the present one are
    // saved first, then the other is loaded. Nothing when it is the present file.
    void UseFile(const std::string& file);

    // The file's bytes from records and back; Parse keeps the whole entries before a fault
    // and returns whether the whole file was read.
    static std::string Format(const records_t& records);
    static bool Parse(const void* bytes, std::size_t len, records_t& records);

private:
    // Under the lock.
    bool LoadLocked();
    bool SaveLocked();

    qen::lock::spin_lock m_lock;
    std::string m_file;
    bool m_loaded = false;
    bool m_changed = false;
    records_t m_records;
};

// The process's records, those of the current user folder: a process that comes to another
// folder (another installation, as tests do) gets that folder's records, never the first one's.
_DownloadInfo& UserDownloadRecords();
