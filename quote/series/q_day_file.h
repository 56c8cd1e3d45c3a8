// The day files of the intraday stores (minutes, auction, ticks, bars): read whole, written
// whole through "<name>.tmp" and a rename. A file that cannot be opened or read is kept as
// it is; only an image that is positively malformed is removed, and that is logged.
#pragma once

#include <cstdint>
#include <string>

namespace qen::rs {
class recordset;
}

enum class q_day_file_state {
    ok,
    missing,     // no such file
    unreadable,  // there, but it could not be opened or read: kept
    malformed,   // read, but its head or descriptors do not hold together
};

// "<folder>/<date as yyyymmdd>/<code>.<ext>", and its day folder.
std::string q_day_folder(const std::string& market_folder, uint32_t date);
std::string q_day_file_path(const std::string& market_folder, uint32_t date, const std::string& code,
                            const char* ext);

q_day_file_state q_read_day_file(const std::string& path, qen::rs::recordset& image);
// The file's head and its last `last` records (all of them when it holds fewer), as the image
// of those records alone: the records a whole read would end with, without reading the ones
// before them. The file is judged as a whole read judges it.
q_day_file_state q_read_day_file_tail(const std::string& path, uint32_t last, qen::rs::recordset& image);
// Creates the day folder, then replaces the file; false (old file untouched) on any failure.
bool q_write_day_file(const std::string& path, const qen::rs::recordset& records);
// Removes a malformed file so that the store rebuilds it, with a log line naming the reason.
void q_remove_bad_day_file(const std::string& path, const char* reason);

// Reads a day file into a store's record set: the file's records, converted by item number
// into `records`' layout. Malformed files and files of more than `capacity` records are
// removed. The store is left empty unless the state is ok.
q_day_file_state q_load_day_records(const std::string& path, qen::rs::recordset& records, uint32_t capacity);
