// Records added in place at the end of a record file: a long history gains its new days without
// being read and written again whole.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "base/recordset.h"
#include "base/xdate.h"

class dm_rec_info;

namespace quote_server {

// A record file to add records to: its head and last record read and checked against the
// layout the fields give. Not open when the file is not of that layout, or holds no record.
class appendable_records {
public:
    appendable_records(const std::string& path, const dm_rec_info& fields);
    bool open() const { return m_count != 0; }
    uint32_t count() const { return m_count; }
    // The date (item 102) of the last record.
    qen::xdate last_date() const;
    // Writes the records (of the same fields) after the last one and the new count into the
    // head. Only then is a linked file made the folder's own (linked_files.h): a file that gains
    // nothing stays linked. False when a write fails.
    bool append(const qen::rs::recordset& records);

private:
    std::string m_path;
    qen::rs::recordset m_last;  // the last record, in the fields' layout
    uint32_t m_count = 0;
    uint64_t m_length = 0;      // of the file as read
};

}  // namespace quote_server
