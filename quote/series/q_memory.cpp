/*
 * Answers item reads for one symbol and fills whole records from what it holds. A read tries the
 * active record, then the static one, then values asked of the owner, and last the computing slot
 * get_calc_item. Record fills go through a cached plan per layout, which sorts the fields into
 * plain byte copies and lookups. Plans keep pointers into the two records, so those are made once
 * in the constructor and only their bytes change. One lock guards records, plans and scratch: the
 * public operations take it, while read, find_stored, plan_of and fill_held expect it to be held
 * already.
 */
#include "quote/series/q_memory.h"

#include <cstring>
#include <type_traits>
#include <utility>

#include "base/clock.h"
#include "base/logfile.h"
#include "platform/codec/dm_record.h"
#include "quote/module/q_log.h"
#include "quote/module/q_market.h"
#include "quote/module/q_module.h"
#include "quote/module/q_symbol.h"
#include "quote/series/q_float_field.h"
#include "quote/series/q_price.h"

using namespace q_memory_result;

q_memory::item_index::item_index(const dm_rec_info* info)
{
    if (!info)
        return;
    for (unsigned short i = 0; i < info->fieldinfo_count(); ++i) {
        const uint16_t item = info->get_fieldinfo()[i].itemno;
        // The table grows to the highest item seen, with -1 in the gaps: item 106 after 103 takes
        // the size from 104 to 107 and leaves 104 and 105 absent.
        if (item >= m_pos.size())
            m_pos.resize(size_t{item} + 1, -1);
        // The first position wins when an item occurs twice: for the items 103, 106, 103 the
        // position of 103 stays 0.
        if (m_pos[item] < 0)
            m_pos[item] = static_cast<int16_t>(i);
    }
}

q_memory::held_record::held_record(const std::shared_ptr<const dm_rec_info>& info)
    : record(std::make_unique<dm_record>(info)), index(info.get())
{
    // One view per position of the field list. The order must match that of the index, since find
    // uses the index's position directly in this vector.
    fields.resize(info->fieldinfo_count());
    for (unsigned short i = 0; i < info->fieldinfo_count(); ++i)
        record->get_field_by_item(info->get_fieldinfo()[i].itemno, fields[i]);
}

qen::rs::record q_memory::held_record::view() const
{
    const dm_rec_info& info = *record->get_rec_info();
    // The start of the record is worked back from its first field: a field at offset 4 has its
    // buffer 4 bytes past the start. A record without fields gives a null buffer.
    unsigned char* bytes = fields.empty() ? nullptr : fields[0].get_buffer() - info.get_fieldinfo()[0].offset;
    return qen::rs::record(info.fieldinfo_count(), info.get_fieldinfo(), bytes, info.record_size());
}

q_memory::q_memory(q_symbol* owner)
    : m_owner(owner),
      m_module(owner->get_market()->get_module()),
      m_market(owner->get_market()->get_id()),
      m_digits(owner->get_price_digit()),
      m_trade_date(owner->get_trade_date())
{
    // A missing or empty list leaves the record null, so either one may be absent and the
    // operations test for it.
    if (auto info = owner->get_active_memory_rec_info(); info && !info->empty())
        m_active = std::make_unique<held_record>(info);
    if (auto info = owner->get_static_memory_rec_info(); info && !info->empty())
        m_static = std::make_unique<held_record>(info);
}

q_memory::~q_memory() = default;

bool q_memory::server_mode() const { return m_module && m_module->SVR_MODE(); }

// In server mode the snapshot counts as received whatever m_state holds. The load is atomic
// because the lock is not taken here.
DMState q_memory::get_state() const
{
    if (server_mode())
        return DM_STATE_RECEIVED;
    return m_state.load(std::memory_order_acquire);
}

void q_memory::set_state(DMState state)
{
    qen::lock::scoped_lock guard(m_lock);
    m_state = state;
    // Only a request starts the clock that maybe_timeout reads.
    if (state == DM_STATE_REQUESTED)
        m_request_time = qen::clock::wall_seconds();
}

bool q_memory::maybe_timeout() const
{
    qen::lock::scoped_lock guard(m_lock);
    // Strictly more than 10 seconds: a request made at 100 is still waiting at 110 and has timed
    // out at 111.
    return m_state == DM_STATE_REQUESTED && qen::clock::wall_seconds() - m_request_time > 10;
}

namespace {

// Record `index` of a record set, or an invalid view.
qen::rs::record record_at(const qen::rs::recordset& rs, int index)
{
    // The negative test comes first, because the cast would turn -1 into a huge unsigned number.
    // Callers detect a bad index by is_valid on the returned view.
    if (index < 0 || static_cast<uint32_t>(index) >= rs.get_reccount())
        return {};
    return rs.get_record(index);
}

}  // namespace

dmresult_t q_memory::recv_recovery(const qen::rs::recordset& rs, int index)
{
    qen::lock::scoped_lock guard(m_lock);
    const qen::rs::record from = record_at(rs, index);
    if (!from.is_valid())
        return bad_record;
    if (!m_active)
        return q_result::not_found;
    if (!m_active->record->set_record(from))
        return q_result::failed;
    // Reached only after the record was taken, so a failed recovery leaves the request pending and
    // able to time out. Data that arrives without a pending request updates the record but not the
    // state.
    if (m_state == DM_STATE_REQUESTED) {
        m_state = DM_STATE_RECEIVED;
        m_request_time = qen::clock::wall_seconds();
    }
    return q_result::done;
}

dmresult_t q_memory::set_static_record(const qen::rs::recordset& rs, int index)
{
    qen::lock::scoped_lock guard(m_lock);
    const qen::rs::record from = record_at(rs, index);
    if (!from.is_valid())
        return bad_record;
    if (!m_static)
        return q_result::not_found;
    return m_static->record->set_record(from) ? q_result::done : q_result::failed;
}

// Copies from the active record alone. Static, owner and computed items come only through
// fill_record.
dmresult_t q_memory::get_record(qen::rs::recordset& rs, int index) const
{
    qen::lock::scoped_lock guard(m_lock);
    qen::rs::record to = record_at(rs, index);
    if (!to.is_valid())
        return bad_record;
    if (!m_active)
        return q_result::not_found;
    return m_active->record->get_record(to) ? q_result::done : q_result::failed;
}

// Needs m_active to be set; callers check it first. The owner's items are all returned through the
// one scratch field, so the pointer holds only until the next such lookup and the value must be
// used before the lock is released.
const qen::rs::field* q_memory::find_stored(uint16_t item) const
{
    if (const qen::rs::field* f = m_active->find(item))
        return f;
    if (m_static)
        if (const qen::rs::field* f = m_static->find(item))
            return f;
    switch (item) {
    case 1:
        m_scratch_u8 = m_market;
        m_scratch_field.reset(m_scratch_u8);
        return &m_scratch_field;
    case 2:
    case 14:
        m_scratch_text = m_owner->get_code();
        m_scratch_field.reset(m_scratch_text);
        return &m_scratch_field;
    case 3:
    case 15:
        m_scratch_text = m_owner->get_name();
        m_scratch_field.reset(m_scratch_text);
        return &m_scratch_field;
    case 6:
        m_scratch_u8 = m_digits;
        m_scratch_field.reset(m_scratch_u8);
        return &m_scratch_field;
    case 11:
        m_scratch_u16 = m_owner->get_vol_unit();
        m_scratch_field.reset(m_scratch_u16);
        return &m_scratch_field;
    case 102:
        // Asked of the market at each lookup, not taken from m_trade_date, which changes only in
        // clear.
        m_scratch_date = m_owner->get_market()->get_trade_date();
        m_scratch_field.reset(m_scratch_date);
        return &m_scratch_field;
    default:
        return nullptr;
    }
}

q_memory::layout_plan& q_memory::plan_of(const qen::rs::record& layout, bool stored) const
{
    std::deque<layout_plan>& plans = stored ? m_fill_plans : m_merge_plans;
    const int count = layout.get_fieldcount();
    const qen::rs::rs_fieldinfo_t* infos = layout.get_fieldinfo(0);
    // Layouts are compared byte by byte, offsets included: the same items at other offsets get a
    // plan of their own, as the plan's copies depend on them.
    for (layout_plan& plan : plans)
        if (plan.layout.size() == static_cast<size_t>(count) &&
            std::memcmp(plan.layout.data(), infos, sizeof(qen::rs::rs_fieldinfo_t) * plan.layout.size()) == 0)
            return plan;
    layout_plan plan;
    plan.layout.assign(infos, infos + count);
    plan.same.resize(plan.layout.size(), nullptr);
    for (int i = 0; i < count; ++i) {
        const qen::rs::rs_fieldinfo_t& info = plan.layout[static_cast<size_t>(i)];
        if (info.itemno == 101 && plan.time_at < 0)
            plan.time_at = i;
        for (auto [item, at] : {std::pair{103, &plan.price_at}, std::pair{111, &plan.first_auction_at},
                                std::pair{112, &plan.second_auction_at}})
            if (info.itemno == item && *at < 0)
                *at = i;
        plan.carries_close = plan.carries_close || info.itemno == 106;
        if (!m_active)
            continue;
        // The static record is consulted only for a layout to be filled; a pushed record is merged
        // into the active one alone.
        qen::rs::field* from = m_active->find(info.itemno);
        if (!from && stored && m_static)
            from = m_static->find(info.itemno);
        const qen::rs::field as_laid(info.type, info.width, from ? from->get_buffer() : nullptr);
        // Type and width must both match, because the bytes are then copied without conversion.
        // Any other field goes to looked_up.
        if (from && from->get_type() == info.type && from->get_width() == info.width && as_laid.is_valid())
            plan.same[static_cast<size_t>(i)] = from;
        if (plan.same[static_cast<size_t>(i)])
            plan.copies.push_back({info.offset, info.width, from->get_buffer()});
        else
            plan.looked_up.push_back(i);
        if (stored || plan.same[static_cast<size_t>(i)]) {
            const auto& far = plan.layout[static_cast<size_t>(plan.furthest < 0 ? i : plan.furthest)];
            // Compares where fields end, not where they start: offset 20 with width 4 ends at 24
            // and beats offset 16 with width 4, which ends at 20.
            if (plan.furthest < 0 || info.offset + info.width > far.offset + far.width)
                plan.furthest = i;
        }
    }
    // With no active record there is nothing to copy or look up, and -1 keeps fill_held off its
    // fast path.
    if (!m_active)
        plan.furthest = -1;
    // An item twice in a layout: its copies stay in field order, one by one. So do the fields
    // of a filled layout that share bytes.
    for (size_t i = 0; i < plan.layout.size() && plan.furthest >= 0; ++i)
        for (size_t j = i + 1; j < plan.layout.size(); ++j) {
            const qen::rs::rs_fieldinfo_t& a = plan.layout[i];
            const qen::rs::rs_fieldinfo_t& b = plan.layout[j];
            // Ranges are half-open: bytes 0 to 4 and 4 to 8 only touch, while 0 to 4 and 2 to 6
            // overlap, since 0 < 6 and 2 < 4. For a merged layout only a repeated item counts.
            if (a.itemno == b.itemno || (stored && a.offset < b.offset + b.width && b.offset < a.offset + a.width))
                plan.furthest = -1;
        }
    plans.push_back(std::move(plan));
    return plans.back();
}

dmresult_t q_memory::fill_record(qen::rs::recordset& rs, int index) const
{
    qen::lock::scoped_lock guard(m_lock);
    return fill_held(rs, index);
}

dmresult_t q_memory::fill_held(qen::rs::recordset& rs, int index) const { return fill_held(record_at(rs, index)); }

// Fills in bulk when one bounds check can cover the record, otherwise field by field with a check
// on each.
dmresult_t q_memory::fill_held(const qen::rs::record& target) const
{
    if (!target.is_valid())
        return bad_record;
    const layout_plan& plan = plan_of(target, true);
    qen::rs::field to;
    auto look_up = [&](int i, unsigned char* at) {
        const qen::rs::rs_fieldinfo_t& info = plan.layout[static_cast<size_t>(i)];
        to.reset(info.type, info.width, at);
        if (const qen::rs::field* from = find_stored(info.itemno))
            to.copy(*from);
        else
            get_calc_item(info.itemno, to);
    };
    // Every field inside the record: the stored values are copied as bytes, the others looked up.
    if (plan.furthest >= 0 && target.get_field_buffer(plan.furthest)) {
        // A plan with furthest set also proves that m_active exists, which find_stored relies on.
        unsigned char* bytes = target.get_buffer();
        for (const layout_plan::byte_copy& c : plan.copies)
            copy_bytes(bytes + c.at, c.stored, c.width);
        // The copies and the lookups may run in either order, since a filled layout with
        // overlapping fields never gets here.
        for (const int i : plan.looked_up)
            look_up(i, bytes + plan.layout[static_cast<size_t>(i)].offset);
        return q_result::done;
    }
    // A field that reaches past the record is as bad as a missing one: the earlier ones stay filled.
    for (int i = 0; i < target.get_fieldcount(); ++i) {
        unsigned char* at = target.get_field_buffer(i);
        if (!at)
            return bad_record;
        // Without an active record nothing is written, yet the loop goes on so that a field
        // outside the record is still reported.
        if (!m_active)
            continue;
        if (const qen::rs::field* same = plan.same[static_cast<size_t>(i)]) {
            copy_bytes(at, same->get_buffer(), same->get_width());
            continue;
        }
        look_up(i, at);
    }
    return q_result::done;
}

dmresult_t q_memory::get_item(uint16_t item, qen::rs::field& field) const
{
    qen::lock::scoped_lock guard(m_lock);
    // Answers done with the field untouched when there is no active record; read answers not_found
    // in the same case.
    if (!m_active)
        return q_result::done;
    if (const qen::rs::field* from = find_stored(item))
        field.copy(*from);
    else
        get_calc_item(item, field);
    return q_result::done;
}

template <class T>
dmresult_t q_memory::read(uint16_t item, T& value) const
{
    // Zeroed before anything can fail, so the early return below leaves 0 and not the caller's old
    // value.
    value = T{};
    if (!m_active)
        return q_result::not_found;
    const qen::rs::field* from = m_active->find(item);  // most reads end here
    if (!from)
        from = find_stored(item);
    if (from) {
        if constexpr (std::is_same_v<T, float>)
            return q_get_float(*from, value) ? q_result::done : q_result::failed;
        else
            return from->get(value) ? q_result::done : q_result::failed;
    }
    qen::rs::field to;
    // Makes the field a view of the caller's variable, so the computing slot writes straight into
    // value.
    to.reset(value);
    return get_calc_item(item, to);
}

// Drops the result of read, as d and b do: an absent item and a stored zero both give 0. Code that
// must tell them apart calls read itself.
float q_memory::v(uint16_t item) const
{
    float value = 0;
    read(item, value);
    return value;
}

double q_memory::d(uint16_t item) const
{
    double value = 0;
    read(item, value);
    return value;
}

uint8_t q_memory::b(uint16_t item) const
{
    uint8_t value = 0;
    read(item, value);
    return value;
}

qen::xtime q_memory::get_high_time() const
{
    qen::lock::scoped_lock guard(m_lock);
    return m_high_time;
}

qen::xtime q_memory::get_low_time() const
{
    qen::lock::scoped_lock guard(m_lock);
    return m_low_time;
}

dmresult_t q_memory::get_snapshot_time(qen::xtime& time) const
{
    qen::lock::scoped_lock guard(m_lock);
    return read(101, time);
}

dmresult_t q_memory::get_float_item(uint16_t item, float& value) const
{
    qen::lock::scoped_lock guard(m_lock);
    return read(item, value);
}

dmresult_t q_memory::get_item_322(double& value) const
{
    qen::lock::scoped_lock guard(m_lock);
    return read(322, value);
}

void q_memory::read_floats(std::span<float_read> reads) const
{
    // Each entry keeps its own result, so one missing item does not spoil the others. All values
    // belong to the same snapshot, because the caller holds the lock throughout.
    for (float_read& r : reads)
        r.result = read(r.item, r.value);
}

// Goes to read directly, because this object has held the store's lock since its construction and
// the store's own get_item_322 would take it again.
dmresult_t q_memory_reading::get_item_322(double& value) const { return m_memory.read(322, value); }

void q_memory::clear()
{
    // Read from the owner before the lock is taken. The static record and the state are left as
    // they are by the reset.
    const qen::xdate date = m_owner->get_trade_date();
    qen::lock::scoped_lock guard(m_lock);
    if (m_active)
        m_active->record->set_blank();
    m_high_time.clear();
    m_low_time.clear();
    m_trade_date = date;
    q_logfile().Event("symbol %02X %s memory clear %d", m_market, m_owner->get_code().c_str(),
                      static_cast<int>(date.get_date()));
}

// The lookup is used by the computing slots of the other files of the store.
template dmresult_t q_memory::read<float>(uint16_t, float&) const;
// The body of read is in this file, so another file can use it only for the types instantiated
// here; a new type needs its own line or the program will not link.
template dmresult_t q_memory::read<double>(uint16_t, double&) const;
template dmresult_t q_memory::read<uint8_t>(uint16_t, uint8_t&) const;
template dmresult_t q_memory::read<qen::xtime>(uint16_t, qen::xtime&) const;
