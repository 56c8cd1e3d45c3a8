/*
 * Reduces an event to a share ratio c and a cash amount k and moves prices across its date with
 * them: the backward step is (price - k) / (c + 1), the forward step its inverse, price x (c + 1)
 * + k. Several steps fold into one factor and offset, so their order matters and event lists must
 * be ascending by date. An event on a price's own date counts as already contained in that price.
 */
#include "quote/series/q_dividen.h"

#include <array>

#include "base/recordset.h"

namespace {

// c: the share ratio of the event; k: the cash taken off per share.
struct event_terms {
    float c;
    float k;
};

// The two numbers are all that the steps need: a cash dividend of 1 with a bonus of 0.5 and
// nothing else gives c = 0.5 and k = 1.
event_terms terms_of(const XdrRecord& e)
{
    const float c = e.rights + e.bonus + e.ratio_extra;
    const float k = (e.cash - c * e.rights_price) + e.cash_extra;
    return {c, k};
}

// A chain of steps as price x factor + offset.
struct chain {
    float factor = 1;
    float offset = 0;
    bool taken = false;

    // The new step goes inside the chain: it acts on the price before the steps already taken, so
    // the event to be applied first must be taken last. With c = 0.5 and k = 1 a fresh chain gets
    // factor 0.667 and offset -0.667, which turns 16 into 10.
    void take_backward(const XdrRecord& e)
    {
        const event_terms t = terms_of(e);
        // The offset needs the factor of the earlier steps, so it is updated before the factor.
        offset = offset + factor * (-t.k / (t.c + 1));
        factor = factor * (1 / (t.c + 1));
        taken = true;
    }
    // Nests in the same way; c = 0.5 and k = 1 give factor 1.5 and offset 1, which turn 10 back
    // into 16.
    void take_forward(const XdrRecord& e)
    {
        const event_terms t = terms_of(e);
        offset = offset + factor * t.k;
        factor = factor * (t.c + 1);
        taken = true;
    }
    float apply(float price) const { return taken ? price * factor + offset : price; }
};

// A price or bar whose date fails this test cannot be placed among the events and is left as it
// is.
bool usable_date(const qen::xdate& date)
{
    return !date.isempty() && date.isvalid();
}

constexpr std::array<uint16_t, 4> price_items{104, 105, 107, 108};

// Field positions of the date and the four prices; false when one is missing.
bool price_fields(const qen::rs::recordset& bars, int& date_pos, std::array<int, 4>& prices)
{
    date_pos = bars.get_fieldinfo_pos(102);
    if (date_pos < 0)
        return false;
    // With one price item missing the callers adjust nothing, so a bar never mixes two price
    // levels for want of a field.
    for (size_t i = 0; i < prices.size(); ++i) {
        prices[i] = bars.get_fieldinfo_pos(price_items[i]);
        if (prices[i] < 0)
            return false;
    }
    return true;
}

qen::xdate bar_date(const qen::rs::recordset& bars, int row, int date_pos)
{
    qen::xdate date;
    if (!bars.get_field(row, date_pos).get(date))
        date.clear();
    return date;
}

void apply_to_prices(qen::rs::recordset& bars, int row, const std::array<int, 4>& prices, const chain& ch)
{
    for (int pos : prices) {
        qen::rs::field f = bars.get_field(row, pos);
        float v = 0;
        if (f.get(v))
            f.set(ch.apply(v));
    }
}

}  // namespace

float div_backward_step(const XdrRecord& event, float price)
{
    const event_terms t = terms_of(event);
    return (price - t.k) / (t.c + 1);
}

float div_backward(const qen::xdate& date, float price, const xdr_list& events)
{
    if (!usable_date(date))
        return price;
    chain ch;
    // Latest event first, so that the earliest one after the date is taken last and acts on the
    // price first, in the order of the calendar.
    for (auto it = events.rbegin(); it != events.rend() && date < it->date; ++it)
        ch.take_backward(*it);
    return ch.apply(price);
}

float div_forward(const qen::xdate& date, float price, const xdr_list& events)
{
    if (!usable_date(date))
        return price;
    chain ch;
    // Ascending, up to and including the date: the latest event is taken last and therefore undone
    // first.
    for (auto it = events.begin(); it != events.end() && !(date < it->date); ++it)
        ch.take_forward(*it);
    return ch.apply(price);
}

float undiv_backward(const qen::xdate& date, float price, const xdr_list& events)
{
    if (!usable_date(date))
        return price;
    chain ch;
    // Undoes div_backward over the same events. They lie at the end of the list, so the loop skips
    // the earlier ones instead of stopping at them.
    for (const XdrRecord& e : events)
        if (date < e.date)
            ch.take_forward(e);
    return ch.apply(price);
}

float undiv_forward(const qen::xdate& date, float price, const xdr_list& events)
{
    if (!usable_date(date))
        return price;
    chain ch;
    // Undoes div_forward: the same events in the opposite order, each with the opposite step.
    for (auto it = events.rbegin(); it != events.rend(); ++it)
        if (!(date < it->date))
            ch.take_backward(*it);
    return ch.apply(price);
}

void div_backward(qen::rs::recordset& bars, const xdr_list& events)
{
    int date_pos = -1;
    std::array<int, 4> prices{};
    const int count = static_cast<int>(bars.get_reccount());
    if (count == 0 || events.empty() || !price_fields(bars, date_pos, prices))
        return;
    chain ch;
    size_t next = events.size();  // events from `next` on are taken
    // Bars must be ascending by date, since the chain only grows on the way back. With events on
    // the 10th and the 20th, a bar of the 25th stays as stored, one of the 15th takes the second
    // event and one of the 5th takes both.
    for (int row = count - 1; row >= 0; --row) {
        const qen::xdate date = bar_date(bars, row, date_pos);
        if (!usable_date(date))
            continue;
        while (next > 0 && date < events[next - 1].date)
            ch.take_backward(events[--next]);
        if (ch.taken)
            apply_to_prices(bars, row, prices, ch);
    }
}

void div_forward(qen::rs::recordset& bars, const xdr_list& events)
{
    int date_pos = -1;
    std::array<int, 4> prices{};
    const int count = static_cast<int>(bars.get_reccount());
    if (count == 0 || events.empty() || !price_fields(bars, date_pos, prices))
        return;
    chain ch;
    size_t next = 0;  // events before `next` are taken
    // The mirror of the backward pass: the chain grows with the dates, and bars before the first
    // event keep their stored prices.
    for (int row = 0; row < count; ++row) {
        const qen::xdate date = bar_date(bars, row, date_pos);
        if (!usable_date(date))
            continue;
        while (next < events.size() && !(date < events[next].date))
            ch.take_forward(events[next++]);
        if (ch.taken)
            apply_to_prices(bars, row, prices, ch);
    }
}

void undiv_from_multi_day(qen::rs::recordset& bars, int pos, const xdr_list& events)
{
    if (events.empty() || pos < 0 || static_cast<uint32_t>(pos) >= bars.get_reccount())
        return;
    const qen::rs::record bar = bars.get_record(pos);
    qen::rs::field date_f, first_f, open_f, high_f, low_f, close_f, high_gap_f, low_gap_f;
    // All items are looked up before anything is written, so a bar that lacks one is left whole.
    if (!bar.get_field_by_item(102, date_f) || !bar.get_field_by_item(1003, first_f) ||
        !bar.get_field_by_item(104, open_f) || !bar.get_field_by_item(105, close_f) ||
        !bar.get_field_by_item(107, high_f) || !bar.get_field_by_item(108, low_f) ||
        !bar.get_field_by_item(1001, high_gap_f) || !bar.get_field_by_item(1002, low_gap_f))
        return;
    qen::xdate last, first;
    date_f.get(last);
    first_f.get(first);
    float open = 0, high = 0, low = 0, high_gap = 0, low_gap = 0;
    open_f.get(open);
    high_f.get(high);
    low_f.get(low);
    high_gap_f.get(high_gap);
    low_gap_f.get(low_gap);

    bool any = false;
    // Forward steps of the events inside the bar, latest first.
    for (auto it = events.rbegin(); it != events.rend(); ++it) {
        // An event on the bar's first day is already in its open, one on its last day is not. An
        // open of 10 with c = 0.5 and k = 1 becomes 16.
        if (first < it->date && !(last < it->date)) {
            const event_terms t = terms_of(*it);
            open = open * (t.c + 1) + t.k;
            any = true;
        }
    }
    if (!any)
        return;
    // The bar does not tell on which side of an event its high or low was traded, so these are
    // restored by adding the stored differences, not by the steps.
    open_f.set(open);
    high_f.set(high + high_gap);
    low_f.set(low + low_gap);
}

void undiv_from_multi_day(qen::rs::recordset& bars, const xdr_list& events)
{
    const int count = static_cast<int>(bars.get_reccount());
    for (int pos = 0; pos < count; ++pos)
        undiv_from_multi_day(bars, pos, events);
}
