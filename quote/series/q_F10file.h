// One numbered page of a symbol's company information, kept as a file of the bytes received.
// A client asks for a page at most once per trading day and sends the checksum of its copy,
// so that an unchanged page is not sent again.
#pragma once

#include <cstdint>
#include <string>

#include "base/lock.h"
#include "base/xdate.h"
#include "platform/codec/pkt/packets_fwd.h"
#include "quote/module/q_result.h"

class q_symbol;
namespace qen {
class binbuffer;
}

class q_F10file {
public:
    q_F10file(uint8_t page, q_symbol* owner);
    virtual ~q_F10file();
    q_F10file(const q_F10file&) = delete;
    q_F10file& operator=(const q_F10file&) = delete;

    uint8_t get_page() const { return m_page; }
    std::string get_path() const;

    // The whole page file (the buffer untouched when it is empty); 108 when it cannot be read.
    dmresult_t get_content(qen::binbuffer& content);
    // 2 when the page was already taken in on the market's trade date.
    dmresult_t fill_request(F10_request_pkt2& req);
    dmresult_t fill_response(const F10_request_pkt2& req, F10_response_pkt2& resp);
    // 0 page written, 2 copy current, 100 no page or empty data, 110 the page not written.
    dmresult_t apply_response(const F10_response_pkt2& resp);
    // CRC-64 of the page file, kept once computed; 0 without a file.
    uint64_t get_checksum();

private:
    uint64_t checksum_locked();

    uint8_t m_page;
    q_symbol* m_owner;
    qen::lock::spin_lock m_lock;
    uint64_t m_checksum = 0;
    qen::xdate m_fetch_date;
};
