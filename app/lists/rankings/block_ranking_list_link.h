// What the block ranking lists ask of the data-manager client: whether the servers are there,
// a day's ranking of a block category requested, and the ranking read from the local store once
// its answer is in. The view holds the client's own link; tests put in one of their own.
#pragma once

#include "base/recordset.h"
#include "base/xdate.h"

#include <cstdint>
#include <string>

class BlockRankingLink {
public:
    virtual ~BlockRankingLink() = default;
    virtual bool IsConnected();
    virtual bool Request(const std::string& category, uint16_t item, const qen::xdate& date, uint32_t count, bool top);
    // False when the store holds no readable ranking for those values.
    virtual bool Read(qen::rs::recordset& out, const std::string& category, uint16_t item, const qen::xdate& date,
                      uint32_t count, bool top);
};
