// Merging a pushed snapshot into the store: the items that change with it are derived
// before and after the record is taken, and one event lists every changed item.
#include <algorithm>
#include <cstring>

#include "quote/module/q_events.h"
#include "quote/module/q_market.h"
#include "quote/module/q_module.h"
#include "quote/module/q_symbol.h"
#include "quote/series/q_memory.h"
#include "quote/series/q_float_field.h"
#include "quote/series/q_price.h"

using namespace q_memory_result;

// Reads the stored slot alone and computes nothing. An item without a slot gives 0, and m_active
// must exist, which merge_broadcast checks before its steps run.
float q_memory::active_float(uint16_t item) const
{
    float value = 0;
    if (const qen::rs::field* f = m_active->find(item))
        q_get_float(*f, value);
    return value;
}

double q_memory::active_double(uint16_t item) const
{
    double value = 0;
    if (const qen::rs::field* f = m_active->find(item))
        f->get(value);
    return value;
}

// The items that the record carries replace the stored ones; the others stay.
void q_memory::copy_into_active(const qen::rs::record& from)
{
    // An invalid record changes nothing. merge_broadcast comes this way for pushes that arrive
    // before the store is in its received state, when no changes are worked out.
    if (from.is_valid())
        copy_into_active(from, plan_of(from, false));
}

void q_memory::copy_into_active(const qen::rs::record& from, const layout_plan& plan)
{
    qen::rs::field src;
    auto take = [&](int i) {
        // An item for which the store has no slot is passed over, so a push may carry more items
        // than are kept here.
        qen::rs::field* to = m_active->find(plan.layout[static_cast<size_t>(i)].itemno);
        if (to && from.get_field(i, src))
            to->copy(src);
    };
    // One test on the furthest field stands for a test per field: when that one lies inside the
    // record, the prepared byte copies can run without asking again.
    if (plan.furthest >= 0 && from.get_field_buffer(plan.furthest) != nullptr) {
        for (const layout_plan::byte_copy& c : plan.copies)
            copy_bytes(c.stored, from.get_buffer() + c.at, c.width);
        for (const int i : plan.looked_up)
            take(i);
        return;
    }
    // The record does not reach the furthest field, so each field is tested by itself and those
    // without bytes leave the stored value as it was.
    for (int i = 0; i < from.get_fieldcount(); ++i) {
        if (qen::rs::field* same = plan.same[static_cast<size_t>(i)]) {
            if (const unsigned char* bytes = from.get_field_buffer(i))
                copy_bytes(same->get_buffer(), bytes, same->get_width());
            continue;
        }
        take(i);
    }
}

// Worked out in the item's own precision, as the stored totals are.
template <class T>
bool q_memory::added_since_stored(uint16_t item, const qen::rs::field& incoming, double& added) const
{
    T stored = 0;
    T now = 0;
    if constexpr (std::is_same_v<T, float>) {
        if (const qen::rs::field* f = m_active->find(item))
            q_get_float(*f, stored);
        q_get_float(incoming, now);
    } else {
        if (const qen::rs::field* f = m_active->find(item))
            f->get(stored);
        incoming.get(now);
    }
    const T difference = now - stored;
    added = difference > 0 ? static_cast<double>(difference) : 0.0;
    return now != stored;
}

// Runs in a fixed order: the steps that compare the push with the stored values, then the copy,
// then the dependents that need the new values, then the event. The early returns leave traded
// unset, so the caller has to give it a value beforehand.
dmresult_t q_memory::merge_broadcast(const qen::rs::recordset& rs, uint8_t& traded)
{
    // The trade date is asked for before the lock and stored under the merge's own take of it.
    const qen::xdate date = m_owner->get_trade_date();
    qen::lock::scoped_lock guard(m_lock);
    m_trade_date = date;
    // Before the store is received, outside server mode, a push still refreshes the slots that
    // exist, but derives nothing and sends no event.
    if (!server_mode() && m_state != DM_STATE_RECEIVED) {
        if (m_active && rs.get_reccount() > 0)
            copy_into_active(rs.get_record(0));
        return not_received;
    }
    if (rs.get_reccount() == 0)
        return bad_record;
    // The push's fields are looked at several times each: their views are made once.
    m_pushed = rs.get_record(0);
    if (!m_pushed.is_valid())
        return bad_record;
    if (!m_active)
        return q_result::not_found;
    traded = 0;
    m_changed.clear();
    // Set for the length of the merge. The steps and calc_item_198_from_record find the fields
    // through it, and it is cleared again once they are done.
    m_pushed_plan = &plan_of(m_pushed, false);
    const int fields = rs.get_fieldcount();
    m_pushed_fields.resize(static_cast<size_t>(fields));
    layout_plan& plan = *m_pushed_plan;
    if (!plan.marks_made) {
        // What the steps mark for the fields they do nothing else for is the same on every
        // push of the layout, and so are the dependents of every item but the prices: they are
        // found once by running the steps, and then marked in one go.
        for (int i = 0; i < fields; ++i)
            m_pushed.get_field(i, m_pushed_fields[static_cast<size_t>(i)]);
        for (int i = 0; i < fields; ++i) {
            const uint16_t item = plan.layout[static_cast<size_t>(i)].itemno;
            if (merge_works_on(item))
                plan.worked.push_back(i);
            if (dependents_follow_values(item))
                plan.dependents_vary.push_back(i);
            // The steps for items 107 and 108 read the time field of the push, so its view is
            // renewed on each push although the time is not worked on itself.
            if (merge_works_on(item) || i == plan.time_at)
                plan.read.push_back(i);
            if (!merge_works_on(item)) {
                // One variable can serve for both flags, because only the steps of worked items
                // set them and those are left out here.
                bool unused = false;
                pre_merge_field(rs, i, plan.plain_marks, unused, unused);
            }
            if (!dependents_follow_values(item))
                add_dependent_items(item, plan.plain_marks);
        }
        plan.marks_made = true;
    }
    for (const int i : plan.read)
        m_pushed.get_field(i, m_pushed_fields[static_cast<size_t>(i)]);
    bool price_flag = false;
    bool volume_flag = false;
    m_changed.insert_all(plan.plain_marks);
    // These steps have to run before the copy: the old price, the volume added and the change
    // times all come from comparing the push with what is still stored.
    for (const int i : plan.worked)
        pre_merge_field(rs, i, m_changed, price_flag, volume_flag);
    if (price_flag || volume_flag)
        traded = 1;
    copy_into_active(m_pushed, plan);
    // After the copy, because the price case widens the stored high and low. A high or low carried
    // by the same push must already be in place, or it would overwrite the widened one.
    for (const int i : plan.dependents_vary)
        add_dependent_items(plan.layout[static_cast<size_t>(i)].itemno, m_changed);
    m_pushed_plan = nullptr;

    bool fresh = false;
    dm_evt_new_memory& event = m_event.next(fresh);
    // The symbol is filled in only when the event is reported as fresh, whereas the item list is
    // handed over on each merge.
    if (fresh)
        event.symbol = m_owner->get_symbol_info();
    m_changed.take(event.items);
    if (m_module)
        m_module->push_event(m_event.handed());
    return q_result::done;
}

// Must name each item for which pre_merge_field does more than mark it. An item with a step there
// but missing here would have the step run once, when the layout's marks are made, and skipped on
// later pushes.
bool q_memory::merge_works_on(uint16_t item) const
{
    switch (item) {
    case 103: case 229:  // the previous price; then high, low and open
    case 107: case 108:  // the change times
    case 211: case 212:  // the volume added
    case 214: case 216:  // the amount added
        return true;
    case 323:  // the open-interest change
        return in_set_b();
    default:
        return false;
    }
}

dmresult_t q_memory::pre_merge_field(const qen::rs::recordset& rs, int field_index, item_set& items,
                                     bool& price_flag, bool& volume_flag)
{
    // Run by the merge alone, which has made the push's plan (its descriptors) and the views of
    // its fields.
    const qen::rs::rs_fieldinfo_t* info = &m_pushed_plan->layout[static_cast<size_t>(field_index)];
    const uint16_t item = info->itemno;
    insert(items, item);
    // Only item 323 is settled by this call. For other items it answers not_stored, and they go on
    // to the common steps below.
    if (in_set_b()) {
        const dmresult_t r = pre_merge_open_interest(rs, field_index, items);
        if (r != not_stored)
            return r;
    }
    const qen::rs::record& record = m_pushed;
    const qen::rs::field& incoming = m_pushed_fields[static_cast<size_t>(field_index)];
    auto new_float = [&] {
        float value = 0;
        q_get_float(incoming, value);
        return value;
    };

    switch (item) {
    case 103:
    case 229: {
        const float old_price = active_float(item);
        const float new_price = new_float();
        // Item 200 keeps the price from before this push, so it is written while the slot still
        // holds that price. This happens on each price field, even when the price has not moved.
        write_active(200, old_price);
        insert(items, 200);
        // The comparison is made at the symbol's digits, so a difference too small for them does
        // not count as a trade.
        if (valid(new_price) && price_compare(m_digits, old_price, new_price) != 0)
            price_flag = true;
        return q_result::done;
    }
    case 107:
    case 108: {
        qen::xtime& change_time = item == 107 ? m_high_time : m_low_time;
        // A layout that carries the close clears the time of the high or low instead of setting
        // it.
        if (m_pushed_plan->carries_close) {
            change_time.clear();
            return q_result::done;
        }
        const float old_price = active_float(item);
        const float new_price = new_float();
        // The time moves only with a real change from one valid value to another, and only if the
        // push has a time. A high that is sent again unchanged keeps its earlier time.
        if (valid(old_price) && valid(new_price) && price_compare(m_digits, old_price, new_price) != 0 &&
            m_pushed_plan->time_at >= 0) {
            qen::xtime time;
            m_pushed_fields[static_cast<size_t>(m_pushed_plan->time_at)].get(time);
            change_time = time;
        }
        return q_result::done;
    }
    case 211:
    case 212: {
        double added = 0;
        const bool changed = item == 211 ? added_since_stored<float>(item, incoming, added)
                                         : added_since_stored<double>(item, incoming, added);
        if (changed)
            volume_flag = true;
        // Written even when nothing was added, so that the volume of an earlier push does not
        // linger: a total going from 5000 to 5200 leaves 200, and a repeat of 5200 leaves 0.
        write_active(213, static_cast<float>(added));
        // The side of the last trade stays as it was when no volume came in, since a push of order
        // book levels alone tells nothing new about it.
        if (added > 0) {
            calc_item_198_from_record(record);
            insert(items, 198);
        }
        insert(items, 213);
        insert(items, 226);
        insert(items, 203);
        return q_result::done;
    }
    case 214:
    case 216: {
        double added = 0;
        const bool changed = item == 214 ? added_since_stored<float>(item, incoming, added)
                                         : added_since_stored<double>(item, incoming, added);
        // Unlike item 213, item 227 keeps its last value through pushes that repeat the total. A
        // total that falls sets it to 0.
        if (changed) {
            write_active(227, static_cast<float>(added));
            insert(items, 227);
        }
        return q_result::done;
    }
    default:
        return not_stored;
    }
}

dmresult_t q_memory::pre_merge_open_interest(const qen::rs::recordset& rs, int field_index, item_set& items)
{
    if (m_pushed_plan->layout[static_cast<size_t>(field_index)].itemno != 323)
        return not_stored;
    double incoming = 0;
    m_pushed_fields[static_cast<size_t>(field_index)].get(incoming);
    // Signed, and taken before the copy replaces item 323: from 1000 down to 980 gives -20. Item
    // 324 is marked as well because it is computed from item 323.
    write_active(336, incoming - active_double(323));
    insert(items, 336);
    insert(items, 324);
    return q_result::done;
}

dmresult_t q_memory::add_dependent_items(uint16_t item, item_set& items)
{
    // The rules of the symbol's set go first, and an item they do not know falls through to the
    // common ones. Dependents are not followed further, so each list must name the indirect ones
    // too.
    const dmresult_t r = in_set_a()   ? add_dependent_items_five_levels(item, items)
                         : in_set_b() ? add_dependent_items_one_level(item, items)
                                      : not_stored;
    if (r != not_stored)
        return r;
    auto insert_all = [&](std::initializer_list<uint16_t> list) {
        for (uint16_t i : list)
            insert(items, i);
        return q_result::done;
    };
    switch (item) {
    case 103:
    case 229: {
        const float p = active_float(item);
        // A high that is missing or exceeded is raised to the price: with 10.50 stored, a price of
        // 10.60 becomes the new item 107. The low below works the same way downwards.
        if (const float high = active_float(107); !valid(high) || p > high) {
            write_active(107, p);
            insert(items, 107);
        }
        if (const float low = active_float(108); !valid(low) || low > p) {
            write_active(108, p);
            insert(items, 108);
        }
        // The first price stands in for an open that has not been sent yet; a valid open is left
        // alone.
        if (!valid(active_float(104))) {
            write_active(104, p);
            insert(items, 104);
        }
        // calc_item_199 reads item 103, so item 199 is marked for that price only.
        return item == 103 ? insert_all({199, 201, 202, 341}) : insert_all({201, 202, 341});
    }
    case 106: return insert_all({201, 202, 341});
    // The twin is listed because either of the pair may be computed from the other when it is
    // read. The same holds for 214 and 216.
    case 211: return insert_all({212, 203, 251});
    case 212: return insert_all({211, 203, 251});
    case 214: return insert_all({216, 224, 225});
    case 216: return insert_all({214, 224, 225});
    case 228: return insert_all({224});
    case 340: return insert_all({341});
    default: return not_stored;
    }
}

dmresult_t q_memory::add_dependent_items_five_levels(uint16_t item, item_set& items)
{
    // Both sides of the book lie in this range, and items 250 and 252 set one side against the
    // other, so a change at one level touches both results.
    if (item >= 131 && item <= 140) {
        insert(items, 250);
        insert(items, 252);
    } else if (item == 257) {
        // Item 1124 divides by item 1123, so it moves with item 257 although it does not read it
        // itself.
        insert(items, 1123);
        insert(items, 1124);
    } else if (item == 265 || item == 270) {
        insert(items, 253);
    } else {
        return not_stored;
    }
    return q_result::done;
}

dmresult_t q_memory::add_dependent_items_one_level(uint16_t item, item_set& items)
{
    if (item == 131 || item == 132) {
        insert(items, 250);
        // Item 320 is the base price in this set, so the next case marks what item 106 marks in
        // the common rules.
        insert(items, 252);
    } else if (item == 320) {
        insert(items, 201);
        insert(items, 202);
        insert(items, 341);
    } else {
        return not_stored;
    }
    return q_result::done;
}
