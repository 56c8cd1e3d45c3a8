// The registration tables of the client: for each registered key (a symbol, a cloud item) the
// set of registrant ids that hold it. A key is in a table exactly while some registrant holds it,
// so the servers are told only when a key gains its first registrant or loses its last.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "base/lock.h"
#include "base/symbol_info.h"
#include "quote/module/q_events.h"

template <class Key, class Less = std::less<Key>>
class dmc_registration_table {
public:
    // Adds the registrant to each key in order; returns the keys that had none before.
    std::vector<Key> add(uint32_t id, const std::vector<Key>& keys)
    {
        std::vector<Key> added;
        qen::lock::scoped_lock hold(m_lock);
        for (const Key& key : keys) {
            auto [at, created] = m_keys.try_emplace(key);
            at->second.insert(id);
            if (created)
                added.push_back(key);
        }
        return added;
    }

    // Takes the registrant off each key in order; returns the keys that lost their last one.
    std::vector<Key> remove(uint32_t id, const std::vector<Key>& keys)
    {
        std::vector<Key> dropped;
        qen::lock::scoped_lock hold(m_lock);
        for (const Key& key : keys) {
            auto at = m_keys.find(key);
            if (at == m_keys.end() || at->second.erase(id) == 0 || !at->second.empty())
                continue;
            m_keys.erase(at);
            dropped.push_back(key);
        }
        return dropped;
    }

    // Forgets every key and registrant, without telling any server.
    void clear()
    {
        qen::lock::scoped_lock hold(m_lock);
        m_keys.clear();
    }

    bool holds(const Key& key) const
    {
        qen::lock::scoped_lock hold(m_lock);
        return m_keys.count(key) != 0;
    }

    // Every registered key, in table order.
    std::vector<Key> keys() const
    {
        std::vector<Key> out;
        qen::lock::scoped_lock hold(m_lock);
        out.reserve(m_keys.size());
        for (const auto& entry : m_keys)
            out.push_back(entry.first);
        return out;
    }

private:
    mutable qen::lock::spin_lock m_lock;
    std::map<Key, std::set<uint32_t>, Less> m_keys;
};

// Cloud items ordered by kind, then item type, then item name, then symbol.
struct clouditem_less {
    bool operator()(const clouditem_info& a, const clouditem_info& b) const
    {
        return std::tie(a.kind, a.type, a.item, a.market, a.code) < std::tie(b.kind, b.type, b.item, b.market, b.code);
    }
};

bool same_clouditem(const clouditem_info& a, const clouditem_info& b);
// Kind, symbol, name and type all given.
bool clouditem_valid(const clouditem_info& item);

// What a cloud-value request asks for: the symbols, names and types of cloud-value items (kind
// 1), each list without repeats, in the order first met.
struct cloud_request_lists {
    std::vector<symbol_info> symbols;
    std::vector<std::string> names;
    std::vector<uint16_t> types;

    bool complete() const { return !symbols.empty() && !names.empty() && !types.empty(); }
};
cloud_request_lists cloud_value_lists(const std::vector<clouditem_info>& items);

using dmc_symbol_registrations = dmc_registration_table<symbol_info>;
using dmc_cloud_registrations = dmc_registration_table<clouditem_info, clouditem_less>;
