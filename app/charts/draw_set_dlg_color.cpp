#include "app/charts/draw_set_dlg_color.h"

#include "platform/winui/commdlg.h"

void DrawColorButton(const DRAWITEMSTRUCT& item, COLORREF color)
{
    if (item.itemState & ODS_DISABLED) return;
    CDC* dc = CDC::FromHandle(item.hDC);
    CBrush brush(color);
    CRect rect(item.rcItem);
    dc->FillRect(&rect, &brush);
}

bool ChooseDrawColor(CWnd* dialog, COLORREF& color)
{
    CColorDialog chooser(color, CC_FULLOPEN, dialog);
    const bool chosen = chooser.DoModal() == IDOK;
    if (chosen) color = chooser.GetColor();
    dialog->Invalidate();
    return chosen;
}
