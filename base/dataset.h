// An id-indexed table in memory: variable-length byte records under unique 64-bit ids, found
// by binary search. Copies share the head and data buffers until one of them enlarges a buffer.
#pragma once

#include "base/ds_head.h"

namespace qen::ds {

class dataset {
public:
    dataset();  // an empty table: a 16-byte head, no data buffer
    dataset(uint32_t index_capacity, uint32_t data_capacity);
    dataset(const binbuffer& head, const binbuffer& data) : m_head(head), m_data(data) {}
    dataset(const dataset&) = default;
    dataset& operator=(const dataset&) = default;
    virtual ~dataset() = default;

    const binbuffer& get_index_buffer() const { return m_head.buffer(); }
    const binbuffer& get_data_buffer() const { return m_data; }

    uint16_t get_flag() const { return m_head.get_flag(); }        // 0 without a head
    uint16_t get_version() const { return m_head.get_version(); }  // 0xFFFF without a head
    void set_flag(uint16_t flag) { m_head.set_flag(flag); }
    void set_version(uint16_t version) { m_head.set_version(version); }
    uint32_t get_index_size() const { return m_head.count(); }
    uint32_t get_data_size() const { return m_head.data_size(); }
    uint32_t get_capacity() const { return m_data.size(); }
    // Enlarges the data buffer (never shrinks it); true when it now holds `capacity` bytes.
    bool set_capacity(uint32_t capacity);

    bool is_valid() const;
    // False only when the table has entries and data.
    bool empty() const;

    const ds_index_t* get_index_by_pos(uint32_t pos) const { return m_head.get_index_by_pos(pos); }
    // The entry of that id, also when it is marked removed.
    const ds_index_t* get_index_by_id(uint64_t id) const { return m_head.get_index_by_id(id); }
    bool read_data(unsigned char* dest, const ds_index_t* entry) const;
    bool read_data(unsigned char* dest, uint32_t offset, uint32_t length) const;

    // A new id is placed in id order; an id already present takes the new bytes (in its old
    // place when they fit) and loses its removed mark.
    bool insert(uint64_t id, const unsigned char* data, uint32_t length);
    // Marks the entry removed; it is dropped by copy, cleanup and a file's compaction.
    void remove(uint64_t id) { m_head.mark_removed(id); }
    void clear();
    // Cuts the buffers to what is used.
    void shrink();
    // The live, non-empty entries at positions [start, start + count), contiguous in index
    // order; an empty table when an insert fails.
    dataset copy(uint32_t start, uint32_t count) const;
    dataset cleanup() const;

private:
    // Room for `length` more data bytes: grows by at least half the buffer (128 B to 1 MiB).
    bool reserve_data(uint32_t length);
    // Whether [offset, offset + length) lies in the used data area and in the data buffer.
    bool in_data(uint64_t offset, uint64_t length) const;

    ds_head m_head;
    binbuffer m_data;
};

}  // namespace qen::ds
