// The cloud store of one symbol: every cloud value and index-count series the symbol was
// asked about, found by a 64-bit key of (item name, type) and created on first mention.
// The series of a trade date are released when the symbol's trade date moves on, so the
// store holds at most one day's worth of series.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "base/lock.h"
#include "platform/codec/pkt/packets_fwd.h"
#include "quote/series/c_exdatabase.h"

class q_symbol;
class c_value;
class c_indexcount;

class c_cloud {
public:
    explicit c_cloud(q_symbol& owner);
    virtual ~c_cloud();
    c_cloud(const c_cloud&) = delete;
    c_cloud& operator=(const c_cloud&) = delete;

    // The key of a series: CRC-64 of the name (a stream string) followed by the type.
    static uint64_t series_key(const std::string& name, uint16_t type);

    bool get_latest_value(const std::string& name, uint16_t type, dmvalue_t* out);
    bool get_latest_indexcount(const std::string& name, uint16_t type, dmindexcount_t* out);
    bool get_value_history(const std::string& name, uint16_t type, qen::block<dmvalue_t>& out, size_t count);
    bool get_indexcount_history(const std::string& name, uint16_t type, qen::block<dmindexcount_t>& out, size_t count);
    bool get_value_history_by_date(const std::string& name, uint16_t type, qen::block<dmvalue_t>& out, uint32_t date);
    bool get_indexcount_history_by_date(const std::string& name, uint16_t type, qen::block<dmindexcount_t>& out,
                                        uint32_t date);
    bool put_latest_value(const std::string& name, uint16_t type, const dmvalue_t& record);
    bool put_latest_indexcount(const std::string& name, uint16_t type, const dmindexcount_t& record);

    bool fill_value_minbase_request(get_new_cvalue_minbase_request_pkt3& req);
    bool fill_indexcount_minbase_request(get_new_cindexcount_minbase_request_pkt3& req);
    bool apply_value_minbase(const get_new_cvalue_minbase_response_pkt3& resp);
    bool apply_indexcount_minbase(const get_new_cindexcount_minbase_response_pkt3& resp);
    void clear_value_history(const std::string& name, uint16_t type);
    bool fill_value_history_request(get_cvalue_history_request_pkt3& req);
    bool fill_indexcount_history_request(get_cindexcount_history_request_pkt3& req);
    bool apply_value_history(const get_cvalue_history_response_pkt3& resp);
    bool apply_indexcount_history(const get_cindexcount_history_response_pkt3& resp);

    size_t series_count() const;

private:
    // Both called with the lock held.
    c_value& value(const std::string& name, uint16_t type);
    c_indexcount& indexcount(const std::string& name, uint16_t type);
    void release_past_day();

    q_symbol& m_owner;
    mutable qen::lock::spin_lock m_lock;
    uint32_t m_day = 0;
    std::map<uint64_t, std::shared_ptr<c_value>> m_values;
    std::map<uint64_t, std::shared_ptr<c_indexcount>> m_indexcounts;
};
