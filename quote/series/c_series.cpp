/*
 * Ties the record store to its symbol and paces the requests for it. Trade date and minute
 * positions come from the owner, period rules from q_history. Requests and answers work in turn:
 * fill_minbase_request hands out the next start position and apply_minbase moves it on, while
 * fill_history_request compares what is wanted with what is held or was lately asked for. The two
 * final classes settle which series have a history and how many bars are fetched again.
 */
#include "quote/series/c_series.h"

#include "base/clock.h"
#include "quote/module/q_market.h"
#include "quote/module/q_symbol.h"
#include "quote/series/q_history.h"

namespace {

constexpr int64_t request_hold_seconds = 30;

}  // namespace

template <class T>
c_series<T>::c_series(q_symbol& owner, std::string name, uint16_t type, bool has_history)
    : c_exdatabase<T>(std::move(name), type, has_history), m_owner(owner)
{
}

template <class T>
uint32_t c_series<T>::get_trade_date() const
{
    return m_owner.get_trade_date().get_date();
}

template <class T>
bool c_series<T>::same_bar(uint32_t a, uint32_t b) const
{
    if (a == b)
        return true;
    // A time without a position matches only an identical time. Positions 5 and 9 share bar 1,
    // while 9 and 10 do not.
    const int pa = m_owner.get_min_pos_by_trade_time(qen::xtime(a));
    const int pb = m_owner.get_min_pos_by_trade_time(qen::xtime(b));
    return pa >= 0 && pb >= 0 && pa / 5 == pb / 5;
}

template <class T>
int c_series<T>::get_minbase(uint16_t type) const
{
    return q_history::get_minbase_of_type(type);
}

template <class T>
int c_series<T>::get_pos_by_time(uint32_t time) const
{
    return m_owner.get_tmk_pos_by_time(qen::xtime(time));
}

template <class T>
uint32_t c_series<T>::get_time_by_pos(int pos) const
{
    return m_owner.get_tmk_time_by_pos(pos).get_time();
}

template <class T>
uint32_t c_series<T>::get_period_date(uint32_t date) const
{
    const uint16_t type = this->type();
    // Only types 102 to 106 span more than a day here; for the others a period begins on the date
    // itself.
    if (type < 102 || type > 106)
        return date;
    return q_history::get_first_date_by_type(type, qen::xdate(date)).get_date();
}

template <class T>
bool c_series<T>::fill_minbase_request(int16_t& start)
{
    const int64_t now = qen::clock::wall_seconds();
    // A held-back call leaves `start` untouched.
    if (now - m_last_minbase_request < request_hold_seconds)
        return false;
    start = m_next_minbase;
    // The hold runs from the request, whether or not an answer ever comes.
    m_last_minbase_request = now;
    return true;
}

template <class T>
bool c_series<T>::apply_minbase(const qen::binbuffer& records)
{
    if (!this->put_minbase(records))
        return false;
    // Positions count from 0, so the number of held records is the next one to ask for.
    m_next_minbase = static_cast<int16_t>(this->latest().size());
    // With a non-zero market status the last bars are asked for again: after 12 records a value
    // restarts at 10, an index count at 11.
    if (m_owner.get_market()->get_status() != 0)
        m_next_minbase = bars_to_ask_again(m_next_minbase);
    return true;
}

template <class T>
bool c_series<T>::fill_history_request(uint32_t count, const qen::xdate& date, qen::xdate& held_first,
                                       qen::xdate& held_last, uint32_t& held_count)
{
    const int64_t now = qen::clock::wall_seconds();
    const bool by_date = !date.isempty();
    if (now - m_last_history_request < request_hold_seconds) {
        // A recent request already asked for as much.
        if (!by_date && m_last_history_count >= count && m_last_history_date == 0)
            return false;
        // An earlier or equal start covers this one: after asking from 20240101, a request from
        // 20240110 is held back.
        if (by_date && m_last_history_date != 0 && m_last_history_date <= date.get_date())
            return false;
    }
    const auto& history = this->history();
    if (history.size() > 0) {
        // The held range is filled in before the checks, so it is set even when the call then
        // returns false. Without a history these fields stay as the caller left them.
        held_first = qen::xdate(history[0].date);
        held_last = qen::xdate(history[history.size() - 1].date);
        held_count = static_cast<uint32_t>(history.size());
        if (by_date && date.get_date() >= history[0].date)
            return false;
        if (!by_date && count <= held_count)
            return false;
    }
    // Only requests let through are remembered, so refused ones do not prolong the hold.
    m_last_history_count = count;
    m_last_history_date = date.get_date();
    m_last_history_request = now;
    return true;
}

template class c_series<dmvalue_t>;
template class c_series<dmindexcount_t>;

// The name is copied, not moved, into the base: name_has_history reads it in the same argument
// list, whose evaluation order is unspecified.
c_value::c_value(q_symbol& owner, std::string name, uint16_t type)
    : c_series<dmvalue_t>(owner, name, type, name_has_history(name))
{
}

bool c_value::name_has_history(const std::string& name)
{
    static const std::string suffix = ".HIS";
    // The comparison is case-sensitive.
    return name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Steps back two bars but not below 0: 12 gives 10, 2 and 1 both give 0. apply_minbase calls this
// only after storing at least one record, so `next` starts at 1 or more.
int16_t c_value::bars_to_ask_again(int16_t next) const
{
    --next;
    if (next > 0)
        --next;
    return next;
}

c_indexcount::c_indexcount(q_symbol& owner, std::string name, uint16_t type)
    : c_series<dmindexcount_t>(owner, std::move(name), type, true)
{
}

int16_t c_indexcount::bars_to_ask_again(int16_t next) const
{
    return static_cast<int16_t>(next - 1);
}
