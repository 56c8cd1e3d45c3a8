// The events that the data-manager client raises itself: connections, login, files and speed
// tests (101 to 110), downloads (1119 to 1122), selection results (1135) and pushed private
// blocks (1137). A field that an occasion does not fill stays 0 or empty.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/binbuffer.h"
#include "base/symbol_info.h"
#include "base/xdate.h"
#include "modules/block/block_info.h"
#include "platform/codec/pkt/date_range.h"
#include "platform/codec/pkt/svr_info.h"
#include "quote/module/q_events.h"

// Connection states carried by dm_evt_tcp_client.
namespace dmc_conn_state {
constexpr uint8_t connecting = 1;
constexpr uint8_t connected = 2;
constexpr uint8_t closed = 3;
constexpr uint8_t error = 4;
}  // namespace dmc_conn_state

struct dm_evt_tcp_client : q_event<101> {
    uint8_t conn_kind = 0;  // 0x81, 0x85, 0x86, 0x87; 0 when no group holds the connection
    uint16_t level = 0;
    uint8_t state = 0;
    int32_t reconnects = 0;
    std::string host;
    int32_t port = 0;
    int32_t error = 0;
};

struct dm_evt_version_check_recovery : q_event<102> {
    uint8_t result = 0;
    std::string message;
};

struct dm_evt_svr_info_list_recovery : q_event<103> {
    std::vector<svr_info_t> servers;  // as received, skipped entries included
};

struct dm_evt_login_NM_recovery : q_event<104> {
    uint8_t result = 0;  // 0 success
    std::string message;
};

struct dm_evt_login_svr_recovery : q_event<105> {
    uint8_t conn_kind = 0;
    uint8_t flag = 0;  // 0 accepted
    std::string message;
    std::vector<uint16_t> levels;
};

struct dm_evt_logout_request : q_event<106> {
    uint8_t reason = 0;
};

struct dm_evt_logout_recovery : q_event<107> {};

struct dm_evt_upload_file_recovery : q_event<108> {
    uint16_t file_kind = 0;
    std::string file_name;
    uint8_t result = 0;
};

struct dm_evt_download_file_recovery : q_event<109> {
    uint16_t file_kind = 0;
    uint8_t market = 0;
    std::string file_name;  // what the request named, never a name from the server
    uint8_t result = 0;
    qen::binbuffer content;
};

struct dm_evt_test_webwork_speed : q_event<110> {
    std::string host;
    int32_t port = 0;
    int32_t elapsed_ms = 0;  // -1 when the connection failed
};

struct dm_evt_memory_download : q_event<1119> {
    symbol_info symbol;
};

struct dm_evt_min_download : q_event<1120> {
    symbol_info symbol;
    qen::xdate date;
};

struct dm_evt_tmk_download : q_event<1121> {
    symbol_info symbol;
    qen::xdate date;
};

struct dm_evt_history_download : q_event<1122> {
    symbol_info symbol;
    uint16_t type = 0;
    date_range_t carried;  // the records the response carries
    date_range_t held;     // what the server holds
};

struct dm_evt_ta_select_recovery : q_event<1135> {
    uint8_t group = 0;
    std::string plan;
    uint16_t option = 0;
    std::vector<symbol_info> symbols;
};

struct dm_evt_new_block : q_event<1137> {
    uint8_t value = 0;
    std::vector<block_info> before;
    std::vector<block_info> after;
};
