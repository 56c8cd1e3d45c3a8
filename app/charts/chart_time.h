// The time axis under a chart: one date-time per data index, named by labels in one of four
// modes (minutes of one trading day, of several days, daily and longer bars, intraday bars),
// with a rule at the right edge of the plot. The plot is the rectangle less a left and a right
// margin; slots are laid out over it like every chart object's.
#pragma once

#include "app/charts/chart_object.h"
#include "base/xdate.h"

#include <vector>

class XChartTime : public XChartObject {
public:
    enum LabelMode { kOneDay = 0, kSeveralDays = 1, kDays = 2, kIntraday = 3 };
    static constexpr int kDefaultInterval = 60;

    explicit XChartTime(XLabelLayout* layout);

    int GetType() const override { return kTime; }
    void Draw(CDC* dc) override;
    void Clear() override;
    RECT* GetDrawRect(RECT* out) const override;
    int GetCount() const override { return static_cast<int>(m_times.size()); }
    // The first and the last visible entry; false when no entry is visible.
    virtual bool GetDateRange(qen::xdatetime* first, qen::xdatetime* last);

    void SetLabelMode(int mode) { m_labelMode = mode; }
    int GetLabelMode() const { return m_labelMode; }
    void SetMargins(int left, int right);
    // An empty list without times or with a count of 0. With `from`, the times before bar `from`
    // are as they were and only the rest is taken.
    void SetTimes(const qen::xdatetime* times, int count, int from = 0);
    // Null while the list is empty.
    const qen::xdatetime* GetTimeBuffer() const { return m_times.empty() ? nullptr : m_times.data(); }

protected:
    // Bars between labels of one trading day; 0 counts as the default.
    int m_labelInterval = kDefaultInterval;

private:
    // The walk of the labels: fn(position from the first visible one, data index, entry, x of
    // its centre) for each visible entry that is set and valid, until fn answers false.
    template <class Fn>
    void ForEachLabelled(Fn&& fn) const;
    bool HasLabels() const;
    // DrawText right-aligned at x, or left-aligned in a rectangle.
    void TextRightOf(CDC* dc, const CString& text, int x) const;
    void TextIn(CDC* dc, const CString& text, const RECT& box) const;
    void Rule(CDC* dc, int x) const;
    void DrawOneDay(CDC* dc) const;
    void DrawSeveralDays(CDC* dc) const;
    void DrawDays(CDC* dc) const;
    void DrawIntraday(CDC* dc) const;

    int m_labelMode = kOneDay;
    int m_leftMargin = 0;
    int m_rightMargin = 0;
    std::vector<qen::xdatetime> m_times;
};
