// The data events of the quote module: each names what changed so that the application can
// refresh exactly the views that show it. Payload fields follow the base in the order below;
// receivers tell the classes apart by kind. Events are filled by the raiser and not changed
// once handed to q_module::push_event.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/evtbase.h"
#include "base/recordset.h"
#include "base/symbol_info.h"
#include "base/xdate.h"
#include "platform/codec/pkt/date_range.h"

// The key of a cloud item: kind 1 cloud value, 2 index count.
struct clouditem_info {
    // The default 0 is neither of the two valid kinds, so a key left unfilled names no item. The
    // struct has no comparison of its own; code matching two keys has to compare the members
    // itself.
    uint8_t kind = 0;
    uint8_t market = 0;
    std::string code;
    std::string item;
    uint16_t type = 0;
};

namespace q_event_kind {
// Each number belongs to exactly one event struct below and is all a receiver has to pick the type
// to cast to, so a value must stay unique and must not be reused. The numbering has gaps, for
// example 1119 to 1122, which no struct here uses.
constexpr uint32_t market_status = 1101;
constexpr uint32_t update_market_status = 1102;
constexpr uint32_t section_table = 1103;
constexpr uint32_t symbol_table = 1104;
constexpr uint32_t sta_memory_recovery = 1105;
constexpr uint32_t new_memory = 1106;
constexpr uint32_t memory_recovery = 1107;
constexpr uint32_t item_memory_recovery = 1108;
constexpr uint32_t tick_recovery = 1109;
constexpr uint32_t new_tick = 1110;
constexpr uint32_t min_recovery = 1111;
constexpr uint32_t new_min = 1112;
constexpr uint32_t tmk_recovery = 1113;
constexpr uint32_t new_tmk = 1114;
constexpr uint32_t close_history = 1115;
constexpr uint32_t history_recovery = 1116;
constexpr uint32_t auc_recovery = 1117;
constexpr uint32_t new_auc = 1118;
constexpr uint32_t market_action = 1123;
constexpr uint32_t shr_stru_recovery = 1125;
constexpr uint32_t new_ta_memory = 1126;
constexpr uint32_t ta_memory_recovery = 1127;
constexpr uint32_t new_ta_tmk = 1128;
constexpr uint32_t ta_tmk_recovery = 1129;
constexpr uint32_t ta_history_recovery = 1130;
constexpr uint32_t new_ta_signal = 1132;
constexpr uint32_t ta_signal_recovery = 1133;
constexpr uint32_t ta_item_memory_recovery = 1134;
constexpr uint32_t F10_recovery = 1136;
constexpr uint32_t block_ranking_top_recovery = 1138;
constexpr uint32_t symbol_block_ranking_recovery = 1139;
constexpr uint32_t new_clouditem = 3201;
constexpr uint32_t new_clouditem_minbase = 3202;
constexpr uint32_t clouditem_history_recovery = 3203;
}  // namespace q_event_kind

// Ties a number to a type at compile time: q_event<1101> and q_event<1102> are unrelated classes
// sharing only evtbase. A receiver holding the base can compare its kind with the KIND of the type
// it expects before casting down.
template <uint32_t Kind>
struct q_event : qen::evt::evtbase {
    // Static, so it takes no room in the object and the payload still starts right after the base.
    static constexpr uint32_t KIND = Kind;
    q_event() : evtbase(Kind) {}
};

// Events that name only a symbol.
template <uint32_t Kind>
struct q_symbol_event : q_event<Kind> {
    // Declared here rather than in the concrete events, so every event built on this template has
    // its symbol at the same place. The payload holds no data, only whose data changed.
    symbol_info symbol;
};

// Events that name a symbol and a 16-bit type (bar, history or analysis type).
template <uint32_t Kind>
struct q_symbol_type_event : q_event<Kind> {
    symbol_info symbol;
    // Follows the symbol, the same order that the history events below write out by hand before
    // adding their range.
    uint16_t type = 0;
};

struct dm_evt_market_status : q_event<q_event_kind::market_status> {
    uint8_t market = 0;
    qen::xdate trade_date;
    qen::xtime time;
    qen::xdate date2;
    uint8_t status = 0;
    uint8_t source = 0;  // 0 pushed, 1 answer to a request
};

struct dm_evt_update_market_status : q_event<q_event_kind::update_market_status> {
    uint8_t market = 0;
    // Together with the missing source field, this sets the event apart from dm_evt_market_status.
    // The two payloads differ from the second field on, so one must not be read as the other.
    uint16_t secid = 0;
    qen::xdate trade_date;
    qen::xtime time;
    qen::xdate date2;
    uint8_t status = 0;
};

struct dm_evt_section_table : q_event<q_event_kind::section_table> {
    uint8_t market = 0;
    // Starts at 0, so the raiser has to set it, as it does the count; a default event reports
    // nothing applied.
    uint8_t applied = 0;
    uint32_t count = 0;
};

struct dm_evt_symbol_table : q_event<q_event_kind::symbol_table> {
    uint8_t market = 0;
    uint8_t applied = 0;
    uint32_t count = 0;
};

struct dm_evt_sta_memory_recovery : q_event<q_event_kind::sta_memory_recovery> {
    uint8_t market = 0;
    uint8_t applied = 0;
};

struct dm_evt_new_memory : q_event<q_event_kind::new_memory> {
    symbol_info symbol;
    // Lists items without their values, unlike the recovery event below, which carries records. A
    // receiver that needs the values has to read them elsewhere.
    std::vector<uint16_t> items;
};

struct dm_evt_memory_recovery : q_event<q_event_kind::memory_recovery> {
    symbol_info symbol;
    qen::rs::recordset records;
};

struct dm_evt_item_memory_recovery : q_event<q_event_kind::item_memory_recovery> {
    // One recordset serves the whole list of symbols here, whereas dm_evt_memory_recovery pairs
    // its records with a single symbol.
    std::vector<symbol_info> symbols;
    qen::rs::recordset records;
};

struct dm_evt_tick_recovery : q_symbol_event<q_event_kind::tick_recovery> {};
struct dm_evt_new_tick : q_symbol_event<q_event_kind::new_tick> {};

struct dm_evt_min_recovery : q_event<q_event_kind::min_recovery> {
    symbol_info symbol;
    // Minute data is recovered for one day, so the symbol alone is not enough: a view showing
    // another date of the same symbol need not refresh.
    qen::xdate date;
};

struct dm_evt_new_min : q_symbol_event<q_event_kind::new_min> {};
struct dm_evt_tmk_recovery : q_symbol_type_event<q_event_kind::tmk_recovery> {};  // type 1 or 201
struct dm_evt_new_tmk : q_symbol_type_event<q_event_kind::new_tmk> {};
struct dm_evt_close_history : q_symbol_type_event<q_event_kind::close_history> {};

struct dm_evt_history_recovery : q_event<q_event_kind::history_recovery> {
    symbol_info symbol;
    uint16_t type = 0;
    // Limits the change to a stretch of dates within one symbol and type, which lets a view
    // showing other dates leave its content alone.
    date_range_t range;
};

struct dm_evt_auc_recovery : q_event<q_event_kind::auc_recovery> {
    symbol_info symbol;
    qen::xdate date;
};

struct dm_evt_new_auc : q_symbol_event<q_event_kind::new_auc> {};

struct dm_evt_market_action : q_event<q_event_kind::market_action> {
    uint8_t market = 0;
    uint16_t secid = 0;  // 0: the whole market
    qen::xdate date;
    qen::xtime time;
    qen::xdate date2;
    uint8_t action = 0;  // 1 close, 2 new trading day
};

struct dm_evt_shr_stru_recovery : q_event<q_event_kind::shr_stru_recovery> {
    symbol_info symbol;
    uint32_t flag = 0;
};

struct dm_evt_new_ta_memory : q_symbol_type_event<q_event_kind::new_ta_memory> {};
// Carries no type, although its neighbours do, so a receiver cannot tell from the event which
// analysis type was recovered.
struct dm_evt_ta_memory_recovery : q_symbol_event<q_event_kind::ta_memory_recovery> {};
struct dm_evt_new_ta_tmk : q_symbol_type_event<q_event_kind::new_ta_tmk> {};
struct dm_evt_ta_tmk_recovery : q_symbol_type_event<q_event_kind::ta_tmk_recovery> {};

struct dm_evt_ta_history_recovery : q_event<q_event_kind::ta_history_recovery> {
    // Same fields as dm_evt_history_recovery; only the kind tells the two apart, and the type here
    // is an analysis type.
    symbol_info symbol;
    uint16_t type = 0;
    date_range_t range;
};

struct dm_evt_new_ta_signal : q_event<q_event_kind::new_ta_signal> {
    symbol_info symbol;
    qen::xtime time;
    qen::rs::recordset signals;
};

struct dm_evt_ta_signal_recovery : q_event<q_event_kind::ta_signal_recovery> {
    // Names neither market nor symbol, so a receiver cannot narrow the refresh to one symbol.
    uint8_t group = 0;
    int32_t position = 0;
};

struct dm_evt_ta_item_memory_recovery : q_event<q_event_kind::ta_item_memory_recovery> {
    std::vector<symbol_info> symbols;
    uint16_t type = 0;
    qen::rs::recordset records;
};

struct dm_evt_F10_recovery : q_symbol_event<q_event_kind::F10_recovery> {};

struct dm_evt_block_ranking_top_recovery : q_event<q_event_kind::block_ranking_top_recovery> {
    std::string category;
    uint16_t item = 0;
    qen::xdate date;
    uint32_t count = 0;
    uint8_t flag = 0;
};

struct dm_evt_symbol_block_ranking_recovery : q_event<q_event_kind::symbol_block_ranking_recovery> {
    symbol_info symbol;
    // The reverse of the event above: one symbol with several categories, instead of one category
    // and a count.
    std::vector<std::string> categories;
    uint16_t item = 0;
    qen::xdate date;
};

struct dm_evt_new_clouditem : q_event<q_event_kind::new_clouditem> {
    // May name several keys in one event, while the two cloud events below name exactly one each.
    std::vector<clouditem_info> items;
};

struct dm_evt_new_clouditem_minbase : q_event<q_event_kind::new_clouditem_minbase> {
    clouditem_info item;
};

struct dm_evt_clouditem_history_recovery : q_event<q_event_kind::clouditem_history_recovery> {
    clouditem_info item;
};
