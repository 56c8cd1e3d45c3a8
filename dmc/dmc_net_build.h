// Steps shared by the request builders of the network client.
#pragma once

#include <vector>

#include "base/dmresult.h"
#include "base/symbol_info.h"
#include "dmc/dmc_levels.h"
#include "dmc/dmc_net.h"

namespace dmc_build {

// Whether the quote module's preparation lets a request go out: only when it answered 0 (it
// answers 2 when local data already cover the request, 100 and above on failure).
inline bool goes_out(dmresult_t answer)
{
    return answer == 0;
}

// The market tables go out on any success of the preparation.
inline bool table_goes_out(dmresult_t answer)
{
    return answer < 100;
}

// Sends the symbol's request at its market's level when the quote module's answer lets it go.
template <class Pkt>
bool send_prepared(dmc_net& net, Pkt& pkt, dmresult_t answer, uint8_t kind)
{
    return goes_out(answer) && net.send_built(pkt, kind, server_level_of_market(pkt.sym.market));
}

// A request about a symbol on a day (minutes, bars, auction).
template <class Pkt>
Pkt dated_request(const symbol_info& symbol, const qen::xdate& date)
{
    Pkt pkt;
    pkt.sym = symbol;
    pkt.date = date;
    return pkt;
}

// A history request (plain or analysis): mode 0 or 1 asks the first or last count records, mode
// 2 the records from the end date's period.
template <class Pkt>
Pkt history_request(const symbol_info& symbol, uint16_t type, uint8_t mode, int32_t count,
                    const qen::xdate& end = qen::xdate())
{
    Pkt pkt;
    pkt.sym = symbol;
    pkt.type = type;
    pkt.mode = mode;
    pkt.count = count;
    pkt.date = end;
    return pkt;
}

// One packet per server level, each carrying that level's symbols (symbols of markets without a
// level are not asked for), with fill setting the fields shared by all. False only when a body
// cannot be encoded: the levels after it are not sent. The sends' results are not looked at.
template <class Pkt, class Fill>
bool send_per_level(dmc_net& net, const std::vector<symbol_info>& symbols, uint8_t kind, Fill fill)
{
    for (const auto& [level, group] : dmc_net::group_by_level(symbols)) {
        Pkt pkt;
        pkt.syms = group;
        fill(pkt);
        dmc_request_t request;
        if (!net.stamp(pkt, request.body))
            return false;
        request.kind = kind;
        request.level = level;
        request.info = pkt.info;
        net.send_request(request);
    }
    return true;
}

}  // namespace dmc_build
