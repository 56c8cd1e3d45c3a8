// The day-bar history of a custom index built from member symbols: on a base day every
// member is weighed (equally, by tradable or by total shares) and a divisor is fixed; every
// later trading day gives an index bar whose prices are the weighted sums of the members'
// prices over the divisor, with the members' volumes and amounts summed. Day histories come
// from local files through a quote module of the library's own (never started: it only
// reads); live records, share structures and dividends come through the quote facade.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/recordset.h"
#include "base/symbol_info.h"
#include "base/xdate.h"
#include "quote/series/q_dividen.h"

// Progress of a build; both hooks do nothing by default.
class XBISink {
public:
    XBISink() = default;
    XBISink(const XBISink&) = default;
    XBISink& operator=(const XBISink&) = default;
    virtual ~XBISink() = default;
    // A progress text (code page 936).
    virtual void OnMessage(const std::string& text) {}
    virtual void OnFinished() {}
};

// One share-structure entry.
struct allvo_t {
    int date = 0;             // valid from, yyyymmdd
    float allvo = 0;          // tradable shares (item 257)
    float total_shares = 0;   // total shares (item 259)
};
static_assert(sizeof(allvo_t) == 12);

// One day bar of a member or of the index.
struct xbi_bar_t {
    int date = 0;  // yyyymmdd
    int time = 0;  // hhmmss
    float open = 0;
    float high = 0;
    float low = 0;
    float close = 0;
    double volume = 0;
    double amount = 0;
};
static_assert(sizeof(xbi_bar_t) == 40);

// What a build keeps of one member.
struct BISymbolData {
    symbol_info symbol;
    std::vector<xbi_bar_t> bars;  // ascending
    int bar_pos = 0;
    double weight = 0;  // of the day last computed
    std::vector<allvo_t> shares;  // ascending
    int share_pos = 0;
    std::vector<XdrData> dividends;
};

class XBIData {
public:
    XBIData();
    explicit XBIData(XBISink* sink);
    XBIData(const XBIData&) = default;
    XBIData& operator=(const XBIData&) = default;
    virtual ~XBIData();

    // Keeps the members and the base date; always true.
    bool Initialize(const qen::xdate& base_date, const std::vector<symbol_info>& members);
    // The whole build, once per object: true when the history was made. Progress texts and
    // the end go to the sink.
    bool Calculate();
    // A copy of the built history: items 102, 104, 105, 107, 108, 211 and 214.
    bool GetResult(qen::rs::recordset& out);

protected:
    // A member's weight from its share entry; 0 here.
    virtual double GetWeightValue(allvo_t& entry);

    void PushMessage(const std::string& text);
    void Finished();
    void Clear();
    // The trading days: the reference index's day bars, and today when its live record is later.
    bool Prepare();
    bool CalcFirstDay(int date);
    bool CalcNewDay(int date);
    // The member's cached data, loaded on first use; a load that fails leaves it empty.
    bool GetSymbolData(const symbol_info& symbol, std::shared_ptr<BISymbolData>& data, unsigned char adjust_mode);
    bool CreateHistory();

    std::vector<int> m_vDates;
    int m_nBaseDate = 0;
    double m_dDivisor = 1.0;
    qen::rs::recordset m_rsResult;
    std::string m_strMessage;
    std::vector<symbol_info> m_vSymbols;
    std::map<symbol_info, std::shared_ptr<BISymbolData>> m_mapSymbolData;
    std::vector<xbi_bar_t> m_vBars;
    XBISink* m_pSink = nullptr;

private:
    // The cached entries of m_vSymbols, in order.
    std::vector<std::shared_ptr<BISymbolData>> m_vMembers;
    // The members with a bar and a share entry on the date, their weights worked out for it;
    // the others weigh 0.
    std::vector<BISymbolData*> weigh_members(int date);
};

// Every member weighs the same.
class XBIAverageData : public XBIData {
public:
    explicit XBIAverageData(XBISink* sink) : XBIData(sink) {}
    XBIAverageData(const XBIAverageData&) = default;
    XBIAverageData& operator=(const XBIAverageData&) = default;
    ~XBIAverageData() override = default;

protected:
    double GetWeightValue(allvo_t&) override { return 1; }
};

// Members weigh their tradable shares.
class XBITunoverVolData : public XBIData {
public:
    explicit XBITunoverVolData(XBISink* sink) : XBIData(sink) {}
    XBITunoverVolData(const XBITunoverVolData&) = default;
    XBITunoverVolData& operator=(const XBITunoverVolData&) = default;
    ~XBITunoverVolData() override = default;

protected:
    double GetWeightValue(allvo_t& entry) override { return entry.allvo / 10000.0; }
};

// Members weigh their total shares.
class XBITotalShareData : public XBIData {
public:
    explicit XBITotalShareData(XBISink* sink) : XBIData(sink) {}
    XBITotalShareData(const XBITotalShareData&) = default;
    XBITotalShareData& operator=(const XBITotalShareData&) = default;
    ~XBITotalShareData() override = default;

protected:
    double GetWeightValue(allvo_t& entry) override { return entry.total_shares / 10000.0; }
};
