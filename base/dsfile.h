// An id-indexed table kept in a file. The header and index stay in memory; record bytes are
// read from the file when asked for, and new bytes are appended to it. Closing after a change
// rewrites the file compactly through "<path>.tmp"; until then the file on disk holds an
// out-of-date head followed by the data.
#pragma once

#include "base/dataset.h"

#include <string>
#include <vector>

namespace qen::ds {

class dsfile {
public:
    explicit dsfile(bool read_only = false, bool deny_write = false, bool deny_read = false)
        : m_read_only(read_only), m_deny_write(deny_write), m_deny_read(deny_read) {}
    virtual ~dsfile();
    dsfile(const dsfile&) = delete;
    dsfile& operator=(const dsfile&) = delete;

    bool isopened() const { return m_fd >= 0; }
    // Refuses a file whose head is malformed. A file changed and never closed holds bytes
    // beyond what its head counts: it opens as it was last closed, the extra bytes cut off (left
    // out when read-only), and that is logged.
    bool open(const char* path);
    bool create(const char* path);
    void close();
    const std::string& get_filepath() const { return m_path; }

    uint16_t get_flag() const { return m_head.get_flag(); }
    uint16_t get_version() const { return m_head.get_version(); }
    // Reach the file at its next compaction, which only a close after a change makes.
    void set_flag(uint16_t flag) { m_head.set_flag(flag); }
    void set_version(uint16_t version) { m_head.set_version(version); }
    uint32_t get_index_size() const { return m_head.count(); }
    uint32_t get_data_size() const { return m_head.data_size(); }
    const ds_index_t* get_index_by_pos(uint32_t pos) const { return m_head.get_index_by_pos(pos); }
    const ds_index_t* get_index_by_id(uint64_t id) const { return m_head.get_index_by_id(id); }
    bool is_valid() const { return m_head.is_valid(); }

    bool read_data(unsigned char* dest, const ds_index_t* entry) const;
    bool read_data(unsigned char* dest, uint32_t offset, uint32_t length) const;
    // Appends the bytes to the file; an id already present takes the new bytes and loses its
    // removed mark (its old bytes are never overwritten).
    bool insert(uint64_t id, const unsigned char* data, uint32_t length);
    void remove(uint64_t id);
    dataset copy(uint32_t start, uint32_t count) const;
    dataset to_dataset() const;

private:
    bool open_file(const char* path, int flags);
    bool read_head(uint64_t file_size);
    void drop_uncommitted(uint64_t committed, uint64_t file_size) const;
    bool write_at(uint64_t pos, const void* bytes, uint64_t len) const;
    // Reads an entry's bytes into `scratch`, refusing a range outside the data area or the file.
    bool read_record(const ds_index_t& e, uint64_t file_size, std::vector<unsigned char>& scratch) const;
    uint64_t file_size() const;
    bool compact(const std::string& tmp_path) const;

    bool m_read_only;
    bool m_deny_write;
    bool m_deny_read;
    std::string m_path;
    int m_fd = -1;
    ds_head m_head;
    uint32_t m_data_start = 0;
    bool m_changed = false;
    // New bytes go at the end of the data, which must be the end of the file: in a file
    // shorter than its head claims they would leave a hole, and records said to lie in the
    // hole would then read as present.
    bool m_appendable = false;
};

}  // namespace qen::ds
