// The head of an id-indexed table: a 16-byte header and 18-byte index entries sorted by id,
// in a shared byte buffer with room for further entries. Tables in memory and in files keep
// their head in one of these.
#pragma once

#include "base/binbuffer.h"

#include <bit>
#include <cstdint>

namespace qen::ds {

static_assert(std::endian::native == std::endian::little, "the table image is little-endian");

#pragma pack(push, 1)
struct ds_header_t {
    uint32_t head_length;  // always 16: the index starts here
    uint16_t flag;         // the owner's
    uint16_t version;      // the owner's
    uint32_t count;        // index entries
    uint32_t data_size;    // bytes used in the data area, moved and removed records included
};

struct ds_index_t {
    uint64_t id;
    uint16_t flags;   // bit 0: removed
    uint32_t offset;  // in the data area
    uint32_t length;
};
#pragma pack(pop)
static_assert(sizeof(ds_header_t) == 16 && sizeof(ds_index_t) == 18);

constexpr uint16_t DS_REMOVED = 0x0001;

// Head bytes for `count` entries, in 64 bits.
constexpr uint64_t ds_head_size(uint64_t count) { return sizeof(ds_header_t) + sizeof(ds_index_t) * count; }

class ds_head {
public:
    ds_head() = default;
    explicit ds_head(const binbuffer& buffer) : m_buf(buffer) {}

    // A new buffer with an empty header (head length 16) and room for `capacity` entries;
    // false when the memory cannot be had.
    bool make_empty(uint32_t capacity);

    binbuffer& buffer() { return m_buf; }
    const binbuffer& buffer() const { return m_buf; }
    bool exists() const { return m_buf.size() >= sizeof(ds_header_t); }
    // The header and at least as many entries as it counts.
    bool is_valid() const { return exists() && m_buf.size() >= ds_head_size(header()->count); }
    ds_header_t* header() const { return exists() ? reinterpret_cast<ds_header_t*>(m_buf.data()) : nullptr; }

    uint16_t get_flag() const { return exists() ? header()->flag : 0; }
    uint16_t get_version() const { return exists() ? header()->version : 0xFFFF; }
    void set_flag(uint16_t flag) {
        if (exists()) header()->flag = flag;
    }
    void set_version(uint16_t version) {
        if (exists()) header()->version = version;
    }
    uint32_t count() const { return exists() ? header()->count : 0; }
    uint32_t data_size() const { return exists() ? header()->data_size : 0; }

    const ds_index_t* get_index_by_pos(uint32_t pos) const;
    const ds_index_t* get_index_by_id(uint64_t id) const;
    // The first position whose id is not below `id` (ids compared as unsigned 64-bit).
    uint32_t lower_bound(uint64_t id) const;
    ds_index_t* entry(uint32_t pos) const;
    // Marks the entry of that id removed; false when there is none.
    bool mark_removed(uint64_t id);
    // Makes room for one more entry, keeping spare room for 8 to 128 more.
    bool reserve_entry();
    // Moves the entries from `pos` on up by one and writes `e` at `pos`; the count grows by one.
    // Room must have been made.
    void insert_entry(uint32_t pos, const ds_index_t& e);

private:
    // The count when the buffer really holds that many entries, else 0: a head from outside
    // never leads a lookup past its bytes.
    uint32_t usable_count() const { return is_valid() ? header()->count : 0; }

    binbuffer m_buf;
};

}  // namespace qen::ds
