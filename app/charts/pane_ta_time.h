// The time-axis pane under a K-line chart: the dates of the chart's bars, and on the screen a
// boxed label with the full date (and time) of the bar under the mouse.
#pragma once

#include "app/charts/time_strip.h"
#include "base/xdate.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>

class XTAData;

class XWTATime : public XWTimeStrip {
public:
    explicit XWTATime(CWnd* owner);
    ~XWTATime() override;

    // Binds the bars (an empty pointer too) and takes their times: label mode 2 for day and
    // longer periods, 3 for minute and second ones. False without data.
    bool SetTAData(const boost::shared_ptr<XTAData>& data);
    // The bound bars changed from bar `from` on: only their times are taken again. False, with
    // nothing done, when `data` are not the bound ones.
    bool UpdateLastBars(const boost::shared_ptr<XTAData>& data, int from);
    // The first and the last visible bar's date-time; false when none is visible.
    virtual bool GetDateRange(qen::xdatetime* first, qen::xdatetime* last);
    // The date-time of the bar last labelled under the mouse.
    const qen::xdatetime& GetCrossTime() const { return m_crossTime; }
    uint16_t GetHistoryType() const { return m_historyType; }

    void Clear() override;
    void SetVisibleCount(int count) override;
    void SetFirstIndex(int index) override;
    int GetFirstIndex() override { return m_firstIndex; }
    void SetCrossIndex(int index) override;
    void DrawInfo(CDC* dc) override;

private:
    CString CursorText(const qen::xdatetime& t) const;

    uint16_t m_historyType = 0;
    boost::shared_ptr<XTAData> m_data;
    int m_firstIndex = 0;
    int m_visibleCount = 0;
    qen::xdatetime m_crossTime;
};
