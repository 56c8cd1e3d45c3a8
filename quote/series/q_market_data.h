// The reference data files of one market: share structure, shareholders, quarterly
// financials, ex-rights records, recent trade days and the static and active snapshot files,
// with the whole-file download exchange by file kind and the in-memory copies a server
// answers from. Every file is written through "<name>.tmp" and a rename; the name of a
// downloaded file comes from its kind and the market, never from the peer.
// The work is split by family: q_market_data.cpp (share structure, shareholders,
// financials, ex-rights), q_market_data_days.cpp, q_market_data_memory.cpp and
// q_market_data_download.cpp.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "base/binbuffer.h"
#include "base/lock.h"
#include "platform/codec/pkt/packets_fwd.h"
#include "quote/module/q_result.h"
#include "quote/series/q_dividen.h"
#include "quote/series/q_file_cache.h"

class q_market;
namespace qen::rs {
class recordset;
}

namespace q_file_kind {
constexpr uint16_t xdr = 257;
constexpr uint16_t shr_stru = 258;
constexpr uint16_t config = 261;
constexpr uint16_t ta_his_symbols = 262;
constexpr uint16_t shareholders = 264;
constexpr uint16_t qua_fin = 265;
}  // namespace q_file_kind

class q_market_data {
public:
    explicit q_market_data(q_market* market);
    q_market_data(const q_market_data&) = delete;
    q_market_data& operator=(const q_market_data&) = delete;

    // Share structure, shareholders, financials, ex-rights.
    dmresult_t load_shr_stru();
    dmresult_t save_shr_stru();
    dmresult_t load_shareholder();
    dmresult_t load_qua_fin();
    dmresult_t load_dividen_info();
    // stock.xdr read into lists per code ("%06u" of the record's first word), by date.
    static std::map<std::string, xdr_list> read_xdr_file(const qen::binbuffer& bytes);

    // Recent trade days (latelydays.bin).
    static constexpr uint32_t lately_days_magic = 0x008A0001;
    static constexpr uint32_t same_as_previous = 0x0FFFFFFF;
    dmresult_t make_lately_days();
    dmresult_t save_lately_days(const qen::binbuffer& content);
    dmresult_t read_lately_days(qen::binbuffer& content);
    dmresult_t apply_lately_days(const qen::binbuffer& content);
    dmresult_t request_lately_days(lately_days_request_pkt2& req);
    dmresult_t recv_lately_days_request(const lately_days_request_pkt2& req, lately_days_response_pkt2& resp);
    dmresult_t recv_lately_days_recovery(const lately_days_response_pkt2& resp);
    // At load and after a new symbol table: made in server mode, read otherwise.
    void load_lately_days();

    // Snapshot files.
    dmresult_t save_active_memory();
    dmresult_t load_active_memory();
    dmresult_t load_active_index_memory();
    dmresult_t request_static_memory(sta_memory_request_pkt2& req);
    dmresult_t recv_static_memory_request(const sta_memory_request_pkt2& req, sta_memory_response_pkt2& resp);
    dmresult_t recv_sta_memory_recovery(const sta_memory_response_pkt2& resp);
    dmresult_t save_static_memory(const qen::rs::recordset& records);
    dmresult_t read_static_memory(qen::rs::recordset& records);
    dmresult_t apply_static_memory(const qen::rs::recordset& records);

    // Whole-file downloads by kind.
    dmresult_t request_download_file(download_file_request_pkt1& req);
    dmresult_t recv_download_file_request(const download_file_request_pkt1& req, download_file_response_pkt1& resp);
    dmresult_t recv_download_file_recovery(const download_file_response_pkt1& resp);
    // The file name of a kind in the market's Sys folder; empty for a kind without one.
    std::string file_name(uint16_t kind) const;

private:
    bool server_mode() const;
    std::string sys_file(const std::string& name) const;
    std::string mem_file(const char* format) const;
    dmresult_t load_active(bool index);
    q_file_cache* cache_of(uint16_t kind);

    q_market* m_market;
    // Serialises the writers of the snapshot files (service thread and close action).
    qen::lock::spin_lock m_write_lock;
    q_file_cache m_xdr_cache;
    q_file_cache m_shr_stru_cache;
    q_file_cache m_config_cache;
    q_file_cache m_ta_his_cache;
    q_file_cache m_lately_days_cache;
};
