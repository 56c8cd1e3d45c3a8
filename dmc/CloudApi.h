// The cloud facade: the latest values and histories of the cloud items (server-computed values
// and index counts per symbol, item name and item type) that the client's quote module holds.
#pragma once

#include <cstdint>
#include <string>

#include "base/block.h"
#include "base/dmresult.h"
#include "base/symbol_info.h"
#include "base/xdate.h"
#include "quote/series/c_exdatabase.h"

class CloudApi {
public:
    CloudApi() = delete;

    static dmresult_t GetLatestValue(const symbol_info& symbol, const std::string& name, uint16_t type,
                                     dmvalue_t* out);
    static dmresult_t GetValueHistory(const symbol_info& symbol, const std::string& name, uint16_t type,
                                      qen::block<dmvalue_t>& out, uint32_t count);
    static dmresult_t GetValueHistoryByDate(const symbol_info& symbol, const std::string& name, uint16_t type,
                                            qen::block<dmvalue_t>& out, const qen::xdate& start);
    static dmresult_t GetLatestIndexCount(const symbol_info& symbol, const std::string& name, uint16_t type,
                                          dmindexcount_t* out);
    static dmresult_t GetIndexCountHistory(const symbol_info& symbol, const std::string& name, uint16_t type,
                                           qen::block<dmindexcount_t>& out, uint32_t count);
    static dmresult_t GetIndexCountHistoryByDate(const symbol_info& symbol, const std::string& name, uint16_t type,
                                                 qen::block<dmindexcount_t>& out, const qen::xdate& start);
};
