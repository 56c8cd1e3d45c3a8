// The network facade: control of the client's connections (start, stop, net manager, data
// servers, speed tests) and every request to the servers. A request hands its packet to a
// connection and returns; the answer comes later as an event. Requests go out only while the
// client is started and every quote connection is up: otherwise they send nothing and return
// false, as they do when the quote module finds that local data already answer them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/binbuffer.h"
#include "base/symbol_info.h"
#include "base/xdate.h"

struct taselect_t;

class NetApi {
public:
    NetApi() = delete;

    // Settings and life.
    static void SetAppInfo(const std::string& name, const std::string& version);
    // Stores the user and forgets the session key; call it before ConnectNM.
    static void SetUserInfo(const std::string& user, const std::string& password);
    static void SetProxy(unsigned int type, const std::string& address, const std::string& user,
                         const std::string& password);
    static bool Start();
    static void Stop();

    // Connections.
    static bool ConnectNM(const std::string& host, int port);
    static void DisconnectNM();
    static bool ConnectSvr();
    static void DisconnectSvr();
    static bool IsConnected();
    static int GetQSClientAutoConnectCount();
    // The answer (event 110) carries the wall-clock milliseconds to the address's answer, -1
    // when it cannot be reached.
    static bool TestWebWorkSpeed(const std::string& host, int port);
    static void ClearTestWebWorkSpeed();

    // Session and files.
    static bool RequestVersionCheck();
    static bool RequestServerList();
    static bool RequestMarketConfigFile(const std::string& local_path, uint8_t market);
    static bool RequestTAHisSymbolFile(const std::string& local_path, uint8_t market);
    static bool RequestDownloadBlockFile(const std::string& local_path);
    static bool RequestDownloadPrivBlockFile();
    static bool RequestDownloadHolidayFile(const std::string& local_path);
    static bool RequestXdrFile(uint8_t market);
    static bool RequestShrStruFile(uint8_t market);
    static bool RequestUploadUserFile(const std::string& name, const qen::binbuffer& content);
    static bool RequestDownloadUserFile(const std::string& name, uint32_t size, uint64_t crc);

    // Markets.
    static bool RequestSectionTable(uint8_t market);
    static bool RequestSymbolTable(uint8_t market);
    static bool RequestStaMemory(uint8_t market);
    static bool RequestLatelyDays(uint8_t market);
    static bool RequestMarketStatus(uint8_t market);
    // Futures markets only: one request per section.
    static bool RequestMarketSectionStatus(uint8_t market);

    // Symbol data; the Download forms ask the history servers.
    static bool ReqeustActMemory(const symbol_info& symbol);
    static bool DownloadActMemory(const symbol_info& symbol);
    static bool ReqeustActMemory(const std::vector<symbol_info>& symbols, const std::vector<uint16_t>& items);
    static bool DownloadActMemory(const std::vector<symbol_info>& symbols, const std::vector<uint16_t>& items);
    static bool RequestTick(const symbol_info& symbol, const qen::xdate& date, int32_t count, bool first,
                            bool reset);
    static bool RequestMin(const symbol_info& symbol, const qen::xdate& date, bool reset);
    static bool DownloadMin(const symbol_info& symbol, const qen::xdate& date, bool reset);
    static bool RequestAuction(const symbol_info& symbol, const qen::xdate& date, bool reset);
    static bool RequestTmk(const symbol_info& symbol, const qen::xdate& date, bool reset);
    static bool DownloadTmk(const symbol_info& symbol, const qen::xdate& date, bool reset);
    static bool RequestTmk5s(const symbol_info& symbol, const qen::xdate& date, bool reset);
    // reset: the held history is discarded first.
    static bool RequestHistory(const symbol_info& symbol, uint16_t type, int32_t count, bool first, bool reset);
    static bool DownloadHistory(const symbol_info& symbol, uint16_t type, int32_t count, bool first, bool reset);
    static bool RequestHistory(const symbol_info& symbol, uint16_t type, const qen::xdate& end, int32_t count,
                               bool reset);
    static bool DownloadHistory(const symbol_info& symbol, uint16_t type, const qen::xdate& end, int32_t count,
                                bool option);
    static bool RequestShrStru(const symbol_info& symbol);
    static bool DownloadShrStru(const symbol_info& symbol);
    static bool RequestF10(const symbol_info& symbol, uint8_t page);
    static bool RequestBlockRankingTop(const std::string& category, uint16_t item, const qen::xdate& date,
                                       uint32_t count, bool option);
    static bool RequestGetSymbolBlockRanking(const symbol_info& symbol, const std::vector<std::string>& categories,
                                             uint16_t item, const qen::xdate& date);
    static bool RequestNotifyList();

    // Analysis data.
    static bool RequestTAMemory(const symbol_info& symbol);
    static bool RequestTAMemory(const std::vector<symbol_info>& symbols, uint16_t first, uint16_t second);
    static bool RequestTATmk(const symbol_info& symbol, uint16_t type, const qen::xdate& date, bool option);
    static bool RequestTAHistory(const symbol_info& symbol, uint16_t type, int32_t count, bool first, bool reset);
    static bool RequestTAHistory(const symbol_info& symbol, uint16_t type, const qen::xdate& end, int32_t count,
                                 bool reset);
    static bool RequestTASignal(uint8_t group, int32_t value);
    static bool RequestTASelect(uint8_t group, const std::vector<taselect_t>& conditions, uint8_t option);
    static bool RequestTAPlanSelect(uint8_t group, const std::string& plan, uint16_t option);

    // Cloud values and index counts.
    static bool RequestNewCValue(const std::vector<symbol_info>& symbols, const std::vector<std::string>& names,
                                 const std::vector<uint16_t>& types);
    static bool RequestNewCValueMinbase(const symbol_info& symbol, const std::string& name, uint16_t type);
    static bool RequestCValueHistory(const symbol_info& symbol, const std::string& name, uint16_t type,
                                     uint32_t count, bool option);
    static bool RequestCValueHistory(const symbol_info& symbol, const std::string& name, uint16_t type,
                                     const qen::xdate& start, bool option);
    static bool RequestNewCIndexCount(const std::vector<symbol_info>& symbols, const std::vector<std::string>& names,
                                      const std::vector<uint16_t>& types);
    static bool RequestNewCIndexCountMinbase(const symbol_info& symbol, const std::string& name, uint16_t type);
    static bool RequestCIndexCountHistory(const symbol_info& symbol, const std::string& name, uint16_t type,
                                          uint32_t count, bool option);
    static bool RequestCIndexCountHistory(const symbol_info& symbol, const std::string& name, uint16_t type,
                                          const qen::xdate& start, bool option);
};
