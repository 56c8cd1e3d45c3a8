/*
 * Keeps one symbol's share-structure records and runs both ends of their exchange. The requester
 * sends its local checksum from fill_request, the other end answers in fill_response with either a
 * status of 1 or the records, and apply_response stores those and raises an event. Record access
 * goes through one lock common to all symbols, while the checksums are atomics read without it.
 */
#include "quote/series/q_exdata.h"

#include "base/lock.h"
#include "platform/codec/dm_copy.h"
#include "platform/codec/dm_crc.h"
#include "platform/codec/dm_rec_info.h"
#include "platform/codec/pkt/packets.h"
#include "quote/module/q_events.h"
#include "quote/module/q_symbol.h"
#include "quote/series/q_series_util.h"

namespace {

constexpr dmresult_t no_list = 107;

// One lock for the share structure of every symbol: stores exclude each other and all reads.
qen::lock::rwlock& shr_stru_lock()
{
    static qen::lock::rwlock lock;
    return lock;
}

bool has_fields(const qen::rs::recordset& records)
{
    return records.is_valid() && records.get_fieldcount() > 0;
}

}  // namespace

// Without a list the record set stays without fields, which set_records and get_shr_stru report as
// 107.
q_exdata::q_exdata(q_symbol* owner) : m_owner(owner)
{
    if (const auto list = owner->get_shr_stru_rec_info(); list && !list->empty())
        m_records = qen::rs::recordset(list->fieldinfo_count(), list->get_fieldinfo(), 0);
}

q_exdata::~q_exdata() = default;

dmresult_t q_exdata::set_records(const qen::rs::recordset& records)
{
    qen::lock::scoped_lock guard(shr_stru_lock().wlocker());
    if (!has_fields(m_records))
        return no_list;
    const uint32_t count = records.is_valid() ? records.get_reccount() : 0;
    m_records.set_capacity(count);
    m_records.set_reccount(count);
    // Blanked before the copy, so that a field the copy does not fill holds nothing left over from
    // an earlier record.
    for (uint32_t i = 0; i < count; ++i)
        m_records.set_record_blank(static_cast<int>(i));
    if (count > 0)
        dm_copy_recordset(m_records, 0, records, 0, count);
    // Taken over the records as stored here, in this store's layout, not over the set passed in.
    m_local_checksum = dm_recordset_crc64(m_records);
    return q_result::done;
}

dmresult_t q_exdata::get_shr_stru(qen::rs::recordset& out) const
{
    qen::lock::scoped_lock guard(shr_stru_lock().rlocker());
    if (!has_fields(m_records))
        return no_list;
    const uint32_t count = m_records.get_reccount();
    qen::rs::recordset copy(m_records.get_fieldcount(), m_records.get_fieldinfo(0), count);
    if (!copy.set_reccount(count) || (count > 0 && !dm_copy_recordset(copy, 0, m_records, 0, count)))
        return q_result::bad_recordset;
    // Assigned only once the copy is complete, so a failure leaves the caller's set as it was.
    out = copy;
    return q_result::done;
}

dmresult_t q_exdata::fill_request(shr_stru_request_pkt2& req) const
{
    const uint64_t server = m_server_checksum.load();
    const uint64_t local = m_local_checksum.load();
    // A server checksum of 0 means that none has been received, so two zeros must not pass for a
    // match.
    if (server != 0 && server == local)
        return q_result::local_suffices;
    req.checksum = local;
    return q_result::done;
}

dmresult_t q_exdata::fill_response(const shr_stru_request_pkt2& req, shr_stru_response_pkt2& resp) const
{
    resp.sym = req.sym;
    resp.checksum = m_local_checksum.load();
    if (req.checksum == resp.checksum) {
        resp.status = 1;
        return q_result::done;
    }
    resp.status = 0;
    return get_shr_stru(resp.rs);
}

dmresult_t q_exdata::apply_response(const shr_stru_response_pkt2& resp)
{
    if (resp.status == 1)
        return q_result::local_suffices;
    set_records(resp.rs);
    m_server_checksum = resp.checksum;
    auto event = std::make_shared<dm_evt_shr_stru_recovery>();
    event->symbol = resp.sym;
    event->flag = 1;
    // Pushed last, so that a receiver reading the store finds the new records.
    q_push_event(*m_owner, event);
    return q_result::done;
}
