// The intraday study pane under the intraday price pane: one of four minute-by-minute studies of
// the same intraday data, over the same days and minute index space (day slot x minutes per day
// + minute of the day): 1 volume ratio, 2 bid and ask volume, 3 long/short, 4 advancing and
// declining issues. One title row, one value axis and one to three series objects.
#pragma once

#include "app/charts/chart_arrays.h"
#include "app/charts/chart_pane.h"

#include <memory>
#include <string>
#include <vector>

class XChartAxis;
class XChartObject;
class XChartTitle;
class XLabelLayout;
class XMinContext;

class XWMinStudy : public XWindow {
public:
    enum Kind { kNone = 0, kVolumeRatio = 1, kBidAsk = 2, kLongShort = 3, kAdvanceDecline = 4 };
    static constexpr int kMaxDays = 10;
    static constexpr int kTitleHeight = 18;

    explicit XWMinStudy(CWnd* owner);
    ~XWMinStudy() override;

    // Clears the pane; false without data or without a day; otherwise builds the kind's study,
    // fills it, lays it out and titles it.
    bool SetData(int kind, XMinContext* data);
    // A new kind drops the objects and builds the kind's; the current kind changes nothing.
    void SetKind(int kind);
    int GetKind() const { return m_kind; }
    void SetMinCount(int minutes);
    // Kept within 1 .. 10.
    void SetDays(int days);
    int GetDays() const { return m_days; }
    bool BuildTitleNames();
    void UpdateTitleValues(int index);

    XChartAxis* GetAxis() { return m_axis.get(); }
    XChartTitle* GetTitle() { return m_title.get(); }
    const std::vector<std::shared_ptr<XChartObject>>& GetSeries() const { return m_series; }

    void Clear() override;
    void SetVisibleCount(int count) override;
    int GetVisibleCount() override { return m_minutes * m_days; }
    void Recalc() override;
    void Layout() override;
    void ApplyColors() override;
    void ShowCross(bool show) override;
    int IndexFromPoint(const POINT* point) override;
    void SetCrossIndex(int index) override;
    bool GetCursorValue(double* value) override;
    int OnMouseMove(UINT flags, int x, int y) override;
    int OnLButtonDown(UINT flags, int x, int y) override;
    int OnLButtonDblClk(UINT flags, int x, int y) override;
    void DrawContent(CDC* dc) override;
    void DrawOverlay(CDC* dc) override;
    void DrawCross(CDC* dc) override;
    void DrawInfo(CDC* dc) override;

private:
    struct Entry {
        std::string name;  // code page 936; empty for the sticks
        int titleId;       // 0: no title item
        COLORREF color;    // of the title item
    };
    template <class Object>
    Object* AddSeries(const wchar_t* name, int titleId, COLORREF color);
    void Fill(const XMinContext& data);
    void BuildGrid();
    int ShownIndex() const;
    CRect ClientPlot() const;

    int m_minutes = 240;
    int m_days = 1;
    int m_kind = kNone;
    CRect m_titleRect, m_axisArea;
    std::unique_ptr<XLabelLayout> m_labels;
    std::unique_ptr<XChartTitle> m_title;
    std::unique_ptr<XChartAxis> m_axis;
    std::vector<std::shared_ptr<XChartObject>> m_series;
    std::vector<Entry> m_entries;
    XDoubleArray m_buffers[3];
};
