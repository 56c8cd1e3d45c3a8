// The request operations of the facade: each passes the gate, then hands over to its builder.
#include "dmc/NetApi.h"

#include "dmc/dmc_levels.h"
#include "dmc/dmc_net.h"
#include "quote/series/q_tamemory.h"

namespace {

// Requests go out only while the client is started and every quote connection is up; one that
// does not go out reports false.
dmc_net* connected()
{
    // The gate is tested anew for each request. The pointer is meant for the one call that follows
    // and should not be kept, because a quote connection may drop at any later moment.
    dmc_net& net = dmc_net::get_mutable_instance();
    // A closed gate is told by null, which lets the callers write net && net->...: the && stops at
    // the null, so the builder is not entered and the caller gets false.
    return net.request_gate() ? &net : nullptr;
}

// The net manager's requests need the client started only.
dmc_net* started()
{
    dmc_net& net = dmc_net::get_mutable_instance();
    // A weaker test than connected(): the quote connections may still be down. Using connected()
    // here would hold back the version check and the server list until the data servers are up.
    return net.is_started() ? &net : nullptr;
}

} // namespace

bool NetApi::RequestVersionCheck()
{
    dmc_net* net = started();
    // False has two sources that the caller cannot tell apart: the client is not started, or the
    // builder itself returned false.
    return net && net->request_version_check();
}

bool NetApi::RequestServerList()
{
    dmc_net* net = started();
    return net && net->request_server_list();
}

bool NetApi::RequestMarketConfigFile(const std::string& local_path, uint8_t market)
{
    dmc_net* net = connected();
    // The number tells request_file which kind of file is wanted, and the last argument is the
    // server level. This file belongs to a market, so the level is worked out from the market
    // instead of being fixed.
    return net && net->request_file(261, market, local_path, server_level_of_market(market));
}

bool NetApi::RequestTAHisSymbolFile(const std::string& local_path, uint8_t market)
{
    dmc_net* net = connected();
    // Differs from the market configuration file in the number alone, 262 instead of 261; keep the
    // two apart, as both take the same path and market.
    return net && net->request_file(262, market, local_path, server_level_of_market(market));
}

bool NetApi::RequestDownloadBlockFile(const std::string& local_path)
{
    dmc_net* net = connected();
    // The caller names no market, so 0 is passed, and the level is the fixed 1 since there is no
    // market to derive it from.
    return net && net->request_file(259, 0, local_path, 1);
}

bool NetApi::RequestDownloadPrivBlockFile()
{
    dmc_net* net = connected();
    // The caller gives no path here, so a default-constructed string fills that argument of
    // request_file.
    return net && net->request_file(266, 0, std::string(), 1);
}

bool NetApi::RequestDownloadHolidayFile(const std::string& local_path)
{
    dmc_net* net = connected();
    // Asked for at level 0, unlike the two block files, which go to level 1.
    return net && net->request_file(260, 0, local_path, 0);
}

bool NetApi::RequestXdrFile(uint8_t market)
{
    dmc_net* net = connected();
    // Goes through a builder of its own instead of request_file, and takes no local path: the
    // market is all that the caller chooses.
    return net && net->request_xdr_file(market);
}

bool NetApi::RequestShrStruFile(uint8_t market)
{
    dmc_net* net = connected();
    return net && net->request_shr_stru_file(market);
}

bool NetApi::RequestUploadUserFile(const std::string& name, const qen::binbuffer& content)
{
    dmc_net* net = connected();
    return net && net->upload_user_file(name, content);
}

bool NetApi::RequestDownloadUserFile(const std::string& name, uint32_t size, uint64_t crc)
{
    dmc_net* net = connected();
    // The size and the checksum are handed on as the caller gave them; nothing is compared at this
    // level.
    return net && net->download_user_file(name, size, crc);
}

bool NetApi::RequestSectionTable(uint8_t market)
{
    dmc_net* net = connected();
    return net && net->request_section_table(market);
}

bool NetApi::RequestSymbolTable(uint8_t market)
{
    dmc_net* net = connected();
    return net && net->request_symbol_table(market);
}

bool NetApi::RequestStaMemory(uint8_t market)
{
    dmc_net* net = connected();
    return net && net->request_sta_memory(market);
}

bool NetApi::RequestLatelyDays(uint8_t market)
{
    dmc_net* net = connected();
    return net && net->request_lately_days(market);
}

bool NetApi::RequestMarketStatus(uint8_t market)
{
    dmc_net* net = connected();
    return net && net->request_market_status(market);
}

bool NetApi::RequestMarketSectionStatus(uint8_t market)
{
    dmc_net* net = connected();
    // One call may lead to several requests, one for each section, yet there is a single bool for
    // all of them.
    return net && net->request_section_status(market);
}

bool NetApi::ReqeustActMemory(const symbol_info& symbol)
{
    dmc_net* net = connected();
    // The connection kind is what separates this from DownloadActMemory: quote here, history
    // there. The builder is the same, so a change to it affects both.
    return net && net->request_act_memory(symbol, dmc_conn_kind::quote);
}

bool NetApi::DownloadActMemory(const symbol_info& symbol)
{
    dmc_net* net = connected();
    // Although the history servers are asked, the gate is still connected(), so this too returns
    // false while a quote connection is down.
    return net && net->request_act_memory(symbol, dmc_conn_kind::history);
}

bool NetApi::ReqeustActMemory(const std::vector<symbol_info>& symbols, const std::vector<uint16_t>& items)
{
    dmc_net* net = connected();
    // The list form has a builder of its own, request_act_item_memory, which also takes the wanted
    // items; the single-symbol form names no items.
    return net && net->request_act_item_memory(symbols, items, dmc_conn_kind::quote);
}

bool NetApi::DownloadActMemory(const std::vector<symbol_info>& symbols, const std::vector<uint16_t>& items)
{
    dmc_net* net = connected();
    return net && net->request_act_item_memory(symbols, items, dmc_conn_kind::history);
}

bool NetApi::RequestTick(const symbol_info& symbol, const qen::xdate& date, int32_t count, bool first, bool reset)
{
    dmc_net* net = connected();
    // No connection kind is passed, and there is no Download form for ticks. The two flags stand
    // side by side with the same type, so swapping first and reset would still compile.
    return net && net->request_tick(symbol, date, count, first, reset);
}

bool NetApi::RequestMin(const symbol_info& symbol, const qen::xdate& date, bool reset)
{
    dmc_net* net = connected();
    return net && net->request_min(symbol, date, reset, dmc_conn_kind::quote);
}

bool NetApi::DownloadMin(const symbol_info& symbol, const qen::xdate& date, bool reset)
{
    dmc_net* net = connected();
    // Same builder as RequestMin with the history kind; symbol, date and reset mean the same in
    // both.
    return net && net->request_min(symbol, date, reset, dmc_conn_kind::history);
}

bool NetApi::RequestAuction(const symbol_info& symbol, const qen::xdate& date, bool reset)
{
    dmc_net* net = connected();
    return net && net->request_auction(symbol, date, reset);
}

bool NetApi::RequestTmk(const symbol_info& symbol, const qen::xdate& date, bool reset)
{
    dmc_net* net = connected();
    return net && net->request_tmk(symbol, date, reset, dmc_conn_kind::quote);
}

bool NetApi::DownloadTmk(const symbol_info& symbol, const qen::xdate& date, bool reset)
{
    dmc_net* net = connected();
    // The history twin of RequestTmk. RequestTmk5s has no such twin and passes no connection kind.
    return net && net->request_tmk(symbol, date, reset, dmc_conn_kind::history);
}

bool NetApi::RequestTmk5s(const symbol_info& symbol, const qen::xdate& date, bool reset)
{
    dmc_net* net = connected();
    return net && net->request_tmk5s(symbol, date, reset);
}

bool NetApi::RequestHistory(const symbol_info& symbol, uint16_t type, int32_t count, bool first, bool reset)
{
    dmc_net* net = connected();
    // Counts bars instead of naming a date. Keep the order first, reset, kind: the two flags are
    // both bool, so the compiler would not notice an exchange.
    return net && net->request_history(symbol, type, count, first, reset, dmc_conn_kind::quote);
}

bool NetApi::DownloadHistory(const symbol_info& symbol, uint16_t type, int32_t count, bool first, bool reset)
{
    dmc_net* net = connected();
    return net && net->request_history(symbol, type, count, first, reset, dmc_conn_kind::history);
}

bool NetApi::RequestHistory(const symbol_info& symbol, uint16_t type, const qen::xdate& end, int32_t count, bool reset)
{
    dmc_net* net = connected();
    // Both RequestHistory overloads take five arguments, and the type of the third picks between
    // them: an xdate leads here, an integer to the count form. This form has no first flag.
    return net && net->request_history_by_date(symbol, type, end, count, reset);
}

bool NetApi::DownloadHistory(const symbol_info& symbol, uint16_t type, const qen::xdate& end, int32_t count,
                             bool option)
{
    dmc_net* net = connected();
    // Not the history twin of the by-date RequestHistory: it calls download_history, a separate
    // builder, and its last flag is option, not reset. Code that switches between the two forms
    // must not carry the flag over unthinkingly.
    return net && net->download_history(symbol, type, end, count, option);
}

bool NetApi::RequestShrStru(const symbol_info& symbol)
{
    dmc_net* net = connected();
    return net && net->request_shr_stru(symbol, dmc_conn_kind::quote);
}

bool NetApi::DownloadShrStru(const symbol_info& symbol)
{
    dmc_net* net = connected();
    // The request and download forms share request_shr_stru and differ in the connection kind
    // alone.
    return net && net->request_shr_stru(symbol, dmc_conn_kind::history);
}

bool NetApi::RequestF10(const symbol_info& symbol, uint8_t page)
{
    dmc_net* net = connected();
    return net && net->request_f10(symbol, page);
}

bool NetApi::RequestBlockRankingTop(const std::string& category, uint16_t item, const qen::xdate& date, uint32_t count,
                                    bool option)
{
    dmc_net* net = connected();
    return net && net->request_block_ranking_top(category, item, date, count, option);
}

bool NetApi::RequestGetSymbolBlockRanking(const symbol_info& symbol, const std::vector<std::string>& categories,
                                          uint16_t item, const qen::xdate& date)
{
    dmc_net* net = connected();
    // Takes several categories in one request, while QuoApi::GetSymbolBlockRanking reads the
    // result for one category at a time.
    return net && net->request_symbol_block_ranking(symbol, categories, item, date);
}

bool NetApi::RequestNotifyList()
{
    dmc_net* net = connected();
    // Passes the full gate, unlike the version check and the server list, so a started client
    // without its quote connections gets false here.
    return net && net->request_notify_list();
}

bool NetApi::RequestTAMemory(const symbol_info& symbol)
{
    dmc_net* net = connected();
    return net && net->request_ta_memory(symbol);
}

bool NetApi::RequestTAMemory(const std::vector<symbol_info>& symbols, uint16_t first, uint16_t second)
{
    dmc_net* net = connected();
    // first and second have the same type and are passed on in the order given; exchanging them
    // would compile without a warning.
    return net && net->request_ta_item_memory(symbols, first, second);
}

bool NetApi::RequestTATmk(const symbol_info& symbol, uint16_t type, const qen::xdate& date, bool option)
{
    dmc_net* net = connected();
    return net && net->request_ta_tmk(symbol, type, date, option);
}

bool NetApi::RequestTAHistory(const symbol_info& symbol, uint16_t type, int32_t count, bool first, bool reset)
{
    dmc_net* net = connected();
    // The analysis history passes no connection kind, so it has no Download form, unlike
    // RequestHistory with the same five parameters.
    return net && net->request_ta_history(symbol, type, count, first, reset);
}

bool NetApi::RequestTAHistory(const symbol_info& symbol, uint16_t type, const qen::xdate& end, int32_t count,
                              bool reset)
{
    dmc_net* net = connected();
    // As with RequestHistory, the type of the third argument, xdate or integer, selects this form
    // or the count form.
    return net && net->request_ta_history_by_date(symbol, type, end, count, reset);
}

bool NetApi::RequestTASignal(uint8_t group, int32_t value)
{
    dmc_net* net = connected();
    return net && net->request_ta_signal(group, value);
}

bool NetApi::RequestTASelect(uint8_t group, const std::vector<taselect_t>& conditions, uint8_t option)
{
    dmc_net* net = connected();
    // NetApi.h merely forward-declares taselect_t, so a caller that fills the vector must include
    // the full definition itself.
    return net && net->request_ta_select(group, conditions, option);
}

bool NetApi::RequestTAPlanSelect(uint8_t group, const std::string& plan, uint16_t option)
{
    dmc_net* net = connected();
    // option is 16 bits wide here but 8 bits in RequestTASelect; a value above 255 survives in
    // this call and would be cut in the other.
    return net && net->request_ta_plan_select(group, plan, option);
}

bool NetApi::RequestNewCValue(const std::vector<symbol_info>& symbols, const std::vector<std::string>& names,
                              const std::vector<uint16_t>& types)
{
    dmc_net* net = connected();
    // The three lists are handed on unchanged, empty ones included; how they are combined is
    // decided in request_new_cvalues.
    return net && net->request_new_cvalues(symbols, names, types);
}

bool NetApi::RequestNewCValueMinbase(const symbol_info& symbol, const std::string& name, uint16_t type)
{
    dmc_net* net = connected();
    return net && net->request_new_cvalue_minbase(symbol, name, type);
}

bool NetApi::RequestCValueHistory(const symbol_info& symbol, const std::string& name, uint16_t type, uint32_t count,
                                  bool option)
{
    dmc_net* net = connected();
    // The fourth argument selects the overload: an unsigned count leads here, an xdate to the
    // by-date form.
    return net && net->request_cvalue_history(symbol, name, type, count, option);
}

bool NetApi::RequestCValueHistory(const symbol_info& symbol, const std::string& name, uint16_t type,
                                  const qen::xdate& start, bool option)
{
    dmc_net* net = connected();
    // The date is the start of the range, whereas the by-date RequestHistory takes its end.
    return net && net->request_cvalue_history_by_date(symbol, name, type, start, option);
}

bool NetApi::RequestNewCIndexCount(const std::vector<symbol_info>& symbols, const std::vector<std::string>& names,
                                   const std::vector<uint16_t>& types)
{
    dmc_net* net = connected();
    // The index-count requests repeat the four cloud-value requests parameter for parameter, with
    // separate builders. A change to the parameters of one family usually needs the same change in
    // the other.
    return net && net->request_new_cindexcounts(symbols, names, types);
}

bool NetApi::RequestNewCIndexCountMinbase(const symbol_info& symbol, const std::string& name, uint16_t type)
{
    dmc_net* net = connected();
    return net && net->request_new_cindexcount_minbase(symbol, name, type);
}

bool NetApi::RequestCIndexCountHistory(const symbol_info& symbol, const std::string& name, uint16_t type,
                                       uint32_t count, bool option)
{
    dmc_net* net = connected();
    return net && net->request_cindexcount_history(symbol, name, type, count, option);
}

bool NetApi::RequestCIndexCountHistory(const symbol_info& symbol, const std::string& name, uint16_t type,
                                       const qen::xdate& start, bool option)
{
    dmc_net* net = connected();
    // Again a start date, as in the by-date RequestCValueHistory, and not an end date.
    return net && net->request_cindexcount_history_by_date(symbol, name, type, start, option);
}
