// CMatrixSheetWnd: the sheet of the symbols-by-bars matrix views. Fixed columns, then one column
// per bar date under a two-row header whose upper row groups the date columns by month (mode 1,
// daily and longer periods) or by day (mode 2, minute periods). Rows carry a MatrixRowRecord as
// their item data, which chooses the row icon.
#pragma once

#include "app/pages/sheets/sheet_date_columns.h"
#include "app/pages/sheets/sheet_skin.h"
#include "controls/sheet/sheet_wnd.h"

class CMatrixSheetWnd : public CSSheetWnd {
public:
    static constexpr int kSelectionPenSlot = 120;
    static constexpr int kGroupFontId = 18;
    static constexpr int kDayFontId = 10;

    CMatrixSheetWnd();

    void SetDateMode(int mode) { m_nDateMode = mode; }
    int GetDateMode() const { return m_nDateMode; }
    void SetDates(const std::vector<qen::xdatetime>& dates) { m_dates.SetDates(dates); }
    void UpdateSkin();

    int GetItemIcon(int item) const override;

protected:
    // Also answers the inspection socket's question for the texts drawn (matrix_sheet_probe.cpp).
    LRESULT WindowProc(UINT message, WPARAM wp, LPARAM lp) override;
    void DrawIcon(tagSHEETITEMDRAWSTR* draw) override;
    void DrawItem(tagSHEETITEMDRAWSTR* draw) override;
    void DrawHeader(CDC* dc, const CRect& paint) override;
    void DrawColumn(CDC* dc, int column, const CRect& rect) override;

private:
    // The upper half of the header over the visible date columns: a box per run of columns of
    // the same month (mode 1) or day (mode 2), labelled when the label fits.
    void DrawDateGroups(CDC* dc, int top, int bottom);

    int m_nDateMode = 1;
    SheetDateColumns m_dates;
    CSheetSkin m_skin;
};
