/*
 * Keeps six analysis records for one symbol, one per entry of the types table, and answers reads,
 * writes and selection tests on them. prepare_locked creates the records blank; recv_new then
 * overwrites one of them and recv_recovery overwrites them from the first on, each followed by an
 * event to the module. Reads turn a type into a record position and an item into a field index.
 * Public methods that touch the snapshot take m_lock, and the private helpers expect it held.
 */
#include "quote/series/q_tamemory.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "platform/codec/dm_copy.h"
#include "platform/codec/dm_rec_info.h"
#include "platform/codec/pkt/packets.h"
#include "quote/module/q_events.h"
#include "quote/module/q_market.h"
#include "quote/module/q_module.h"
#include "quote/module/q_symbol.h"
#include "quote/series/q_layout.h"

namespace {

constexpr uint16_t type_item = 23;
constexpr uint16_t time_item = 101;
// The order fixes the record positions: type 4 is record 2 and type 101 is record 4. Whole
// snapshots are copied by position, so a changed order would mix up the types.
constexpr uint16_t types[q_tamemory::type_count] = {2, 3, 4, 5, 101, 102};

bool compare(int32_t v, uint8_t code, int32_t x)
{
    switch (code) {
    case 0: return v == x;
    case 1: return v > x;
    case 2: return v >= x;
    case 10: return v < x;
    case 20: return v <= x;
    default: return false;  // other codes never match; codes above 20 fail
    }
}

// Stroke and fractal trend states: the condition value picks a class of states.
bool trend_state_holds(int32_t v, int32_t x)
{
    // Only the cases 1 and -1 look at the sign. The others use the size alone, so v = 13 and v =
    // -13 both satisfy x = 3 and x = 6.
    const int32_t a = std::abs(v);
    switch (x) {
    case 1: return v > 0;
    case -1: return v < 0;
    case 2: return a == 2;
    case -2: return a == 12;
    case 3: case 4: case 5: return a == x + 10;
    case -3: case -4: case -5: return a == -x;
    case 6: return a >= 13 && a <= 15;
    case -6: return a >= 3 && a <= 5;
    default: return false;
    }
}

bool valid_rec_info(const std::shared_ptr<const dm_rec_info>& info)
{
    return info && !info->empty() && info->get_fieldinfo_by_item(type_item);
}

template <class E>
void raise(q_symbol& owner, const std::shared_ptr<E>& event)
{
    owner.get_market()->get_module()->push_event(event);
}

}  // namespace

int q_tamemory::type_position(uint16_t type)
{
    for (int i = 0; i < type_count; ++i)
        if (types[i] == type)
            return i;
    return -1;
}

bool q_tamemory::has_snapshot() const
{
    return m_snapshot.is_valid() && m_snapshot.get_reccount() > 0;
}

// Gives -1 also for a known type whose record is not there, so a result of 0 or more can index
// m_snapshot directly.
int q_tamemory::position_of(uint16_t type) const
{
    const int p = type_position(type);
    return p >= 0 && static_cast<uint32_t>(p) < m_snapshot.get_reccount() ? p : -1;
}

// Creates the blank records on first need. The recordset is built in a local variable and assigned
// at the end, so a failure halfway leaves m_snapshot as it was and a later call tries again.
bool q_tamemory::prepare_locked()
{
    if (has_snapshot())
        return true;
    const auto info = m_owner.get_ta_memory_rec_info();
    if (!valid_rec_info(info))
        return false;
    qen::rs::recordset snapshot = q_new_recordset(*info, type_count);
    if (!snapshot.is_valid() || !snapshot.set_reccount(type_count))
        return false;
    for (int i = 0; i < type_count; ++i) {
        snapshot.set_record_blank(i);
        snapshot.get_record(i).get_field(snapshot.get_fieldinfo_pos(type_item)).set(types[i]);
    }
    m_snapshot = snapshot;
    return true;
}

bool q_tamemory::prepare()
{
    qen::lock::scoped_lock guard(m_lock);
    return prepare_locked();
}

dmresult_t q_tamemory::get_time(uint16_t type, qen::xtime& time)
{
    qen::lock::scoped_lock guard(m_lock);
    const auto info = m_owner.get_ta_memory_rec_info();
    const int p = position_of(type);
    if (!info || !info->get_fieldinfo_by_item(time_item) || p < 0)
        return q_result::missing_items;
    qen::rs::field f = m_snapshot.get_field(p, m_snapshot.get_fieldinfo_pos(time_item));
    // Cleared first, so a field that yields no time leaves a cleared value and not the caller's
    // old one; the method returns done either way.
    time.clear();
    f.get(time);
    return q_result::done;
}

bool q_tamemory::read_int(int position, uint16_t item, int32_t& value) const
{
    const int index = m_snapshot.get_fieldinfo_pos(item);
    if (index < 0)
        return false;
    int v = 0;
    if (!m_snapshot.get_field(position, index).get(v))
        return false;
    value = v;
    return true;
}

// Works out a percentage from other fields of the same record. For 7025 with 7000 = 40, 7001 = 30,
// 7010 = 20 and 7011 = 10 it is (30 + 20) * 100 / 100 = 50. A field the layout lacks counts as 0,
// and a zero divisor gives 0.
float q_tamemory::derived(int position, uint16_t item) const
{
    auto u16 = [&](uint16_t number) -> uint16_t {
        unsigned short v = 0;
        const int index = m_snapshot.get_fieldinfo_pos(number);
        if (index >= 0)
            m_snapshot.get_field(position, index).get(v);
        return v;
    };
    uint32_t numerator = 0;
    uint16_t divisor = 0;  // summed in 16 bits
    switch (item) {
    case 7025:
        numerator = uint32_t{u16(7001)} + u16(7010);
        divisor = static_cast<uint16_t>(u16(7000) + u16(7001) + u16(7010) + u16(7011));
        break;
    case 7026:
        numerator = uint32_t{u16(7003)} + u16(7004);
        divisor = static_cast<uint16_t>(u16(7002) + u16(7003) + u16(7004) + u16(7005));
        break;
    case 7027:
        numerator = uint32_t{u16(7007)} + u16(7009);
        divisor = u16(7020);
        break;
    case 7028:
        numerator = uint32_t{u16(7006)} + u16(7008);
        divisor = u16(7020);
        break;
    default:
        return 0;
    }
    return divisor == 0 ? 0.0f : static_cast<float>(numerator) * 100.0f / static_cast<float>(divisor);
}

// A field in the layout wins over the computed value; derived is used only when 7025 to 7028 have
// no field of their own. On failure out keeps its value.
dmresult_t q_tamemory::get_item_locked(qen::rs::field& out, uint16_t type, uint16_t item) const
{
    if (!has_snapshot())
        return q_result::bad_recordset;
    const int index = m_snapshot.get_fieldinfo_pos(item);
    const bool is_derived = item >= 7025 && item <= 7028;
    if (index < 0 && !is_derived)
        return 105;
    const int p = position_of(type);
    if (p < 0)
        return q_result::bad_recordset;
    if (index >= 0) {
        out.copy(m_snapshot.get_field(p, index));
        return q_result::done;
    }
    out.set(derived(p, item));
    return q_result::done;
}

dmresult_t q_tamemory::get_item(qen::rs::field& out, uint16_t type, uint16_t item)
{
    qen::lock::scoped_lock guard(m_lock);
    return get_item_locked(out, type, item);
}

// The caller's own layout decides which items are read. Only an invalid target field stops the
// row; a type without a record still returns done.
dmresult_t q_tamemory::fill_by_items(qen::rs::recordset& out, int row, uint16_t type) const
{
    for (int i = 0; i < out.get_fieldcount(); ++i) {
        qen::rs::field f = out.get_field(row, i);
        if (!f.is_valid())
            return q_result::bad_recordset;
        get_item_locked(f, type, out.get_fieldinfo(i)->itemno);  // an item not had keeps its value
    }
    return q_result::done;
}

// Builds the copy in the snapshot's own layout, which is what allows the raw record buffer to be
// taken over in one step.
dmresult_t q_tamemory::copy_record(uint16_t type, qen::rs::recordset& out) const
{
    const int p = position_of(type);
    if (p < 0)
        return q_result::bad_recordset;
    qen::rs::recordset one = q_new_recordset_like(m_snapshot, 1);
    if (!one.set_reccount(1) || !one.set_record_buffer(0, m_snapshot.get_record_buffer(p)))
        return q_result::bad_recordset;
    out = one;
    return q_result::done;
}

// Works in two modes. If out already has fields, its layout is kept and row i is filled item by
// item for types[i]; otherwise out is replaced by a full copy, and only once that copy has
// succeeded.
dmresult_t q_tamemory::get_recordset(qen::rs::recordset& out)
{
    qen::lock::scoped_lock guard(m_lock);
    if (!has_snapshot())
        return q_result::bad_recordset;
    const uint32_t n = m_snapshot.get_reccount();
    if (out.is_valid() && out.get_fieldcount() > 0) {
        if (!out.set_reccount(n))
            return q_result::bad_recordset;
        for (uint32_t i = 0; i < n; ++i)
            if (const dmresult_t r = fill_by_items(out, static_cast<int>(i), types[i]); r != q_result::done)
                return r;
        return q_result::done;
    }
    qen::rs::recordset copy = q_new_recordset_like(m_snapshot, n);
    if (!copy.set_reccount(n) || !dm_copy_recordset(copy, 0, m_snapshot, 0, n))
        return q_result::bad_recordset;
    out = copy;
    return q_result::done;
}

dmresult_t q_tamemory::get_type_recordset(uint16_t type, qen::rs::recordset& out)
{
    qen::lock::scoped_lock guard(m_lock);
    if (!has_snapshot())
        return q_result::bad_recordset;
    if (out.is_valid() && out.get_fieldcount() > 0) {
        if (!out.set_reccount(1))
            return q_result::bad_recordset;
        return fill_by_items(out, 0, type);
    }
    return copy_record(type, out);
}

dmresult_t q_tamemory::copy_type_record(uint16_t type, qen::rs::recordset& out)
{
    qen::lock::scoped_lock guard(m_lock);
    if (!has_snapshot())
        return q_result::bad_recordset;
    return copy_record(type, out);
}

// Creates the snapshot if needed, so a value can be set before data arrives. A derived item
// without a field of its own cannot be written and gives 105.
dmresult_t q_tamemory::set_item(const qen::rs::field& value, uint16_t type, uint16_t item)
{
    qen::lock::scoped_lock guard(m_lock);
    if (!prepare_locked())
        return q_result::missing_items;
    const int index = m_snapshot.get_fieldinfo_pos(item);
    if (index < 0)
        return 105;
    const int p = position_of(type);
    if (p < 0)
        return q_result::bad_recordset;
    m_snapshot.get_field(p, index).copy(value);
    return q_result::done;
}

// Decides one condition on the record at p. A field that cannot be read is compared as 0, because
// read_int leaves v untouched on failure.
bool q_tamemory::condition_holds(const taselect_t& c, int p) const
{
    int32_t v = 0;
    read_int(p, c.item, v);
    const int32_t x = c.value;
    if (c.item == 6000 || c.item == 6002) {
        int32_t targets[2] = {0, 0};
        bool special = true;
        switch (x) {
        case 20: targets[0] = 10, targets[1] = -2; break;    // downward
        case -20: targets[0] = -10, targets[1] = 2; break;   // upward
        case 35: targets[0] = 3, targets[1] = 5; break;      // top formed
        case -35: targets[0] = -3, targets[1] = -5; break;   // bottom formed
        default: special = false;
        }
        if (special)
            return compare(v, c.code, targets[0]) || compare(v, c.code, targets[1]);
        // The value packs a state and a limit: 315 is state 3 with limit 15, and -315 is state -3
        // with limit 15. The state must match v exactly, while the code compares the size of the
        // related figure with the limit.
        if (std::abs(x) / 100 == 3) {
            // The state with a relay or rise figure of the same record.
            int32_t related = 0;
            if (!read_int(p, c.item == 6002 ? 6003 : 6001, related))
                return false;
            return v == x / 100 && compare(std::abs(related), c.code, std::abs(x) % 100);
        }
        return compare(v, c.code, x);
    }
    if (c.item == 6008 || c.item == 6009)
        return trend_state_holds(v, x);
    return compare(v, c.code, x);
}

// Stops at the first condition that settles the answer: a failing one when all is set, a holding
// one otherwise. A condition with a bad type or item gives false in both modes, but only if the
// loop reaches it.
bool q_tamemory::select(const taselect_t* conditions, int count, bool all)
{
    qen::lock::scoped_lock guard(m_lock);
    if (!valid_rec_info(m_owner.get_ta_memory_rec_info()) || !has_snapshot() || count <= 0 || !conditions)
        return false;
    for (int i = 0; i < count; ++i) {
        const taselect_t& c = conditions[i];
        const int p = position_of(c.type);
        if (c.type < 2 || c.type > 102 || p < 0 || m_snapshot.get_fieldinfo_pos(c.item) < 0 ||
            !m_snapshot.get_field(p, m_snapshot.get_fieldinfo_pos(c.item)).is_valid())
            return false;
        const bool holds = condition_holds(c, p);
        if (all && !holds)
            return false;
        if (!all && holds)
            return true;
    }
    return all;
}

// The packet's type, not a field inside its record, picks the record to overwrite, and only the
// packet's first record is used.
dmresult_t q_tamemory::recv_new(const ta_memory_broadcast_pkt2& pkt)
{
    qen::lock::scoped_lock guard(m_lock);
    if (!pkt.rs.is_valid() || pkt.rs.get_reccount() == 0 || !prepare_locked())
        return q_result::missing_items;
    const int p = position_of(pkt.type);
    if (p < 0 || !dm_copy_recordset(m_snapshot, static_cast<uint32_t>(p), pkt.rs, 0, 1))
        return q_result::missing_items;
    auto event = std::make_shared<dm_evt_new_ta_memory>();
    event->symbol = pkt.sym;
    event->type = pkt.type;
    raise(m_owner, event);
    return q_result::done;
}

// Returns done even without a snapshot or when the copy fails; resp.rs is then left as the caller
// passed it.
dmresult_t q_tamemory::fill_response(ta_memory_response_pkt2& resp)
{
    qen::lock::scoped_lock guard(m_lock);
    if (!has_snapshot())
        return q_result::done;
    const uint32_t n = m_snapshot.get_reccount();
    qen::rs::recordset copy = q_new_recordset_like(m_snapshot, n);
    if (copy.set_reccount(n) && dm_copy_recordset(copy, 0, m_snapshot, 0, n))
        resp.rs = copy;
    return q_result::done;
}

// Copies by position, so the answer must list its records in the order of the types table, as
// fill_response does. A shorter answer leaves the later records unchanged.
dmresult_t q_tamemory::recv_recovery(const ta_memory_response_pkt2& resp)
{
    qen::lock::scoped_lock guard(m_lock);
    if (!resp.rs.is_valid() || resp.rs.get_reccount() == 0 || !prepare_locked())
        return q_result::missing_items;
    // A longer answer than the snapshot holds gives only its first records.
    const uint32_t n = std::min(resp.rs.get_reccount(), m_snapshot.get_reccount());
    if (!dm_copy_recordset(m_snapshot, 0, resp.rs, 0, n))
        return q_result::missing_items;
    auto event = std::make_shared<dm_evt_ta_memory_recovery>();
    event->symbol = resp.sym;
    raise(m_owner, event);
    return q_result::done;
}
