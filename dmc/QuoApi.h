// The quote facade: every read of what the client's quote module holds (markets, sections,
// symbols, snapshots, ticks, minutes, bars, history, dividends, analysis data, signals, company
// pages, rankings), and its start and stop. Nearly every operation forwards to the quote module
// operation of the same meaning; the composite-symbol market 0xFE, the name tests, the reference
// index of a symbol and the history-completeness tests are answered here.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/binbuffer.h"
#include "base/dmresult.h"
#include "base/recordset.h"
#include "base/symbol_info.h"
#include "base/xdate.h"
#include "platform/codec/pkt/date_range.h"
#include "quote/module/q_types.h"
#include "quote/series/q_dividen.h"

// Holds no quote data itself: the reads go to the one quote module behind it. Results mostly come
// back through reference parameters, with a dmresult_t or bool beside them telling how the read
// went. Look at that result before using the output. The place of the output parameter varies
// between methods, first in some and last in others, so check the signature when adding a call.
class QuoApi {
public:
    QuoApi() = delete;

    // The market of the user's composite symbols: the quote module holds nothing of it.
    static constexpr uint8_t composite_market = 0xFE;

    // Start-up, settings and record sets.
    // Whether the Shanghai and Shenzhen markets are asked for at server level 1 by default.
    static void SetDefaultDstShSzL1(bool level_one);
    // Hands over the path, then starts the module and returns the result of that start. Call it
    // before the reads.
    static bool Initialize(const std::string& main_path);
    // Stops the module that Initialize started; the path handed over there is not reset by this
    // call.
    static void Uninitialize();
    // Two outputs and a bool: take type and size as valid only after true.
    static bool GetItemnoTypeInfo(uint16_t item, uint8_t& type, uint8_t& size);
    // The item list is taken by value, so a caller can move a list in, and its own copy stays
    // untouched otherwise.
    static qen::rs::recordset CreateRecordset(std::vector<uint16_t> items, uint32_t capacity);

    // Markets.
    static bool AddMarket(uint8_t market);
    static void GetAllMarkets(std::vector<uint8_t>& markets);
    static bool MarketExist(uint8_t market);
    static std::string GetMarketShortName(uint8_t market);
    // The date comes back through the first parameter. GetSymbolTradeDate, the form for one
    // symbol, has the symbol first and the date second.
    static dmresult_t GetMarketTradeDate(qen::xdate& date, uint8_t market);
    static dmresult_t GetMarketTradeTime(qen::xtime& time, uint8_t market);
    static dmresult_t GetMarketSettlementDate(qen::xdate& date, uint8_t market);
    static dmresult_t GetMarketStatus(uint8_t& status, uint8_t market);
    // The type of the first argument picks the overload: a uint8_t receives the bare status, a
    // market_status_t the whole structure.
    static dmresult_t GetMarketStatus(market_status_t& status, uint8_t market);
    static void GetMarketSymbolInfoVector(std::vector<symbol_info>& symbols, uint8_t market, uint8_t status_mask);
    // GetSymbolMainIndex falls back on the module's main index of a market when a symbol is no
    // index and neither its section nor its code is listed.
    static symbol_info GetMarketMainIndex(uint8_t market);
    static void GetMarketMainSymbolVector(std::vector<symbol_info>& symbols, uint8_t market);
    static void GetMarketFuturesIndexVector(std::vector<symbol_info>& symbols, uint8_t market);
    static void GetMarketContinuousSymbolVector(std::vector<symbol_info>& symbols, uint8_t market);
    static dmresult_t GetMarketTime(market_time_t& times, uint8_t market);
    static dmresult_t GetMarketAuctionTime(auction_time_t& times, uint8_t market);
    // Asks about a symbol, although it stands among the market reads.
    static bool SupportIndexCount(const symbol_info& symbol);

    // Sections.
    static void GetSectionVector(std::vector<section_t>& sections);
    // The market comes first and the list second, the reverse of GetMarketSymbolInfoVector and the
    // other symbol lists of a market.
    static void GetMarketSectionVector(uint8_t market, std::vector<section_t>& sections);
    static void GetSectionSymbolInfoVector(std::vector<symbol_info>& symbols, uint16_t secid, uint8_t status_mask);
    static std::string GetSectionName(uint16_t secid);
    static std::string GetSectionAbbreviation(uint16_t secid);

    // Symbols.
    static std::string GetSymbolName(const symbol_info& symbol);
    static std::string GetSymbolChiSpel(const symbol_info& symbol);
    // This id is what GetSymbolMainIndex looks up first for a symbol that is no index: 0x805, for
    // example, leads to {2, "000300"}.
    static uint16_t GetSymbolSecid(const symbol_info& symbol);
    static uint8_t GetSymbolStatus(const symbol_info& symbol);
    static std::string GetSymbolSectionName(const symbol_info& symbol);
    // Composite symbols have 2 digits without the module being asked.
    static uint8_t GetSymbolPriceDigit(const symbol_info& symbol);
    // Never 0: a unit the module does not know is 100.
    static uint16_t GetSymbolVolUnit(const symbol_info& symbol);
    // True for composite symbols as well, so code that treats indices apart also covers them.
    static bool SymbolIsIndex(const symbol_info& symbol);
    // Judges by the name alone: at least four bytes, beginning with "*S", "ST" or "S*ST". An empty
    // name gives false.
    static bool SymbolIsST(const symbol_info& symbol);
    // True for a name of at least four bytes whose first is a capital N: "N123" passes, "N12" does
    // not.
    static bool SymbolIsN(const symbol_info& symbol);
    // Returns the time without a result code, so a failed lookup cannot be told from the return
    // value.
    static qen::xtime GetSymbolOpenTime(const symbol_info& symbol);
    static bool SymbolSupportAuction(const symbol_info& symbol);
    static void GetSymbolLatelyDays(const symbol_info& symbol, int count, std::vector<qen::xdate>& days);
    static dmresult_t GetSymbolTradeDate(const symbol_info& symbol, qen::xdate& date);
    static dmresult_t GetSymbolTradeTime(const symbol_info& symbol, qen::xtime& time);
    static dmresult_t GetSymbolSettlementDate(const symbol_info& symbol, qen::xdate& date);
    static dmresult_t GetSymbolMarketStatus(const symbol_info& symbol, uint8_t& status);
    // Chosen over the form above by the type of status, as with the two GetMarketStatus overloads.
    static dmresult_t GetSymbolMarketStatus(const symbol_info& symbol, market_status_t& status);
    // The index the symbol is compared with.
    static symbol_info GetSymbolMainIndex(const symbol_info& symbol);
    // Asks the module's symbol registrations whether they hold this symbol.
    static bool SymbolIsRegistered(const symbol_info& symbol);

    // Dividends, share structure and price adjustment.
    static void GetSymbolDividenInfo(const symbol_info& symbol, std::vector<XdrData>& records);
    // Limits the records by two dates; the form without dates has no such limit.
    static void GetSymbolDividenInfo(const symbol_info& symbol, std::vector<XdrData>& records, const qen::xdate& from,
                                     const qen::xdate& to);
    // Fetches a single record for one date. Use record only after true, as false means there is no
    // result to read.
    static bool GetSymbolDividenInfo(const symbol_info& symbol, XdrData& record, const qen::xdate& date);
    static dmresult_t GetSymbolShrStruRecordset(qen::rs::recordset& out, const symbol_info& symbol);
    // The price is passed by value and the adjusted one returned; the records are not changed. The
    // four functions of this shape have identical signatures, so calling the wrong one compiles:
    // choose by direction and by Div or Undiv with care.
    static float DivBackward(const qen::xdate& date, float price, const std::vector<XdrData>& records);
    static float DivForward(const qen::xdate& date, float price, const std::vector<XdrData>& records);
    static float UndivBackward(const qen::xdate& date, float price, const std::vector<XdrData>& records);
    static float UndivForward(const qen::xdate& date, float price, const std::vector<XdrData>& records);
    // Works on the bars in place, unlike the float form of the same name. Keep the unadjusted
    // values elsewhere if they are still needed.
    static void DivBackward(qen::rs::recordset& bars, const std::vector<XdrData>& records);
    static void DivForward(qen::rs::recordset& bars, const std::vector<XdrData>& records);
    static void UndivFromMultiDay(qen::rs::recordset& bars, const std::vector<XdrData>& records);
    // Takes a position in addition to the bars, where the form above has the bars alone.
    static void UndivFromMultiDay(qen::rs::recordset& bars, int pos, const std::vector<XdrData>& records);

    // Snapshots, ticks, minutes, auctions and intraday bars.
    static bool NeedRequestMemoryItemno(const symbol_info& symbol, uint16_t item);
    static dmresult_t GetMemoryRecordset(qen::rs::recordset& out, const symbol_info& symbol);
    // Collects several symbols in one record set; the single-symbol form fills it for one.
    static dmresult_t GetMemoryRecordset(qen::rs::recordset& out, const std::vector<symbol_info>& symbols);
    // Restricts the read to the listed items, whereas GetMemoryRecordset takes no list.
    static dmresult_t GetMemoryRecordsetByItemno(qen::rs::recordset& out, const symbol_info& symbol,
                                                 const std::vector<uint16_t>& items);
    static dmresult_t GetMemoryRecordsetByItemno(qen::rs::recordset& out, const std::vector<symbol_info>& symbols,
                                                 const std::vector<uint16_t>& items);
    // The count comes through the reference and the outcome through the result, so no ticks and a
    // failed read can be told apart.
    static dmresult_t GetTickCount(int& count, const symbol_info& symbol);
    // from is a position, not a time, and from_end says which end it is counted from.
    static dmresult_t GetTickByPos(qen::rs::recordset& out, const symbol_info& symbol, int from, int count,
                                   bool from_end);
    // Takes no date and returns the number itself; GetMinCount is the read for one given date and
    // reports a result code.
    static int GetTotalMinCount(const symbol_info& symbol);
    // With GetMinTradeTimeByPos it converts between trading time and position. Both need the
    // symbol, so a position worked out for one symbol should not be used for another.
    static int GetMinPosByTradeTime(const symbol_info& symbol, const qen::xtime& time);
    static qen::xtime GetMinTradeTimeByPos(const symbol_info& symbol, int pos);
    static bool GetMinTradeTimeList(const symbol_info& symbol, std::vector<qen::xtime>& times);
    static bool IsInOpenTime(const symbol_info& symbol, const qen::xtime& time);
    static dmresult_t GetMinCount(int& count, const symbol_info& symbol, const qen::xdate& date);
    static dmresult_t GetMinByPos(qen::rs::recordset& out, const symbol_info& symbol, const qen::xdate& date,
                                  int from, int count, bool per_minute);
    // Selects by a time span, while GetMinByPos selects by position and count; date and per_minute
    // are the same in both.
    static dmresult_t GetMinByTime(qen::rs::recordset& out, const symbol_info& symbol, const qen::xdate& date,
                                   const qen::xtime& from, const qen::xtime& to, bool per_minute);
    static dmresult_t GetAuctionCount(int& count, const symbol_info& symbol, const qen::xdate& date);
    static dmresult_t GetAuction(qen::rs::recordset& out, const symbol_info& symbol, const qen::xdate& date);
    static qen::xtime GetTmkTimeByPos(const symbol_info& symbol, int pos);
    // The way back from GetTmkTimeByPos, again tied to one symbol.
    static int GetTmkPosByTime(const symbol_info& symbol, const qen::xtime& time);
    static dmresult_t GetTmkCount(int& count, const symbol_info& symbol, uint16_t bar_type);
    // Selected by bar type and position with no date, unlike the minute reads, which name their
    // day.
    static dmresult_t GetTmkByPos(qen::rs::recordset& out, const symbol_info& symbol, uint16_t bar_type, int from,
                                  int count);
    // The 5s bars have their own count and read; do not use a count from GetTmkCount to step
    // through them.
    static dmresult_t GetTmk5sCount(int& count, const symbol_info& symbol, uint16_t bar_type);
    static dmresult_t GetTmk5sByPos(qen::rs::recordset& out, const symbol_info& symbol, uint16_t bar_type, int from,
                                    int count);

    // History.
    static int ImportHistory(const symbol_info& symbol, const qen::rs::recordset& records, uint16_t type);
    static int GetMinbaseHistoryCountPreday(const symbol_info& symbol, uint16_t type);
    static dmresult_t GetHistoryCount(int& count, const symbol_info& symbol, uint16_t type);
    // The dividend mode travels with the read, so the same bars can be asked for in different
    // modes without changing the call's other arguments.
    static dmresult_t GetHistoryByPos(qen::rs::recordset& out, const symbol_info& symbol, uint16_t type, int from,
                                      int count, const DividenMode& mode);
    static dmresult_t GetHistoryByDate(qen::rs::recordset& out, const symbol_info& symbol, uint16_t type,
                                       const qen::xdate& from, const qen::xdate& to, DividenMode mode);
    // Turns a date into a position of the kind GetHistoryByPos takes, for the same symbol and
    // type.
    static int GetHistoryPosByDate(const symbol_info& symbol, uint16_t type, const qen::xdate& date);
    // The LongAgo methods mirror the History ones with their own import, count and date lookup.
    // Keep positions and counts within one family.
    static int ImportLongAgoHistory(const symbol_info& symbol, const qen::rs::recordset& records, uint16_t type);
    static dmresult_t GetLongAgoHistoryCount(int& count, const symbol_info& symbol, uint16_t type);
    static dmresult_t GetLongAgoHistoryByPos(qen::rs::recordset& out, const symbol_info& symbol, uint16_t type,
                                             int from, int count, const DividenMode& mode);
    static dmresult_t GetLongAgoHistoryByDate(qen::rs::recordset& out, const symbol_info& symbol, uint16_t type,
                                              const qen::xdate& from, const qen::xdate& to, DividenMode mode);
    static int GetLongAgoHistoryPosByDate(const symbol_info& symbol, uint16_t type, const qen::xdate& date);
    static dmresult_t GetHistoryRecoveryRange(const symbol_info& symbol, uint16_t type, date_range_t& range);
    // True while disconnected: nothing more can come.
    static bool HistoryIsRecovered(const symbol_info& symbol, uint16_t type);
    // Follows the same rule as HistoryIsRecovered: true while disconnected, otherwise the module's
    // answer. True alone therefore does not prove that the history is complete.
    static bool HistoryIsFinished(const symbol_info& symbol, uint16_t type);
    static dmresult_t SaveDaybaseHistoryFile(const symbol_info& symbol);
    static dmresult_t SaveMinbaseHistoryFile(const symbol_info& symbol);
    static dmresult_t Save5sbaseHistoryFile(const symbol_info& symbol);
    // Returns nothing, unlike the three save methods above, so a caller cannot learn the outcome
    // from the call.
    static void CheckAndRepairHistoryFile(const symbol_info& symbol, uint16_t type);
    // Splits a type into a base type and a multiplier, both through references; rely on them only
    // after true.
    static bool GetRealHistoryType(uint16_t type, uint16_t& base_type, int& multiplier);
    static qen::xdate GetFirstDateByType(uint16_t type, const qen::xdate& date);
    static qen::xdate GetLastDateByType(uint16_t type, const qen::xdate& date);
    // Compares dates by type alone. IsSameTimeGroup, which works on date and time, needs the
    // symbol too.
    static bool IsSameDateGroup(uint16_t type, const qen::xdate& a, const qen::xdate& b);
    static bool IsSameTimeGroup(const symbol_info& symbol, uint16_t type, const qen::xdatetime& a,
                                const qen::xdatetime& b);
    static qen::xtime GetHistoryFirstTime(const symbol_info& symbol, uint16_t type, const qen::xtime& time);

    // Analysis data, signals, company pages and rankings.
    static dmresult_t GetTAMemoryRecordset(const symbol_info& symbol, qen::rs::recordset& out);
    static dmresult_t GetTAMemoryRecordset(const symbol_info& symbol, qen::rs::recordset& out, uint16_t ta_type);
    // Has the same parameters as the typed GetTAMemoryRecordset, so the digit in the name is all
    // that separates the two calls.
    static dmresult_t GetTAMemoryRecordset2(const symbol_info& symbol, qen::rs::recordset& out, uint16_t ta_type);
    static std::string GetTAMemoryName(uint16_t item);
    static std::string GetTAMemoryString(uint16_t item, int value);
    // The count is the last parameter here but the first in GetTAHistoryCount.
    static dmresult_t GetTATmkDataCount(const symbol_info& symbol, uint16_t bar_type, int32_t& count);
    static dmresult_t GetTATmkDataByPos(qen::rs::recordset& out, const symbol_info& symbol, uint16_t bar_type,
                                        int32_t from, int32_t count);
    static dmresult_t GetTAHistoryCount(int32_t& count, const symbol_info& symbol, uint16_t type);
    static dmresult_t GetTAHistoryByPos(qen::rs::recordset& out, const symbol_info& symbol, uint16_t type,
                                        int32_t from, int32_t count);
    static dmresult_t GetTAHistoryByDate(qen::rs::recordset& out, const symbol_info& symbol, uint16_t type,
                                         const qen::xdate& from, const qen::xdate& to);
    static dmresult_t GetTASignalCount(uint8_t group, int32_t& count);
    // The group comes first and the record set second, unlike the analysis history reads, which
    // begin with the record set.
    static dmresult_t GetTASignalRecordset(uint8_t group, qen::rs::recordset& out, int32_t from, int32_t count);
    static std::string GetTASignalName(uint16_t id);
    static std::string GetTASignalString(uint16_t id);
    // Symbol and page are the ones NetApi::RequestF10 takes to ask the servers for a page; the
    // content is delivered as raw bytes in the buffer.
    static dmresult_t GetF10Content(const symbol_info& symbol, uint8_t page, qen::binbuffer& out);
    // Category, item, date, count and flag line up with the parameters of
    // NetApi::RequestBlockRankingTop. This call reads what is held and does not send that request.
    static dmresult_t GetBlockRankingTopRecordset(qen::rs::recordset& out, const std::string& category, uint16_t item,
                                                  const qen::xdate& date, uint32_t count, bool flag);
    // Two numbers come back by reference, rank before total; both are uint32_t, so an exchange
    // would go unnoticed by the compiler.
    static dmresult_t GetSymbolBlockRanking(const symbol_info& symbol, const std::string& category, uint16_t item,
                                            const qen::xdate& date, uint32_t& rank, uint32_t& total);
};
