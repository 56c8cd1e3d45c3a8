// The K-lines of training and review: every bar of a stretch is loaded at once into a hidden
// base, then revealed to the visible columns one step at a time, so that charts and formulas see
// only the bars played so far. Minute periods can replay one-minute bars combined into the
// period, the last visible bar growing minute by minute.
#pragma once

#include <vector>

#include "data/xtadata.h"

class XStudyReviewTAData : public XTAData {
public:
    XStudyReviewTAData();
    ~XStudyReviewTAData() override;

    int XDataType() const override;
    // As the base, and the base bars go too.
    void Clear() override;

    // Loads the base: the last `count` bars, or, with both dates, the bars from some lead-in
    // days before `from` to `to`. `combine` (minute periods only) loads one-minute bars.
    // `extra` has no effect. False only when the history count cannot be read.
    bool ReadAllHistoryData(int count, qen::xdate from, qen::xdate to, bool combine, int extra);
    // Restarts the replay with the first n base bars visible (callers pass 0).
    void InitVisibleData(int n);
    // The next step (callers pass 1).
    void AddVisibleData(int n);
    int VisualDataCount() const { return m_nSize; }
    int AllDataCount() const { return m_nAllCount; }
    bool PlayOver() const { return m_nCurPos == m_nAllCount - 1; }
    bool GetBeginEndDate(qen::xdatetime& begin, qen::xdatetime& end) const;
    bool GetCurrentDate(qen::xdatetime& out) const;
    // The first base bar timed on or after `when`; -1 when none is.
    int GetPosByDateTime(qen::xdatetime& when) const;

    bool m_bCombine = false;
    int32_t m_nAllCount = 0;
    int32_t m_nCurPos = 0;
    std::vector<qen::xdatetime> m_vBaseDatetime;
    qen::block<double> m_bufBaseOpen, m_bufBaseHigh, m_bufBaseLow, m_bufBaseClose, m_bufBaseVolume, m_bufBaseAmount;

private:
    void _Resize(int n);
    bool _ReadHistoryRecordset(const qen::rs::recordset& rs);
    void _SetBaseBufferCapacity(unsigned int n);
    void _CopyDataToBaseBuffer(unsigned int pos, unsigned int n);
    // Base bar `pos` as a new visible bar.
    void AppendVisible(unsigned int pos);
};
