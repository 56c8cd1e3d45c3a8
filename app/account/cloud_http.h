// The client of the cloud selection service: the id and description of a strategy selection,
// the symbols that selections pick, and their ranking statistics. Every request is signed with
// the logged-in user's name, the moment and an MD5 identity; replies come back as UTF-8 JSON and
// are read as code page 936 text. Successful replies are kept in the process-wide cache for the
// life each call gives. A caller makes its own object for a piece of work and calls it
// synchronously on its own thread (a request may take up to a minute).
#pragma once

#include "base/symbol_info.h"

#include <cstdint>
#include <string>
#include <vector>

struct TacticsSelectInfo {
    uint64_t id = 0;
    uint64_t clusterId = 0;
    std::string name;
    std::string author;
    std::string explai;  // the explanation
    int32_t dir = 0;
    int32_t staring = 0;
};

struct TacticsRankingItem {
    uint64_t selectId = 0;
    std::string name;  // the caller's display name of the selection; the client leaves it
    int16_t hisType = 0;
    int32_t statisticalDate = 0;
    int32_t sortType = 0;
    int32_t selectedDate = 0;
    float selectedPrice = 0;
    float profitRate = 0;
    float riskRate = 0;
    float netChangePer = 0;
    symbol_info symbol;
    std::string insertTime;
};

class CCloudHttp {
public:
    static constexpr const char* kJsonContent = "application/json;charset=UTF-8";
    static constexpr const char* kFormContent = "application/x-www-form-urlencoded";
    // Lives of the cached replies, in seconds (0: the whole run).
    static constexpr int64_t kSymbolsLife = 30;
    static constexpr int64_t kRankingLife = 108000;
    static constexpr long kTimeoutSeconds = 60;

    CCloudHttp() = default;
    virtual ~CCloudHttp() = default;

    // Code 0 sets the id from "data"; another code leaves it and still answers true.
    bool FindSelectionID(const std::string& name, uint64_t& id);
    // Nothing to ask: the description comes by id.
    bool FindSelectionInfo(const std::string& name, TacticsSelectInfo& info);
    bool FindTacticsSelectInfoById(uint64_t id, TacticsSelectInfo& info);
    // The symbols the selections pick; ids and history types pair up by position.
    bool SelectSymbols(const std::vector<uint64_t>& ids, const std::vector<int16_t>& hisTypes, uint8_t op,
                       std::vector<symbol_info>& symbols);
    bool GetTacticsSelectRankingList(const std::vector<uint64_t>& ids, const std::vector<int16_t>& hisTypes,
                                     int32_t topNum, std::vector<TacticsRankingItem>& items);

    int32_t GetLastResult() const { return m_lastResult; }
    // The "code" of the last reply that was read (0 before any): 401 when the service refused the
    // user, another value when it had no answer for the request.
    int32_t GetServiceCode() const { return m_serviceCode; }
    const std::string& GetLastError() const { return m_lastError; }
    const std::string& GetContentType() const { return m_contentType; }

    // The upper-case hexadecimal MD5 of {"user":"..","password":"..","moment":".."}.
    static std::string MakeIdentity(const std::string& user, const std::string& password, uint64_t moment);
    // Code page 936 text as URL-encoded UTF-8.
    static std::string EncodeParam(const std::string& text);

protected:
    std::string MakeUrl(const std::string& path, const char* query) const;
    bool Get(const std::string& path, const char* query, std::string& reply);
    bool Post(const std::string& path, const char* query, const char* body, std::string& reply);

private:
    bool Send(const std::string& path, const char* query, bool post, const char* body, std::string& reply);
    // The cached reply of the key, or the reply fetched by `fetch`; `fetched` tells which.
    template <class Fetch>
    bool CachedOrFetched(const std::string& key, std::string& reply, bool& fetched, Fetch fetch);

    std::string m_contentType = kJsonContent;
    int32_t m_lastResult = 0;
    int32_t m_serviceCode = 0;
    std::string m_lastError;
};
