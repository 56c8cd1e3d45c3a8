// Binary searches over sorted records, by the key field of each record: over a sequence
// seen as an array of keys, over a record set in memory and over a record-set file.
#pragma once

#include "base/recordset.h"
#include "base/rsfile.h"

namespace qen {

template <class T>
class bsearch_objs {
public:
    bsearch_objs(int count, int key_field) : m_count(count), m_key_field(key_field) {}
    virtual ~bsearch_objs() = default;

    // The key of element index; false when it cannot be read.
    virtual bool get_key(int index, T& key) = 0;

    // With lower_bound, the first index whose key is not less than key; otherwise the first
    // whose key is greater. The count when there is none. An unreadable key counts as not
    // less in the first search and as not greater in the second.
    int search(const T& key, bool lower_bound) {
        int low = 0;
        int high = m_count;
        while (low < high) {
            const int mid = low + (high - low) / 2;
            T at{};
            const bool readable = get_key(mid, at);
            const bool go_left = lower_bound ? !readable || !(at < key) : readable && key < at;
            if (go_left) {
                high = mid;
            } else {
                low = mid + 1;
            }
        }
        return low;
    }

protected:
    bool in_range(int index) const { return index >= 0 && index < m_count && m_key_field >= 0; }

    int m_count;
    int m_key_field;
};

template <class T>
class bsearch_recordset : public bsearch_objs<T> {
public:
    bsearch_recordset(const rs::recordset& source, int key_field)
        : bsearch_objs<T>(static_cast<int>(source.get_reccount()), key_field), m_source(&source) {}

    bool get_key(int index, T& key) override {
        return this->in_range(index) && m_source->get_field(index, this->m_key_field).get(key);
    }

private:
    const rs::recordset* m_source;
};

// Leaves the file's cursor on the last record it read.
template <class T>
class bsearch_rsfile : public bsearch_objs<T> {
public:
    bsearch_rsfile(rs::rsfile& source, int key_field)
        : bsearch_objs<T>(static_cast<int>(source.get_reccount()), key_field), m_source(&source) {}

    bool get_key(int index, T& key) override {
        if (!this->in_range(index) || !m_source->moveto(static_cast<std::uint32_t>(index))) return false;
        if (m_source->bof() || m_source->eof()) return false;
        return m_source->get_field(this->m_key_field).get(key);
    }

private:
    rs::rsfile* m_source;
};

}  // namespace qen
