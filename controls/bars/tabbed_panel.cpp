// CSTabbedPanel: creation, buttons, selection, notifications and appearance settings.
//
// Notifications are sent synchronously and the parent may change the strip while it handles
// one; every index used after a notification is found again from the button's identity.
#include "controls/bars/tabbed_panel.h"

#include "controls/widgets/ui_common.h"
#include "platform/winui/probe.h"

#include <algorithm>
#include <string>

IMPLEMENT_DYNAMIC(CSTabbedPanel, CWnd)

CSTabbedPanel::CSTabbedPanel() {
    RegisterControlClass(CLASSNAME, 0, GetSysColorBrush(COLOR_BTNFACE));
}

CSTabbedPanel::~CSTabbedPanel() = default;

BOOL CSTabbedPanel::Create(const RECT& rect, CWnd* parent, UINT id, DWORD style) {
    if (!CWnd::Create(CLASSNAME, nullptr, style | WS_CHILD, rect, parent, id)) return FALSE;
    SizeToContent();
    return TRUE;
}

void CSTabbedPanel::PreSubclassWindow() {
    // m_dwStyle is 0 until here, so the styles take effect now: skins already set are flipped for
    // a bottom strip before the first layout.
    m_dwStyle = GetStyle() & 0xFFFF;
    if (m_dwStyle & TPS_BOTTOM) FlipBottomSkins();
    RecalcLayout(TRUE);
    CWnd::PreSubclassWindow();
}

BOOL CSTabbedPanel::HasStyle(DWORD style) const {
    constexpr DWORD arrows = TPS_ARROWSLEFT | TPS_ARROWSRIGHT;
    // The arrow bits are compared as a pair, so asking for TPS_ARROWSLEFT is FALSE when both are
    // set (0x30 against 0x10). Other bits passed along with them are ignored.
    if (style & arrows) return (m_dwStyle & arrows) == (style & arrows);
    return (m_dwStyle & style) != 0;
}

int CSTabbedPanel::IndexOf(const ButtonPtr& button) const {
    const auto it = std::find(m_buttons.begin(), m_buttons.end(), button);
    return button && it != m_buttons.end() ? static_cast<int>(it - m_buttons.begin()) : -1;
}

LRESULT CSTabbedPanel::SendTpItemNotify(UINT code, int index, int action, const tagTPTABINFO& info) {
    CWnd* parent = GetParent();
    if (!parent) return 0;
    const UINT id = static_cast<UINT>(GetDlgCtrlID());
    // The record can live on the stack because SendMessage returns only after the parent has
    // handled it. A parent that wants the data later must copy it.
    tagTPNOTIFY n{{m_hWnd, id, code}, index, action, info};
    return parent->SendMessage(WM_NOTIFY, id, reinterpret_cast<LPARAM>(&n));
}

// ---- buttons ----

int CSTabbedPanel::AddButtonEx(const tagTPTABINFO& info, int image, BOOL popup) {
    if (FindButtonIndex(info.nCmdId) >= 0) return -1;
    auto button = std::make_shared<Button>();
    button->id = info.nCmdId;
    button->caption = GetTabInfoText(info);
    button->image = image;
    button->popup = popup;
    m_buttons.push_back(button);
    // Before the window exists a button is only stored, without layout or notification;
    // PreSubclassWindow lays out the whole row later.
    if (!m_hWnd) return GetButtonCount() - 1;
    RecalcLayout(FALSE);
    if (IsFixed()) SizeToContent();
    SendTpItemNotify(TPN_ITEMADDED, IndexOf(button), 2, InfoOf(*button));
    UpdateLRArrowState(FALSE);
    Repaint();
    // The result is -1 not only for a duplicate id but also when the parent removed the button
    // while handling TPN_ITEMADDED.
    return IndexOf(button);
}

int CSTabbedPanel::AddButtonEx(UINT id, LPCTSTR caption, int image, BOOL popup) {
    return AddButtonEx(MakeTabInfo(id, CString(caption)), image, popup);
}

int CSTabbedPanel::AddButton(const tagTPTABINFO& info, int image) { return AddButtonEx(info, image, FALSE); }

int CSTabbedPanel::AddButton(UINT id, LPCTSTR caption, int image) { return AddButtonEx(id, caption, image, FALSE); }

void CSTabbedPanel::DeleteButton(int index) {
    if (index < 0 || index >= GetButtonCount()) return;
    const ButtonPtr deleted = m_buttons[static_cast<size_t>(index)];
    // The record is made before the erase because the notifications below still describe the
    // button. They carry its former index, which by then may belong to its right-hand neighbour or
    // to none.
    const tagTPTABINFO info = InfoOf(*deleted);
    const bool was_selected = index == m_nSel;
    m_buttons.erase(m_buttons.begin() + index);
    // Keeps m_nSel on the same button: with 3 selected, deleting 1 makes it 2. Deleting the
    // selected button leaves -1, which is how the code below sees whether the parent has chosen
    // another.
    if (was_selected) m_nSel = -1;
    else if (m_nSel > index) --m_nSel;
    if (!m_hWnd) return;
    RecalcLayout(FALSE);
    if (IsFixed()) SizeToContent();
    if (was_selected) {
        SendTpItemNotify(TPN_SELCHANGE, index, 0, info);
        SendTpItemNotify(TPN_ITEMDELETED, index, 3, info);
        // A new selection from the same place upwards, unless the parent has chosen one meanwhile.
        if (m_nSel < 0) {
            // Deleting the last of four buttons (index 3) starts the search at 2; an empty strip
            // starts at -1 and ends at once. Pop-up buttons are passed over, and buttons before
            // the start are not tried, so the strip may stay without a selection.
            for (int i = std::min(index, GetButtonCount() - 1); i >= 0 && i < GetButtonCount(); ++i) {
                if (m_buttons[static_cast<size_t>(i)]->popup) continue;
                SetSelectedIndex(i, FALSE);
                break;
            }
        }
    } else {
        SendTpItemNotify(TPN_ITEMDELETED, index, 3, info);
    }
    // The parent may have destroyed the window while handling a notification.
    if (!m_hWnd) return;
    if (!IsFixed()) {
        // Scroll back while the row leaves more room at its right than the button before it needs.
        while (m_nFirstVisible > 0) {
            CRect last;
            GetButtonRect(GetButtonCount() - 1, last, TRUE);
            // The parent may have shortened the row meanwhile, so m_nFirstVisible can lie beyond
            // its end; the minimum keeps the lookup within the vector.
            const int before_first = std::min(m_nFirstVisible, GetButtonCount()) - 1;
            const int before = before_first < 0 ? 0 : m_buttons[static_cast<size_t>(before_first)]->width;
            // With the area ending at 300 and the last button at 240, 60 pixels are free: a
            // preceding button 50 wide is scrolled back in, one 60 wide is not.
            if (!last.IsRectEmpty() && m_rcButtons.right - last.right <= before) break;
            --m_nFirstVisible;
        }
    }
    UpdateLRArrowState(FALSE);
    Repaint();
}

void CSTabbedPanel::DeleteAllButton() {
    // Going from the end keeps the remaining indexes valid, and the inner test covers buttons the
    // parent removes itself. Deleting a selected button passes the selection to its left neighbour
    // unless that is a pop-up, so the parent may see a chain of selection changes.
    for (int i = GetButtonCount() - 1; i >= 0; --i)
        if (i < GetButtonCount()) DeleteButton(i);
    m_nSel = -1;
}

int CSTabbedPanel::FindButtonIndex(UINT id) const {
    for (size_t i = 0; i < m_buttons.size(); ++i)
        if (m_buttons[i]->id == id) return static_cast<int>(i);
    return -1;
}

BOOL CSTabbedPanel::GetButtonCmdId(int index, UINT& id) const {
    if (index < 0 || index >= GetButtonCount()) return FALSE;
    id = m_buttons[static_cast<size_t>(index)]->id;
    return TRUE;
}

BOOL CSTabbedPanel::GetButtonInfo(int index, UINT& id, CString& caption) const {
    if (index < 0 || index >= GetButtonCount()) return FALSE;
    id = m_buttons[static_cast<size_t>(index)]->id;
    caption = m_buttons[static_cast<size_t>(index)]->caption;
    return TRUE;
}

BOOL CSTabbedPanel::IsPopupButton(int index) const {
    if (index < 0 || index >= GetButtonCount()) return FALSE;
    return m_buttons[static_cast<size_t>(index)]->popup;
}

int CSTabbedPanel::HitTestItem(CPoint pt) const {
    const int hit = GetPointIndex(pt);
    // GetPointIndex also reports the arrows, with codes from 0x8001 up, so the upper bound filters
    // them out.
    return hit >= 0 && hit < GetButtonCount() ? hit : -1;
}

// ---- selection ----

void CSTabbedPanel::SetSelectedIndex(int index, BOOL redraw) {
    if (m_buttons.empty() || index >= GetButtonCount()) return;
    if (index < 0) {
        if (m_nSel < 0) return;
        const int old = m_nSel;
        const tagTPTABINFO info = InfoOf(*m_buttons[static_cast<size_t>(old)]);
        m_nSel = -1;
        SendTpItemNotify(TPN_SELCHANGE, old, 0, info);
        if (redraw && m_hWnd) InvalidateRect(&m_rcButtons, FALSE);
        return;
    }
    const ButtonPtr button = m_buttons[static_cast<size_t>(index)];
    // A pop-up button is selected only together with a choice, through SetSelectedPopupItem; here
    // the present selection stays as it is.
    if (button->popup) return;
    // Scrolling comes before the comparison so that selecting the current button again still
    // brings it into view.
    const BOOL moved = ScrollButtonIntoView(index);
    if (index == m_nSel) {
        if (moved && redraw) {
            UpdateLRArrowState(FALSE);
            Repaint();
        }
        return;
    }
    const ButtonPtr old = m_nSel >= 0 ? m_buttons[static_cast<size_t>(m_nSel)] : nullptr;
    const int old_index = m_nSel;
    // Set before the first notification, so a parent that asks for the selection while handling
    // the deselection already gets the new button.
    m_nSel = index;
    if (old) SendTpItemNotify(TPN_SELCHANGE, old_index, 0, InfoOf(*old));
    // Unless the parent has removed the button or selected another one meanwhile.
    const int now = IndexOf(button);
    if (now >= 0 && now == m_nSel) SendTpItemNotify(TPN_SELCHANGE, now, 1, InfoOf(*button));
    if (redraw && m_hWnd) {
        if (moved) UpdateLRArrowState(FALSE);
        Repaint();
    }
}

// Unlike SetSelectedIndex, this accepts pop-up buttons too, and leaves m_popupItem as it was.
void CSTabbedPanel::SetSelectedState(int index) {
    if (index >= GetButtonCount()) return;
    if (index < 0) {
        m_nSel = -1;
        if (m_hWnd) InvalidateRect(&m_rcButtons, FALSE);
        return;
    }
    const BOOL moved = ScrollButtonIntoView(index);
    const bool changed = index != m_nSel;
    m_nSel = index;
    if ((changed || moved) && m_hWnd) {
        if (moved) UpdateLRArrowState(FALSE);
        Repaint();
    }
}

void CSTabbedPanel::SetSelectedCmdId(UINT id) {
    const int index = FindButtonIndex(id);
    if (index >= 0) SetSelectedState(index);
}

UINT CSTabbedPanel::GetSelectedCmdId() const {
    if (m_nSel < 0 || m_nSel >= GetButtonCount()) return 0;
    const Button& b = *m_buttons[static_cast<size_t>(m_nSel)];
    // One m_popupItem serves all pop-up buttons, so the id returned is the latest choice stored,
    // whichever of them it was made for.
    return b.popup ? m_popupItem.nCmdId : b.id;
}

void CSTabbedPanel::SetSelectedPopupItem(int index, const tagTPTABINFO& item, BOOL redraw) {
    if (index < 0 || index >= GetButtonCount() || !m_buttons[static_cast<size_t>(index)]->popup) return;
    const ButtonPtr button = m_buttons[static_cast<size_t>(index)];
    EnsureVisible(index, redraw);
    index = IndexOf(button);
    // Choosing the same item of the selected button again does nothing, while a different item of
    // that button goes on and reports the former choice as deselected.
    if (index < 0 || (index == m_nSel && m_popupItem.nCmdId == item.nCmdId)) return;
    const int old_index = m_nSel;
    m_nSel = index;
    if (old_index >= 0 && old_index < GetButtonCount()) {
        const Button& old = *m_buttons[static_cast<size_t>(old_index)];
        // Must come before m_popupItem is overwritten, as the former choice is what gets reported.
        // No selected notification follows; the caller already knows the new choice.
        SendTpItemNotify(TPN_SELCHANGE, old_index, 0, old.popup ? m_popupItem : InfoOf(old));
    }
    if (IndexOf(button) < 0) return;
    m_popupItem = item;
    if (redraw && m_hWnd) Repaint();
}

BOOL CSTabbedPanel::EnsureVisible(int index, BOOL redraw) {
    if (index < 0 || index >= GetButtonCount() || IsFixed()) return FALSE;
    const BOOL moved = ScrollButtonIntoView(index);
    if (redraw && m_hWnd) {
        UpdateLRArrowState(FALSE);
        Repaint();
    }
    return moved;
}

// ---- appearance ----

void CSTabbedPanel::SetBorderWidth(int width) {
    m_nBorderWidth = width <= 0 ? 1 : width;
    if (!m_hWnd) return;
    RecalcPosition();
    UpdateLRArrowState(FALSE);
}

void CSTabbedPanel::SetDividerWidth(int width) {
    m_nDividerWidth = width <= 0 ? 1 : width;
    if (!m_hWnd) return;
    RecalcPosition();
    UpdateLRArrowState(FALSE);
}

// Each side falls back on its own: (0, 20) gives 12 at the left and 20 at the right.
void CSTabbedPanel::SetHorzPadWidthOfButtonText(int left, int right) {
    m_nLeftPad = left <= 0 ? 12 : left;
    m_nRightPad = right <= 0 ? 12 : right;
    if (!m_hWnd) return;
    RecalcLayout(TRUE);
    UpdateLRArrowState(FALSE);
}

void CSTabbedPanel::EnableActiveTextShadow(BOOL on) {
    m_bActiveShadow = on;
    if (m_hWnd) Repaint();
}

void CSTabbedPanel::EnableInactiveTextShadow(BOOL on) {
    m_bInactiveShadow = on;
    if (m_hWnd) Repaint();
}

LRESULT CSTabbedPanel::WindowProc(UINT message, WPARAM wp, LPARAM lp) {
    // The inspection socket reads the buttons drawn on the strip: each caption with its place
    // on the screen ("x y w h", empty while scrolled out of the row) and "1" on the selected
    // one, so that a test clicks a button the way a user finds it.
    static const UINT probe = RegisterWindowMessage(qen::winui::kProbeRowsMessage);
    if (message == probe && lp && wp == qen::winui::kProbeShownRows) {
        auto& lines = *reinterpret_cast<qen::winui::ProbeLines*>(lp);
        for (int i = 0; i < GetButtonCount(); ++i) {
            CRect r;
            std::wstring place;
            // A button cut by the right end counts as scrolled out: with the area ending at 300,
            // one from 270 to 320 gets an empty place but keeps its line, so line numbers match
            // button indexes.
            if (GetButtonRect(i, r, FALSE) && i >= m_nFirstVisible && r.right <= m_rcButtons.right) {
                ClientToScreen(&r);
                place = std::to_wstring(r.left) + L" " + std::to_wstring(r.top) + L" " + std::to_wstring(r.Width()) + L" " +
                        std::to_wstring(r.Height());
            }
            lines.push_back({std::wstring(m_buttons[static_cast<size_t>(i)]->caption.GetString()), place, i == m_nSel ? L"1" : L"0"});
        }
        return 1;
    }
    if (message == WM_GETFONT) return reinterpret_cast<LRESULT>(m_hFont);
    if (message != WM_SETFONT) return CWnd::WindowProc(message, wp, lp);
    m_hFont = reinterpret_cast<HFONT>(wp);
    // The old bold font goes first, since a CFont must be empty before it creates another. With a
    // null font handle it stays empty.
    m_fontBold.DeleteObject();
    LOGFONT lf{};
    if (m_hFont && GetObject(m_hFont, sizeof lf, &lf)) {
        // Bold is the weight raised to at least 700 (OR-ing 700 into 400 would give 956).
        lf.lfWeight = std::max<LONG>(lf.lfWeight, FW_BOLD);
        m_fontBold.CreateFontIndirect(&lf);
    }
    // Caption widths depend on the font, so the row is measured again before any repaint.
    RecalcLayout(FALSE);
    if (IsFixed()) SizeToContent();
    // The low word of WM_SETFONT's lParam says whether to redraw at once.
    if (LOWORD(static_cast<uintptr_t>(lp))) Repaint();
    return 0;
}
