// Keys to 32-bit ids: open addressing with linear probing over a power-of-two table of small
// slots (hash, where the entry is), at most half full, and the entries (key and id) side by side
// in the order they came. A look-up is a multiplication, mostly one slot from a table that stays
// in cache, and one entry, where a node map chases pointers and divides; keys entered together
// (a block's children) and asked for in that order are found by comparing them with the entry
// after the last one found. The menus look up hundreds of blocks each time they open.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

template <class Key, class Hash, class Equal>
class FlatKeyIndex {
public:
    // The id of the key (of any type the hash and the equality take); null when absent.
    template <class K>
    const std::int32_t* find(const K& key) const {
        const std::size_t at = position(key);
        return at == npos ? nullptr : &m_entries[m_slots[at].entry - 1].id;
    }

    // find, trying first the entry at `near`, which then moves past the entry found. Keys asked
    // for in the order they were entered cost a comparison each; any other key a look-up.
    template <class K>
    const std::int32_t* find_near(const K& key, std::size_t& near) const {
        if (near < m_entries.size() && Equal()(key, m_entries[near].key)) return &m_entries[near++].id;
        const std::size_t at = position(key);
        if (at == npos) return nullptr;
        near = m_slots[at].entry;  // the index after the entry's
        return &m_entries[near - 1].id;
    }

    // Enters the key with the id, or gives a key already present the id.
    void assign(const Key& key, std::int32_t id) {
        if (const std::size_t at = position(key); at != npos) {
            m_entries[m_slots[at].entry - 1].id = id;
            return;
        }
        if (2 * (m_entries.size() + 1) > m_slots.size()) grow();
        m_entries.push_back({key, id});
        place(Slot{Hash()(key), static_cast<std::uint32_t>(m_entries.size())});
    }

    template <class K>
    void erase(const K& key) {
        const std::size_t at = position(key);
        if (at == npos) return;
        const std::uint32_t entry = m_slots[at].entry;
        remove_slot(at);
        // The last entry takes the erased one's place, and its slot follows it.
        const auto last = static_cast<std::uint32_t>(m_entries.size());
        if (entry != last) {
            m_slots[slot_of_entry(Hash()(m_entries.back().key), last)].entry = entry;
            m_entries[entry - 1] = std::move(m_entries.back());
        }
        m_entries.pop_back();
    }

    void clear() {
        m_slots.clear();
        m_entries.clear();
    }

private:
    struct Slot {
        std::size_t hash = 0;
        std::uint32_t entry = 0;  // 1 + the index in m_entries; 0 for an empty slot
    };
    struct Entry {
        Key key;
        std::int32_t id;
    };

    static constexpr std::size_t npos = static_cast<std::size_t>(-1);
    static_assert(sizeof(std::size_t) == 8, "the slot's home takes the top bits of a 64-bit product");

    // Fibonacci hashing: the top bits of the hash times 2^64 / golden ratio, which spreads even
    // hashes that differ only in their low bits (small integers hash to themselves).
    std::size_t home(std::size_t hash) const { return (hash * 0x9E3779B97F4A7C15ull) >> m_shift; }
    std::size_t next(std::size_t at) const { return (at + 1) & (m_slots.size() - 1); }

    template <class K>
    std::size_t position(const K& key) const {
        if (m_entries.empty()) return npos;
        const std::size_t hash = Hash()(key);
        for (std::size_t at = home(hash);; at = next(at)) {
            const Slot& slot = m_slots[at];
            if (slot.entry == 0) return npos;
            if (slot.hash == hash && Equal()(key, m_entries[slot.entry - 1].key)) return at;
        }
    }

    std::size_t slot_of_entry(std::size_t hash, std::uint32_t entry) const {
        std::size_t at = home(hash);
        while (m_slots[at].entry != entry) at = next(at);
        return at;
    }

    void place(const Slot& slot) {
        std::size_t at = home(slot.hash);
        while (m_slots[at].entry != 0) at = next(at);
        m_slots[at] = slot;
    }

    // Each later slot of the run moves back into the hole unless its home lies after the hole,
    // so that no probe meets an empty slot before its key.
    void remove_slot(std::size_t hole) {
        const std::size_t mask = m_slots.size() - 1;
        for (std::size_t at = next(hole); m_slots[at].entry != 0; at = next(at)) {
            const std::size_t from_home = (at - home(m_slots[at].hash)) & mask;
            const std::size_t from_hole = (at - hole) & mask;
            if (from_home < from_hole) continue;
            m_slots[hole] = m_slots[at];
            hole = at;
        }
        m_slots[hole] = Slot{};
    }

    void grow() {
        const std::size_t capacity = m_slots.empty() ? 16 : 2 * m_slots.size();
        std::vector<Slot> old = std::exchange(m_slots, std::vector<Slot>(capacity));
        m_shift = 64 - static_cast<unsigned>(std::countr_zero(capacity));
        for (const Slot& slot : old)
            if (slot.entry != 0) place(slot);
    }

    std::vector<Slot> m_slots;
    std::vector<Entry> m_entries;
    unsigned m_shift = 64;  // 64 - log2 of the slot count
};
