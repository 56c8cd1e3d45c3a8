// The time-axis pane under an intraday chart: the trading minutes of one or more days, built
// from the market's trading-time list, and on the screen the time of the bar under the mouse.
#pragma once

#include "app/charts/time_strip.h"

class XMinContext;

class XWMinTime : public XWTimeStrip {
public:
    explicit XWMinTime(CWnd* owner);

    // Minutes per trading day; the axis shows days x minutes bars.
    void SetMinCount(int minutes);
    // Days shown; below 1 counts as 1.
    void SetDays(int days);
    int GetMinCount() const { return m_minutes; }
    int GetDays() const { return m_days; }
    // Every trading minute of every day of the data, in order: label mode 0 for one day, 1 for
    // several. A minute past the market's trading-time list gets an empty entry, so that minute
    // k of day d stays at index d x minutes + k. False without data or without the list.
    bool SetData(const XMinContext* data);

    void Clear() override;
    void SetVisibleCount(int count) override;
    void SetCrossIndex(int index) override;
    void DrawInfo(CDC* dc) override;

private:
    int m_minutes = 240;
    int m_days = 1;
};
