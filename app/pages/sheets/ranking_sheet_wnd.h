// CRankingSheetWnd: the sheet of the block ranking lists. Column 0 holds a plain text; the other
// columns hold "name=value" or "name=value:flag", the name drawn at the left and the value at
// the right, red for flag 1 and green for flag 0. Date columns are headed with the date and its
// weekday; the lists of the ten best and the ten worst blocks draw a line after the tenth row.
#pragma once

#include "app/pages/sheets/sheet_date_columns.h"
#include "app/pages/sheets/sheet_skin.h"
#include "controls/sheet/sheet_wnd.h"

class CRankingSheetWnd : public CSSheetWnd {
public:
    static constexpr int kSeparatorPenSlot = 117;
    static constexpr int kDateFontId = 22;
    static constexpr int kSeparatorRow = 9;
    static constexpr COLORREF kRisingValue = RGB(255, 45, 28);
    static constexpr COLORREF kFallingValue = RGB(0, 199, 48);

    CRankingSheetWnd();

    void SetTenRowSeparator(bool on) { m_bTenRowSeparator = on; }
    void SetDates(const std::vector<qen::xdatetime>& dates) { m_dates.SetDates(dates); }
    void UpdateSkin();

protected:
    void DrawItem(tagSHEETITEMDRAWSTR* draw) override;
    void DrawGrid(tagSHEETITEMDRAWSTR* draw) override;
    void DrawColumn(CDC* dc, int column, const CRect& rect) override;

private:
    // A "name=value[:flag]" cell; false when the text has no "=" (the cell then draws nothing more).
    static bool DrawNameValue(CDC* dc, const CRect& rect, const CString& text, COLORREF cell_color);

    SheetDateColumns m_dates;
    bool m_bTenRowSeparator = false;
    CSheetSkin m_skin;  // the separator pen only
};
