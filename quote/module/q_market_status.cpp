// Market status, section status and market actions, and the status file MktStatus_%02X.ms.
#include "base/binstream.h"
#include "base/logfile.h"
#include "base/strutil.h"
#include "platform/codec/pkt/packets.h"
#include "quote/module/q_events.h"
#include "base/replace_file.h"
#include "quote/module/q_log.h"
#include "quote/module/q_market.h"
#include "quote/module/q_module.h"
#include "quote/module/q_section.h"
#include "quote/module/q_symbol.h"

#include <fstream>
#include <iterator>

namespace {

constexpr uint8_t action_close = 1;
constexpr uint8_t action_new_day = 2;

bool usable(const qen::xdate& date, const qen::xtime& time)
{
    return !date.isempty() && time.isvalid();
}

// A template because broadcast and recovery packets are separate types with the same field names.
// The source is 0 for a broadcast and 1 for a recovery answer.
template <class Packet>
void raise_market_status(q_module& module, uint8_t market, const Packet& pkt, uint8_t source)
{
    auto event = std::make_shared<dm_evt_market_status>();
    event->market = market;
    event->trade_date = pkt.date;
    event->time = pkt.time;
    event->status = pkt.status;
    event->source = source;
    module.push_event(event);
}

}  // namespace

// The raw event is pushed before the values are judged, so it goes out even when
// update_market_status then returns bad_value or finds the status unchanged.
dmresult_t q_market::recv_new_market_status(const market_status_broadcast_pkt2& pkt)
{
    q_logfile().Debug("recv new market status %02X %08d %06d %d", pkt.market, pkt.date.get_date(),
                      pkt.time.get_time(), pkt.status);
    raise_market_status(*m_module, m_id, pkt, 0);
    return update_market_status(pkt.market, pkt.date, pkt.time, pkt.status);
}

dmresult_t q_market::recv_market_status_recovery(const market_status_response_pkt2& pkt)
{
    q_logfile().Debug("recv market status recovery %02X %08d %06d %d", pkt.market, pkt.date.get_date(),
                      pkt.time.get_time(), pkt.status);
    raise_market_status(*m_module, m_id, pkt, 1);
    return update_market_status(pkt.market, pkt.date, pkt.time, pkt.status);
}

dmresult_t q_market::recv_market_status_request(const market_status_request_pkt2&, market_status_response_pkt2& resp) const
{
    const market_status_t status = get_market_status();
    resp.market = m_id;
    resp.date = status.trade_date;
    resp.time = status.time;
    resp.status = status.status;
    return q_result::done;
}

// A usable report always moves the clock, but only a changed status is saved and announced: 1
// after 1 stops early, 2 after 1 calls save_status and pushes the event. The market parameter
// serves the log only; the event carries m_id.
dmresult_t q_market::update_market_status(uint8_t market, const qen::xdate& date, const qen::xtime& time, uint8_t status)
{
    if (!usable(date, time))
        return q_result::bad_value;
    m_clock.set(date, time);
    // Swapping in one atomic step means that of two threads reporting the same new status, only
    // one sees a change and pushes the event.
    const uint8_t old = m_status.exchange(status);
    if (old == status)
        return q_result::done;
    q_logfile().Debug("update market status %02X %08d %06d %d %d", market, date.get_date(), time.get_time(), old, status);
    save_status();
    auto event = std::make_shared<dm_evt_update_market_status>();
    event->market = m_id;
    event->trade_date = date;
    event->time = time;
    event->status = status;
    m_module->push_event(event);
    return q_result::done;
}

dmresult_t q_market::recv_new_section_status(const section_status_broadcast_pkt2& pkt)
{
    q_logfile().Debug("recv new section status %04X %08d %06d %d", pkt.secid, pkt.date.get_date(),
                      pkt.time.get_time(), pkt.status);
    return update_section_status(pkt.secid, pkt.date, pkt.time, pkt.status);
}

dmresult_t q_market::recv_section_status_recovery(const section_status_response_pkt2& pkt)
{
    q_logfile().Debug("recv section status recovery %04X %08d %06d %d", pkt.secid, pkt.date.get_date(),
                      pkt.time.get_time(), pkt.status);
    return update_section_status(pkt.secid, pkt.date, pkt.time, pkt.status);
}

dmresult_t q_market::recv_section_status_request(const section_status_request_pkt2& req,
                                                 section_status_response_pkt2& resp) const
{
    // Filled before the lookup, so a not_found answer still names the section that was asked for.
    resp.secid = req.secid;
    std::shared_ptr<q_section> section;
    if (!get_section(req.secid, section))
        return q_result::not_found;
    const auto [date, time] = section->get_trade_datetime();
    resp.date = date;
    resp.time = time;
    resp.status = section->get_status();
    return q_result::done;
}

// Like update_market_status for one section, except that a change is only logged and stored, with
// no save_status call or event here. The section can refuse the date and time itself, which also
// gives bad_value and leaves the status as it was.
dmresult_t q_market::update_section_status(uint16_t secid, const qen::xdate& date, const qen::xtime& time, uint8_t status)
{
    std::shared_ptr<q_section> section;
    if (!get_section(secid, section))
        return q_result::not_found;
    if (!usable(date, time) || !section->set_trade_datetime(date, time))
        return q_result::bad_value;
    const uint8_t old = section->get_status();
    if (old == status)
        return q_result::done;
    q_logfile().Debug("update section status %02X %08d %06d %d %d", secid, date.get_date(), time.get_time(), old, status);
    section->set_status(status);
    return q_result::done;
}

void q_market::raise_market_action(uint16_t secid, const qen::xdate& date, const qen::xtime& time, uint8_t action) const
{
    auto event = std::make_shared<dm_evt_market_action>();
    event->market = m_id;
    event->secid = secid;
    event->date = date;
    event->time = time;
    event->action = action;
    m_module->push_event(event);
}

// The event is pushed last: for a new day after the symbols have been cleared, for a close after
// the save calls. A refused date or time returns earlier and raises no event. Other action codes
// change nothing here and are only passed on.
dmresult_t q_market::recv_new_market_action(const market_action_broadcast_pkt2& pkt)
{
    q_logfile().Event("recv new market action %02X %04X %d %08d %06d", pkt.market, pkt.secid, pkt.action,
                      pkt.date.get_date(), pkt.time.get_time());
    if (pkt.action == action_new_day) {
        // A day without a date would name no day at all: the stores would clear for nothing.
        if (pkt.date.isempty() || !pkt.date.isvalid()) {
            q_logfile().Error("market action %02X new day refused: date %08d", m_id, pkt.date.get_date());
            return q_result::bad_value;
        }
        const auto symbols = symbols_of_section(pkt.secid);
        // Keeps check_rt_data from queuing checks while the symbols are being cleared; without the
        // later store of true, the periodic check would stay off.
        m_rt_check_flag.store(false);
        // save_history skips this market, so its histories are closed here. This has to come
        // before the clock moves and the symbols are cleared, while they still hold the old day's
        // data.
        if (m_id == q_overseas_market) {
            for (const auto& symbol : symbols) {
                symbol->close_history();
                symbol->close_ta_history();
            }
            make_lately_days();
        }
        m_clock.set(pkt.date, pkt.time);
        for (const auto& symbol : symbols)
            symbol->clear();
        m_rt_check_flag.store(true);
    } else if (pkt.action == action_close) {
        // Both saves run before the date and time are checked, so a close with unusable values
        // still triggers them, though the clock stays and bad_value is returned.
        save_active_memory_files();
        save_shr_stru();
        if (!usable(pkt.date, pkt.time))
            return q_result::bad_value;
        m_clock.set(pkt.date, pkt.time);
    }
    raise_market_action(pkt.secid, pkt.date, pkt.time, pkt.action);
    return q_result::done;
}

namespace {
// One byte for the status, eight for date and time together and four for each close-save date: 1 +
// 8 + 4 + 4 = 17. It is both the writer's size and the reader's limit, so a new field must raise
// it.
constexpr uint32_t status_file_size = 17;
}

// The order of the writes is the file format and must match the reads in load_status. If a field
// cannot be written to the buffer, the function returns before the existing file is touched.
dmresult_t q_market::save_status() const
{
    const auto [date, time] = m_clock.get();
    qen::binwriter out(status_file_size);
    if (!out.write(get_status()) || !out.write(date) || !out.write(time) ||
        !out.write(m_close_save_date.load()) || !out.write(m_close_save_date2.load()))
        return q_result::create_failed;
    const std::string path = qen::str::format("%s/MktStatus_%02X.ms", get_sys_path().c_str(), m_id);
    const std::string bytes(reinterpret_cast<const char*>(out.buffer()), out.len());
    return qen::replace_file(path, bytes) ? q_result::done : q_result::write_failed;
}

// Sets the members directly, without the event or the save that update_market_status adds. A file
// of 9 bytes yields status, date and time, then returns bad_file with both save dates unchanged;
// bytes past the 17th are ignored.
dmresult_t q_market::load_status()
{
    std::ifstream in(qen::str::format("%s/MktStatus_%02X.ms", get_sys_path().c_str(), m_id), std::ios::binary);
    if (!in)
        return q_result::open_failed;
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.empty() || in.bad())
        return q_result::bad_file;
    // Fields are taken one by one: a short file sets those it holds and leaves the rest.
    qen::binreader reader(bytes.data(), static_cast<uint32_t>(std::min<size_t>(bytes.size(), status_file_size)));
    uint8_t status = 0;
    qen::xdate date;
    qen::xtime time;
    uint32_t saved = 0;
    if (!reader.read(status))
        return q_result::bad_file;
    m_status.store(status);
    if (!reader.read(date))
        return q_result::bad_file;
    m_clock.set_date(date);
    if (!reader.read(time))
        return q_result::bad_file;
    m_clock.set_time(time);
    if (!reader.read(saved))
        return q_result::bad_file;
    m_close_save_date.store(saved);
    if (!reader.read(saved))
        return q_result::bad_file;
    m_close_save_date2.store(saved);
    return q_result::done;
}
