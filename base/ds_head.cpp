/*
 * Keeps the sorted index as raw bytes in one buffer and computes an entry's place from its
 * position. Lookups by id go through lower_bound(), which also tells an insert where its entry
 * belongs. An insert calls reserve_entry() before insert_entry() and must not use entry pointers
 * taken earlier, as the buffer may have moved.
 */
#include "base/ds_head.h"

#include <algorithm>
#include <cstring>

namespace qen::ds {

bool ds_head::make_empty(uint32_t capacity) {
    const uint64_t size = ds_head_size(capacity);
    if (size > UINT32_MAX) return false;
    binbuffer fresh(static_cast<uint32_t>(size));
    // The new buffer is checked before it replaces the old one, so a failure leaves the head as it
    // was.
    if (fresh.size() != size) return false;
    m_buf = fresh;
    header()->head_length = sizeof(ds_header_t);
    return true;
}

ds_index_t* ds_head::entry(uint32_t pos) const {
    return pos < usable_count() ? reinterpret_cast<ds_index_t*>(m_buf.data() + ds_head_size(pos)) : nullptr;
}

const ds_index_t* ds_head::get_index_by_pos(uint32_t pos) const { return entry(pos); }

uint32_t ds_head::lower_bound(uint64_t id) const {
    uint32_t lo = 0, hi = usable_count();
    if (hi == 0) return 0;
    const unsigned char* index = m_buf.data() + sizeof(ds_header_t);
    while (lo < hi) {
        const uint32_t mid = lo + (hi - lo) / 2;
        uint64_t mid_id;
        // Entries are 18 bytes long, so ids are not all aligned to 8 bytes (the second starts at
        // byte 34); copying avoids a misaligned read.
        std::memcpy(&mid_id, index + size_t{mid} * sizeof(ds_index_t), sizeof(mid_id));
        if (mid_id < id)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

const ds_index_t* ds_head::get_index_by_id(uint64_t id) const {
    const ds_index_t* e = entry(lower_bound(id));
    return e && e->id == id ? e : nullptr;
}

bool ds_head::mark_removed(uint64_t id) {
    auto* e = const_cast<ds_index_t*>(get_index_by_id(id));
    if (!e) return false;
    e->flags |= DS_REMOVED;
    return true;
}

bool ds_head::reserve_entry() {
    if (!is_valid()) return false;
    const uint32_t count = header()->count;
    if (m_buf.size() >= ds_head_size(uint64_t{count} + 1)) return true;
    // A full index of 10 entries grows to 18, one of 100 to 150 and one of 1000 to 1128.
    const uint32_t extra = std::clamp<uint32_t>(count / 2, 8, 128);
    const uint64_t size = ds_head_size(uint64_t{count} + extra);
    return size <= UINT32_MAX && m_buf.resize(static_cast<uint32_t>(size)) && m_buf.size() == size;
}

void ds_head::insert_entry(uint32_t pos, const ds_index_t& e) {
    const uint32_t count = header()->count;
    unsigned char* at = m_buf.data() + ds_head_size(pos);
    // The two ranges overlap, hence memmove; a position equal to the count moves nothing and
    // appends.
    std::memmove(at + sizeof(ds_index_t), at, (count - pos) * sizeof(ds_index_t));
    std::memcpy(at, &e, sizeof(e));
    header()->count = count + 1;
}

}  // namespace qen::ds
