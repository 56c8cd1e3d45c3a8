// The K-lines of long-ago history: the older bars the quote module keeps apart from the regular
// history. The whole series (or one calendar year of it) is read once and every read cuts a
// slice out of it. There is no live part, and the server is never asked. Changing the symbol,
// period, price-adjustment mode or year needs Initialize before the next read.
#pragma once

#include "data/xtadata.h"

class XLAgoTAData : public XTAData {
public:
    XLAgoTAData();
    ~XLAgoTAData() override;

    int XDataType() const override;
    // Forgets the series read.
    bool Initialize() override;
    bool ReadHistoryData(int count, int mode) override;
    bool ReadHistoryDataByDate(const qen::xdate& from, const qen::xdate& to, int mode) override;
    bool ReadHistoryDataByDate(const qen::xdate& date, int mode) override;
    bool ReadHistoryDataByDatePrev(const qen::xdate& date, int count, int mode) override;
    bool IsFinished() override;
    // No live part: false, nothing read.
    bool ReadTmkData(int mode, bool make) override;
    bool ReadMemoryData(int mode, bool make) override;
    bool ReadShrStruData(int mode) override;

    // Reads the series once (the year of m_nLAgoYear only, when it is set).
    bool LAgoReadHistoryData();

    qen::rs::recordset m_rsLAgo;

private:
    bool _LAgoMakeHistoryData();
    bool _LAgoMakeHistoryRecordset(qen::rs::recordset& rs);
    // Clear, the series read, and the position of the date field of the series; -1 when any
    // of it fails.
    int PrepareSlice();
    // The bars of records [first, last] of the series.
    bool TakeSlice(int first, int last);
};
