/*
 * Forwards the ranking calls to the client: Request goes out through NetApi, Read fetches the
 * result through QuoApi.
 */
#include "app/lists/rankings/block_ranking_list_link.h"

#include "dmc/NetApi.h"
#include "dmc/QuoApi.h"

bool BlockRankingLink::IsConnected() { return NetApi::IsConnected(); }

bool BlockRankingLink::Request(const std::string& category, uint16_t item, const qen::xdate& date, uint32_t count,
                               bool top)
{
    return NetApi::RequestBlockRankingTop(category, item, date, count, top);
}

bool BlockRankingLink::Read(qen::rs::recordset& out, const std::string& category, uint16_t item,
                            const qen::xdate& date, uint32_t count, bool top)
{
    // Codes below 100 count as readable; 100 and above become false.
    return QuoApi::GetBlockRankingTopRecordset(out, category, item, date, count, top) < 100;
}
