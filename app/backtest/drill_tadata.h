// The bars of a K-line training run: the whole stretch is read once into hidden buffers, and the
// visible bars that charts and formulas see are only its first N, revealed one more at a time,
// so that the user sees the chart grow as the market did without seeing the future.
#pragma once

#include "data/xtadata.h"

#include <cstdint>
#include <random>
#include <vector>

class XDrillTAData : public XTAData {
public:
    XDrillTAData();
    ~XDrillTAData() override;

    // The base's bars, then the hidden ones.
    void Clear() override;

    // Reads `count` bars of the symbol, period and adjustment mode set beforehand: a random
    // window of the held history without a first date, `count` bars from the first date
    // without a last one, the bars between both dates with both. False only when the number of
    // held bars cannot be read.
    bool ReadDrillData(int count, const qen::xdate& first, const qen::xdate& last);
    // The hidden buffers from a history record set; false for a record set without records,
    // fields or field descriptions.
    bool LoadDrillRecordset(const qen::rs::recordset& rs);
    // The first n hidden bars become the visible bars.
    void ShowFirst(int n);
    // Reveals the next k hidden bars (nothing when fewer are left).
    void ShowNext(int k);
    bool GetDrillRange(qen::xdatetime& first, qen::xdatetime& last) const;
    bool GetCurrentDatetime(qen::xdatetime& out) const;
    // The first hidden bar timed on or after `when`; -1 when none is.
    int FindDrillPos(const qen::xdatetime& when) const;

    int GetTotal() const { return m_nTotal; }
    int GetLastShown() const { return m_nLastShown; }

    // The generator of the random windows, seeded once per process by the training panel.
    static void Seed(uint32_t seed);

private:
    void ResizeHidden(int n);
    void AppendVisible(int from, int n);

    int32_t m_nTotal = 0;
    int32_t m_nLastShown = -1;
    std::vector<qen::xdatetime> m_vDrillTime;
    // Open, high, low, close, volume, amount, open interest, settlement price.
    std::vector<double> m_vDrill[8];
};
