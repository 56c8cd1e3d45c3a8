// The share-structure records of one symbol, with the two checksums by which client and
// server tell cheaply whether the client's copy is current: the local one over the records as
// last stored, and the one the server sent with its last records.
#pragma once

#include <atomic>
#include <cstdint>

#include "base/recordset.h"
#include "platform/codec/pkt/packets_fwd.h"
#include "quote/module/q_result.h"

class q_symbol;

class q_exdata {
public:
    explicit q_exdata(q_symbol* owner);
    virtual ~q_exdata();
    q_exdata(const q_exdata&) = delete;
    q_exdata& operator=(const q_exdata&) = delete;

    // Replaces the records: 107 when the symbol has no share-structure list.
    dmresult_t set_records(const qen::rs::recordset& records);
    // A copy of the records: 107 without a list, 114 when the copy fails.
    dmresult_t get_shr_stru(qen::rs::recordset& out) const;
    // Client: 0 (send, with the local checksum) unless the copy is known to be the server's (2).
    dmresult_t fill_request(shr_stru_request_pkt2& req) const;
    // Server: status 1 when the requester holds what this store holds, else every record.
    dmresult_t fill_response(const shr_stru_request_pkt2& req, shr_stru_response_pkt2& resp) const;
    // Client: 2 for status 1 (nothing changes); otherwise stores the records and raises 1125.
    dmresult_t apply_response(const shr_stru_response_pkt2& resp);

    uint64_t get_local_checksum() const { return m_local_checksum.load(); }
    uint64_t get_server_checksum() const { return m_server_checksum.load(); }

private:
    q_symbol* m_owner;
    std::atomic<uint64_t> m_local_checksum{0};
    std::atomic<uint64_t> m_server_checksum{0};
    qen::rs::recordset m_records;
};
