/*
 * Holds a symbol's qua_fin recordset and two shareholder lists, each with a date, and converts
 * them to and from response packets. Setters and getters copy under one lock, so callers never
 * work on the stored lists directly. Shareholder records carry only a profile key; the texts live
 * in the module, so fill_shareholder_response sends the needed profiles along and
 * apply_shareholder_response puts them into the module before storing the records. Both must keep
 * the same byte layout.
 */
#include "quote/series/q_F10data.h"

#include <cstring>
#include <map>

#include "base/binstream.h"
#include "platform/codec/dm_copy.h"
#include "platform/codec/dm_rec_info.h"
#include "platform/codec/pkt/packets.h"
#include "quote/module/q_market.h"
#include "quote/module/q_module.h"
#include "quote/module/q_symbol.h"
#include "quote/series/q_series_util.h"

q_F10data::q_F10data(q_symbol* owner) : m_owner(owner) {}

q_F10data::~q_F10data() = default;

dmresult_t q_F10data::set_qua_fin(const qen::rs::recordset& records, uint32_t first, uint32_t count)
{
    const auto list = m_owner->get_qua_fin_rec_info();
    // The field layout comes from the owner; without it the stored recordset is left alone.
    if (!list || list->empty())
        return q_result::missing_items;
    qen::lock::scoped_lock guard(m_lock);
    m_qua_fin = qen::rs::recordset(list->fieldinfo_count(), list->get_fieldinfo(), count);
    // Added in 64 bits so the range check cannot wrap: 4294967295 + 2 stays 4294967297 instead of
    // becoming 1.
    const uint64_t end = uint64_t{first} + count;
    if (count == 0 || !records.is_valid() || records.get_reccount() < end || !m_qua_fin.set_reccount(count) ||
        !dm_copy_recordset(m_qua_fin, 0, records, first, count)) {
        // The earlier rows went when m_qua_fin was rebuilt above, so a failed copy leaves none
        // rather than a partial set.
        m_qua_fin.set_reccount(0);
        return q_result::bad_recordset;
    }
    m_qua_fin_date.clear();
    // The date is taken from the last copied row. Without a field 102 it stays cleared.
    if (const int pos = m_qua_fin.get_fieldinfo_pos(102); pos >= 0)
        m_qua_fin.get_field(static_cast<int>(count) - 1, pos).get(m_qua_fin_date);
    return q_result::done;
}

dmresult_t q_F10data::get_qua_fin(qen::rs::recordset& out)
{
    qen::lock::scoped_lock guard(m_lock);
    if (!m_qua_fin.is_valid())
        return q_result::missing_items;
    const uint32_t count = m_qua_fin.get_reccount();
    qen::rs::recordset copy(m_qua_fin.get_fieldcount(), m_qua_fin.get_fieldinfo(0), count);
    // Zero rows are a valid result and skip the copy.
    if (!copy.set_reccount(count) || (count > 0 && !dm_copy_recordset(copy, 0, m_qua_fin, 0, count)))
        return q_result::bad_recordset;
    // Assigned only after a complete copy, so on failure the caller's recordset is unchanged.
    out = copy;
    return q_result::done;
}

qen::xdate q_F10data::get_qua_fin_date()
{
    qen::lock::scoped_lock guard(m_lock);
    return m_qua_fin_date;
}

// The add methods only append, so call this before loading a new set, or the old records stay in
// front of it.
void q_F10data::clear_shareholder()
{
    qen::lock::scoped_lock guard(m_lock);
    m_main_date.clear();
    m_cir_date.clear();
    m_main.clear();
    m_cir.clear();
}

dmresult_t q_F10data::add_main_shareholder(const shareholder_info_t& record)
{
    qen::lock::scoped_lock guard(m_lock);
    m_main.push_back(record);
    // The date follows the record added last, even if an earlier one had a later date.
    m_main_date = record.date;
    return q_result::done;
}

dmresult_t q_F10data::add_cir_shareholder(const shareholder_info_t& record)
{
    qen::lock::scoped_lock guard(m_lock);
    m_cir.push_back(record);
    m_cir_date = record.date;
    return q_result::done;
}

dmresult_t q_F10data::get_main_shareholder(std::vector<shareholder_info_t>& out)
{
    qen::lock::scoped_lock guard(m_lock);
    // Replaces what the caller had; an empty list still counts as done.
    out = m_main;
    return q_result::done;
}

dmresult_t q_F10data::get_cir_shareholder(std::vector<shareholder_info_t>& out)
{
    qen::lock::scoped_lock guard(m_lock);
    out = m_cir;
    return q_result::done;
}

qen::xdate q_F10data::get_shareholder_date(uint8_t kind)
{
    qen::lock::scoped_lock guard(m_lock);
    // Any kind other than 1 means the second list, as in the two response methods below.
    return kind == 1 ? m_main_date : m_cir_date;
}

dmresult_t q_F10data::fill_qua_fin_response(const F10_qua_fin_request_pkt2& req, F10_qua_fin_response_pkt2& resp)
{
    qen::lock::scoped_lock guard(m_lock);
    resp.sym = req.sym;
    resp.rs = m_qua_fin;
    return q_result::done;
}

// Packs the list of the requested kind. Records with the keys 7, 9, 7 give a record_count of 3
// and, if the module knows both, a profile_count of 2.
dmresult_t q_F10data::fill_shareholder_response(const F10_shareholder_request_pkt2& req,
                                                F10_shareholder_response_pkt2& resp)
{
    resp.sym = req.sym;
    resp.kind = req.kind;
    resp.profile_count = 0;
    resp.record_count = 0;
    q_module* module = q_module_of(*m_owner);
    std::map<uint64_t, profile_t> profiles;  // ascending by key, each once
    qen::binwriter records;
    {
        qen::lock::scoped_lock guard(m_lock);
        for (const shareholder_info_t& record : req.kind == 1 ? m_main : m_cir) {
            const uint64_t key = record.key;  // a packed member is read by value
            profile_t profile;
            // A key the module does not know is no error: its record is sent without a profile.
            if (!profiles.count(key) && module->get_profile(key, profile))
                profiles.emplace(key, profile);
            // The struct goes out as raw bytes, so the reading side must have the same layout and
            // size.
            if (!records.write(&record, sizeof record))
                return q_result::write_failed;
            ++resp.record_count;
        }
    }
    qen::binwriter texts;
    for (const auto& [key, profile] : profiles) {
        // Key, text, value: apply_shareholder_response reads them back in this order.
        if (!texts.write(key) || !texts.write(profile.text) || !texts.write(profile.value))
            return q_result::write_failed;
        ++resp.profile_count;
    }
    resp.records = records.to_binbuffer();
    resp.profiles = texts.to_binbuffer();
    return q_result::done;
}

// Replaces only the list of the response's kind; the other one is kept.
dmresult_t q_F10data::apply_shareholder_response(const F10_shareholder_response_pkt2& resp)
{
    q_module* module = q_module_of(*m_owner);
    qen::binreader profiles(resp.profiles.data(), resp.profiles.size());
    // Profiles are read before any list is touched, so a short profile block leaves the
    // shareholders as they were. Profiles already added stay in the module.
    for (uint32_t i = 0; i < resp.profile_count; ++i) {
        profile_t profile;
        if (!profiles.read(profile.key) || !profiles.read(profile.text) || !profiles.read(profile.value))
            return q_result::write_failed;
        module->add_profile(profile);
    }
    qen::lock::scoped_lock guard(m_lock);
    const bool main = resp.kind == 1;
    (main ? m_main_date : m_cir_date).clear();
    std::vector<shareholder_info_t>& list = main ? m_main : m_cir;
    // With a record_count of 0 the list ends up empty and its date cleared.
    list.clear();
    qen::binreader records(resp.records.data(), resp.records.size());
    for (uint32_t i = 0; i < resp.record_count; ++i) {
        shareholder_info_t record;
        // A count larger than the data ends here at the first short read; the records read so far
        // stay in the list.
        if (!records.read(&record, sizeof record))
            return q_result::bad_file;
        list.push_back(record);
        (main ? m_main_date : m_cir_date) = record.date;
    }
    return q_result::done;
}
