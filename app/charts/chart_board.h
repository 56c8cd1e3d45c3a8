// The drawing layer of a K-line pane: holds the user drawings (records and styles), knows the
// date-time of every bar of the pane's series, and on every paint turns each drawing into a
// shape in pane pixels, draws it and keeps it for hit testing and selection. It converts
// between screen points and anchors (bar date-time and price) both ways, also for drawings made
// on another period.
//
// The pane sets the rectangle, value range, first visible index and bar layout exactly as for
// its K-lines, so that a bar and a price land on the same pixel. GUI thread only.
#pragma once

#include "app/charts/chart_object.h"
#include "app/charts/draw_record.h"
#include "base/symbol_info.h"

#include <memory>
#include <vector>

class XDraw;

class XChartBoard : public XChartObject {
public:
    // How AnchorToPoint finds the bar of an anchor.
    enum AnchorLookup {
        kPeriodStart = 0,   // the first bar of the period that holds the anchor
        kAcrossPeriods = 1, // the first bar at or after it (a day anchor on minute bars: its last bar)
        kAtOrBefore = -1,   // the last bar at or before it (any other value does the same)
    };

    explicit XChartBoard(XLabelLayout* layout);
    ~XChartBoard() override;

    int GetType() const override { return kBoard; }
    // 0 outside the rectangle; 4 on a drawing's handle, 3 elsewhere on a drawing (the first
    // shape hit decides); 1 on empty chart.
    int HitTest(const POINT* point) override;
    // Selects the first drawing under the point; false (and nothing selected) when there is none
    // or the drawings are hidden.
    bool SelectAt(const POINT* point) override;
    void ClearSelection() override;
    // Removes the selected drawing and its style.
    bool DeleteSelected() override;
    bool HasSelection() const override;
    // Paints the drawings clipped to the rectangle; the DC's state is put back.
    void Draw(CDC* dc) override;
    // The handles of the selected drawing (period and Fibonacci lines: always), moved by origin.
    void DrawSelection(CDC* dc, POINT origin) override;
    // Also forgets the bar times and prices; the drawings stay.
    void Clear() override;

    void SetSymbol(const symbol_info& symbol, uint16_t historyType);
    const symbol_info& GetSymbol() const { return m_symbol; }
    uint16_t GetHistoryType() const { return m_historyType; }
    // The first `count` times (on a day-class chart without their time of day). With `from`, the
    // times before bar `from` are as they were: only the rest is taken.
    void SetBarTimes(const qen::xdatetime* times, int count, int from = 0);
    int GetBarCount() const { return static_cast<int>(m_barTimes.size()); }
    // All four series of `count` bars, or none; with `from`, only the bars from `from` on are
    // taken, the others being as they were.
    void SetBarPrices(const double* high, const double* open, const double* low, const double* close, int count,
                      int from = 0);
    void SetShown(bool shown) { m_shown = shown; }
    bool IsShown() const { return m_shown; }
    // Kept for the pane: whether the tool stays armed after a drawing is finished.
    void SetKeepPen(bool keep) { m_keepPen = keep; }
    bool IsKeepPen() const { return m_keepPen; }

    void GetRecords(std::vector<XDrawRecord>& out) const { out = m_records; }
    void SetRecords(const std::vector<XDrawRecord>& records, bool append);
    void SetSingleRecord(const XDrawRecord& record);
    void ClearRecords() { m_records.clear(); }
    bool GetRecord(XDrawRecord& out, int index) const;
    void SetRecord(const XDrawRecord& record, int index);
    // The selected record and its index; -1 without a selection.
    int GetSelectedRecord(XDrawRecord& out) const;
    void GetStyles(std::vector<XDrawStyle>& out) const { out = m_styles; }
    void SetStyles(const std::vector<XDrawStyle>& styles, bool append);
    void SetSingleStyle(const XDrawStyle& style);
    void SetStyle(const XDrawStyle& style, int index);
    // The selected drawing's style (the default style when it has none, as it is painted) and
    // its index; -1 without a selection.
    int GetSelectedStyle(XDrawStyle& out) const;
    void RemoveStyleAt(int index);
    int GetSelectedIndex() const { return m_selected; }
    // The shapes of the last paint: entry i belongs to record i.
    const std::vector<std::shared_ptr<XDraw>>& GetShapes() const { return m_shapes; }

    // The index of the first drawing under the point; -1 outside the rectangle or when none is.
    int IndexAt(const POINT& point) const;
    // The anchor under a point: the bar nearest to x (x limited to the right edge) and the price
    // at y (limited to the rectangle). False without bars or bar width.
    bool PointToAnchor(int x, int y, qen::xdatetime& time, float& price) const;
    // The point of an anchor by one of the lookups (AnchorLookup); false when it does not map.
    bool AnchorToPoint(const qen::xdatetime& time, float price, int lookup, uint16_t recordHistoryType,
                       POINT& point) const;
    // The centre x of bar `index`; false outside the bars or without bar width.
    bool IndexToX(int index, int& x) const;
    // The index of the first bar later than the time (the bar count when none is).
    int BarUpperBound(const qen::xdatetime& time) const;
    // The three anchor lookups; x is 0 when they fail.
    bool AnchorToX(const qen::xdatetime& time, int& x) const;
    bool AnchorToXAcrossPeriods(const qen::xdatetime& time, uint16_t recordHistoryType, int& x, int& index) const;
    bool PeriodStartToX(const qen::xdatetime& time, uint16_t recordHistoryType, int& x, int& index) const;

private:
    using Shape = std::shared_ptr<XDraw>;
    using Builder = Shape (XChartBoard::*)(CDC*, const XDrawRecord&, const XDrawStyle&);

    static Builder BuilderOf(int32_t type);
    void Paint(CDC* dc);
    // The stagger level of every time line, written into its text.
    void OrderTimeLines();
    bool CanMap(const qen::xdatetime& time) const;
    int BarX(int index) const;
    int PriceY(float price) const;
    // Anchor k by the last-bar-at-or-before lookup.
    bool MapAnchor(const XDrawRecord& record, int k, POINT& point) const;
    // The third anchor, when the record has three and it maps.
    bool MapThirdAnchor(const XDrawRecord& record, POINT& point) const;
    // Where the line from q through p leaves the rectangle beyond p.
    POINT Edge(POINT p, POINT q) const;

    // One builder per drawing type or group of types; null when the drawing is not painted.
    Shape BuildSegment(CDC* dc, const XDrawRecord& record, const XDrawStyle& style);
    Shape BuildLine(CDC* dc, const XDrawRecord& record, const XDrawStyle& style);
    Shape BuildRay(CDC* dc, const XDrawRecord& record, const XDrawStyle& style);
    Shape BuildPriceLabelLine(CDC* dc, const XDrawRecord& record, const XDrawStyle& style);
    Shape BuildParallelLines(CDC* dc, const XDrawRecord& record, const XDrawStyle& style);
    Shape BuildPriceChannel(CDC* dc, const XDrawRecord& record, const XDrawStyle& style);
    Shape BuildTriangle(CDC* dc, const XDrawRecord& record, const XDrawStyle& style);
    Shape BuildArc(CDC* dc, const XDrawRecord& record, const XDrawStyle& style);
    Shape BuildCircle(CDC* dc, const XDrawRecord& record, const XDrawStyle& style);
    Shape BuildGoldenSection(CDC* dc, const XDrawRecord& record, const XDrawStyle& style);
    Shape BuildPercentLines(CDC* dc, const XDrawRecord& record, const XDrawStyle& style);
    Shape BuildPeriodLines(CDC* dc, const XDrawRecord& record, const XDrawStyle& style);
    Shape BuildFibonacci(CDC* dc, const XDrawRecord& record, const XDrawStyle& style);
    Shape BuildMarker(CDC* dc, const XDrawRecord& record, const XDrawStyle& style);
    Shape BuildTextNote(CDC* dc, const XDrawRecord& record, const XDrawStyle& style);
    Shape BuildRectangle(CDC* dc, const XDrawRecord& record, const XDrawStyle& style);
    Shape BuildArrow(CDC* dc, const XDrawRecord& record, const XDrawStyle& style);
    Shape BuildWaveRuler(CDC* dc, const XDrawRecord& record, const XDrawStyle& style);
    Shape BuildTimeLine(CDC* dc, const XDrawRecord& record, const XDrawStyle& style);
    Shape BuildPerspectiveWindow(CDC* dc, const XDrawRecord& record, const XDrawStyle& style);

    // The level lines' common part: both lines between the ends HorExtend gives.
    template <class LevelShape>
    std::shared_ptr<LevelShape> BuildLevels(const XDrawRecord& record, const XDrawStyle& style);
    // The period and Fibonacci lines' vertical reach by VerExtend.
    void VerticalReach(const XDrawStyle& style, int y1, int y2, int& top, int& bottom) const;

    symbol_info m_symbol;
    std::vector<qen::xdatetime> m_barTimes;
    std::vector<XDrawRecord> m_records;
    std::vector<XDrawStyle> m_styles;
    uint16_t m_historyType = 0;
    XDoubleArray m_high, m_open, m_low, m_close;
    std::vector<Shape> m_shapes;
    int m_selected = -1;
    bool m_shown = true;
    bool m_keepPen = false;
};

// The start of the period of `historyType` that holds the time: for a minute-class period the
// first time of its bar on the same date, for a day-class period its first date (time zero),
// for anything else the time itself.
qen::xdatetime PeriodStart(const symbol_info& symbol, uint16_t historyType, const qen::xdatetime& time);
