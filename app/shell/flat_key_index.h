// Keys to 32-bit ids: open addressing with linear probing over a power-of-two table of small
// slots (hash, id, where the key is), at most half full, and the keys themselves side by side in
// the order they came. A look-up is a multiplication, mostly one slot from a table that stays in
// cache, and one key; keys entered together (a block's children) are looked at in a row. A node
// map chases pointers and divides instead: the menus look up hundreds of blocks each time they
// open.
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
        return at == npos ? nullptr : &m_slots[at].id;
    }

    // Enters the key with the id, or gives a key already present the id.
    void assign(const Key& key, std::int32_t id) {
        if (const std::size_t at = position(key); at != npos) {
            m_slots[at].id = id;
            return;
        }
        if (2 * (m_keys.size() + 1) > m_slots.size()) grow();
        m_keys.push_back(key);
        place(Slot{Hash()(key), id, static_cast<std::uint32_t>(m_keys.size())});
    }

    template <class K>
    void erase(const K& key) {
        const std::size_t at = position(key);
        if (at == npos) return;
        const std::uint32_t entry = m_slots[at].entry;
        remove_slot(at);
        // The last key takes the erased key's place, and its slot follows it.
        const auto last = static_cast<std::uint32_t>(m_keys.size());
        if (entry != last) {
            m_slots[slot_of_entry(Hash()(m_keys.back()), last)].entry = entry;
            m_keys[entry - 1] = std::move(m_keys.back());
        }
        m_keys.pop_back();
    }

    void clear() {
        m_slots.clear();
        m_keys.clear();
    }

private:
    struct Slot {
        std::size_t hash = 0;
        std::int32_t id = 0;
        std::uint32_t entry = 0;  // 1 + the key's index in m_keys; 0 for an empty slot
    };

    static constexpr std::size_t npos = static_cast<std::size_t>(-1);
    static_assert(sizeof(std::size_t) == 8, "the slot's home takes the top bits of a 64-bit product");

    // Fibonacci hashing: the top bits of the hash times 2^64 / golden ratio, which spreads even
    // hashes that differ only in their low bits (small integers hash to themselves).
    std::size_t home(std::size_t hash) const { return (hash * 0x9E3779B97F4A7C15ull) >> m_shift; }
    std::size_t next(std::size_t at) const { return (at + 1) & (m_slots.size() - 1); }

    template <class K>
    std::size_t position(const K& key) const {
        if (m_keys.empty()) return npos;
        const std::size_t hash = Hash()(key);
        for (std::size_t at = home(hash);; at = next(at)) {
            const Slot& slot = m_slots[at];
            if (slot.entry == 0) return npos;
            if (slot.hash == hash && Equal()(key, m_keys[slot.entry - 1])) return at;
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
    std::vector<Key> m_keys;
    unsigned m_shift = 64;  // 64 - log2 of the slot count
};
