/*
 * Keeps replies as shared nodes in a map under one spin lock, held only for the map step. A node
 * is filled before it is inserted and not changed afterwards, so Get can copy its reply outside
 * the lock even while another thread replaces or erases it.
 */
#include "app/account/cloud_http_cache.h"

#include "base/clock.h"

CCloudHttpCache& CCloudHttpCache::Instance()
{
    static CCloudHttpCache cache;
    return cache;
}

bool CCloudHttpCache::Get(const std::string& key, std::string& reply)
{
    const auto node = Find(key);
    if (!node || node->reply.empty())
        return false;
    reply = node->reply;
    return true;
}

bool CCloudHttpCache::Put(const std::string& key, const std::string& reply, int64_t life)
{
    auto node = std::make_shared<CCloudHttpCacheNode>();
    node->key = key;
    node->reply = reply;
    node->expiry = life != 0 ? qen::clock::wall_seconds() + life : 0;
    Insert(node);
    return true;
}

void CCloudHttpCache::Clear()
{
    qen::lock::scoped_lock hold(m_lock);
    m_nodes.clear();
}

std::shared_ptr<CCloudHttpCacheNode> CCloudHttpCache::Find(const std::string& key)
{
    qen::lock::scoped_lock hold(m_lock);
    const auto it = m_nodes.find(key);
    if (it == m_nodes.end())
        return nullptr;
    // A reply stored at second 1000 for 30 seconds still serves at 1030 and is erased by a lookup
    // at 1031.
    if (it->second->expiry != 0 && it->second->expiry < qen::clock::wall_seconds()) {
        m_nodes.erase(it);
        return nullptr;
    }
    return it->second;
}

void CCloudHttpCache::Insert(const std::shared_ptr<CCloudHttpCacheNode>& node)
{
    qen::lock::scoped_lock hold(m_lock);
    m_nodes[node->key] = node;
}
