// Trading-time arithmetic of a symbol: clock times to minute, bar and 5-second positions and
// back, the day's length, and the trade date, time and status that apply to the symbol. Days
// that cross midnight count the part after midnight 1440 minutes (216000 seconds) later, so
// that positions follow trading order. Lookups walk a handful of sessions and allocate nothing.
#include <algorithm>

#include "base/recordset.h"
#include "quote/module/q_market.h"
#include "quote/module/q_push_scope.h"
#include "quote/module/q_section.h"
#include "quote/module/q_symbol.h"

using qen::xtime;

namespace {

constexpr int minutes_per_day = 1440;
constexpr uint32_t after_midnight_seconds = 216000;
constexpr int slots_per_minute = 12;

int clock_minute(const xtime& t) { return t.get_hour() * 60 + t.get_minute(); }

bool is_list_end(const std::pair<xtime, xtime>& period)
{
    return period.first.isempty() && period.second.isempty();
}

xtime time_of_minute(int minute, int second = 0)
{
    minute %= minutes_per_day;
    return xtime(static_cast<uint8_t>(minute / 60), static_cast<uint8_t>(minute % 60), static_cast<uint8_t>(second));
}

}  // namespace

// The symbol's section for one call: inside the symbol's push the push scope holds it, and it
// is used without taking a count on it (a shared count is an atomic step on every ask);
// elsewhere it is looked up and held here.
class q_symbol_section_ref {
public:
    explicit q_symbol_section_ref(const q_symbol& symbol)
    {
        if (const std::shared_ptr<q_section>* held = q_push_scope::held_for(&symbol)) {
            m_section = held->get();
        } else {
            symbol.get_market()->get_section(symbol.get_secid(), m_own);
            m_section = m_own.get();
        }
    }
    q_section* operator->() const { return m_section; }
    explicit operator bool() const { return m_section != nullptr; }

private:
    q_section* m_section = nullptr;
    std::shared_ptr<q_section> m_own;
};

// The day as the arithmetic sees it: the section's times and sessions, or nothing.
struct q_symbol_day_frame {
    q_symbol_section_ref section;
    market_time_t times;
    bool overseas = false;

    const section_time_t& periods() const { return section->periods; }
};

namespace {

q_symbol_day_frame frame_of(const q_symbol& symbol)
{
    q_symbol_day_frame frame{q_symbol_section_ref(symbol), market_time_t{}, false};
    frame.overseas = symbol.get_market()->get_id() == q_overseas_market;
    frame.times = frame.section ? frame.section->day_times : symbol.get_market()->get_market_time();
    return frame;
}

// Open and close of a session in trade minutes. On the overseas market a session closing at
// the day's close runs a whole day (its close may equal its open).
std::pair<int, int> period_minutes(const q_symbol& symbol, const q_symbol_day_frame& frame,
                                   const std::pair<xtime, xtime>& period, bool overseas_rule)
{
    const int open = symbol.get_trade_minute(frame.times, period.first);
    int close = symbol.get_trade_minute(frame.times, period.second);
    if (overseas_rule && frame.overseas && period.second == frame.times.close)
        close += minutes_per_day;
    return {open, close};
}

}  // namespace

uint16_t q_symbol::get_trade_minute(const market_time_t& times, const xtime& time) const
{
    int minute = clock_minute(time);
    const bool after_midnight = m_market->get_id() == q_overseas_market
                                    ? time < times.open
                                    : (times.pre_open > times.close && time <= times.close_market);
    if (after_midnight)
        minute += minutes_per_day;
    return static_cast<uint16_t>(minute);
}

uint32_t q_symbol::get_trade_seconds(const xtime& time) const
{
    const market_time_t times = get_market_time();
    uint32_t seconds = time.seconds();
    if (times.pre_open > times.close && time <= times.close_market)
        seconds += after_midnight_seconds;
    return seconds;
}

market_time_t q_symbol::get_market_time() const
{
    const q_symbol_section_ref section(*this);
    return section ? section->day_times : m_market->get_market_time();
}

qen::xdate q_symbol::get_trade_date() const
{
    if (const q_symbol_section_ref section(*this); section) {
        const qen::xdate date = section->get_trade_date();
        if (!date.isempty() && date.isvalid())
            return date;
    }
    return m_market->get_trade_date();
}

xtime q_symbol::get_trade_time() const
{
    if (const q_symbol_section_ref section(*this); section) {
        const xtime time = section->get_trade_time();
        if (time.isvalid())
            return time;
    }
    return m_market->get_trade_time();
}

uint8_t q_symbol::get_market_status() const
{
    const q_symbol_section_ref section(*this);
    if (section && section->get_trade_time().isvalid())
        return section->get_status();
    return m_market->get_status();
}

int q_symbol::get_total_min_count() const
{
    const q_symbol_day_frame frame = frame_of(*this);
    if (!frame.section)
        return 0;
    int total = 0;
    for (const auto& period : frame.periods()) {
        if (is_list_end(period))
            break;
        // Counted like the positions: a session written across midnight adds its real length.
        const auto [open, close] = period_minutes(*this, frame, period, true);
        total += std::max(0, close - open);
    }
    return total;
}

namespace {

// The position of a time among the day's slots (`units` per minute, 1 for minutes, 12 for
// 5-second slots): -1 before the pre-open; in a break or after the close, the last slot of the
// session before; before the first open, the first slot.
int position_of(const q_symbol& symbol, const q_symbol_day_frame& frame, const xtime& time, int units, bool overseas_rule)
{
    const int m = symbol.get_trade_minute(frame.times, time);
    if (m < clock_minute(frame.times.pre_open))
        return -1;
    const int slot = units == 1 ? 0 : time.get_second() / (60 / units);
    int sum = 0;
    int index = 0;
    for (const auto& period : frame.periods()) {
        if (is_list_end(period))
            break;
        const auto [open, close] = period_minutes(symbol, frame, period, overseas_rule);
        if (open != 0 && m < open)
            return index == 0 ? 0 : sum - 1;
        if (m < close)
            return sum + (m - open) * units + slot;
        sum += (close - open) * units;
        ++index;
    }
    return sum - 1;
}

// The clock time at which a slot starts; the empty time past the day.
xtime time_of_position(const q_symbol& symbol, const q_symbol_day_frame& frame, int pos, int units, bool overseas_rule)
{
    for (const auto& period : frame.periods()) {
        if (is_list_end(period))
            break;
        const auto [open, close] = period_minutes(symbol, frame, period, overseas_rule);
        const int slots = (close - open) * units;
        if (pos < slots)
            return time_of_minute(open + pos / units, (pos % units) * (60 / units));
        pos -= std::max(0, slots);
    }
    return xtime();
}

}  // namespace

int q_symbol::get_min_pos_by_trade_time(const xtime& time) const
{
    const q_symbol_day_frame frame = frame_of(*this);
    return frame.section ? position_of(*this, frame, time, 1, true) : -1;
}

xtime q_symbol::get_min_trade_time_by_pos(int pos) const
{
    if (pos < 0)
        return xtime();
    const q_symbol_day_frame frame = frame_of(*this);
    return frame.section ? time_of_position(*this, frame, pos, 1, true) : xtime();
}

bool q_symbol::get_min_trade_time_list(std::vector<xtime>& times) const
{
    times.clear();
    const int count = get_total_min_count();
    times.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        times.push_back(get_min_trade_time_by_pos(i));
    return true;
}

xtime q_symbol::get_tmk_time_by_pos(int pos) const
{
    const xtime start = get_min_trade_time_by_pos(pos);
    if (!start.isvalid())
        return start;
    return time_of_minute(clock_minute(start) + 1);
}

int q_symbol::get_tmk_pos_by_time(const xtime& time) const
{
    const int minute = (clock_minute(time) + minutes_per_day - 1) % minutes_per_day;
    return get_min_pos_by_trade_time(time_of_minute(minute));
}

// 5-second slots follow the session list without the overseas whole-day rule: that market
// keeps no 5-second bars.
int q_symbol::get_tmk5s_pos_by_time(const xtime& time) const
{
    const q_symbol_day_frame frame = frame_of(*this);
    return frame.section ? position_of(*this, frame, time, slots_per_minute, false) : -1;
}

xtime q_symbol::get_tmk5s_time_by_pos(int pos) const
{
    if (pos < 0)
        return xtime();
    const q_symbol_day_frame frame = frame_of(*this);
    return frame.section ? time_of_position(*this, frame, pos, slots_per_minute, false) : xtime();
}

bool q_symbol::is_in_open_time(const xtime& time) const
{
    const q_symbol_section_ref section(*this);
    if (!section)
        return false;
    for (const auto& [open, close] : section->periods) {
        if (is_list_end({open, close}))
            break;
        // A session written across midnight holds the evening part and the morning part.
        const bool inside = open <= close ? (open <= time && time <= close) : (open <= time || time <= close);
        if (inside)
            return true;
    }
    return false;
}

xtime q_symbol::get_open_time() const
{
    const q_symbol_section_ref section(*this);
    if (!section)
        return m_market->get_market_time().open;
    xtime open = section->open_time.isvalid() ? section->open_time : section->day_times.open;
    if (!q_is_futures_market(m_market->get_id()))
        return open;
    // After a holiday the night session does not take place: the day opens with the first
    // day session.
    int32_t day = 0;
    if (!qen::xdate::Jul_fromDate(day, get_trade_date()))
        return open;
    qen::xdate previous;
    qen::xdate::Jul_toDate(day - 1, previous);
    if (!m_market->is_holiday(previous, false))
        return open;
    const xtime morning(8, 0, 0);
    for (const auto& period : section->periods) {
        if (is_list_end(period))
            break;
        if (period.first > morning && period.first < section->day_times.close)
            return period.first;
    }
    return open;
}

int q_symbol::get_open_min_pos() const
{
    if (!q_is_futures_market(m_market->get_id()))
        return 0;
    const xtime open = get_open_time();
    if (open == get_market_time().open)
        return 0;
    return std::max(0, get_min_pos_by_trade_time(open));
}

dmresult_t q_symbol::update_trade_clock(const qen::rs::recordset& snapshot) const
{
    if (snapshot.get_reccount() == 0)
        return q_result::done;
    const qen::rs::record record = snapshot.get_record(0);
    qen::rs::field time_field;
    if (!record.get_field_by_item(101, time_field))
        return q_result::done;
    const q_symbol_section_ref section(*this);
    if (!section)
        return q_result::done;
    xtime t;
    time_field.get(t);
    qen::xdate d;
    qen::rs::field date_field;
    if (record.get_field_by_item(102, date_field))
        date_field.get(d);

    const market_time_t times = section->day_times;
    const qen::xdate market_date = m_market->get_trade_date();
    if (times.pre_open > times.close_market) {
        // Across midnight the clocks move only forward in trading order.
        const auto later_in_day = [&](const xtime& held) {
            uint32_t seconds = held.isvalid() ? held.seconds() : 0;
            if (held.isvalid() && held <= times.close)
                seconds += after_midnight_seconds;
            return seconds;
        };
        const uint32_t b = t.seconds() + (t <= times.close_market ? after_midnight_seconds : 0);
        if (b > later_in_day(m_market->get_trade_time())) {
            const qen::xdate date = d.isempty() ? market_date : d;
            if (date == market_date && t.isvalid())
                m_market->set_trade_time_on(date, t);
        }
        const auto [section_date, section_time] = section->get_trade_datetime();
        if (!section_date.isempty() && b > later_in_day(section_time))
            section->set_trade_datetime(d.isempty() ? section_date : d, t);
        return q_result::done;
    }
    const qen::xdate date = d.isempty() ? market_date : d;
    if (date == market_date && t.isvalid())
        m_market->set_trade_time_on(date, t);
    if (!section->get_trade_date().isempty())
        section->set_trade_datetime(date, t);
    return q_result::done;
}
