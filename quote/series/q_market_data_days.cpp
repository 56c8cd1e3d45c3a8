// The recent trade days of a market's symbols (latelydays.bin): made from the day history on
// a server, exchanged whole by checksum, and handed to the symbols.
#include <cstdio>
#include <string>

#include "base/binstream.h"
#include "base/crc.h"
#include "base/logfile.h"
#include "base/recordset.h"
#include "base/replace_file.h"
#include "base/strutil.h"
#include "platform/codec/pkt/packets.h"
#include "quote/module/q_log.h"
#include "quote/module/q_market.h"
#include "quote/module/q_module.h"
#include "quote/module/q_symbol.h"
#include "quote/series/q_his_records.h"
#include "quote/series/q_market_data.h"
#include "quote/series/q_whole_file.h"

namespace {

constexpr const char* lately_days_file = "latelydays.bin";
constexpr uint8_t not_answered = 128;
constexpr uint8_t copy_current = 1;

// The dates of the symbol's last 20 day bars, oldest first; false when it has none to read.
bool last_trade_days(q_symbol& symbol, std::vector<uint32_t>& dates)
{
    int count = 0;
    // 101 is the period passed to both history calls, so the count and the positions refer to the
    // same series.
    if (!q_result::succeeded(symbol.get_history_count(101, count)) || count <= 0)
        return false;
    // With 250 bars this asks for 20 from position 230; with 12 bars, for all 12 from position 0.
    const int first = count > 20 ? count - 20 : 0;
    qen::rs::recordset bars;
    if (!q_result::succeeded(symbol.get_history_by_pos(bars, 101, first, count - first, DividenMode{})))
        return false;
    if (bars.get_reccount() == 0 || bars.get_fieldinfo_pos(102) < 0)
        return false;
    // Bars without a usable date are dropped, so the list can be shorter than 20, or even empty,
    // while the result is still true.
    for (int i = 0; i < static_cast<int>(bars.get_reccount()); ++i)
        if (const qen::xdate date = record_date(bars, i); usable(date))
            dates.push_back(date.get_date());
    return true;
}

}  // namespace

// Writes the magic number, then for each symbol its code, a count and that many dates. A list
// equal to the last one written in full is replaced by the same_as_previous marker in place of the
// count. For 20 shared dates that saves 80 bytes a symbol. apply_lately_days reads this format, so
// the two must change together.
dmresult_t q_market_data::make_lately_days()
{
    if (!m_market->get_module()->get_proc_history_flag())
        return q_result::local_suffices;
    qen_printf("making symbol lately days %02X\n", m_market->get_id());
    // Until save_lately_days sets the new copy, a request finds the cache empty and reads the file
    // on disk.
    if (server_mode())
        m_lately_days_cache.clear();
    qen::binwriter out;
    if (!out.write(lately_days_magic))
        return q_result::write_failed;
    std::vector<std::string> codes;
    m_market->get_symbol_codes(codes);
    // Symbols that are skipped leave this untouched, so the marker refers to the last list in the
    // file, not to the previous symbol in the market.
    std::vector<uint32_t> last_written;
    for (const std::string& code : codes) {
        std::shared_ptr<q_symbol> symbol;
        std::vector<uint32_t> dates;
        if (!m_market->get_symbol(code, symbol) || !last_trade_days(*symbol, dates))
            continue;
        bool written = out.write(code);
        // An empty first list would equal the empty start value, and a marker there would refer to
        // nothing; it is written as a count of 0 instead.
        if (!last_written.empty() && dates == last_written) {
            written = written && out.write(same_as_previous);
        } else {
            written = written && out.write(static_cast<uint32_t>(dates.size()));
            for (uint32_t date : dates)
                written = written && out.write(date);
            last_written = dates;
        }
        if (!written)
            return q_result::write_failed;
    }
    return save_lately_days(out.to_binbuffer());
}

dmresult_t q_market_data::save_lately_days(const qen::binbuffer& content)
{
    // Empty content is refused before it can replace the cached copy or the file.
    if (content.size() == 0)
        return 106;
    if (server_mode())
        m_lately_days_cache.set(content.size(), content.data());
    const std::string bytes(reinterpret_cast<const char*>(content.data()), content.size());
    return qen::replace_file(sys_file(lately_days_file), bytes) ? q_result::done : q_result::open_failed;
}

dmresult_t q_market_data::read_lately_days(qen::binbuffer& content)
{
    return q_read_whole_file(sys_file(lately_days_file), content) ? q_result::done : q_result::open_failed;
}

dmresult_t q_market_data::apply_lately_days(const qen::binbuffer& content)
{
    qen::binreader reader(content.data(), content.size());
    uint32_t magic = 0;
    if (!reader.read(magic) || magic != lately_days_magic)
        return q_result::bad_file;
    // Lives across entries, because a marker entry carries no dates and takes the list of the
    // entry before it.
    std::vector<qen::xdate> last_read;
    while (reader.unread_size() > 0) {
        std::string code;
        uint32_t count = 0;
        if (!reader.read(code) || !reader.read(count))
            return q_result::bad_file;
        // The marker has to be tested before the size check, which would otherwise reject it as a
        // huge count. The check multiplies in 64 bits: 0x40000001 times 4 would wrap to 4 in 32
        // bits and pass.
        if (count != same_as_previous) {
            // Each date takes 4 bytes: a count beyond what is left is short data.
            if (uint64_t{count} * 4 > reader.unread_size())
                return q_result::bad_file;
            last_read.clear();
            for (uint32_t i = 0; i < count; ++i) {
                uint32_t date = 0;
                reader.read(date);
                last_read.emplace_back(date);
            }
        }
        // An unknown code is passed over only after its dates are read, since the next entry may
        // refer to them. Symbols set before a bad entry keep their new dates.
        std::shared_ptr<q_symbol> symbol;
        if (m_market->get_symbol(code, symbol))
            symbol->set_lately_days(last_read);
    }
    return q_result::done;
}

void q_market_data::load_lately_days()
{
    if (server_mode()) {
        make_lately_days();
        return;
    }
    qen::binbuffer content;
    // Without a readable file the symbols' dates are left as they are.
    if (read_lately_days(content) == q_result::done)
        apply_lately_days(content);
}

dmresult_t q_market_data::request_lately_days(lately_days_request_pkt2& req)
{
    req.market = m_market->get_id();
    qen::binbuffer content;
    // A checksum of 0 tells the server that there is no local copy to compare.
    req.crc = read_lately_days(content) == q_result::done && content.size() > 0
                  ? qen::crc64(0, content.data(), content.size())
                  : 0;
    return q_result::done;
}

dmresult_t q_market_data::recv_lately_days_request(const lately_days_request_pkt2& req,
                                                   lately_days_response_pkt2& resp)
{
    resp.market = req.market;
    resp.flag = not_answered;
    if (!server_mode())
        return 107;
    // Both values are taken before the cache is filled below. A request that finds it empty
    // therefore has crc 0 here and is answered with the content, not with copy_current; later
    // requests compare against the filled cache.
    const uint64_t crc = m_lately_days_cache.get_crc();
    qen::binbuffer content = m_lately_days_cache.get_content();
    if (crc == 0 || content.size() == 0) {
        read_lately_days(content);
        m_lately_days_cache.set(content.size(), content.data());
    }
    if (crc != 0 && content.size() > 0 && req.crc == crc) {
        resp.flag = copy_current;
        return q_result::done;
    }
    resp.flag = 0;
    resp.data = content;
    return q_result::done;
}

dmresult_t q_market_data::recv_lately_days_recovery(const lately_days_response_pkt2& resp)
{
    // The top bit marks a refusal, which covers not_answered (128). Apart from copy_current, lower
    // values are treated as carrying content.
    if (resp.flag & 0x80)
        return q_result::failed;
    if (resp.flag == copy_current)
        return q_result::done;
    // The file is replaced before the symbols are updated; the next request_lately_days takes its
    // checksum from that file.
    if (const dmresult_t r = save_lately_days(resp.data); !q_result::succeeded(r))
        return r;
    return apply_lately_days(resp.data);
}
