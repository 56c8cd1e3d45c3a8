/*
 * Serves and refreshes one page file of a symbol. On the asking side fill_request sends the
 * checksum of the held file and apply_response writes the bytes that come back; on the answering
 * side fill_response compares that checksum with its own file and sends the bytes only when they
 * differ. The cached checksum and the fetch date are shared by these calls under m_lock, so
 * checksum_locked must be called with the lock already held.
 */
#include "quote/series/q_F10file.h"

#include <string>

#include "base/binbuffer.h"
#include "base/crc.h"
#include "base/replace_file.h"
#include "platform/codec/pkt/packets.h"
#include "quote/module/q_events.h"
#include "quote/module/q_market.h"
#include "quote/module/q_symbol.h"
#include "quote/series/q_series_util.h"
#include "quote/series/q_whole_file.h"

namespace {

constexpr uint8_t page_follows = 0;
constexpr uint8_t copy_current = 1;
constexpr uint8_t no_page = 17;

}  // namespace

q_F10file::q_F10file(uint8_t page, q_symbol* owner) : m_page(page), m_owner(owner) {}

q_F10file::~q_F10file() = default;

std::string q_F10file::get_path() const
{
    return m_owner->get_market()->get_F10_path() + "/" + m_owner->get_code() + "_" + std::to_string(m_page) +
           ".F10";
}

uint64_t q_F10file::checksum_locked()
{
    // Zero stands for not computed yet, so a result of 0, as without a file, is not kept and the
    // next call reads the path again.
    if (m_checksum == 0)
        m_checksum = qen::crc64_file(get_path().c_str());
    return m_checksum;
}

uint64_t q_F10file::get_checksum()
{
    qen::lock::scoped_lock guard(m_lock);
    return checksum_locked();
}

dmresult_t q_F10file::get_content(qen::binbuffer& content)
{
    qen::lock::scoped_lock guard(m_lock);
    qen::binbuffer bytes;
    if (!q_read_whole_file(get_path(), bytes))
        return q_result::open_failed;
    if (bytes.size() > 0)
        content = bytes;
    return q_result::done;
}

dmresult_t q_F10file::fill_request(F10_request_pkt2& req)
{
    qen::lock::scoped_lock guard(m_lock);
    // apply_response sets the fetch date outside server mode only, so in server mode it stays
    // empty and the request goes out.
    if (!m_fetch_date.isempty() && m_fetch_date == m_owner->get_market()->get_trade_date())
        return q_result::local_suffices;
    req.checksum = checksum_locked();
    return q_result::done;
}

dmresult_t q_F10file::fill_response(const F10_request_pkt2& req, F10_response_pkt2& resp)
{
    qen::lock::scoped_lock guard(m_lock);
    resp.sym = req.sym;
    resp.page = req.page;
    resp.status = page_follows;
    if (req.page != m_page) {
        resp.status = no_page;
    } else if (checksum_locked() == req.checksum) {
        resp.status = copy_current;
    } else {
        // Refused until the bytes are in hand: a missing, unreadable or empty file keeps this
        // status.
        resp.status = no_page;
        qen::binbuffer bytes;
        if (q_read_whole_file(get_path(), bytes) && bytes.size() > 0) {
            resp.data = bytes;
            resp.status = page_follows;
        }
    }
    return q_result::done;
}

dmresult_t q_F10file::apply_response(const F10_response_pkt2& resp)
{
    qen::lock::scoped_lock guard(m_lock);
    // Stamped before the status is looked at, so an answer of no page also ends the asking for
    // this trade date.
    if (!q_server_mode(*m_owner))
        m_fetch_date = m_owner->get_market()->get_trade_date();
    if (resp.status == copy_current)
        return q_result::local_suffices;
    if (resp.status != page_follows)
        return q_result::failed;
    m_checksum = 0;  // computed afresh from the file as it now is
    if (resp.data.size() == 0)
        return q_result::failed;
    const std::string bytes(reinterpret_cast<const char*>(resp.data.data()), resp.data.size());
    if (!qen::replace_file(get_path(), bytes))
        return q_result::write_failed;
    auto event = std::make_shared<dm_evt_F10_recovery>();
    event->symbol = m_owner->get_symbol_info();
    q_push_event(*m_owner, event);
    return q_result::done;
}
