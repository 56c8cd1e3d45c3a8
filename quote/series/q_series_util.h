// What the intraday stores share of their symbol: the module behind it, its snapshot store,
// the day their records belong to, and record sets over its field lists.
#pragma once

#include <cstdint>
#include <memory>

#include "base/recordset.h"
#include "base/xdate.h"

class dm_rec_info;
class q_memory;
class q_module;
class q_symbol;
namespace qen::evt {
class evtbase;
}

q_module* q_module_of(const q_symbol& symbol);
bool q_server_mode(const q_symbol& symbol);
void q_push_event(const q_symbol& symbol, const std::shared_ptr<qen::evt::evtbase>& event);
// The symbol's snapshot store for one call. Inside the symbol's push the push holds the store,
// and it is used without taking a count on it (a shared count is an atomic step, and every
// store asks for the snapshot on every push); elsewhere it is held here.
class q_snapshot_ref {
public:
    explicit q_snapshot_ref(q_memory* held) : m_memory(held) {}
    explicit q_snapshot_ref(std::shared_ptr<q_memory> own) : m_memory(own.get()), m_own(std::move(own)) {}
    q_memory* operator->() const { return m_memory; }
    q_memory& operator*() const { return *m_memory; }
    explicit operator bool() const { return m_memory != nullptr; }

private:
    q_memory* m_memory;
    std::shared_ptr<q_memory> m_own;
};
// The symbol's snapshot store, without making one.
q_snapshot_ref q_snapshot_of(q_symbol& symbol);
// The day of the intraday records now: the overseas market's intraday date, else the
// symbol's trade date.
qen::xdate q_intraday_day(const q_symbol& symbol);
// In server mode, markets 5 to 9 and 0x0B write no minute between 06:00:01 and 08:54:59 local time.
bool q_in_early_morning_pause(const q_symbol& symbol);

// An empty record set over a field list, with room for `capacity` records; invalid without a list.
qen::rs::recordset q_new_recordset(const std::shared_ptr<const dm_rec_info>& list, uint32_t capacity);
// Sets the count of a store's record set, the records added blank.
bool q_resize_records(qen::rs::recordset& records, uint32_t count);
// Records [pos, pos + count) of `src` into `out`, converted by item number; an `out` without
// a layout is first made over `list`.
bool q_copy_out(qen::rs::recordset& out, const std::shared_ptr<const dm_rec_info>& list,
                const qen::rs::recordset& src, uint32_t pos, uint32_t count);
// Position of the field of an item in a record set, -1 without one.
inline int q_field_pos(const qen::rs::recordset& rs, uint16_t item) { return rs.get_fieldinfo_pos(item); }
