/*
 * Lays out and paints a bar's caption strip and wires its two buttons. AttachCaptionButtons gives
 * them the owner and tooltip control on which their hover repaint and tips depend. DrawBarCaption
 * then paints band, title and buttons in that order, each over the last. It stores fresh button
 * rectangles on every call, and UpdateHover tests the mouse against these.
 */
#include "controls/bars/bar_caption.h"

#include <algorithm>
#include <utility>

// Both buttons must exist here, whereas DrawBarCaption accepts null for either.
void AttachCaptionButtons(CWnd* owner, CToolTipCtrl* tips, CSDrawButton* close, CSDrawButton* pin) {
    for (CSDrawButton* b : {close, pin}) {
        b->SetOwner(owner);
        b->SetToolTipCtrl(tips);
    }
    close->SetToolTipText(L"关闭");
    pin->SetToolTipText(L"自动隐藏");
}

CString FitBarCaptionTitle(CDC* dc, const CString& title, int room) {
    CString text = title;
    if (text.IsEmpty()) return text;
    bool shortened = false;
    // Twenty characters of 10 pixels in a room of 150 must fit 120: four rounds leave 12, and the
    // ellipsis step leaves 10 plus the dots.
    for (int round = 0; round < 10 && dc->GetTextExtent(text).cx > room - 30; ++round) {
        text = text.Left(std::max(0, text.GetLength() - 2));
        shortened = true;
    }
    if (shortened) text = text.Left(std::max(0, text.GetLength() - 2)) + L"...";
    return text;
}

void DrawBarCaption(CDC* dc, LPCTSTR title, CFont* font, BOOL active, BOOL frame, const CRect& caption,
                    CSDrawButton* close, CSDrawButton* pin) {
    const COLORREF band = active ? kActiveCaptionColor : kInactiveCaptionColor;
    const COLORREF text_color = active ? kActiveCaptionText : kInactiveCaptionText;
    dc->FillSolidRect(&caption, band);
    if (frame) dc->FrameRect(&caption, CBrush::FromHandle(static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH))));

    CRect text_rect = caption;
    text_rect.DeflateRect(2, 2);
    text_rect.left += 4;
    const CString full = title ? title : L"";
    if (!full.IsEmpty()) {
        CFont* old_font = font ? dc->SelectObject(font) : nullptr;
        // The font must already be selected, since fitting measures with the DC's current font.
        const CString shown = FitBarCaptionTitle(dc, full, text_rect.Width());
        const int mode = dc->SetBkMode(TRANSPARENT);
        const COLORREF old_text = dc->SetTextColor(text_color);
        dc->DrawText(shown, &text_rect, DT_VCENTER | DT_SINGLELINE);
        dc->SetTextColor(old_text);
        dc->SetBkMode(mode);
        if (old_font) dc->SelectObject(old_font);
    }

    // The buttons: squares as high as the band less 2 pixels above and below, at its right end.
    CRect buttons = caption;
    buttons.DeflateRect(0, 2);
    const int side = buttons.Height();
    // For a band 20 high ending at x = 200, side is 16: close spans 182 to 198 and pin 164 to 180.
    const CRect close_rect(buttons.right - 2 - side, buttons.top, buttons.right - 2, buttons.bottom);
    const CRect pin_rect(close_rect.left - 2 - side, buttons.top, close_rect.left - 2, buttons.bottom);
    for (auto [button, rect] : {std::pair{close, close_rect}, std::pair{pin, pin_rect}}) {
        if (!button) continue;
        button->SetRect(rect);
        button->SetColors(band, text_color);
        button->Draw(dc);
    }
}
