#pragma once
// A record set kept in a file without loading it whole: the file holds exactly the
// record-set image; the object keeps the head in memory and one record in a buffer, and a
// cursor moves over the records.
#include <cstdint>
#include <string>
#include <vector>

#include "base/recordset.h"

namespace qen::rs {

class rsfile {
public:
    static constexpr uint32_t npos = 0xFFFFFFFFu;  // the cursor before the first record

    explicit rsfile(bool readonly = false, bool denywrite = false, bool denyread = false);
    ~rsfile();
    rsfile(const rsfile&) = delete;
    rsfile& operator=(const rsfile&) = delete;

    bool isopened() const { return m_fd >= 0; }
    bool open(const char* path);
    bool create(const char* path, uint16_t fieldcount, const rs_fieldinfo_t* infos, uint16_t exheadlen = 0);
    void close();
    const std::string& get_filepath() const { return m_path; }

    uint16_t get_flag() const;
    uint16_t get_version() const;  // 0xFFFF while closed
    void set_flag(uint16_t flag);
    void set_version(uint16_t version);
    uint16_t get_recsize() const;
    uint16_t get_fieldcount() const;
    uint32_t get_reccount() const;
    uint32_t get_reccount_byfilelen() const;

    const rs_fieldinfo_t* get_fieldinfo(int index) const;
    int get_fieldinfo_pos(uint16_t itemno) const;
    const rs_fieldinfo_t* get_fieldinfo_by_item(uint16_t itemno) const;
    uint16_t get_exheadlen() const;
    // Written with the next header write; changing it does not mark the header changed.
    unsigned char* get_exheadptr();

    record get_record();
    unsigned char* get_record_buffer();
    unsigned char* get_field_buffer(int field_index);
    unsigned char* get_field_buffer_by_item(uint16_t itemno);
    bool set_field_buffer(int field_index, const void* source);
    bool set_field_buffer_by_item(uint16_t itemno, const void* source);
    field get_field(int field_index);

    // Up to `count` records from the current one into a new block; the number read.
    int get_record_block(binbuffer& block, int count);
    recordset to_recordset() const;

    bool first();
    bool last();
    bool next();
    bool prev();
    bool moveto(uint32_t recno);
    bool bof() const;
    bool eof() const;
    uint32_t recno() const { return m_recno; }

    void make_blank();
    void begin_edit();
    void begin_append();
    bool flush();
    bool truncate(uint32_t count);
    bool remove(uint32_t pos, uint32_t count);

private:
    rs_header_t* header();
    const rs_header_t* header() const;
    bool current_exists() const;
    bool load_record();
    bool move_to(uint32_t recno);
    uint64_t record_offset(uint32_t recno) const;
    bool read_at(uint64_t offset, void* bytes, uint64_t len) const;
    bool write_at(uint64_t offset, const void* bytes, uint64_t len);
    bool write_head();
    bool start(const char* path, int flags);

    bool m_readonly;
    bool m_denywrite;
    bool m_denyread;
    std::string m_path;
    int m_fd = -1;
    std::vector<unsigned char> m_head;
    std::vector<unsigned char> m_record;
    bool m_header_changed = false;
    bool m_edited = false;
    bool m_appending = false;
    uint32_t m_recno = npos;
};

}  // namespace qen::rs
