// What the data downloads ask of the data-manager client: requests to the history server and
// reads of the local quote data. The program uses the client's facades; tests give a stand-in
// that records the requests and answers them when the test says so.
#pragma once

#include "base/symbol_info.h"
#include "base/xdate.h"

#include <cstdint>
#include <string>
#include <vector>

class download_services {
public:
    virtual ~download_services() = default;

    // Each request returns true when it went out.
    virtual bool DownloadActMemory(const std::vector<symbol_info>& symbols, const std::vector<uint16_t>& items) = 0;
    // The count form: the last `count` bars of the period.
    virtual bool DownloadHistory(const symbol_info& symbol, uint16_t period, int32_t count, bool restart) = 0;
    // The date form: `count` bars from the first date on.
    virtual bool DownloadHistory(const symbol_info& symbol, uint16_t period, const qen::xdate& first, int32_t count,
                                 bool restart) = 0;
    virtual bool DownloadTmk(const symbol_info& symbol, const qen::xdate& date) = 0;
    virtual bool DownloadMin(const symbol_info& symbol, const qen::xdate& date) = 0;

    virtual bool RequestShrStru(const symbol_info& symbol) = 0;
    virtual bool IsConnected() = 0;

    virtual bool IsMarketStatusKnown(uint8_t market) = 0;
    // False when the symbol's trade date cannot be read.
    virtual bool GetSymbolTradeDate(const symbol_info& symbol, qen::xdate& date) = 0;
    virtual bool GetMarketTradeDate(uint8_t market, qen::xdate& date) = 0;
    // The date of the symbol's last local bar of the period; false when there is none.
    virtual bool GetLastBarDate(const symbol_info& symbol, uint16_t period, qen::xdate& date) = 0;
    // Whether the symbol's local history of the period reaches the date: the client tells the
    // answer to a date-form download before it stores its bars.
    virtual bool HoldsHistoryUpTo(const symbol_info& symbol, uint16_t period, const qen::xdate& date) = 0;
    virtual void CheckAndRepairHistoryFile(const symbol_info& symbol, uint16_t period) = 0;
    virtual std::string GetSymbolName(const symbol_info& symbol) = 0;
    // Every symbol of every market, markets in the client's order.
    virtual std::vector<symbol_info> GetAllSymbols() = 0;
};

// The client's facades.
download_services& ClientDownloadServices();
