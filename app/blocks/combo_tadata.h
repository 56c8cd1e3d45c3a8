// The bar-data object of a composite symbol: its bars come from the computed day K-line in
// ComboSymbol, folded into the requested period; nothing is ever requested from a server.
#pragma once

#include "base/recordset.h"
#include "data/xtadata.h"

class XComboTAData : public XTAData {
public:
    XComboTAData() = default;
    ~XComboTAData() override = default;

    int XDataType() const override { return 3; }
    bool Initialize() override;
    // The composite's name, the index flag, 2 price digits, a volume unit of 100; never adjusted.
    void ReadSymbolInfo() override;
    bool ReadHistoryData(int count, int mode) override;
    bool ReadHistoryDataByDate(const qen::xdate& from, const qen::xdate& to, int mode) override;
    bool ReadHistoryDataByDate(const qen::xdate& from, int mode) override;
    bool ReadHistoryDataByDatePrev(const qen::xdate& date, int count, int mode) override;
    bool IsFinished() override;
    bool ReadTmkData(int, bool) override { return false; }
    bool ReadMemoryData(int, bool) override { return false; }
    bool ReadShrStruData(int) override { return false; }

private:
    // The composite's bars in the current period into m_combo; false for a period other than day
    // to half-year or a user period, a symbol that is no composite, or nothing computed.
    bool LoadComboHistory();
    // Bars [from, to) handed to the base, which builds its columns from them.
    bool CopyToHistory(int from, int to);
    // The first bar dated on or after (lower) or after (upper) the date; -1 without a date field.
    int FindBar(const qen::xdate& date, bool lower) const;

    qen::rs::recordset m_combo;
    // Bars of the last load; the base's own count follows what was handed to it.
    int m_loaded = 0;
    int m_total = 0;
};
