// A dictionary that hands out sequential ids for keys known only at run time (sections,
// blocks, user periods) and maps both ways. Between two resets ids only grow and are never
// handed out twice; an id left behind by an earlier Add of the same key still resolves to it.
// Keys are hashed: the menus look up hundreds of blocks each time they open, and no caller
// needs the keys in order.
#pragma once

#include "base/lock.h"

#include <cstdint>
#include <functional>
#include <iterator>
#include <map>
#include <unordered_map>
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
        m_by_key[key] = m_next;
        ++m_next;
        return true;
    }

    void Remove(const Key& key) {
        qen::lock::scoped_lock hold(m_lock);
        auto k = m_by_key.find(key);
        if (k == m_by_key.end()) return;
        auto i = m_by_id.find(k->second);
        if (i == m_by_id.end()) return;
        m_by_id.erase(i);
        m_by_key.erase(k);
    }

    bool FindId(const Key& key, std::int32_t& id) {
        qen::lock::scoped_lock hold(m_lock);
        auto k = m_by_key.find(key);
        if (k == m_by_key.end()) return false;
        id = k->second;
        return true;
    }

    // The ids of many keys (of any type the hash and the equality take) under one hold of the
    // lock, in their order: 0 for a key that has none, the dictionaries' ids starting above it.
    template <class Keys>
    void FindIds(const Keys& keys, std::vector<std::int32_t>& ids) {
        qen::lock::scoped_lock hold(m_lock);
        ids.clear();
        ids.reserve(std::size(keys));
        for (const auto& key : keys) {
            auto k = m_by_key.find(key);
            ids.push_back(k == m_by_key.end() ? 0 : k->second);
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
    std::unordered_map<Key, std::int32_t, Hash, Equal> m_by_key;
};
