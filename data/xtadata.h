// The bars (K-lines) of one symbol in one period as parallel column buffers, for charts and the
// formula calculator, which read the columns by pointer. The owner sets the symbol, period and
// price-adjustment mode, calls ReadSymbolInfo and a read, then reads the columns. Reads go
// through the quote facade; what is missing is asked of the servers through the network
// facade, and a later read (on the quote module's event) takes what arrived: reads never wait.
//
// Read modes: 0 local data only; 1 local data, asking the server when they are short; 2 (only
// ReadHistoryData) forget the loaded history and only ask the server.
//
// Subclasses override the virtual operations by their order, which is kept as declared. An
// object belongs to one thread and takes no locks.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/block.h"
#include "base/recordset.h"
#include "base/symbol_info.h"
#include "base/xdate.h"
#include "platform/codec/pkt/date_range.h"
#include "quote/series/q_dividen.h"

// The tradable share count valid from `date` on.
struct AllvoData {
    qen::xdate date;
    float allvo = 0;
};

class XTAData {
public:
    // Bars of room made at construction.
    static constexpr int initial_capacity = 240;

    XTAData();
    virtual ~XTAData();
    XTAData(const XTAData&) = delete;
    XTAData& operator=(const XTAData&) = delete;

    // ---- Virtual operations, in slot order ----
    // 0 plain bars, 1 long-ago history, 2 replay.
    virtual int XDataType() const;
    virtual bool IsLongAgoHistory();
    virtual bool Initialize();
    // No bars; the record sets emptied; the buffers keep their storage.
    virtual void Clear();
    // Name, index flag, price digits, volume unit and dividend records of the symbol.
    virtual void ReadSymbolInfo();
    // The last `count` bars.
    virtual bool ReadHistoryData(int count, int mode);
    // The bars from `from` to `to`.
    virtual bool ReadHistoryDataByDate(const qen::xdate& from, const qen::xdate& to, int mode);
    // The bars from `date` to the last.
    virtual bool ReadHistoryDataByDate(const qen::xdate& date, int mode);
    // `count` bars before `date` and all after it.
    virtual bool ReadHistoryDataByDatePrev(const qen::xdate& date, int count, int mode);
    // Every bar the quote module holds is here and nothing more can come.
    virtual bool IsFinished();
    // Today's intraday bars (minute and second periods); `make` rebuilds the bars.
    virtual bool ReadTmkData(int mode, bool make);
    // The live snapshot; `make` rebuilds the bars.
    virtual bool ReadMemoryData(int mode, bool make);
    // The share-structure list; always true.
    virtual bool ReadShrStruData(int mode);

    // ---- Bars and buffers ----
    int GetSize() const { return m_nSize; }
    // Sets the bar count and sizes the times and all eleven columns to n. Growing within a
    // column's capacity keeps what its entries held; beyond it the new entries are zero.
    void Resize(int n);
    // Null while no bars are held.
    const qen::xdatetime* GetDateTimeBuffer() const;
    const double* GetOpenBuffer() const;
    const double* GetHighBuffer() const;
    const double* GetLowBuffer() const;
    const double* GetCloseBuffer() const;
    const double* GetVolumeBuffer() const;
    const double* GetAmountBuffer() const;
    const double* GetOpenInterestBuffer() const;
    const double* GetSettlePriceBuffer() const;
    const unsigned int* GetUpCountBuffer() const;
    const unsigned int* GetDnCountBuffer() const;
    const unsigned int* GetEqCountBuffer() const;
    int GetAllvoSize() const;
    const AllvoData* GetAllvoBuffer() const;
    // The last entry dated on or before `date`.
    bool GetAllvoData(const qen::xdate& date, AllvoData& out) const;

    // ---- Date searches (binary, by ascending bar times) ----
    // Mode 0: the bar dated `date`, else `count`; mode 1: the first bar dated on or after it;
    // mode 2: the first bar dated after it. Times of day are not compared.
    static int SearchDate(const qen::xdatetime* times, int count, const qen::xdate& date, int mode);
    // The same with whole date-times.
    static int SearchDatetime(const qen::xdatetime* times, int count, const qen::xdatetime& when, int mode);
    // The first bar dated (timed) on or after the argument; 0 without bars.
    int FindPosByDate(const qen::xdate& date);
    int FindPosByDatetime(const qen::xdatetime& when);

    // ---- Single values ----
    // One item of the live snapshot; 0 when it cannot be read.
    double GetQuoteData(unsigned short item);
    // One bar value by item number (104 open ... 323 open interest, with 106 previous close,
    // 201 change, 202 change ratio, 203 turnover); DBL_MAX when there is none.
    double GetHisData(unsigned int pos, unsigned short item) const;
    qen::xdatetime GetHisDatetime(unsigned int pos) const;
    // Writes every bar with a missing value or inconsistent prices to the debug console.
    void DebugPrintInvalidData() const;

    // ---- Building bars ----
    // Rebuilds the bars from the history records, then today's part.
    bool MakeHistoryData();
    // Appends the records of `rs` as bars; a record not later than the bar before is dropped.
    bool MakeHistoryRecordset(qen::rs::recordset& rs);
    // Turns the snapshot into today's bar: appended, or merged into the last bar of a longer
    // period. False when the snapshot is unusable.
    bool MakeMemoryRecordset(qen::rs::recordset& rs);
    // Merges record `src` into record `dst` (the group's first): open and first day kept,
    // high and low widened, volume and amount added, the rest taken from `src`.
    static void MergeHistoryRecord(qen::rs::recordset& rs, int dst, int src);
    // Day records into week (102) to half-year (106) records, in place.
    static bool CombineMultiHistoryRecordset(qen::rs::recordset& rs, unsigned short type);

    // ---- Copies (the eleven columns; times only where said) ----
    void CopyData(const XTAData& src);
    void CopyData(int pos, const XTAData& src, int srcPos);
    // A flat bar at the previous close.
    void CopyDataFromPre(int pos);
    // The settings of `src` and its bars (with times) from the first dated on or after `from`.
    void CopyDataWithDate(const XTAData& src, qen::xdate from);

    // ---- Data (read and written directly by charts and formulas) ----
    symbol_info m_symbol;
    uint16_t m_nType = 101;
    DividenMode m_divMode;
    uint32_t m_nLAgoYear = 0;  // long-ago year filter; 0 all years
    std::string m_csName;
    bool m_bIndex = false;
    uint32_t m_nPriceDigit = 2;
    int32_t m_nVolUnit = 100;  // shares per volume unit
    bool m_bHistoryOnly = false;  // no intraday or live bars
    date_range_t m_loadedRange;    // the recovery range when the history was last read
    int32_t m_nHisCount = 0;       // history records the quote module holds
    double m_dExtra1 = 0;
    double m_dExtra2 = 0;
    double m_dPreClose = 0;  // from the live snapshot
    int32_t m_nSize = 0;
    std::vector<qen::xdatetime> m_vDatetime;
    qen::block<double> m_bufOpen, m_bufHigh, m_bufLow, m_bufClose, m_bufVolume, m_bufAmount, m_bufOpenInterest,
        m_bufSettlePrice;
    qen::block<unsigned int> m_bufUpCount, m_bufDnCount, m_bufEqCount;
    qen::xtime m_tmMemory;  // time of the snapshot last merged
    std::vector<XdrData> m_vDividend;
    std::vector<AllvoData> m_vAllvoData;  // ascending by date
    // Per-bar series kept for subclasses: the back-test review's returns and flags.
    std::vector<double> m_vAuxDouble;
    std::vector<uint32_t> m_vAuxInt;
    qen::rs::recordset m_rsHistory;  // history records last read
    qen::rs::recordset m_rsMemory;   // live snapshot last read
    qen::rs::recordset m_rsTmk;      // today's intraday bars last read

protected:
    // The divisor of volumes and open interest: 10000 for an index, else the volume unit.
    double VolumeDivisor() const;
    bool IsFuturesMarket() const;
    // Zeroes the eleven columns of bars [from, to).
    void ZeroBars(int from, int to);
    // Resize to n bars (not fewer than now) with the eleven columns of the new bars zero.
    void GrowZeroed(int n);

private:
    bool HaveInvalidData(int pos) const;
    bool KLineInvalid(int pos) const;
    // The snapshot merged into the last bar.
    void MergeMemoryIntoLastBar(const qen::rs::recordset& rs);
    // The snapshot belongs to the last bar (same period group, or an unfinished multi-day bar).
    bool MemoryBelongsToLastBar(const qen::xdate& settlement) const;
    // Reads the recovery range and the history count; false when either fails.
    bool ReadRangeAndCount(date_range_t& range);
    // The live part after a history read: the snapshot, today's intraday bars, the bars.
    bool MakeLivePart(int mode);
};
