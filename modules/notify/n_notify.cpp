/*
 * Keeps notifications in a vector that grows only at its end. A JSON text is parsed before the
 * lock is taken, then follows the path of ready records; that path and the bulk replacement share
 * one append step. Queries copy shared pointers under the lock, so callers read the records after
 * its release.
 */
#include "modules/notify/n_notify.h"

#include <cstdint>

#include "modules/notify/notify_parser.h"

bool notified_before(const notify_data& a, const notify_data& b)
{
    if (a.date != b.date)
        return a.date < b.date;
    return a.time < b.time;
}

n_notify::n_notify() = default;

n_notify::~n_notify() = default;

// The caller holds m_lock and passes a non-null record. The last entry is the newest, so one
// comparison is enough; it is strict, so a record of the same date and time is refused.
bool n_notify::append_locked(std::shared_ptr<notify_data> notify)
{
    if (!m_notifies.empty() && !notified_before(*m_notifies.back(), *notify))
        return false;
    m_notifies.push_back(std::move(notify));
    return true;
}

bool n_notify::add_notify(const std::string& json_text)
{
    auto notify = parse_notify(json_text);
    return notify && add_notify(std::move(notify));
}

bool n_notify::add_notify(std::shared_ptr<notify_data> notify)
{
    qen::lock::scoped_lock guard(m_lock);
    return append_locked(std::move(notify));
}

void n_notify::replace(const notify_list& sorted)
{
    // Declared before the guard and so destroyed after the unlock: the old records are released
    // outside the spin lock.
    notify_list old;
    qen::lock::scoped_lock guard(m_lock);
    old.swap(m_notifies);
    for (const auto& notify : sorted)
        append_locked(notify);
}

void n_notify::clear()
{
    notify_list old;
    qen::lock::scoped_lock guard(m_lock);
    old.swap(m_notifies);
}

int n_notify::count() const
{
    qen::lock::scoped_lock guard(m_lock);
    return static_cast<int>(m_notifies.size());
}

void n_notify::get_all(notify_list& out) const
{
    qen::lock::scoped_lock guard(m_lock);
    out = m_notifies;
}

void n_notify::get_window(notify_list& out, int start, int count) const
{
    qen::lock::scoped_lock guard(m_lock);
    // In 64 bits start + count cannot overflow. With five stored, start 2 and count 3 fits; start
    // 3 and count 3 needs six and gives all five.
    const int64_t size = static_cast<int64_t>(m_notifies.size());
    // A negative start would read before the list: it counts as a window past the end.
    if (start < 0 || int64_t{start} + count > size) {
        start = 0;
        count = static_cast<int>(size);
    }
    if (count <= 0)
        return;
    out.insert(out.end(), m_notifies.begin() + start, m_notifies.end());
}

void n_notify::get_matching(std::string notify_data::*field, const std::string& text, notify_list& out) const
{
    qen::lock::scoped_lock guard(m_lock);
    for (const auto& notify : m_notifies)
        if ((*notify).*field == text)
            out.push_back(notify);
}
