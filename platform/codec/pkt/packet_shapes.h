// The bodies of the packets: one struct per field layout, the fields in the order in which
// a body carries them. Several messages share a layout; packets.h gives each its class.
#pragma once

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "base/binbuffer.h"
#include "base/recordset.h"
#include "base/symbol_info.h"
#include "base/xdate.h"
#include "platform/codec/pkt/date_range.h"
#include "platform/codec/pkt/npktbase.h"
#include "platform/codec/pkt/svr_info.h"

namespace qen::net::pkt::shape {

// A layout lists its fields once, in body order; the codec reads and writes that list.
#define QEN_PACKET_FIELDS(...)                                        \
    auto fields() { return std::tie(__VA_ARGS__); }                   \
    auto fields() const { return std::tie(__VA_ARGS__); }             \
    bool _parse(qen::binreader& reader) override;                     \
    bool _combine(qen::binwriter& writer) override;                   \
    using qen::net::pkt::npktbase::npktbase

using qen::binbuffer;
using qen::xdate;
using qen::xtime;
using qen::rs::recordset;
using base = qen::net::pkt::npktbase;

// Session and files.
struct login_nm_request : base {
    uint8_t form = 0;  // always 1
    std::string user, password, reserved;
    // The order of this list, not that of the declarations, is the body order. With all three
    // texts empty the body is 4 bytes: the form and one zero length byte per text.
    QEN_PACKET_FIELDS(form, user, password, reserved);
};
struct login_nm_response : base {
    // Even when empty, this text puts its length byte on the wire. Without the field in the list
    // the reader would take that zero byte for result, and so for success.
    std::string reserved;
    uint8_t result = 0;  // 0 success
    // logout_request and login_svr_request carry a key of this width too; the three must stay
    // equal for a key to pass through whole.
    uint64_t session_key = 0;
    std::string message;
    QEN_PACKET_FIELDS(reserved, result, session_key, message);
};
// The fixed fields take 4 + 8 + 1 bytes and the user text at least one, so no valid body is
// shorter than 14 bytes.
struct logout_request : base {
    uint32_t reserved = 0;
    std::string user;
    uint64_t session_key = 0;
    uint8_t reason = 0;
    QEN_PACKET_FIELDS(reserved, user, session_key, reason);
};
struct login_svr_request : base {
    uint8_t conn_kind = 0;
    std::string user, password;
    uint64_t session_key = 0;
    QEN_PACKET_FIELDS(conn_kind, user, password, session_key);
};
// Two response classes share this layout, ids 0x80010003 and 0x80010004, so a field added for one
// changes the body of the other.
struct result_response : base {  // login to a server, version check
    std::string reserved;
    uint8_t result = 0;
    std::string message;
    QEN_PACKET_FIELDS(reserved, result, message);
};
struct version_check_request : base {
    std::string app_name, app_version;
    QEN_PACKET_FIELDS(app_name, app_version);
};
struct svr_list_request : base {
    std::string reserved, app_name;
    QEN_PACKET_FIELDS(reserved, app_name);
};
struct svr_list_response : base {
    // A server takes at least 2 + 1 + 4 + 4 + 4 = 15 bytes, so a count of 10 is refused before the
    // vector grows when fewer than 150 bytes remain.
    std::vector<svr_info_t> servers;
    QEN_PACKET_FIELDS(servers);
};
struct upload_file_request : base {
    uint16_t kind = 0;
    std::string name;
    binbuffer content;
    QEN_PACKET_FIELDS(kind, name, content);
};
struct upload_file_response : base {
    uint16_t kind = 0;
    std::string name;
    uint8_t result = 0;
    QEN_PACKET_FIELDS(kind, name, result);
};
struct download_file_request : base {
    uint16_t kind = 0;
    uint8_t market = 0;
    std::string name;
    uint8_t mode = 0;  // 3: size and crc describe the requester's copy
    // size and crc are listed unconditionally, so their 12 bytes travel in the other modes as
    // well. The smallest body is 2 + 1 + 1 + 1 + 4 + 8 = 17 bytes.
    uint32_t size = 0;
    uint64_t crc = 0;
    QEN_PACKET_FIELDS(kind, market, name, mode, size, crc);
};
struct download_file_response : base {
    uint16_t kind = 0;
    uint8_t market = 0;
    std::string name;
    uint8_t result = 0;  // 0 content follows, 1 copy current, 17 none on the server
    // Part of the body whatever result says: with 1 or 17 the buffer's 32-bit size must still be
    // there, or the reader finds the body cut short.
    binbuffer content;
    QEN_PACKET_FIELDS(kind, market, name, result, content);
};

// Markets and sections.
struct market_only : base {
    uint8_t market = 0;
    QEN_PACKET_FIELDS(market);
};
// Serves both the push 0x00020002 and the response 0x80020101, so the two decode alike and differ
// only in their id.
struct market_status : base {
    uint8_t market = 0;
    xdate date;
    xtime time;
    uint8_t status = 0;
    QEN_PACKET_FIELDS(market, date, time, status);
};
struct market_action : base {
    uint8_t market = 0;
    uint16_t secid = 0;  // 0 for the whole market
    xdate date;
    xtime time;
    uint8_t action = 0;
    QEN_PACKET_FIELDS(market, secid, date, time, action);
};
struct section_only : base {
    // Market 1 with low byte 2 makes 0x0102, which goes out low byte first as 02 01.
    uint16_t secid = 0;  // market in the high byte
    QEN_PACKET_FIELDS(secid);
};
struct section_status : base {
    uint16_t secid = 0;
    xdate date;
    xtime time;
    uint8_t status = 0;
    QEN_PACKET_FIELDS(secid, date, time, status);
};
// Three requests share this fixed body of 1 + 4 + 8 = 13 bytes. count and crc describe the table
// already held, and flag 1 in table_response answers that it is current.
struct table_request : base {  // sections, symbols, static snapshots
    uint8_t market = 0;
    uint32_t count = 0;  // records of the requester's table
    uint64_t crc = 0;    // its checksum
    QEN_PACKET_FIELDS(market, count, crc);
};
struct table_response : base {
    uint8_t market = 0;
    uint8_t flag = 0;  // 0 table attached, 1 requester's copy current, 128 and up not answered
    // Listed for every flag. A set with no image still costs its 4-byte zero length, which makes
    // the smallest body 1 + 1 + 4 = 6 bytes.
    recordset rs;
    QEN_PACKET_FIELDS(market, flag, rs);
};
// Like table_request but without the count, so the body is 1 + 8 = 9 bytes and neither layout can
// decode the other's.
struct lately_days_request : base {
    uint8_t market = 0;
    uint64_t crc = 0;
    QEN_PACKET_FIELDS(market, crc);
};
struct lately_days_response : base {
    uint8_t market = 0;
    uint8_t flag = 0;  // as table_response
    // A plain buffer rather than a record set, so decoding applies none of the image checks to its
    // content.
    binbuffer data;
    QEN_PACKET_FIELDS(market, flag, data);
};

// Symbol data.
struct symbol_only : base {
    symbol_info sym;
    QEN_PACKET_FIELDS(sym);
};
// Nothing in the body tells what kind of records rs holds; the receiver has to know it from the
// packet class. symbol_typed_records adds a type field for that.
struct symbol_records : base {
    symbol_info sym;
    recordset rs;
    QEN_PACKET_FIELDS(sym, rs);
};
struct symbol_typed_records : base {  // analysis snapshot push, history update push
    symbol_info sym;
    uint16_t type = 0;
    recordset rs;
    QEN_PACKET_FIELDS(sym, type, rs);
};
struct ta_signal_push : base {
    symbol_info sym;  // the analysis group as its market
    xdate date;
    xtime time;
    recordset rs;
    QEN_PACKET_FIELDS(sym, date, time, rs);
};
struct block_push : base {
    uint8_t flag = 0;
    binbuffer content;
    QEN_PACKET_FIELDS(flag, content);
};
struct symbol_list : base {
    // A symbol takes at least 2 bytes, so a count of 100 needs 200 bytes behind it. An empty list
    // is valid and takes just the 4-byte count.
    std::vector<symbol_info> syms;
    QEN_PACKET_FIELDS(syms);
};
struct item_memory_request : base {
    std::vector<symbol_info> syms;
    // Counted separately from syms, with no link between the two lengths: 3 items add 4 + 3 * 2 =
    // 10 bytes.
    std::vector<uint16_t> items;
    QEN_PACKET_FIELDS(syms, items);
};
struct symbols_records : base {
    std::vector<symbol_info> syms;
    recordset rs;
    QEN_PACKET_FIELDS(syms, rs);
};
struct tick_request : base {
    symbol_info sym;
    xdate date;
    uint8_t mode = 0;  // 1 the last count ticks, else the first
    int32_t count = 0;
    xtime first_time, last_time;  // held by the requester
    // Belongs with first_time and last_time as the description of what the requester has, whereas
    // count above is the number of ticks asked for.
    uint32_t held_count = 0;
    QEN_PACKET_FIELDS(sym, date, mode, count, first_time, last_time, held_count);
};
struct tick_response : base {
    symbol_info sym;
    xdate date;
    // Test for 128 and up before falling back to incremental: a mode of 130 is not 2 either, but
    // its data must not be merged.
    uint8_t mode = 0;  // 2 replace everything, 128 and up unusable, else incremental
    xtime first_time, last_time;
    uint32_t count = 0;
    // Each set has its own 32-bit image length, so an empty head is four zero bytes and tail
    // starts right after them.
    recordset head, tail;
    QEN_PACKET_FIELDS(sym, date, mode, first_time, last_time, count, head, tail);
};
struct min_request : base {
    symbol_info sym;
    xdate date;
    int32_t from = 0;
    uint64_t checksum = 0;
    QEN_PACKET_FIELDS(sym, date, from, checksum);
};
// Three responses share this layout. It holds no start position, so the from or pos asked for has
// to be remembered from the request; auc_response carries its own.
struct dated_records : base {  // minutes, bars
    symbol_info sym;
    xdate date;
    recordset rs;
    QEN_PACKET_FIELDS(sym, date, rs);
};
struct bar_request : base {  // minute bars, 5-second bars
    symbol_info sym;
    xdate date;
    int32_t pos = 0;
    QEN_PACKET_FIELDS(sym, date, pos);
};
struct auc_request : base {
    symbol_info sym;
    xdate date;
    int32_t from = 0;
    QEN_PACKET_FIELDS(sym, date, from);
};
struct auc_response : base {
    symbol_info sym;
    xdate date;
    int32_t from = 0;
    recordset rs;
    QEN_PACKET_FIELDS(sym, date, from, rs);
};
struct history_request : base {  // history, analysis history
    symbol_info sym;
    uint16_t type = 0;
    uint8_t mode = 0;  // 0 the first count, 1 the last count, 2 from the period of date
    int32_t count = 0;
    // Needed in mode 2, but written in the other modes too, because a layout has no optional
    // fields.
    xdate date;
    // Both ranges are always in the body. date_range_t::isempty treats one as empty when either
    // date is empty or its count is 0, so "nothing held" needs no extra flag.
    date_range_t recovered, local;
    QEN_PACKET_FIELDS(sym, type, mode, count, date, recovered, local);
};
struct history_response : base {
    symbol_info sym;
    uint16_t type = 0;
    date_range_t recovered, server;
    // Both are record sets, so swapping them in the list would still decode without an error and
    // silently exchange the two stretches.
    recordset before, after;
    QEN_PACKET_FIELDS(sym, type, recovered, server, before, after);
};
struct download_history_request : base {
    symbol_info sym;
    uint16_t type = 0;
    xdate date;
    // Signed, so that negative values can mean the same as 0; the default therefore asks for
    // everything to the end.
    int32_t count = 0;  // 0 or less: to the end
    date_range_t local;
    QEN_PACKET_FIELDS(sym, type, date, count, local);
};
struct download_history_response : base {
    symbol_info sym;
    uint16_t type = 0;
    date_range_t range, rest;
    recordset rs;
    QEN_PACKET_FIELDS(sym, type, range, rest, rs);
};
struct checksum_request : base {  // share structure
    symbol_info sym;
    uint64_t checksum = 0;
    QEN_PACKET_FIELDS(sym, checksum);
};
struct shr_stru_response : base {
    symbol_info sym;
    uint8_t status = 0;  // 128 when built, 1 unchanged, 0 data follows
    uint64_t checksum = 0;
    recordset rs;
    QEN_PACKET_FIELDS(sym, status, checksum, rs);
};
struct ta_tmk_request : base {
    symbol_info sym;
    uint16_t type = 0;
    xdate date;
    uint32_t pos = 0;
    QEN_PACKET_FIELDS(sym, type, date, pos);
};
struct ta_tmk_response : base {
    symbol_info sym;
    uint16_t type = 0;
    xdate date;
    // Signed, while pos in the request is unsigned. Converting -1 gives 4294967295, so look at the
    // sign before using the value as the next pos.
    int32_t next_pos = 0;
    recordset rs;
    QEN_PACKET_FIELDS(sym, type, date, next_pos, rs);
};
struct ta_signal_request : base {
    uint8_t group = 0;
    // The value -1 goes out as FF FF FF FF. The whole body has a fixed size of 1 + 4 + 4 = 9
    // bytes.
    int32_t pos = 0;  // -1 the newest
    int32_t count = 0;
    QEN_PACKET_FIELDS(group, pos, count);
};
struct ta_signal_response : base {
    uint8_t group = 0;
    int32_t pos = 0;
    recordset rs;
    QEN_PACKET_FIELDS(group, pos, rs);
};
struct ta_select_request : base {
    uint8_t group = 0;
    // Three conditions make a 36-byte buffer. The codec sees only bytes and does not test that the
    // size is a multiple of 12, so the caller has to build whole conditions.
    binbuffer conditions;  // 12-byte conditions in the caller's order
    uint8_t option = 0;
    QEN_PACKET_FIELDS(group, conditions, option);
};
struct ta_item_memory_request : base {
    std::vector<symbol_info> syms;
    uint16_t type = 0;
    // A single item for all the symbols, where item_memory_request takes a list of them.
    uint16_t item = 0;
    QEN_PACKET_FIELDS(syms, type, item);
};
struct ta_item_memory_response : base {
    std::vector<symbol_info> syms;
    uint16_t type = 0;
    recordset rs;
    QEN_PACKET_FIELDS(syms, type, rs);
};
struct ta_plan_select_request : base {
    uint8_t group = 0;
    std::string plan;
    uint16_t option = 0;
    QEN_PACKET_FIELDS(group, plan, option);
};
// Has the request's three fields in the same order ahead of the symbols, so the receiver can tell
// which plan was answered. The symbol_list that answers ta_select_request has no such fields.
struct ta_plan_select_response : base {
    uint8_t group = 0;
    std::string plan;
    uint16_t option = 0;
    std::vector<symbol_info> syms;
    QEN_PACKET_FIELDS(group, plan, option, syms);
};
struct f10_request : base {
    symbol_info sym;
    uint8_t page = 0;
    uint64_t checksum = 0;  // of the requester's page, 0 without one
    QEN_PACKET_FIELDS(sym, page, checksum);
};
struct f10_response : base {
    symbol_info sym;
    uint8_t page = 0;
    uint8_t status = 0;  // 0 page follows, 1 copy current, 17 no page
    binbuffer data;
    QEN_PACKET_FIELDS(sym, page, status, data);
};
struct shareholder_request : base {
    symbol_info sym;
    uint8_t kind = 0;  // 1 main, 2 circulating shareholders
    QEN_PACKET_FIELDS(sym, kind);
};
struct shareholder_response : base {
    symbol_info sym;
    uint8_t kind = 0;
    uint32_t profile_count = 0;
    binbuffer profiles;
    // Decoding does not compare this count with the buffer that follows: 10 records go with 10 *
    // 45 = 450 bytes, which the user of the records has to check.
    uint32_t record_count = 0;
    binbuffer records;  // 45-byte records
    QEN_PACKET_FIELDS(sym, kind, profile_count, profiles, record_count, records);
};
struct ranking_top_request : base {
    std::string category;
    uint16_t item = 0;
    xdate date;
    uint32_t count = 0;
    uint8_t order = 0;
    QEN_PACKET_FIELDS(category, item, date, count, order);
};
struct ranking_top_response : base {
    std::string category;
    uint16_t item = 0;
    xdate date;
    // Signed, though the request's count is unsigned; both take 4 bytes, but a value above
    // 2147483647 would read as negative here.
    int32_t count = 0;
    uint8_t order = 0;
    recordset rs;
    QEN_PACKET_FIELDS(category, item, date, count, order, rs);
};
struct symbol_ranking_request : base {
    symbol_info sym;
    // Texts of 3 and 4 characters take 4 + (1 + 3) + (1 + 4) = 13 bytes: the element count, then
    // each text with its length byte.
    std::vector<std::string> categories;
    uint16_t item = 0;
    xdate date;
    QEN_PACKET_FIELDS(sym, categories, item, date);
};
struct symbol_ranking_response : base {
    symbol_info sym;
    std::vector<std::string> categories;
    uint16_t item = 0;
    xdate date;
    recordset rs;
    QEN_PACKET_FIELDS(sym, categories, item, date, rs);
};

// Notifications and cloud values.
struct text_push : base {
    std::string text;
    QEN_PACKET_FIELDS(text);
};
struct notify_list_request : base {
    uint32_t first = 0;
    uint32_t count = 0;
    QEN_PACKET_FIELDS(first, count);
};
struct text_list : base {
    std::vector<std::string> texts;
    QEN_PACKET_FIELDS(texts);
};
// Shared by the requests 0x00031001 and 0x00031011. The three lists are counted separately, and
// the codec does not ask for equal lengths.
struct cvalue_request : base {
    std::vector<symbol_info> syms;
    std::vector<std::string> names;
    std::vector<uint16_t> types;
    QEN_PACKET_FIELDS(syms, names, types);
};
struct cvalue_response : base {
    std::vector<symbol_info> syms;
    std::vector<std::string> names;
    std::vector<uint16_t> types;
    // No record count travels beside the buffer, unlike in shareholder_response; it follows from
    // the size, so 60 bytes are 5 records.
    binbuffer values;  // 12-byte records
    QEN_PACKET_FIELDS(syms, names, types, values);
};
struct minbase_request : base {
    symbol_info sym;
    std::string name;
    uint16_t type = 0;
    // Holds -32768 to 32767 only, so a wider value must be checked before it is stored here.
    int16_t start = 0;
    QEN_PACKET_FIELDS(sym, name, type, start);
};
struct minbase_response : base {
    symbol_info sym;
    std::string name;
    uint16_t type = 0;
    binbuffer values;  // 12-byte records
    QEN_PACKET_FIELDS(sym, name, type, values);
};
struct cvalue_history_request : base {
    symbol_info sym;
    std::string name;
    uint16_t type = 0;
    // A count of 250 with an empty date is the count form; a count of 0 with a date set is the
    // date form. Both fields are written either way, so clear the unused one when reusing an
    // object.
    uint32_t count = 0;  // count form; 0 in the date form
    xdate date;          // date form; empty in the count form
    xdate held_first, held_last;
    uint32_t held_count = 0;
    QEN_PACKET_FIELDS(sym, name, type, count, date, held_first, held_last, held_count);
};
struct cvalue_history_response : base {
    symbol_info sym;
    std::string name;
    uint16_t type = 0;
    // Act on it before adding head and tail, or the new records would be dropped with the old. As
    // a byte it decodes with any value, where a bool field would refuse all but 0 and 1.
    uint8_t replace = 0;  // 1: drop the held history
    // Each buffer has its own size: a head of 24 bytes is 2 records, and an empty tail is just its
    // 4-byte zero size.
    binbuffer head, tail;  // 12-byte records
    QEN_PACKET_FIELDS(sym, name, type, replace, head, tail);
};

}  // namespace qen::net::pkt::shape
