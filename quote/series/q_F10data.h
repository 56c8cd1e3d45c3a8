// A symbol's quarterly financial records and its two shareholder lists (main and
// circulating shareholders), each list dated by the record added last. Once a list or the
// financials carry a date the client stops asking for them.
#pragma once

#include <cstdint>
#include <vector>

#include "base/lock.h"
#include "base/recordset.h"
#include "base/xdate.h"
#include "platform/codec/pkt/packets_fwd.h"
#include "quote/module/q_result.h"

class q_symbol;

// One shareholder entry as it travels between files, packets and callers.
#pragma pack(push, 1)
struct shareholder_info_t {
    uint64_t key = 0;      // entry of the profile dictionary
    qen::xdate date;       // date of the list the entry belongs to
    unsigned char rest[33] = {};
};
#pragma pack(pop)
static_assert(sizeof(shareholder_info_t) == 45);

class q_F10data {
public:
    explicit q_F10data(q_symbol* owner);
    virtual ~q_F10data();
    q_F10data(const q_F10data&) = delete;
    q_F10data& operator=(const q_F10data&) = delete;

    // Records first .. first+count-1 become the financials: 115 without a financials list,
    // 114 (financials left empty) when the set holds fewer.
    dmresult_t set_qua_fin(const qen::rs::recordset& records, uint32_t first, uint32_t count);
    dmresult_t get_qua_fin(qen::rs::recordset& out);
    qen::xdate get_qua_fin_date();

    void clear_shareholder();
    dmresult_t add_main_shareholder(const shareholder_info_t& record);
    dmresult_t add_cir_shareholder(const shareholder_info_t& record);
    dmresult_t get_main_shareholder(std::vector<shareholder_info_t>& out);
    dmresult_t get_cir_shareholder(std::vector<shareholder_info_t>& out);
    // Date of the list of a kind (1 main, any other circulating); empty until one is added.
    qen::xdate get_shareholder_date(uint8_t kind);

    dmresult_t fill_qua_fin_response(const F10_qua_fin_request_pkt2& req, F10_qua_fin_response_pkt2& resp);
    // 110 when a buffer cannot be written.
    dmresult_t fill_shareholder_response(const F10_shareholder_request_pkt2& req,
                                         F10_shareholder_response_pkt2& resp);
    // 110 when the profiles are short (the lists untouched), 109 when the records are.
    dmresult_t apply_shareholder_response(const F10_shareholder_response_pkt2& resp);

private:
    q_symbol* m_owner;
    qen::lock::spin_lock m_lock;
    qen::xdate m_qua_fin_date;
    qen::rs::recordset m_qua_fin;
    qen::xdate m_main_date;
    qen::xdate m_cir_date;
    std::vector<shareholder_info_t> m_main;
    std::vector<shareholder_info_t> m_cir;
};
