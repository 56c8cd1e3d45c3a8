/*
 * Keeps today's records and the history of a series as two blocks and answers history queries from
 * both. put_latest and put_minbase feed today's block, put_history splices answers into the
 * history, and the getters copy a stretch of history and let complete() add the period in
 * progress, condensed from today's records. Positions are found by binary search on the date, so
 * records must arrive in ascending date order; nothing here sorts them.
 */
#include "quote/series/c_exdatabase.h"

#include <algorithm>
#include <cstring>

namespace {

// Index of the first record dated `date` or later, or the size when there is none. For the days 2,
// 3, 3, 5 and date 3 this gives 1, while upper_bound_date gives 3.
template <class T>
size_t lower_bound_date(const qen::block<T>& b, uint32_t date)
{
    const T* first = b.data();
    const T* end = first + b.size();
    return static_cast<size_t>(std::lower_bound(first, end, date, [](const T& r, uint32_t d) { return r.date < d; }) - first);
}

template <class T>
size_t upper_bound_date(const qen::block<T>& b, uint32_t date)
{
    const T* first = b.data();
    const T* end = first + b.size();
    return static_cast<size_t>(std::upper_bound(first, end, date, [](uint32_t d, const T& r) { return d < r.date; }) - first);
}

// Replaces `b` with `keep` of its own records followed by `n` more.
template <class T>
bool keep_and_append(qen::block<T>& b, size_t keep, const T* more, size_t n)
{
    // The result is built aside and swapped in, so a failed allocation leaves `b` as it was.
    qen::block<T> next;
    if (!next.resize(keep + n))
        return false;
    if (keep)
        std::memcpy(next.data(), b.data(), keep * sizeof(T));
    if (n)
        std::memcpy(next.data() + keep, more, n * sizeof(T));
    b.swap(next);
    return true;
}

template <class T>
bool assign(qen::block<T>& b, const T* records, size_t n)
{
    qen::block<T> empty;
    // Unlike keep_and_append alone, a failure here empties `b`, so old records are not taken for
    // the new ones.
    return keep_and_append(b, 0, records, n) || (b.swap(empty), false);
}

template <class T>
bool dates_accepted(const T* records, size_t n)
{
    for (size_t i = 0; i < n; ++i)
        if (records[i].date <= c_min_record_date)
            return false;
    return true;
}

}  // namespace

// Copies nothing: `records` points into `bytes` and is good only as long as that buffer. An empty
// buffer is accepted with a count of 0, so callers check for that themselves.
template <class T>
bool c_records_of(const qen::binbuffer& bytes, const T*& records, size_t& count)
{
    if (bytes.size() % sizeof(T) != 0)
        return false;
    records = reinterpret_cast<const T*>(bytes.data());
    count = bytes.size() / sizeof(T);
    return true;
}

template <class T>
bool c_exdatabase<T>::is_day_type() const
{
    return (m_type >= 101 && m_type <= 106) || (m_type >= 2000 && m_type <= 2999);
}

template <class T>
bool c_exdatabase<T>::put_latest(const T& record)
{
    if (record.date <= c_min_record_date || record.date != get_trade_date())
        return false;
    const size_t n = m_latest.size();
    // The first record of a new day throws out what is left of the earlier one.
    if (n == 0 || m_latest[n - 1].date != record.date)
        return assign(m_latest, &record, 1);
    T& last = m_latest[n - 1];
    // A bar still forming is overwritten in place, so it keeps one record however often it is
    // updated.
    if (same_bar(last.time, record.time)) {
        last = record;
        return true;
    }
    // The finished bar keeps its value at the bar's end time.
    const int p = get_pos_by_time(last.time);
    // Rounds to the last minute of the five-minute bar: position 7 gives 5 * (12 / 5) - 1 = 9, the
    // end of positions 5 to 9.
    last.time = get_time_by_pos(5 * ((5 + p) / 5) - 1);
    return keep_and_append(m_latest, n, &record, 1);
}

template <class T>
bool c_exdatabase<T>::put_minbase(const qen::binbuffer& bytes)
{
    const T* records = nullptr;
    size_t n = 0;
    // An empty answer is refused here because records[0] is read next.
    if (!c_records_of(bytes, records, n) || n == 0)
        return false;
    const T& first = records[0];
    if (first.date <= c_min_record_date || first.date != get_trade_date())
        return false;
    const size_t from = first.time == 0 ? upper_bound_date(m_latest, first.date) : lower_bound_date(m_latest, first.date);
    return keep_and_append(m_latest, from, records, n);
}

template <class T>
void c_exdatabase<T>::period_records(qen::block<T>& out) const
{
    const size_t n = m_latest.size();
    if (n == 0)
        return;
    // Day and longer types need only the newest record, which stands for the whole period so far.
    if (is_day_type()) {
        assign(out, &m_latest[n - 1], 1);
        return;
    }
    // A type without minutes per bar leaves `out` empty, and the division below never sees zero.
    const int m = get_minbase(m_type);
    if (m <= 0)
        return;
    // Sized for the worst case of one bar per record, then cut to the real count at the end.
    if (!out.resize(n))
        return;
    size_t count = 0;
    int previous_bar = 0;
    for (size_t i = 0; i < n; ++i) {
        const int bar = get_pos_by_time(m_latest[i].time) / m;
        // Later records of a bar overwrite earlier ones. With m = 15, positions 4, 9, 14 and 19
        // fall in bars 0, 0, 0 and 1, leaving the records at 14 and 19. The count test is needed
        // because previous_bar starts at 0, itself a valid bar.
        if (count > 0 && bar == previous_bar)
            out[count - 1] = m_latest[i];
        else
            out[count++] = m_latest[i];
        previous_bar = bar;
    }
    out.resize(count);
}

template <class T>
void c_exdatabase<T>::complete(qen::block<T>& out) const
{
    qen::block<T> running;
    period_records(running);
    if (running.size() == 0)
        return;
    if (out.size() == 0) {
        out.swap(running);
        return;
    }
    // One history record dated on or after the period's first day is enough to leave the running
    // records out, so a period is not shown twice.
    const uint32_t period_start = get_period_date(running[0].date);
    for (size_t i = 0; i < out.size(); ++i)
        if (out[i].date >= period_start)
            return;  // the history already has the running period
    keep_and_append(out, out.size(), running.data(), running.size());
}

// `count` limits the history records only; the running period comes on top, so the result can be
// longer. Asking for more than is held gives all of it.
template <class T>
bool c_exdatabase<T>::get_history(qen::block<T>& out, size_t count) const
{
    if (!has_history())
        return false;
    const size_t n = std::min(count, m_history.size());
    if (n > 0)
        assign(out, m_history.data() + (m_history.size() - n), n);
    complete(out);
    return true;
}

template <class T>
bool c_exdatabase<T>::get_history_by_date(qen::block<T>& out, uint32_t date) const
{
    if (!has_history())
        return false;
    // A date after the last held record copies nothing, yet the running period is still added.
    const size_t from = lower_bound_date(m_history, date);
    if (from < m_history.size())
        assign(out, m_history.data() + from, m_history.size() - from);
    complete(out);
    return true;
}

// Replaces the held records up to and including the last new date. Held days 3, 4, 5 with a head
// of 2, 3 become 2, 3, 4, 5, day 3 being the new one. Needs at least one record.
template <class T>
bool c_exdatabase<T>::put_head(const T* records, size_t n)
{
    if (!dates_accepted(records, n))
        return false;
    const size_t after = upper_bound_date(m_history, records[n - 1].date);
    qen::block<T> next;
    if (!next.resize(n + (m_history.size() - after)))
        return false;
    std::memcpy(next.data(), records, n * sizeof(T));
    if (after < m_history.size())
        std::memcpy(next.data() + n, m_history.data() + after, (m_history.size() - after) * sizeof(T));
    m_history.swap(next);
    return true;
}

// The mirror of put_head: held records from the first new date on give way. Held days 3, 4, 5 with
// a tail of 5, 8 become 3, 4, 5, 8. Needs at least one record.
template <class T>
bool c_exdatabase<T>::put_tail(const T* records, size_t n)
{
    if (!dates_accepted(records, n))
        return false;
    return keep_and_append(m_history, lower_bound_date(m_history, records[0].date), records, n);
}

template <class T>
bool c_exdatabase<T>::put_history(bool replace, const qen::binbuffer& head, const qen::binbuffer& tail)
{
    const T* head_records = nullptr;
    const T* tail_records = nullptr;
    size_t head_count = 0, tail_count = 0;
    if (!has_history() || !c_records_of(head, head_records, head_count) ||
        !c_records_of(tail, tail_records, tail_count) || head_count + tail_count == 0)
        return false;
    // A refused answer changes nothing.
    if (!dates_accepted(head_records, head_count) || !dates_accepted(tail_records, tail_count))
        return false;
    // Cleared only after both parts have passed their checks.
    if (replace)
        clear_history();
    // The count tests keep empty parts away from put_head and put_tail, which index their first or
    // last record.
    if (head_count && !put_head(head_records, head_count))
        return false;
    if (tail_count && !put_tail(tail_records, tail_count))
        return false;
    return true;
}

// The templates are defined in this file, so the two record types have to be instantiated here for
// other files to link.
template bool c_records_of<dmvalue_t>(const qen::binbuffer&, const dmvalue_t*&, size_t&);
template bool c_records_of<dmindexcount_t>(const qen::binbuffer&, const dmindexcount_t*&, size_t&);
template class c_exdatabase<dmvalue_t>;
template class c_exdatabase<dmindexcount_t>;
