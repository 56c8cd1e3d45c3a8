// CPropertySheet and CPropertyPage: a dialog made of a tab control, the pages' area under it
// and the OK, Cancel and Apply buttons, sized to the largest page.
#include "platform/winui/propsheet.h"

#include "platform/winui/commonctrls.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CPropertyPage, CDialog)
IMPLEMENT_DYNAMIC(CPropertySheet, CDialog)

namespace {
constexpr int kMargin = 7, kButtonWidth = 50, kButtonHeight = 14, kButtonGap = 4;  // dialog units

// A page's template made into a child of the sheet.
DialogTemplate child_template(const DialogTemplate& t) {
    DialogTemplate c = t;
    // WS_VISIBLE goes too, so that a new page stays hidden until show_page has placed it.
    c.style &= ~(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | DS_MODALFRAME | WS_VISIBLE | DS_CENTER);
    c.style |= WS_CHILD | DS_CONTROL;
    // With DS_CONTROL this lets the Tab key walk from the sheet's buttons into the page's controls
    // and back.
    c.ex_style |= WS_EX_CONTROLPARENT;
    c.x = c.y = 0;
    return c;
}
}  // namespace

// ---- CPropertyPage ----
CPropertyPage::CPropertyPage() { m_psp.dwSize = sizeof(m_psp); }

CPropertyPage::CPropertyPage(UINT template_id, UINT caption_id) : CPropertyPage() { Construct(template_id, caption_id); }

void CPropertyPage::Construct(UINT template_id, UINT caption_id) {
    m_nIDTemplate = template_id;
    // The flag is set only if the string was found; with an empty caption the tab takes the title
    // of the page's template instead.
    if (caption_id && AfxLoadString(caption_id, m_strCaption)) m_psp.dwFlags |= PSP_USETITLE;
}

// Called by show_page before the page becomes visible; FALSE refuses the switch. The first call
// follows the page's creation and transfers nothing. Later calls write the members back to the
// controls, which picks up changes made to the members while another page was in front.
BOOL CPropertyPage::OnSetActive() {
    if (m_bFirstSetActive) m_bFirstSetActive = false;
    else UpdateData(FALSE);
    return TRUE;
}

// Reads the controls into the members. A value that fails validation makes this FALSE, and
// validate_active then keeps the user on the page.
BOOL CPropertyPage::OnKillActive() { return UpdateData(TRUE); }

BOOL CPropertyPage::OnApply() {
    OnOK();
    return TRUE;
}

void CPropertyPage::OnReset() { OnCancel(); }

void CPropertyPage::SetModified(BOOL changed) {
    if (m_pSheet) m_pSheet->page_changed(this, changed != FALSE);
}

// ---- CPropertySheet ----
CPropertySheet::CPropertySheet() {
    m_psh.dwSize = sizeof(m_psh);
    MapCommand(ID_APPLY_NOW, &CPropertySheet::OnApplyNow);
}

CPropertySheet::CPropertySheet(LPCTSTR caption, CWnd* parent, UINT select_page) : CPropertySheet() {
    Construct(caption, parent, select_page);
}

CPropertySheet::CPropertySheet(UINT caption_id, CWnd* parent, UINT select_page) : CPropertySheet() {
    CString caption;
    AfxLoadString(caption_id, caption);
    Construct(caption, parent, select_page);
}

void CPropertySheet::Construct(LPCTSTR caption, CWnd* parent, UINT select_page) {
    m_strCaption = caption ? caption : L"";
    m_pParentWnd = parent;
    m_psh.nStartPage = select_page;
}

// Null and pages already in the sheet are ignored. Before the window exists the page is only
// listed, and OnInitDialog makes its tab later. The sheet stores the bare pointer, so the page
// must outlive its stay here; RemovePage detaches it without deleting it.
void CPropertySheet::AddPage(CPropertyPage* page) {
    if (!page || GetPageIndex(page) >= 0) return;
    page->m_pSheet = this;
    m_pages.push_back(page);
    if (!m_hWnd) return;
    CString caption = page->m_strCaption;
    if (caption.IsEmpty())
        if (const DialogTemplate* t = FindDialogTemplate(page->GetTemplateId())) caption = t->caption.c_str();
    GetTabControl()->InsertItem(GetPageCount() - 1, caption);
    if (m_active < 0) SetActivePage(0);
}

void CPropertySheet::RemovePage(CPropertyPage* page) { RemovePage(GetPageIndex(page)); }

void CPropertySheet::RemovePage(int index) {
    CPropertyPage* page = GetPage(index);
    if (!page) return;
    m_changed.erase(page);
    if (page->m_hWnd) page->DestroyWindow();
    page->m_pSheet = nullptr;
    m_pages.erase(m_pages.begin() + index);
    if (!m_hWnd) return;
    GetTabControl()->DeleteItem(index);
    // m_active must keep naming the same page after the indices shift: with page 2 active,
    // removing page 0 makes it 1. If the active page itself goes, m_active is cleared first, since
    // SetActivePage would otherwise take an equal index for the page already shown. Removing
    // active page 2 of three then shows page 1.
    if (m_active == index) {
        m_active = -1;
        if (!m_pages.empty()) SetActivePage(std::min(index, GetPageCount() - 1));
    } else if (m_active > index) {
        --m_active;
    }
}

// An index out of range, -1 included, gives null; RemovePage and show_page rely on this for their
// checks.
CPropertyPage* CPropertySheet::GetPage(int index) const {
    return index >= 0 && index < GetPageCount() ? m_pages[static_cast<size_t>(index)] : nullptr;
}

int CPropertySheet::GetPageIndex(CPropertyPage* page) const {
    const auto it = std::find(m_pages.begin(), m_pages.end(), page);
    return it == m_pages.end() ? -1 : static_cast<int>(it - m_pages.begin());
}

CTabCtrl* CPropertySheet::GetTabControl() const { return static_cast<CTabCtrl*>(GetDlgItem(AFX_IDC_TAB_CONTROL)); }

void CPropertySheet::SetTitle(LPCTSTR title, UINT) {
    m_strCaption = title ? title : L"";
    if (m_hWnd) SetWindowText(m_strCaption);
}

DialogTemplate CPropertySheet::sheet_template(DWORD style) const {
    DialogTemplate t;
    t.caption = m_strCaption.GetString();
    t.style = style | DS_SETFONT;
    // The sheet speaks in its first page's font.
    if (const CPropertyPage* first = GetPage(0))
        if (const DialogTemplate* p = FindDialogTemplate(first->GetTemplateId()))
            if (p->style & DS_SETFONT) t.font_face = p->font_face, t.font_size = p->font_size;
    // Positions and the tab control's size are placeholders here; lay_out sets the real ones once
    // the window exists.
    t.items.push_back(dlg::Control(L"", AFX_IDC_TAB_CONTROL, WC_TABCONTROL, WS_TABSTOP | WS_GROUP, 0, 0, 10, 10));
    t.items.push_back(dlg::DefPushButton(L"确定", IDOK, 0, 0, kButtonWidth, kButtonHeight, WS_TABSTOP | WS_GROUP));
    t.items.push_back(dlg::PushButton(L"取消", IDCANCEL, 0, 0, kButtonWidth, kButtonHeight, WS_TABSTOP));
    if (!(m_psh.dwFlags & PSH_NOAPPLYNOW))
        t.items.push_back(dlg::PushButton(L"应用(&A)", ID_APPLY_NOW, 0, 0, kButtonWidth, kButtonHeight, WS_TABSTOP | WS_DISABLED));
    return t;
}

INT_PTR CPropertySheet::DoModal() {
    if (m_pages.empty()) return -1;
    return DoModalIndirect(sheet_template(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME));
}

BOOL CPropertySheet::Create(CWnd* parent, DWORD style, DWORD ex_style) {
    // A style of -1 stands for the default set, which unlike DoModal's includes WS_VISIBLE.
    if (style == static_cast<DWORD>(-1)) style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | WS_VISIBLE;
    m_psh.dwFlags |= PSH_MODELESS;
    DialogTemplate t = sheet_template(style);
    t.ex_style = ex_style;
    return CreateIndirect(t, parent ? parent : m_pParentWnd);
}

// The tab control's display area in the sheet's client coordinates, because the pages are children
// of the sheet and not of the tab control.
CRect CPropertySheet::page_rect() const {
    CRect r;
    CTabCtrl* tab = GetTabControl();
    tab->GetWindowRect(&r);
    ScreenToClient(&r);
    tab->AdjustRect(FALSE, &r);
    return r;
}

void CPropertySheet::lay_out() {
    // The page area holds the largest page; the tab control wraps it, the buttons go below.
    CRect unit(0, 0, kMargin, kMargin), button(0, 0, kButtonWidth, kButtonHeight), spacing(0, 0, kButtonGap, 0);
    MapDialogRect(&unit);
    MapDialogRect(&button);
    MapDialogRect(&spacing);
    const int margin = unit.Width(), button_w = button.Width(), button_h = button.Height(), gap = spacing.Width();
    CSize page(0, 0);
    // Width and height are maximised separately: pages of 200 x 100 and 150 x 180 give an area of
    // 200 x 180. The sizes come from the templates, since most pages may have no window yet.
    for (CPropertyPage* p : m_pages)
        if (const DialogTemplate* t = FindDialogTemplate(p->GetTemplateId())) {
            CRect r(0, 0, t->cx, t->cy);
            MapDialogRect(&r);
            page.cx = std::max(page.cx, r.Width()), page.cy = std::max(page.cy, r.Height());
        }
    CTabCtrl* tab = GetTabControl();
    CRect outer(0, 0, page.cx, page.cy);
    // TRUE turns the wanted display area into the control's outer rectangle. That grows to the
    // left and above zero, so the result is shifted to put its corner at the margin.
    tab->AdjustRect(TRUE, &outer);
    outer.OffsetRect(margin - outer.left, margin - outer.top);
    tab->MoveWindow(&outer);
    int x = outer.right;
    const int y = outer.bottom + margin;
    // Placed from right to left. With a right edge of 400, buttons 75 wide and a gap of 6, Apply
    // starts at 325, Cancel at 244 and OK at 163. A sheet without Apply skips it before x moves,
    // so Cancel takes the place at 325.
    for (UINT id : {static_cast<UINT>(ID_APPLY_NOW), static_cast<UINT>(IDCANCEL), static_cast<UINT>(IDOK)}) {
        CWnd* b = GetDlgItem(id);
        if (!b) continue;
        b->MoveWindow(x - button_w, y, button_w, button_h);
        x -= button_w + gap;
    }
    CRect client, window;
    GetClientRect(&client);
    GetWindowRect(&window);
    // Window size less client size is the frame and caption, added because SetWindowPos takes
    // outer dimensions.
    SetWindowPos(nullptr, 0, 0, outer.right + margin + window.Width() - client.Width(),
                 y + button_h + margin + window.Height() - client.Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    CenterWindow(m_pParentWnd);
}

BOOL CPropertySheet::OnInitDialog() {
    CDialog::OnInitDialog();
    CTabCtrl* tab = GetTabControl();
    for (int i = 0; i < GetPageCount(); ++i) {
        CString caption = m_pages[static_cast<size_t>(i)]->m_strCaption;
        if (caption.IsEmpty())
            if (const DialogTemplate* t = FindDialogTemplate(m_pages[static_cast<size_t>(i)]->GetTemplateId())) caption = t->caption.c_str();
        tab->InsertItem(i, caption);
    }
    // Must come before show_page, which places the page by the tab control's final rectangle.
    lay_out();
    // No page is shown yet; an index left from an earlier run would make show_page return early
    // without creating the page.
    m_active = -1;
    const int start = static_cast<int>(m_psh.nStartPage) < GetPageCount() ? static_cast<int>(m_psh.nStartPage) : 0;
    show_page(start);
    return TRUE;
}

BOOL CPropertySheet::validate_active() {
    CPropertyPage* page = GetActivePage();
    return !page || !page->m_hWnd || page->OnKillActive();
}

// Creates the page's window on first use, then swaps it in. Each step that can fail comes before
// the old page is hidden and m_active changes, so a FALSE leaves the sheet as it was. It does not
// validate the page being left; callers do that beforehand where there is one.
BOOL CPropertySheet::show_page(int index) {
    CPropertyPage* next = GetPage(index);
    if (!next) return FALSE;
    if (index == m_active) return TRUE;
    if (!next->m_hWnd) {
        const DialogTemplate* t = FindDialogTemplate(next->GetTemplateId());
        if (!t) return FALSE;
        next->m_pSheet = this;
        if (!next->CreateIndirect(child_template(*t), this)) return FALSE;
    }
    if (!next->OnSetActive()) return FALSE;
    next->MoveWindow(page_rect());
    if (CPropertyPage* old = GetActivePage(); old && old->m_hWnd) old->ShowWindow(SW_HIDE);
    next->SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
    m_active = index;
    // After a click the tab control already has this selection; after SetActivePage or a refused
    // apply it has to be moved along.
    if (GetTabControl()->GetCurSel() != index) GetTabControl()->SetCurSel(index);
    return TRUE;
}

BOOL CPropertySheet::SetActivePage(int index) {
    // Without a window the index is only remembered as the start page.
    if (!m_hWnd) {
        if (index < 0 || index >= GetPageCount()) return FALSE;
        m_psh.nStartPage = static_cast<UINT>(index);
        return TRUE;
    }
    if (index == m_active) return GetPage(index) != nullptr;
    return validate_active() && show_page(index);
}

// Callers validate the active page first. Pages without a window were never opened and hold no
// edits, so they are skipped. The first page that refuses is brought to the front and ends the
// loop; pages before it have been applied by then, while m_changed and the Apply button stay as
// they were.
BOOL CPropertySheet::apply_pages() {
    for (int i = 0; i < GetPageCount(); ++i) {
        CPropertyPage* page = m_pages[static_cast<size_t>(i)];
        if (!page->m_hWnd) continue;
        if (!page->OnApply()) {
            show_page(i);
            return FALSE;
        }
    }
    m_changed.clear();
    if (CWnd* apply = GetDlgItem(ID_APPLY_NOW)) apply->EnableWindow(FALSE);
    return TRUE;
}

// Apply stays enabled as long as one changed page remains: if two pages report changes and one
// takes its own back, the button is still on.
void CPropertySheet::page_changed(CPropertyPage* page, bool changed) {
    if (changed) m_changed.insert(page);
    else m_changed.erase(page);
    if (CWnd* apply = m_hWnd ? GetDlgItem(ID_APPLY_NOW) : nullptr) apply->EnableWindow(!m_changed.empty());
}

void CPropertySheet::OnOK() {
    if (!validate_active() || !apply_pages()) return;
    EndDialog(IDOK);
}

void CPropertySheet::OnCancel() {
    // Only the active page can veto the cancel; after that each page that has a window is reset.
    if (CPropertyPage* page = GetActivePage(); page && page->m_hWnd && !page->OnQueryCancel()) return;
    for (CPropertyPage* page : m_pages)
        if (page->m_hWnd) page->OnReset();
    EndDialog(IDCANCEL);
}

void CPropertySheet::OnApplyNow() {
    if (validate_active()) apply_pages();
}

BOOL CPropertySheet::OnNotify(WPARAM wp, LPARAM lp, LRESULT* result) {
    auto* hdr = reinterpret_cast<NMHDR*>(lp);
    if (hdr && hdr->idFrom == AFX_IDC_TAB_CONTROL) {
        if (hdr->code == TCN_SELCHANGING) {
            // A page with a refused value keeps the tab.
            *result = validate_active() ? FALSE : TRUE;
            return TRUE;
        }
        if (hdr->code == TCN_SELCHANGE) {
            const int wanted = GetTabControl()->GetCurSel();
            // The control has already moved its selection by now, so if the page cannot be shown
            // the tab goes back to the one still in front.
            if (!show_page(wanted)) GetTabControl()->SetCurSel(m_active);
            *result = 0;
            return TRUE;
        }
    }
    return CDialog::OnNotify(wp, lp, result);
}

LRESULT CPropertySheet::WindowProc(UINT message, WPARAM wp, LPARAM lp) {
    switch (message) {
        case PSM_CHANGED: case PSM_UNCHANGED:
            // wParam carries the page's window handle, which is matched to its object here.
            for (CPropertyPage* page : m_pages)
                if (page->m_hWnd == reinterpret_cast<HWND>(wp)) page_changed(page, message == PSM_CHANGED);
            return 0;
        case PSM_SETCURSEL: return SetActivePage(static_cast<int>(wp));
        case PSM_APPLY: return validate_active() && apply_pages();
        case PSM_GETTABCONTROL: return reinterpret_cast<LRESULT>(GetTabControl()->GetSafeHwnd());
        case PSM_GETCURRENTPAGEHWND: return reinterpret_cast<LRESULT>(GetActivePage() ? GetActivePage()->GetSafeHwnd() : nullptr);
        default: return CDialog::WindowProc(message, wp, lp);
    }
}
