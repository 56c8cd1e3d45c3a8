// CUiTabWnd: tab widths, the layout of the row, hit testing and painting.
#include "controls/widgets/ui_tab_wnd.h"

#include "controls/widgets/ui_common.h"

namespace {
// The caption that stands for every abbreviated tab's width.
constexpr const wchar_t* kAbbreviatedCaption = L"一二...";

// The button of a two-frame image: one frame (half the image) wide, right-aligned `margin`
// pixels inside `area` and centred vertically.
CRect button_rect(const CRect& area, const CImage& image, int margin) {
    // Half the image's width is one frame. For an area with top 1, bottom 31 and right 201, a 32
    // by 16 image and margin 6 give the rectangle (179, 8, 195, 24).
    const int w = image.GetWidth() / 2, h = image.GetHeight();
    const int top = (area.top + area.bottom) / 2 - h / 2;
    return CRect(area.right - margin - w, top, area.right - margin, top + h);
}
}  // namespace

int CUiTabWnd::RecalcTabSize(int index, bool abbreviated) {
    const auto tab = GetTab(index);
    if (!tab || !memDC.m_hDC) return 0;
    // The selected tab is never abbreviated. A closable tab also reserves a square as high as the
    // row: a 50 pixel caption, margin 6 and height 28 give 50 + 12 + 28 = 90.
    const bool shorten = abbreviated && index != sel;
    const int text_width = memDC.GetTextExtent(shorten ? CString(kAbbreviatedCaption) : tab->text).cx;
    return text_width + 2 * textMargin + (tab->closable ? tabArea.Height() : 0);
}

CRect CUiTabWnd::RecalcTabClose(int index) {
    const auto tab = GetTab(index);
    if (!tab || closeImage.IsNull() || !tab->closable) return CRect();
    return button_rect(tab->rect, closeImage, textMargin);
}

CRect CUiTabWnd::RecalcPopMenu() {
    if (menuArea.IsRectEmpty() || menuImage.IsNull()) return CRect();
    return button_rect(menuArea, menuImage, textMargin);
}

int CUiTabWnd::PlaceFromLeft(bool abbreviated) {
    int x = tabArea.left;
    for (int i = 0; i < GetTabCount(); ++i) {
        const int w = RecalcTabSize(i, abbreviated);
        tabs[static_cast<size_t>(i)]->rect = CRect(x, tabArea.top, x + w, tabArea.bottom);
        x += w;
    }
    return x;
}

void CUiTabWnd::PlaceRightToLeft() {
    int x = tabArea.right;
    for (int i = GetTabCount() - 1; i >= 0; --i) {
        const int w = RecalcTabSize(i, true);
        tabs[static_cast<size_t>(i)]->rect = CRect(x - w, tabArea.top, x, tabArea.bottom);
        x -= w;
    }
}

// With the pop-menu button shown, the selected tab stays where the user last saw it and the
// others are laid out around it.
void CUiTabWnd::KeepSelectionInView(const CRect& old_sel) {
    // Needs a valid sel, tabArea already narrowed for the button, and a first placement by
    // PlaceFromLeft, which stands if the old rectangle lies outside the area.
    const int w = RecalcTabSize(sel, true);
    CRect& r = tabs[static_cast<size_t>(sel)]->rect;
    CRect overlap;
    if (overlap.IntersectRect(&old_sel, &tabArea)) {
        r = old_sel;
        // In the left half the right edge stays put while the width changes, in the right half the
        // left edge does. In an area from 1 to 301 with w = 80, an old 40 to 100 becomes 20 to
        // 100, and an old 200 to 260 becomes 200 to 280.
        if (old_sel.left < (tabArea.left + tabArea.right) / 2)
            r.left = old_sel.right - w;
        else
            r.right = old_sel.left + w;
    }
    // The left clamp comes second so that it wins when w exceeds the area: the caption's start
    // stays visible and the excess runs off to the right.
    if (r.right > tabArea.right) r = CRect(tabArea.right - w, tabArea.top, tabArea.right, tabArea.bottom);
    if (r.left < tabArea.left) r = CRect(tabArea.left, tabArea.top, tabArea.left + w, tabArea.bottom);
    int x = r.left;
    for (int i = sel - 1; i >= 0; --i) {
        const int wi = RecalcTabSize(i, true);
        tabs[static_cast<size_t>(i)]->rect = CRect(x - wi, tabArea.top, x, tabArea.bottom);
        x -= wi;
    }
    // A gap before the first tab means the tabs on the left do not fill their side, so the row
    // starts at the left edge instead, which only moves the selection further left.
    if (tabs.front()->rect.left > tabArea.left) {
        PlaceFromLeft(true);
        return;
    }
    x = r.right;
    for (int i = sel + 1; i < GetTabCount(); ++i) {
        const int wi = RecalcTabSize(i, true);
        tabs[static_cast<size_t>(i)]->rect = CRect(x, tabArea.top, x + wi, tabArea.bottom);
        x += wi;
    }
    // The same for a gap after the last tab. RecalcLayout comes here only when the abbreviated row
    // is wider than the area, so closing one gap cannot open the other.
    if (tabs.back()->rect.right < tabArea.right) PlaceRightToLeft();
}

void CUiTabWnd::RecalcLayout() {
    if (!m_hWnd || !memDC.m_hDC || !memBitmap.GetSafeHandle()) return;
    HideTip();
    CRect inner;
    GetClientRect(&inner);
    inner.DeflateRect(1, 1);
    tabArea = inner;
    menuArea.SetRectEmpty();
    if (tabs.empty()) {
        InvalidateRect(nullptr, FALSE);
        return;
    }
    // Copied before the placements below overwrite the tab's rectangle.
    const CRect old_sel = IsValidIndex(sel) ? tabs[static_cast<size_t>(sel)]->rect : CRect();
    int right = PlaceFromLeft(false);
    // Each stage runs only if the previous one overflows: in a 300 pixel row, full widths of 420
    // and abbreviated ones of 280 stop at the second, while abbreviated ones of 340 bring in the
    // button.
    if (right > tabArea.right) right = PlaceFromLeft(true);
    if (right > tabArea.right) {
        menuArea = inner;
        menuArea.left = inner.right - (3 * inner.Height()) / 2;
        tabArea.right = menuArea.left - 1;
        PlaceFromLeft(true);
        if (IsValidIndex(sel)) KeepSelectionInView(old_sel);
    }
    InvalidateRect(nullptr, FALSE);
}

int CUiTabWnd::HitTest(const CPoint& pt, int& index) {
    if (menuArea.PtInRect(pt)) return RecalcPopMenu().PtInRect(pt) ? 3 : 0;
    if (!tabArea.PtInRect(pt)) return 0;
    index = -1;
    for (int i = 0; i < GetTabCount(); ++i) {
        // The close button lies inside its tab's rectangle, so it has to be tested first or the
        // click would select the tab.
        if (RecalcTabClose(i).PtInRect(pt)) {
            index = i;
            return 2;
        }
        if (tabs[static_cast<size_t>(i)]->rect.PtInRect(pt)) {
            index = i;
            return 1;
        }
    }
    return 0;
}

void CUiTabWnd::OnPaint() {
    // Constructed before the early return because it validates the update region; otherwise
    // WM_PAINT would keep coming.
    CPaintDC dc(this);
    if (!memDC.m_hDC) return;
    CRect client;
    GetClientRect(&client);
    Draw(&memDC);
    dc.BitBlt(0, 0, client.Width(), client.Height(), &memDC, 0, 0, SRCCOPY);
}

void CUiTabWnd::Draw(CDC* dc) {
    CRect client;
    GetClientRect(&client);
    dc->FillSolidRect(&client, bkColor);
    CBrush border(borderColor);
    dc->FrameRect(&client, &border);
    DrawTabs(dc);
    // Drawn last to cover the end of a tab that runs into the button's area, since DrawTabs fills
    // whole tab rectangles.
    DrawPosMenuBtn(dc);
}

void CUiTabWnd::DrawTabs(CDC* dc) {
    const bool has_close = !closeImage.IsNull();
    if (has_close) {
        // Taken fresh from the cursor, since the last mouse message may be out of date once the
        // mouse has left the window.
        GetCursorPos(&mousePoint);
        ScreenToClient(&mousePoint);
    }
    dc->SetBkMode(TRANSPARENT);
    for (int i = 0; i < GetTabCount(); ++i) {
        const CUiTab& tab = *tabs[static_cast<size_t>(i)];
        CRect visible;
        if (!visible.IntersectRect(&tab.rect, &tabArea)) continue;
        const bool selected = i == sel;
        dc->FillSolidRect(&tab.rect, selected ? selBkColor : normalBkColor);
        // A tab narrower than its caption shows the caption's first two characters and "...".
        const CString caption = tab.rect.Width() < RecalcTabSize(i, false) ? tab.text.Left(2) + L"..." : tab.text;
        CRect text_rect = tab.rect;
        text_rect.DeflateRect(textMargin, 1);
        dc->SetTextColor(selected ? selTextColor : textColor);
        dc->DrawText(caption, &text_rect, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
        if (has_close && tab.closable) {
            const CRect close = RecalcTabClose(i);
            const int frame = close.PtInRect(mousePoint) ? 1 : 0;
            const int frame_width = closeImage.GetWidth() / 2;
            DrawImageCentered(dc, closeImage, close, frame * frame_width, frame_width);
        }
        dc->FillSolidRect(tab.rect.right - 1, tab.rect.top, 1, tab.rect.Height(), borderColor);
    }
}

void CUiTabWnd::DrawPosMenuBtn(CDC* dc) {
    if (menuArea.IsRectEmpty()) return;
    dc->FillSolidRect(&menuArea, bkColor);
    dc->FillSolidRect(menuArea.left, menuArea.top, 1, menuArea.Height(), borderColor);
    if (menuImage.IsNull()) return;
    const CRect button = RecalcPopMenu();
    const int frame = button.PtInRect(mousePoint) ? 1 : 0;
    const int frame_width = menuImage.GetWidth() / 2;
    DrawImageCentered(dc, menuImage, button, frame * frame_width, frame_width);
}
