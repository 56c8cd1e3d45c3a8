// A dictionary that hands out sequential ids for keys known only at run time (sections,
// blocks, user periods) and maps both ways. Between two resets ids only grow and are never
// handed out twice; an id left behind by an earlier Add of the same key still resolves to it.
// Keys are hashed (no caller needs them in order).
#pragma once

#include "app/shell/flat_key_index.h"
#include "base/lock.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

template <class Key, class Hash = std::hash<Key>, class Equal = std::equal_to<Key>>
class CmdIdDictionary : public qen::lock::lockbase {
public:
    explicit CmdIdDictionary(std::int32_t first_id) : m_next(first_id) {}

    void lock() override { m_lock.lock(); }
    bool trylock() override { return m_lock.trylock(); }
    void unlock() override { m_lock.unlock(); }

    void Reset(std::int32_t first_id) {
        qen::lock::scoped_lock hold(m_lock);
        m_next = first_id;
        m_by_id.clear();
        m_by_key.clear();
    }

    bool Add(const Key& key) {
        qen::lock::scoped_lock hold(m_lock);
        m_by_id[m_next] = key;
        m_by_key.assign(key, m_next);
        ++m_next;
        return true;
    }

    void Remove(const Key& key) {
        qen::lock::scoped_lock hold(m_lock);
        const std::int32_t* id = m_by_key.find(key);
        if (!id) return;
        auto i = m_by_id.find(*id);
        if (i == m_by_id.end()) return;
        m_by_id.erase(i);
        m_by_key.erase(key);
    }

    bool FindId(const Key& key, std::int32_t& id) {
        qen::lock::scoped_lock hold(m_lock);
        const std::int32_t* found = m_by_key.find(key);
        if (!found) return false;
        id = *found;
        return true;
    }

    // The ids of `count` keys, the i-th made by key(i) (of any type the hash and the equality
    // take), under one hold of the lock and in their order: 0 for a key that has none, the
    // dictionaries' ids starting above it. Keys in the order they were added (a block's
    // children) are found fastest.
    template <class MakeKey>
    void FindIds(std::size_t count, const MakeKey& key, std::vector<std::int32_t>& ids) {
        qen::lock::scoped_lock hold(m_lock);
        ids.clear();
        ids.reserve(count);
        std::size_t near = 0;
        for (std::size_t i = 0; i < count; ++i) {
            const std::int32_t* id = m_by_key.find_near(key(i), near);
            ids.push_back(id ? *id : 0);
        }
    }

    bool FindKey(std::int32_t id, Key& key) {
        qen::lock::scoped_lock hold(m_lock);
        auto i = m_by_id.find(id);
        if (i == m_by_id.end()) return false;
        key = i->second;
        return true;
    }

private:
    qen::lock::spin_lock m_lock;
    std::int32_t m_next;
    std::map<std::int32_t, Key> m_by_id;
    FlatKeyIndex<Key, Hash, Equal> m_by_key;
};
