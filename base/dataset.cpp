/*
 * Keeps records in two buffers: the head holds an index sorted by id, the data buffer holds the
 * bytes, and each entry's offset and length tie the two together. An insert finds its position by
 * binary search, makes room and then writes, so the index stays in id order while new bytes go to
 * the end of the data. Removed records and outgrown places keep their bytes until copy() or
 * cleanup() builds a new table from the live entries.
 */
#include "base/dataset.h"

#include <algorithm>
#include <cstring>

namespace qen::ds {

dataset::dataset() { m_head.make_empty(0); }

dataset::dataset(uint32_t index_capacity, uint32_t data_capacity) {
    m_head.make_empty(index_capacity);
    if (data_capacity) m_data = binbuffer(data_capacity);
}

bool dataset::set_capacity(uint32_t capacity) {
    if (m_data.size() < capacity) m_data.resize(capacity);
    return m_data.size() >= capacity;
}

bool dataset::is_valid() const { return m_head.is_valid() && m_data.size() >= m_head.data_size(); }

bool dataset::empty() const { return !(m_head.exists() && m_head.count() && m_head.data_size()); }

bool dataset::in_data(uint64_t offset, uint64_t length) const {
    const uint64_t end = offset + length;
    return end <= m_head.data_size() && end <= m_data.size();
}

bool dataset::read_data(unsigned char* dest, const ds_index_t* entry) const {
    return entry && read_data(dest, entry->offset, entry->length);
}

bool dataset::read_data(unsigned char* dest, uint32_t offset, uint32_t length) const {
    if (!dest || !m_head.exists() || !in_data(offset, length)) return false;
    if (length) std::memcpy(dest, m_data.data() + offset, length);
    return true;
}

bool dataset::reserve_data(uint32_t length) {
    const uint64_t used = m_head.data_size();
    if (m_data.size() >= used + length) return true;
    // With 1000 bytes used in a full 1000-byte buffer, 10 more bytes give a step of max(10, 500)
    // and a new size of 1500, so a run of small inserts does not enlarge the buffer each time.
    const uint64_t step = std::max<uint64_t>(length, std::clamp<uint32_t>(m_data.size() / 2, 128, 1 << 20));
    const uint64_t size = used + step;
    return size <= UINT32_MAX && m_data.resize(static_cast<uint32_t>(size)) && m_data.size() == size;
}

bool dataset::insert(uint64_t id, const unsigned char* data, uint32_t length) {
    // A table whose header claims more than its buffers hold takes nothing: growth is
    // measured from the data size, which is then not backed by bytes.
    if (!data || !length || !is_valid()) return false;
    const uint32_t pos = m_head.lower_bound(id);
    ds_index_t* e = m_head.entry(pos);
    if (e && e->id == id) {
        // The old place is reused when the new bytes fit in it; otherwise they go to the end.
        if (length > e->length || !in_data(e->offset, e->length)) {
            if (!reserve_data(length)) return false;
            e = m_head.entry(pos);
            e->offset = m_head.data_size();
            m_head.header()->data_size += length;
        }
        // A 100-byte record replaced by 40 bytes keeps its offset, but its length is now 40, so a
        // later 50-byte version goes to the end.
        e->length = length;
        e->flags &= ~DS_REMOVED;
        std::memcpy(m_data.data() + e->offset, data, length);
        return true;
    }
    // Both buffers get their room before the index changes, so a failure here leaves no entry
    // without bytes. The header is fetched afterwards because enlarging the head can move it.
    if (!m_head.reserve_entry() || !reserve_data(length)) return false;
    ds_header_t* h = m_head.header();
    m_head.insert_entry(pos, ds_index_t{id, 0, h->data_size, length});
    std::memcpy(m_data.data() + h->data_size, data, length);
    h->data_size += length;
    return true;
}

void dataset::clear() {
    m_head.make_empty(0);
    m_data = binbuffer();
}

void dataset::shrink() {
    if (!is_valid()) return;
    m_data.resize(m_head.data_size());
    m_head.buffer().resize(static_cast<uint32_t>(ds_head_size(m_head.count())));
}

dataset dataset::copy(uint32_t start, uint32_t count) const {
    dataset out;
    const uint64_t end = std::min<uint64_t>(uint64_t{start} + count, m_head.count());
    for (uint64_t pos = start; pos < end; ++pos) {
        const ds_index_t* e = m_head.entry(static_cast<uint32_t>(pos));
        if (!e) return dataset();
        // insert() refuses a zero length, which would otherwise discard the whole copy.
        if ((e->flags & DS_REMOVED) || e->length == 0) continue;
        if (!in_data(e->offset, e->length) || !out.insert(e->id, m_data.data() + e->offset, e->length))
            return dataset();
    }
    return out;
}

dataset dataset::cleanup() const {
    if (!m_head.exists()) return dataset();
    dataset out = copy(0, m_head.count());
    out.shrink();
    return out;
}

}  // namespace qen::ds
