// The analysis snapshot of one symbol: the server's current analysis values, one record per
// analysis type (5, 15, 30, 60 minutes, day, week). Overwritten by pushed snapshots and by
// answers; answers reads of whole records, single items and four derived percentages, and
// tests selection conditions.
#pragma once

#include <cstdint>

#include "base/lock.h"
#include "base/recordset.h"
#include "base/xdate.h"
#include "platform/codec/pkt/packets_fwd.h"
#include "quote/module/q_result.h"

class q_symbol;

// A selection condition as callers pass it: 12 bytes.
struct taselect_t {
    uint16_t item = 0;
    uint16_t type = 0;  // analysis type
    uint8_t code = 0;   // 0 =, 1 >, 2 >=, 10 <, 20 <=
    int32_t value = 0;
};
static_assert(sizeof(taselect_t) == 12);

class q_tamemory {
public:
    static constexpr int type_count = 6;
    // The record position of an analysis type, -1 for a type without one.
    static int type_position(uint16_t type);

    explicit q_tamemory(q_symbol& owner) : m_owner(owner) {}
    virtual ~q_tamemory() = default;
    q_tamemory(const q_tamemory&) = delete;
    q_tamemory& operator=(const q_tamemory&) = delete;

    bool prepare();
    dmresult_t get_time(uint16_t type, qen::xtime& time);
    dmresult_t get_recordset(qen::rs::recordset& out);
    dmresult_t get_type_recordset(uint16_t type, qen::rs::recordset& out);
    dmresult_t copy_type_record(uint16_t type, qen::rs::recordset& out);
    dmresult_t get_item(qen::rs::field& out, uint16_t type, uint16_t item);
    dmresult_t set_item(const qen::rs::field& value, uint16_t type, uint16_t item);
    bool select(const taselect_t* conditions, int count, bool all);
    dmresult_t recv_new(const ta_memory_broadcast_pkt2& pkt);
    dmresult_t fill_response(ta_memory_response_pkt2& resp);
    dmresult_t recv_recovery(const ta_memory_response_pkt2& resp);

private:
    // All called with the lock held.
    bool prepare_locked();
    bool has_snapshot() const;
    int position_of(uint16_t type) const;
    dmresult_t get_item_locked(qen::rs::field& out, uint16_t type, uint16_t item) const;
    dmresult_t fill_by_items(qen::rs::recordset& out, int row, uint16_t type) const;
    dmresult_t copy_record(uint16_t type, qen::rs::recordset& out) const;
    bool condition_holds(const taselect_t& condition, int position) const;
    bool read_int(int position, uint16_t item, int32_t& value) const;
    float derived(int position, uint16_t item) const;

    q_symbol& m_owner;
    qen::lock::spin_lock m_lock;
    qen::rs::recordset m_snapshot;
};
