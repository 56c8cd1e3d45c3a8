/*
 * Finds the series a call names and passes the call on to it. Calls that touch the maps hold the
 * lock throughout, and lookup goes through value() or indexcount(), which first drop the series of
 * another trade date and then create the one asked for if needed. The record and request logic
 * lives in the series, which take no lock themselves and rely on the one held here.
 */
#include "quote/series/c_cloud.h"

#include <cstring>

#include "base/binstream.h"
#include "base/crc.h"
#include "platform/codec/pkt/packets.h"
#include "quote/module/q_symbol.h"
#include "quote/series/c_series.h"

namespace {

// A null `out` turns the call into a test for whether the series has a record at all.
template <class T>
bool latest_of(const c_exdatabase<T>& series, T* out)
{
    const auto& latest = series.latest();
    if (latest.size() == 0)
        return false;
    if (out)
        *out = latest[latest.size() - 1];
    return true;
}

// One template serves both request packets, as their fields have the same names. The held range is
// written into the request itself.
template <class Series, class Request>
bool fill_history(Series& series, Request& req)
{
    return series.fill_history_request(req.count, req.date, req.held_first, req.held_last, req.held_count);
}

}  // namespace

c_cloud::c_cloud(q_symbol& owner) : m_owner(owner) {}

c_cloud::~c_cloud() = default;

uint64_t c_cloud::series_key(const std::string& name, uint16_t type)
{
    qen::binwriter stream;
    stream.write(name);
    // The type goes into the hash too, so one name asked for with two types gives two series.
    stream.write(type);
    return qen::crc64(0, stream.buffer(), stream.len());
}

// Compares for inequality, so a trade date that moves back also empties the maps. With m_day at
// 20240105 and the symbol at 20240108, both maps are cleared and m_day becomes 20240108.
void c_cloud::release_past_day()
{
    const uint32_t today = m_owner.get_trade_date().get_date();
    if (today == m_day)
        return;
    m_day = today;
    m_values.clear();
    m_indexcounts.clear();
}

// The returned reference holds only while the caller keeps the lock, since a later lookup may
// clear the maps and destroy the series.
c_value& c_cloud::value(const std::string& name, uint16_t type)
{
    // Must come before the slot is taken: clearing the maps afterwards would leave `slot`
    // dangling.
    release_past_day();
    auto& slot = m_values[series_key(name, type)];
    // operator[] has just inserted a null pointer for a new key.
    if (!slot)
        slot = std::make_shared<c_value>(m_owner, name, type);
    return *slot;
}

c_indexcount& c_cloud::indexcount(const std::string& name, uint16_t type)
{
    release_past_day();
    auto& slot = m_indexcounts[series_key(name, type)];
    if (!slot)
        slot = std::make_shared<c_indexcount>(m_owner, name, type);
    return *slot;
}

// Reading creates the series as well: an unknown name leaves an empty series behind and returns
// false.
bool c_cloud::get_latest_value(const std::string& name, uint16_t type, dmvalue_t* out)
{
    qen::lock::scoped_lock guard(m_lock);
    return latest_of(value(name, type), out);
}

bool c_cloud::get_latest_indexcount(const std::string& name, uint16_t type, dmindexcount_t* out)
{
    qen::lock::scoped_lock guard(m_lock);
    return latest_of(indexcount(name, type), out);
}

// Returns false for a value series without a history, which the series decides from its name.
bool c_cloud::get_value_history(const std::string& name, uint16_t type, qen::block<dmvalue_t>& out, size_t count)
{
    qen::lock::scoped_lock guard(m_lock);
    return value(name, type).get_history(out, count);
}

bool c_cloud::get_indexcount_history(const std::string& name, uint16_t type, qen::block<dmindexcount_t>& out,
                                     size_t count)
{
    qen::lock::scoped_lock guard(m_lock);
    return indexcount(name, type).get_history(out, count);
}

bool c_cloud::get_value_history_by_date(const std::string& name, uint16_t type, qen::block<dmvalue_t>& out,
                                        uint32_t date)
{
    qen::lock::scoped_lock guard(m_lock);
    return value(name, type).get_history_by_date(out, date);
}

bool c_cloud::get_indexcount_history_by_date(const std::string& name, uint16_t type,
                                             qen::block<dmindexcount_t>& out, uint32_t date)
{
    qen::lock::scoped_lock guard(m_lock);
    return indexcount(name, type).get_history_by_date(out, date);
}

bool c_cloud::put_latest_value(const std::string& name, uint16_t type, const dmvalue_t& record)
{
    qen::lock::scoped_lock guard(m_lock);
    return value(name, type).put_latest(record);
}

bool c_cloud::put_latest_indexcount(const std::string& name, uint16_t type, const dmindexcount_t& record)
{
    qen::lock::scoped_lock guard(m_lock);
    return indexcount(name, type).put_latest(record);
}

// The caller sets the name and type first; the series then supplies only the start position.
bool c_cloud::fill_value_minbase_request(get_new_cvalue_minbase_request_pkt3& req)
{
    qen::lock::scoped_lock guard(m_lock);
    return value(req.name, req.type).fill_minbase_request(req.start);
}

bool c_cloud::fill_indexcount_minbase_request(get_new_cindexcount_minbase_request_pkt3& req)
{
    qen::lock::scoped_lock guard(m_lock);
    return indexcount(req.name, req.type).fill_minbase_request(req.start);
}

// The series is looked up afresh from the response. If the trade date has moved since the request,
// the answer meets a new, empty series, whose own date check decides whether it is stored.
bool c_cloud::apply_value_minbase(const get_new_cvalue_minbase_response_pkt3& resp)
{
    qen::lock::scoped_lock guard(m_lock);
    return value(resp.name, resp.type).apply_minbase(resp.values);
}

bool c_cloud::apply_indexcount_minbase(const get_new_cindexcount_minbase_response_pkt3& resp)
{
    qen::lock::scoped_lock guard(m_lock);
    return indexcount(resp.name, resp.type).apply_minbase(resp.values);
}

// Only the history goes; today's records and the remembered request times stay.
void c_cloud::clear_value_history(const std::string& name, uint16_t type)
{
    qen::lock::scoped_lock guard(m_lock);
    value(name, type).clear_history();
}

bool c_cloud::fill_value_history_request(get_cvalue_history_request_pkt3& req)
{
    qen::lock::scoped_lock guard(m_lock);
    return fill_history(value(req.name, req.type), req);
}

bool c_cloud::fill_indexcount_history_request(get_cindexcount_history_request_pkt3& req)
{
    qen::lock::scoped_lock guard(m_lock);
    return fill_history(indexcount(req.name, req.type), req);
}

bool c_cloud::apply_value_history(const get_cvalue_history_response_pkt3& resp)
{
    qen::lock::scoped_lock guard(m_lock);
    // Only a replace flag of exactly 1 drops the held history; other values merge into it.
    return value(resp.name, resp.type).put_history(resp.replace == 1, resp.head, resp.tail);
}

bool c_cloud::apply_indexcount_history(const get_cindexcount_history_response_pkt3& resp)
{
    qen::lock::scoped_lock guard(m_lock);
    return indexcount(resp.name, resp.type).put_history(resp.replace == 1, resp.head, resp.tail);
}

size_t c_cloud::series_count() const
{
    qen::lock::scoped_lock guard(m_lock);
    // No release happens here, so series of a past day are counted until the next lookup.
    return m_values.size() + m_indexcounts.size();
}
