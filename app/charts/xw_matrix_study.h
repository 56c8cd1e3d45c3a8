// The matrix study pane: one formula's state for one symbol over several periods at once, one
// row of coloured cells per period (at most 8) under the common columns of the view's own bars,
// a title row above, a date axis below and each row's period name at its right. The owner runs
// the formula per period and hands the items in; the pane computes nothing.
//
// The owner gives the pane its whole client area, so pane-local and client coordinates are the
// same: titles, cells, cross-hair and labels are all laid out in that one space.
#pragma once

#include "app/charts/chart_label_layout.h"
#include "app/charts/chart_matrix.h"
#include "app/charts/chart_pane.h"
#include "app/charts/chart_time.h"
#include "app/charts/chart_title.h"
#include "app/charts/drawn_texts.h"
#include "quote/series/q_dividen.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

class XWMatrixStudy : public XWindow {
public:
    static constexpr int kMaxRows = 8;

    explicit XWMatrixStudy(CWnd* owner);
    ~XWMatrixStudy() override;

    void SetSymbol(const symbol_info& symbol);
    void SetCaption(const std::string& caption) { m_caption = caption; }
    void SetName(const std::string& name) { m_name = name; }
    const std::string& GetName() const { return m_name; }
    void SetDividenMode(const DividenMode& mode) { m_divMode = mode; }
    const DividenMode& GetDividenMode() const { return m_divMode; }
    // One row per period, in order (the first 8); then a layout.
    void SetPeriods(const std::vector<unsigned short>& periods);
    // The history type of the columns.
    void SetHistoryType(short type);
    // The date-time of every column; nothing changes without times.
    void SetDates(const qen::xdatetime* times, int n);
    // The items of the first row of the period; false (nothing changed) when no row shows it.
    bool SetPeriodData(unsigned short period, const std::vector<XChartMatrix::Item>& items);
    void ResetPeriod(unsigned short period);
    void ClearRows();
    // Caption and formula name, then every period's name (not only the rows'). Always true.
    bool BuildTitle();
    // The mouse point moves to the centre of the date's cell in the first row whose period is
    // not below the given one; false when no row has a cell for it or the point stays.
    bool MoveCrossToDate(unsigned short period, qen::xdatetime time);
    // The date axis's margins; unchanged values leave the axis alone.
    void SetTimeMargins(int left, int right);

    XChartMatrix& Row(int i) { return *m_rows[static_cast<size_t>(i)]; }
    XChartTime& DateAxis() { return m_dateAxis; }
    XChartTitle& Title() { return m_title; }
    int RowsInUse() const;
    // The rows' period names as the last paint drew them (the pane's coordinates).
    const XDrawnTexts& GetDrawnNames() const { return m_drawnNames; }

    void Clear() override;
    // (left inset, right inset) of the rows and the date axis; no layout.
    void SetParams(int32_t left, int32_t right) override;
    void SetVisibleCount(int count) override;
    void Layout() override;
    int OnMouseMove(UINT flags, int x, int y) override;
    void DrawContent(CDC* dc) override;
    void DrawOverlay(CDC* screen) override;
    void DrawCross(CDC* screen) override;
    void DrawInfo(CDC* screen) override;

private:
    // The text of the date label of a row's period.
    static CString DateLabel(unsigned short period, const qen::xdatetime& time);
    // The period names' column: the right inset, wider when a name needs more room.
    int LabelColumnWidth() const;

    int m_leftInset = 0;
    int m_rightInset = 0;
    int m_labelColumn = 0;  // as last laid out
    int m_axisLeftMargin = 0;
    int m_axisRightMargin = 0;
    symbol_info m_symbol;
    std::string m_caption;
    DividenMode m_divMode;
    std::vector<unsigned short> m_periods;
    std::string m_name;
    short m_historyType = 0;
    std::vector<qen::xdatetime> m_dates;
    XLabelLayout m_labels;
    XChartTitle m_title;
    std::array<std::unique_ptr<XChartMatrix>, kMaxRows> m_rows;
    XChartTime m_dateAxis;
    XDrawnTexts m_drawnNames;
};
