// The operations of the quote facade that forward to the client's quote module unchanged.
#include "dmc/QuoApi.h"

#include "dmc/dmc_QM.h"

namespace {

// The module is looked up anew on every call and handed out by reference, so this file keeps no
// pointer to it. Methods that need the client's quote object go through here; the calls spelled
// q_module:: are made without that object.
dmc_QM& qm()
{
    return dmc_QM::get_mutable_instance();
}

} // namespace

// Both results come back through the references, so the caller supplies the two variables; the
// bool is the module function's own answer, handed on unread.
bool QuoApi::GetItemnoTypeInfo(uint16_t item, uint8_t& type, uint8_t& size)
{
    return q_module::get_itemno_type_info(item, type, size);
}

// The item list is taken by value and the module function gets this local copy, so a caller who
// passes a named vector finds it unchanged afterwards, whatever happens to the copy.
qen::rs::recordset QuoApi::CreateRecordset(std::vector<uint16_t> items, uint32_t capacity)
{
    return q_module::create_recordset(items, capacity);
}

bool QuoApi::AddMarket(uint8_t market)
{
    return qm().add_market(market);
}

// The list is handed on as it arrives, with no clear here, so whether earlier entries survive is
// decided by the module. The same holds for the other methods of this facade that fill a caller's
// vector.
void QuoApi::GetAllMarkets(std::vector<uint8_t>& markets)
{
    qm().get_all_markets(markets);
}

bool QuoApi::MarketExist(uint8_t market)
{
    return qm().market_exist(market);
}

std::string QuoApi::GetMarketShortName(uint8_t market)
{
    return qm().get_market_short_name(market);
}

// The result code is returned without being looked at, so it is the caller's one sign from this
// layer of whether the date was filled in.
dmresult_t QuoApi::GetMarketTradeDate(qen::xdate& date, uint8_t market)
{
    return qm().get_market_trade_date(date, market);
}

dmresult_t QuoApi::GetMarketTradeTime(qen::xtime& time, uint8_t market)
{
    return qm().get_market_trade_time(time, market);
}

dmresult_t QuoApi::GetMarketSettlementDate(qen::xdate& date, uint8_t market)
{
    return qm().get_market_settlement_date(date, market);
}

// The type of the first argument picks between this overload and the next. A non-const uint8_t
// reference binds to no converted temporary, so an int variable does not fit here; the caller must
// declare a uint8_t.
dmresult_t QuoApi::GetMarketStatus(uint8_t& status, uint8_t market)
{
    return qm().get_market_status(status, market);
}

// Same market, but the answer is written as a market_status_t. The module has a matching pair of
// overloads, so the choice made by the caller's variable carries through to the module call.
dmresult_t QuoApi::GetMarketStatus(market_status_t& status, uint8_t market)
{
    return qm().get_market_status(status, market);
}

// Market and mask are both uint8_t, so swapping them compiles without an error; the market comes
// first. The mask is not interpreted here, its bits reach the module as given.
void QuoApi::GetMarketSymbolInfoVector(std::vector<symbol_info>& symbols, uint8_t market, uint8_t status_mask)
{
    qm().get_market_symbol_vector(symbols, market, status_mask);
}

symbol_info QuoApi::GetMarketMainIndex(uint8_t market)
{
    return qm().get_market_main_index(market);
}

void QuoApi::GetMarketMainSymbolVector(std::vector<symbol_info>& symbols, uint8_t market)
{
    qm().get_market_main_symbol_vector(symbols, market);
}

void QuoApi::GetMarketFuturesIndexVector(std::vector<symbol_info>& symbols, uint8_t market)
{
    qm().get_market_futures_index_vector(symbols, market);
}

void QuoApi::GetMarketContinuousSymbolVector(std::vector<symbol_info>& symbols, uint8_t market)
{
    qm().get_market_continuous_symbol_vector(symbols, market);
}

dmresult_t QuoApi::GetMarketTime(market_time_t& times, uint8_t market)
{
    return qm().get_market_time(times, market);
}

dmresult_t QuoApi::GetMarketAuctionTime(auction_time_t& times, uint8_t market)
{
    return qm().get_market_auction_time(times, market);
}

bool QuoApi::SupportIndexCount(const symbol_info& symbol)
{
    return qm().support_index_count(symbol);
}

void QuoApi::GetSectionVector(std::vector<section_t>& sections)
{
    qm().get_section_vector(sections);
}

// Here the market leads and the output list comes last, the reverse of the GetMarket... methods
// above that fill a vector. The module function has the same order.
void QuoApi::GetMarketSectionVector(uint8_t market, std::vector<section_t>& sections)
{
    qm().get_market_section_vector(market, sections);
}

// The section id is 16 bits wide and the mask 8. Swapping them still compiles but narrows the id:
// section 300 passed as the mask would arrive as 300 - 256 = 44.
void QuoApi::GetSectionSymbolInfoVector(std::vector<symbol_info>& symbols, uint16_t secid, uint8_t status_mask)
{
    qm().get_section_symbol_info_vector(symbols, secid, status_mask);
}

std::string QuoApi::GetSectionName(uint16_t secid)
{
    return qm().get_section_name(secid);
}

std::string QuoApi::GetSectionAbbreviation(uint16_t secid)
{
    return qm().get_section_abbreviation(secid);
}

std::string QuoApi::GetSymbolName(const symbol_info& symbol)
{
    return qm().get_symbol_name(symbol);
}

std::string QuoApi::GetSymbolChiSpel(const symbol_info& symbol)
{
    return qm().get_symbol_chi_spel(symbol);
}

uint16_t QuoApi::GetSymbolSecid(const symbol_info& symbol)
{
    return qm().get_symbol_secid(symbol);
}

uint8_t QuoApi::GetSymbolStatus(const symbol_info& symbol)
{
    return qm().get_symbol_status(symbol);
}

std::string QuoApi::GetSymbolSectionName(const symbol_info& symbol)
{
    return qm().get_symbol_section_name(symbol);
}

bool QuoApi::SymbolSupportAuction(const symbol_info& symbol)
{
    return qm().symbol_support_auction(symbol);
}

// The count is a signed int and is not checked here, so zero and negative values reach the module
// as they are.
void QuoApi::GetSymbolLatelyDays(const symbol_info& symbol, int count, std::vector<qen::xdate>& days)
{
    qm().get_symbol_lately_days(symbol, count, days);
}

// The facade takes the symbol first, the module takes the output first, so the two arguments
// change places in the call. The same swap is made in the trade time, settlement date and market
// status methods that follow.
dmresult_t QuoApi::GetSymbolTradeDate(const symbol_info& symbol, qen::xdate& date)
{
    return qm().get_symbol_trade_date(date, symbol);
}

dmresult_t QuoApi::GetSymbolTradeTime(const symbol_info& symbol, qen::xtime& time)
{
    return qm().get_symbol_trade_time(time, symbol);
}

dmresult_t QuoApi::GetSymbolSettlementDate(const symbol_info& symbol, qen::xdate& date)
{
    return qm().get_symbol_settlement_date(date, symbol);
}

dmresult_t QuoApi::GetSymbolMarketStatus(const symbol_info& symbol, uint8_t& status)
{
    return qm().get_symbol_market_status(status, symbol);
}

// Chosen when the caller's variable is a market_status_t; the overload above serves a uint8_t.
// Both names match in the module, so the variable's type alone decides which form is filled in.
dmresult_t QuoApi::GetSymbolMarketStatus(const symbol_info& symbol, market_status_t& status)
{
    return qm().get_symbol_market_status(status, symbol);
}

// Three overloads share this name: this one takes no date, the next takes two dates, and the last
// takes one date and a single record in place of a vector.
void QuoApi::GetSymbolDividenInfo(const symbol_info& symbol, std::vector<XdrData>& records)
{
    qm().get_symbol_dividen_info(symbol, records);
}

// Both dates have the same type, so a swapped pair compiles and is passed on as it is; nothing
// here puts them in order.
void QuoApi::GetSymbolDividenInfo(const symbol_info& symbol, std::vector<XdrData>& records, const qen::xdate& from,
                                  const qen::xdate& to)
{
    qm().get_symbol_dividen_info(symbol, records, from, to);
}

// Reports with a bool and not a result code, since the question is about one date and one record.
// The caller should test it before relying on the record.
bool QuoApi::GetSymbolDividenInfo(const symbol_info& symbol, XdrData& record, const qen::xdate& date)
{
    return qm().get_symbol_dividen_info(symbol, record, date);
}

// The output leads here but follows the symbol in the module call.
dmresult_t QuoApi::GetSymbolShrStruRecordset(qen::rs::recordset& out, const symbol_info& symbol)
{
    return qm().get_symbol_shr_stru_data(symbol, out);
}

// This form works on one price: the adjusted value is the return value and the records are only
// read. The overload taking a recordset has no return value and hands its result back in the bars.
float QuoApi::DivBackward(const qen::xdate& date, float price, const std::vector<XdrData>& records)
{
    return q_module::div_backward(date, price, records);
}

float QuoApi::DivForward(const qen::xdate& date, float price, const std::vector<XdrData>& records)
{
    return q_module::div_forward(date, price, records);
}

// Takes the same arguments in the same order as DivBackward, so one can be put in place of the
// other without a compile error; the name is the only guard against mixing them up.
float QuoApi::UndivBackward(const qen::xdate& date, float price, const std::vector<XdrData>& records)
{
    return q_module::undiv_backward(date, price, records);
}

float QuoApi::UndivForward(const qen::xdate& date, float price, const std::vector<XdrData>& records)
{
    return q_module::undiv_forward(date, price, records);
}

// The bars are both input and output: the function returns nothing, so a caller that still needs
// the unadjusted bars must keep its own copy beforehand.
void QuoApi::DivBackward(qen::rs::recordset& bars, const std::vector<XdrData>& records)
{
    q_module::div_backward(bars, records);
}

void QuoApi::DivForward(qen::rs::recordset& bars, const std::vector<XdrData>& records)
{
    q_module::div_forward(bars, records);
}

void QuoApi::UndivFromMultiDay(qen::rs::recordset& bars, const std::vector<XdrData>& records)
{
    q_module::undiv_from_multi_day(bars, records);
}

// The extra position sits between the bars and the records and is passed on unchecked, so the
// caller answers for its being valid for these bars.
void QuoApi::UndivFromMultiDay(qen::rs::recordset& bars, int pos, const std::vector<XdrData>& records)
{
    q_module::undiv_from_multi_day(bars, pos, records);
}

bool QuoApi::NeedRequestMemoryItemno(const symbol_info& symbol, uint16_t item)
{
    return qm().need_request_memory_itemno(symbol, item);
}

dmresult_t QuoApi::GetMemoryRecordset(qen::rs::recordset& out, const symbol_info& symbol)
{
    return qm().get_memory_recordset(out, symbol);
}

// A list of symbols is answered with one recordset and one result code, so the code returned here
// does not say which symbol it concerns.
dmresult_t QuoApi::GetMemoryRecordset(qen::rs::recordset& out, const std::vector<symbol_info>& symbols)
{
    return qm().get_memory_recordset(out, symbols);
}

// Like GetMemoryRecordset, with a list of item numbers added. An empty list is not treated
// specially here and goes to the module as it is.
dmresult_t QuoApi::GetMemoryRecordsetByItemno(qen::rs::recordset& out, const symbol_info& symbol,
                                              const std::vector<uint16_t>& items)
{
    return qm().get_memory_recordset_by_itemno(out, symbol, items);
}

dmresult_t QuoApi::GetMemoryRecordsetByItemno(qen::rs::recordset& out, const std::vector<symbol_info>& symbols,
                                              const std::vector<uint16_t>& items)
{
    return qm().get_memory_recordset_by_itemno(out, symbols, items);
}

// The count is written through the reference while the return value is the result code; the two
// must not be confused, as they can be in methods such as GetTotalMinCount that return the number
// itself.
dmresult_t QuoApi::GetTickCount(int& count, const symbol_info& symbol)
{
    return qm().get_tick_count(symbol, count);
}

// The start and the count are both int and adjacent, so their order matters: start first. The
// module takes the symbol before the output, hence the swap in the call.
dmresult_t QuoApi::GetTickByPos(qen::rs::recordset& out, const symbol_info& symbol, int from, int count, bool from_end)
{
    return qm().get_tick_by_pos(symbol, out, from, count, from_end);
}

int QuoApi::GetTotalMinCount(const symbol_info& symbol)
{
    return qm().get_total_min_count(symbol);
}

// Returns the position itself, with no separate result code, so any failure can show only in the
// returned number. GetMinTradeTimeByPos goes the other way, from position to time.
int QuoApi::GetMinPosByTradeTime(const symbol_info& symbol, const qen::xtime& time)
{
    return qm().get_min_pos_by_trade_time(symbol, time);
}

qen::xtime QuoApi::GetMinTradeTimeByPos(const symbol_info& symbol, int pos)
{
    return qm().get_min_trade_time_by_pos(symbol, pos);
}

bool QuoApi::GetMinTradeTimeList(const symbol_info& symbol, std::vector<qen::xtime>& times)
{
    return qm().get_min_trade_time_list(symbol, times);
}

bool QuoApi::IsInOpenTime(const symbol_info& symbol, const qen::xtime& time)
{
    return qm().is_in_open_time(symbol, time);
}

// The symbol moves ahead of the count in the module call; the date stays last.
dmresult_t QuoApi::GetMinCount(int& count, const symbol_info& symbol, const qen::xdate& date)
{
    return qm().get_min_count(symbol, count, date);
}

// Selects by start position and number of entries within one date, where GetMinByTime selects by
// two times. Both hand the last flag on unchanged.
dmresult_t QuoApi::GetMinByPos(qen::rs::recordset& out, const symbol_info& symbol, const qen::xdate& date, int from,
                               int count, bool per_minute)
{
    return qm().get_min_by_pos(symbol, out, date, from, count, per_minute);
}

// The two times share a type, so the compiler cannot catch a swapped pair, and no order is
// enforced here.
dmresult_t QuoApi::GetMinByTime(qen::rs::recordset& out, const symbol_info& symbol, const qen::xdate& date,
                                const qen::xtime& from, const qen::xtime& to, bool per_minute)
{
    return qm().get_min_by_time(symbol, out, date, from, to, per_minute);
}

dmresult_t QuoApi::GetAuctionCount(int& count, const symbol_info& symbol, const qen::xdate& date)
{
    return qm().get_auc_count(symbol, count, date);
}

dmresult_t QuoApi::GetAuction(qen::rs::recordset& out, const symbol_info& symbol, const qen::xdate& date)
{
    return qm().get_auc(symbol, out, date);
}

qen::xtime QuoApi::GetTmkTimeByPos(const symbol_info& symbol, int pos)
{
    return qm().get_tmk_time_by_pos(symbol, pos);
}

int QuoApi::GetTmkPosByTime(const symbol_info& symbol, const qen::xtime& time)
{
    return qm().get_tmk_pos_by_time(symbol, time);
}

// Output first here, symbol first in the module. The history count further down keeps the output
// first on both sides, so the argument order cannot be copied from one family to the other.
dmresult_t QuoApi::GetTmkCount(int& count, const symbol_info& symbol, uint16_t bar_type)
{
    return qm().get_tmk_count(symbol, count, bar_type);
}

dmresult_t QuoApi::GetTmkByPos(qen::rs::recordset& out, const symbol_info& symbol, uint16_t bar_type, int from,
                               int count)
{
    return qm().get_tmk_by_pos(symbol, out, bar_type, from, count);
}

// The counterpart of GetTmkCount with the same parameters but a module function of its own. A
// count obtained here belongs with GetTmk5sByPos, not with GetTmkByPos.
dmresult_t QuoApi::GetTmk5sCount(int& count, const symbol_info& symbol, uint16_t bar_type)
{
    return qm().get_tmk5s_count(symbol, count, bar_type);
}

dmresult_t QuoApi::GetTmk5sByPos(qen::rs::recordset& out, const symbol_info& symbol, uint16_t bar_type, int from,
                                 int count)
{
    return qm().get_tmk5s_by_pos(symbol, out, bar_type, from, count);
}

// Returns a plain int from the module and not a dmresult_t, so it must not be tested like the
// result codes around it. The records are const and stay the caller's.
int QuoApi::ImportHistory(const symbol_info& symbol, const qen::rs::recordset& records, uint16_t type)
{
    return qm().import_history(symbol, records, type);
}

int QuoApi::GetMinbaseHistoryCountPreday(const symbol_info& symbol, uint16_t type)
{
    return qm().get_minbase_history_count_preday(symbol, type);
}

dmresult_t QuoApi::GetHistoryCount(int& count, const symbol_info& symbol, uint16_t type)
{
    return qm().get_history_count(count, symbol, type);
}

// Selects by position; GetHistoryByDate takes the same symbol and type but two dates. In both, the
// mode goes to the module as given and no price is adjusted in this layer.
dmresult_t QuoApi::GetHistoryByPos(qen::rs::recordset& out, const symbol_info& symbol, uint16_t type, int from,
                                   int count, const DividenMode& mode)
{
    return qm().get_history_by_pos(out, symbol, type, from, count, mode);
}

dmresult_t QuoApi::GetHistoryByDate(qen::rs::recordset& out, const symbol_info& symbol, uint16_t type,
                                    const qen::xdate& from, const qen::xdate& to, DividenMode mode)
{
    return qm().get_history_by_date(out, symbol, type, from, to, mode);
}

int QuoApi::GetHistoryPosByDate(const symbol_info& symbol, uint16_t type, const qen::xdate& date)
{
    return qm().get_history_pos_by_date(symbol, type, date);
}

// The long-ago methods repeat the history methods parameter for parameter but call separate module
// functions. Counts and positions should therefore be taken from the same family as the read that
// uses them.
int QuoApi::ImportLongAgoHistory(const symbol_info& symbol, const qen::rs::recordset& records, uint16_t type)
{
    return qm().import_long_ago_history(symbol, records, type);
}

dmresult_t QuoApi::GetLongAgoHistoryCount(int& count, const symbol_info& symbol, uint16_t type)
{
    return qm().get_long_ago_history_count(count, symbol, type);
}

dmresult_t QuoApi::GetLongAgoHistoryByPos(qen::rs::recordset& out, const symbol_info& symbol, uint16_t type, int from,
                                          int count, const DividenMode& mode)
{
    return qm().get_long_ago_history_by_pos(out, symbol, type, from, count, mode);
}

dmresult_t QuoApi::GetLongAgoHistoryByDate(qen::rs::recordset& out, const symbol_info& symbol, uint16_t type,
                                           const qen::xdate& from, const qen::xdate& to, DividenMode mode)
{
    return qm().get_long_ago_history_by_date(out, symbol, type, from, to, mode);
}

int QuoApi::GetLongAgoHistoryPosByDate(const symbol_info& symbol, uint16_t type, const qen::xdate& date)
{
    return qm().get_long_ago_history_pos_by_date(symbol, type, date);
}

// The range is an output even though it stands last, where the history readers above put their
// output first.
dmresult_t QuoApi::GetHistoryRecoveryRange(const symbol_info& symbol, uint16_t type, date_range_t& range)
{
    return qm().get_history_recovery_range(symbol, type, range);
}

dmresult_t QuoApi::SaveDaybaseHistoryFile(const symbol_info& symbol)
{
    return qm().save_daybase_history_file(symbol);
}

dmresult_t QuoApi::SaveMinbaseHistoryFile(const symbol_info& symbol)
{
    return qm().save_minbase_history_file(symbol);
}

dmresult_t QuoApi::Save5sbaseHistoryFile(const symbol_info& symbol)
{
    return qm().save_5sbase_history_file(symbol);
}

// Unlike the three save methods above, this one returns nothing, so the caller learns nothing here
// about the outcome.
void QuoApi::CheckAndRepairHistoryFile(const symbol_info& symbol, uint16_t type)
{
    qm().check_and_repair_history_file(symbol, type);
}

// Splits one type into a base type and a multiplier, both written through references. No symbol is
// involved, so the call needs no quote object.
bool QuoApi::GetRealHistoryType(uint16_t type, uint16_t& base_type, int& multiplier)
{
    return q_module::get_real_history_type(type, base_type, multiplier);
}

qen::xdate QuoApi::GetFirstDateByType(uint16_t type, const qen::xdate& date)
{
    return q_module::get_first_date_by_type(type, date);
}

qen::xdate QuoApi::GetLastDateByType(uint16_t type, const qen::xdate& date)
{
    return q_module::get_last_date_by_type(type, date);
}

bool QuoApi::IsSameDateGroup(uint16_t type, const qen::xdate& a, const qen::xdate& b)
{
    return q_module::is_same_date_group(type, a, b);
}

// Needs the symbol and so asks the quote object, whereas IsSameDateGroup compares two dates from
// the type alone through a free function.
bool QuoApi::IsSameTimeGroup(const symbol_info& symbol, uint16_t type, const qen::xdatetime& a, const qen::xdatetime& b)
{
    return qm().is_same_time_group(symbol, type, a, b);
}

qen::xtime QuoApi::GetHistoryFirstTime(const symbol_info& symbol, uint16_t type, const qen::xtime& time)
{
    return qm().get_history_first_time(symbol, type, time);
}

dmresult_t QuoApi::GetTAMemoryRecordset(const symbol_info& symbol, qen::rs::recordset& out)
{
    return qm().get_ta_memory_recordset(symbol, out);
}

dmresult_t QuoApi::GetTAMemoryRecordset(const symbol_info& symbol, qen::rs::recordset& out, uint16_t ta_type)
{
    return qm().get_ta_memory_recordset(symbol, out, ta_type);
}

// Makes the same module call as the three-argument GetTAMemoryRecordset, so for equal arguments
// the two names are interchangeable.
dmresult_t QuoApi::GetTAMemoryRecordset2(const symbol_info& symbol, qen::rs::recordset& out, uint16_t ta_type)
{
    return qm().get_ta_memory_recordset(symbol, out, ta_type);
}

std::string QuoApi::GetTAMemoryName(uint16_t item)
{
    return q_module::get_ta_memory_name(item);
}

std::string QuoApi::GetTAMemoryString(uint16_t item, int value)
{
    return q_module::get_ta_memory_string(item, value);
}

dmresult_t QuoApi::GetTATmkDataCount(const symbol_info& symbol, uint16_t bar_type, int32_t& count)
{
    return qm().get_ta_tmk_data_count(symbol, bar_type, count);
}

// The output goes into the middle of the module call, after the bar type and before the start and
// count; keep this in mind when comparing it with GetTAHistoryByPos, whose order is the same on
// both sides.
dmresult_t QuoApi::GetTATmkDataByPos(qen::rs::recordset& out, const symbol_info& symbol, uint16_t bar_type,
                                     int32_t from, int32_t count)
{
    return qm().get_ta_tmk_data_by_pos(symbol, bar_type, out, from, count);
}

dmresult_t QuoApi::GetTAHistoryCount(int32_t& count, const symbol_info& symbol, uint16_t type)
{
    return qm().get_ta_history_count(count, symbol, type);
}

dmresult_t QuoApi::GetTAHistoryByPos(qen::rs::recordset& out, const symbol_info& symbol, uint16_t type, int32_t from,
                                     int32_t count)
{
    return qm().get_ta_history_by_pos(out, symbol, type, from, count);
}

dmresult_t QuoApi::GetTAHistoryByDate(qen::rs::recordset& out, const symbol_info& symbol, uint16_t type,
                                      const qen::xdate& from, const qen::xdate& to)
{
    return qm().get_ta_history_by_date(out, symbol, type, from, to);
}

dmresult_t QuoApi::GetTASignalCount(uint8_t group, int32_t& count)
{
    return qm().get_ta_signal_count(group, count);
}

// The group leads and the output comes second, unlike most readers here; start and count are both
// int32_t, start first.
dmresult_t QuoApi::GetTASignalRecordset(uint8_t group, qen::rs::recordset& out, int32_t from, int32_t count)
{
    return qm().get_ta_signal_recordset(group, out, from, count);
}

std::string QuoApi::GetTASignalName(uint16_t id)
{
    return q_module::get_ta_signal_name(id);
}

std::string QuoApi::GetTASignalString(uint16_t id)
{
    return q_module::get_ta_signal_string(id);
}

dmresult_t QuoApi::GetF10Content(const symbol_info& symbol, uint8_t page, qen::binbuffer& out)
{
    return qm().get_F10_content(symbol, page, out);
}

// The count is unsigned: an int of -1 passed by a caller would arrive as 4294967295, so a negative
// number cannot serve as a marker for "no limit" without becoming that value.
dmresult_t QuoApi::GetBlockRankingTopRecordset(qen::rs::recordset& out, const std::string& category, uint16_t item,
                                               const qen::xdate& date, uint32_t count, bool flag)
{
    // The flag is spelled out as a number for the module: true arrives as 1 and false as 0. The
    // other arguments pass through as they are.
    return qm().get_block_ranking_top_recordset(out, category, item, date, count, flag ? 1 : 0);
}

// Rank and total are two adjacent uint32_t outputs, so swapped variables compile and would receive
// each other's value.
dmresult_t QuoApi::GetSymbolBlockRanking(const symbol_info& symbol, const std::string& category, uint16_t item,
                                         const qen::xdate& date, uint32_t& rank, uint32_t& total)
{
    return qm().get_symbol_block_ranking(symbol, category, item, date, rank, total);
}
