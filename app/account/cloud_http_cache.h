// The process-wide store of cloud replies by request key. Each reply lives for the time its
// caller gives (0: the whole run); an expired reply goes the first time a lookup finds it. The
// store has no size limit: the callers ask a few dozen distinct requests per run.
#pragma once

#include "base/lock.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

class CCloudHttpCacheNode {
public:
    virtual ~CCloudHttpCacheNode() = default;

    std::string key;
    std::string reply;
    // Seconds since 1970 after which the node is no longer used; 0 never.
    int64_t expiry = 0;
};

class CCloudHttpCache {
public:
    // The one store of the process.
    static CCloudHttpCache& Instance();

    CCloudHttpCache() = default;
    ~CCloudHttpCache() { Clear(); }
    CCloudHttpCache(const CCloudHttpCache&) = delete;
    CCloudHttpCache& operator=(const CCloudHttpCache&) = delete;

    // The stored reply of the key; false when none is stored, it has expired or it is empty.
    bool Get(const std::string& key, std::string& reply);
    // Stores the reply for `life` seconds from now (0: for the whole run).
    bool Put(const std::string& key, const std::string& reply, int64_t life);
    void Clear();

private:
    std::shared_ptr<CCloudHttpCacheNode> Find(const std::string& key);
    void Insert(const std::shared_ptr<CCloudHttpCacheNode>& node);

    qen::lock::spin_lock m_lock;
    std::map<std::string, std::shared_ptr<CCloudHttpCacheNode>> m_nodes;
};
