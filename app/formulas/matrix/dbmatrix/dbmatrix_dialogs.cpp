/*
 * Registers the templates of two dialogs and runs them. The period dialog fills four combo boxes
 * from one table, with the period code as item data, and copies the choices to periods only when
 * they pass Acceptable. The member pop-up gives its list control just a row count and answers the
 * text requests from m_members, so members, title and position have to be set before it opens. A
 * selected row can be posted to the owner view's group, a double-click leads to the chart, and a
 * timer ends the pop-up.
 */
#include "app/formulas/matrix/dbmatrix/dbmatrix_dialogs.h"

#include "app/blocks/symbol_names.h"
#include "app/pages/base_view.h"
#include "app/shell/symbol_manager.h"
#include "base/common/xstr.h"
#include "platform/winui/app.h"
#include "platform/winui/commctrl.h"
#include "platform/winui/listctrl.h"
#include "platform/winui/resource.h"
#include "platform/winui/stdctrls.h"

#include <boost/serialization/singleton.hpp>

#include <algorithm>
#include <cwchar>

namespace {

constexpr int kChartCommand = 4403;

// The period dialog's rows: none first, then the matrix's periods.
struct PeriodRow {
    uint16_t code;
    const wchar_t* text;
};
constexpr PeriodRow kPeriodRows[] = {{0, L"无"},   {2, L"5分"},   {3, L"15分"}, {4, L"30分"},
                                     {5, L"60分"}, {101, L"日"}, {102, L"周"}};

DialogTemplate dialog(UINT id, const wchar_t* caption, int cx, int cy)
{
    DialogTemplate t;
    t.id = id;
    t.caption = caption;
    t.cx = cx;
    t.cy = cy;
    t.font_size = 8;
    return t;
}

}  // namespace

void RegisterDBMatrixDialogTemplates()
{
    DialogTemplate periods = dialog(CDBMatixSetDlg::kTemplate, L"设置分析周期", 207, 105);
    const DWORD combo = 0x102;
    periods.items = {
        dlg::LText(L"列周期", -1, 7, 9, 27, 8),
        dlg::ComboBox(CDBMatixSetDlg::kColumn1, 40, 7, 48, 30, combo),
        dlg::ComboBox(CDBMatixSetDlg::kColumn2, 99, 7, 48, 30, combo),
        dlg::LText(L"行周期", -1, 7, 30, 27, 8),
        dlg::ComboBox(CDBMatixSetDlg::kRow1, 40, 27, 48, 30, combo),
        dlg::ComboBox(CDBMatixSetDlg::kRow2, 99, 27, 48, 30, combo),
        dlg::DefPushButton(L"确定", IDOK, 90, 84, 50, 14),
        dlg::PushButton(L"取消", IDCANCEL, 149, 84, 50, 14),
    };
    RegisterDialogTemplate(periods);

    DialogTemplate detail = dialog(CDBMatixDetailDlg::kTemplate, L"详情", 167, 211);
    detail.items = {dlg::Control(L"", CDBMatixDetailDlg::kList, WC_LISTVIEW, 0x1800 | WS_BORDER | WS_TABSTOP, 7, 7, 153, 197)};
    RegisterDialogTemplate(detail);
}

// ---- periods ----

CDBMatixSetDlg::CDBMatixSetDlg(CWnd* parent) : CDialog(kTemplate, parent)
{
    for (auto& box : m_boxes) box = std::make_unique<CComboBox>();
}

// Defined here because the header only forward-declares CComboBox, and unique_ptr needs the
// complete type to delete it.
CDBMatixSetDlg::~CDBMatixSetDlg() = default;

bool CDBMatixSetDlg::Acceptable(uint16_t a, uint16_t b, uint16_t c, uint16_t d)
{
    // The one permitted repeat is b == d == 0. For example (2, 0, 3, 0) passes, (2, 3, 4, 3) fails
    // on b == d, and (0, 0, 2, 0) fails on a == b.
    return !(a == b || c == d || a == c || a == d || b == c || (b == d && b != 0));
}

BOOL CDBMatixSetDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    const int ids[4] = {kColumn1, kColumn2, kRow1, kRow2};
    for (int i = 0; i < 4; ++i) {
        CComboBox& box = *m_boxes[i];
        box.SubclassDlgItem(ids[i], this);
        // The first periods of the columns and of the rows cannot be none.
        const bool first = ids[i] == kColumn1 || ids[i] == kRow1;
        // Counts inserted rows, not table rows. The first-period boxes skip the row for none, so
        // code 2 sits at index 0 there but at index 1 in the other two.
        int index = 0;
        for (const PeriodRow& row : kPeriodRows) {
            if (first && row.code == 0) continue;
            box.InsertString(index, row.text);
            // The code is stored with the row, so Chosen can read it back without knowing which
            // boxes left a row out.
            box.SetItemData(index, row.code);
            // A value that matches no inserted row leaves the box without a selection, which
            // Chosen reads as 0.
            if (row.code == periods[i]) box.SetCurSel(index);
            ++index;
        }
    }
    return TRUE;
}

uint16_t CDBMatixSetDlg::Chosen(int box) const
{
    const int selected = m_boxes[box]->GetCurSel();
    return selected < 0 ? 0 : static_cast<uint16_t>(m_boxes[box]->GetItemData(selected));
}

void CDBMatixSetDlg::OnOK()
{
    const uint16_t chosen[4] = {Chosen(0), Chosen(1), Chosen(2), Chosen(3)};
    if (!Acceptable(chosen[0], chosen[1], chosen[2], chosen[3])) {
        AfxMessageBox(L"数据类型不可重复");
        // Returning without the base class call keeps the dialog open for another choice, with
        // periods still unchanged.
        return;
    }
    // The dialog writes periods only here, so cancelling leaves the values the caller put in.
    std::copy(std::begin(chosen), std::end(chosen), periods);
    CDialog::OnOK();
}

// ---- member pop-up ----

CDBMatixDetailDlg::CDBMatixDetailDlg(CWnd* owner)
    : CDialog(kTemplate, owner), m_owner(owner), m_list(std::make_unique<CListCtrl>())
{
}

CDBMatixDetailDlg::~CDBMatixDetailDlg() = default;

void CDBMatixDetailDlg::SetMembers(const std::vector<symbol_info>& members)
{
    // Adds to what is already held. The row count is passed to the control once, in OnInitDialog,
    // so members have to be in place before the dialog opens.
    m_members.insert(m_members.end(), members.begin(), members.end());
}

BOOL CDBMatixDetailDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // An empty title leaves the caption of the template in place.
    if (!m_title.IsEmpty()) SetWindowText(m_title);
    // Pulled left and up so that the pop-up fits into the main window; never pushed right or down.
    CRect own, main;
    GetClientRect(&own);
    // Without a main window the rectangle is made just large enough for both minimums below to
    // give m_position itself, so nothing is moved.
    if (CWnd* frame = AfxGetMainWnd(); frame && frame->GetSafeHwnd()) frame->GetClientRect(&main);
    else main.SetRect(0, 0, m_position.x + own.Width(), m_position.y + own.Height());
    // With a main window 1000 wide and a pop-up 250 wide, a wanted x of 900 becomes 750, while 300
    // stays 300.
    const int x = std::min(main.Width() - own.Width(), static_cast<int>(m_position.x));
    const int y = std::min(main.Height() - own.Height(), static_cast<int>(m_position.y));
    SetWindowPos(nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    m_list->SubclassDlgItem(kList, this);
    m_list->ModifyStyle(0, LVS_REPORT);
    m_list->SetExtendedStyle(m_list->GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    m_list->InsertColumn(0, L"品种代码", LVCFMT_LEFT, 80);
    m_list->InsertColumn(1, L"品种名称", LVCFMT_LEFT, 120);
    m_list->SetItemCount(static_cast<int>(m_members.size()));
    SetTimer(kLeaveTimer, kLeaveMs, nullptr);
    return TRUE;
}

BOOL CDBMatixDetailDlg::OnNotify(WPARAM wp, LPARAM lp, LRESULT* result)
{
    const auto* header = reinterpret_cast<const NMHDR*>(lp);
    if (!header || header->idFrom != static_cast<UINT_PTR>(kList)) return CDialog::OnNotify(wp, lp, result);
    if (header->code == LVN_GETDISPINFO) {
        auto* info = reinterpret_cast<NMLVDISPINFO*>(lp);
        LVITEM& item = info->item;
        // The row number comes from the control, so it is checked against m_members before it is
        // used as an index; a request outside the list is left unanswered but still counts as
        // handled.
        if ((item.mask & LVIF_TEXT) && item.iItem >= 0 && item.iItem < static_cast<int>(m_members.size()) && item.pszText) {
            const symbol_info& member = m_members[static_cast<size_t>(item.iItem)];
            const CString text = item.iSubItem == 0 ? XStr::ASC2UNC(member.code) : XStr::ASC2UNC(GetSymbolNameEx(member));
            if (item.cchTextMax > 0) {
                // wcsncpy writes no terminator when the text fills the space, so the last slot is
                // set by hand. With cchTextMax 4 the text "ABCDE" arrives as "ABC" plus the
                // terminator.
                std::wcsncpy(item.pszText, text.GetString(), static_cast<size_t>(item.cchTextMax - 1));
                item.pszText[item.cchTextMax - 1] = L'\0';
            }
        }
        return TRUE;
    }
    if (header->code == LVN_ITEMCHANGED) {
        const auto* change = reinterpret_cast<const NMLISTVIEW*>(lp);
        const UINT wanted = LVIS_SELECTED | LVIS_FOCUSED;
        // Moving the selection also notifies for the row that loses it; asking for selected and
        // focused in the new state lets only the row that gains them through.
        if ((change->uChanged & LVIF_STATE) && (change->uNewState & wanted) == wanted) OnRowSelected(change->iItem);
        return TRUE;
    }
    if (header->code == NM_DBLCLK) {
        OnRowDoubleClicked(reinterpret_cast<const NMITEMACTIVATE*>(lp)->iItem);
        return TRUE;
    }
    return CDialog::OnNotify(wp, lp, result);
}

void CDBMatixDetailDlg::OnRowSelected(int row)
{
    // The owner may be any window. If it is not a CBaseView, or is null, the cast gives null and
    // the pop-up merely shows its list.
    auto* view = dynamic_cast<CBaseView*>(m_owner);
    if (!m_follow || !view || row < 0 || row >= static_cast<int>(m_members.size())) return;
    view->PostSymbolToGroup(m_members[static_cast<size_t>(row)], 0);
    view->PostForceToGroup(0);
}

// Unlike a selection, a double-click does not depend on m_follow. EndDialog then ends the modal
// loop the opener is waiting in.
void CDBMatixDetailDlg::OnRowDoubleClicked(int row)
{
    auto* view = dynamic_cast<CBaseView*>(m_owner);
    if (!view || row < 0 || row >= static_cast<int>(m_members.size())) return;
    OpenMembersChart(*view, static_cast<int>(m_page), m_members, m_members[static_cast<size_t>(row)]);
    EndDialog(IDOK);
}

// The order matters: the page becomes current on the view's screen, its list is replaced, the
// symbol is chosen, and only then is the chart command posted, so the chart finds all three set.
// The contents of held are not used; only the call that fills it counts.
void OpenMembersChart(CBaseView& view, int page, const std::vector<symbol_info>& members, const symbol_info& chosen)
{
    auto& symbols = boost::serialization::singleton<CSymbolManager>::get_mutable_instance();
    const int screen = view.GetScreenIndex();
    symbols.SetCurrentPage(page, screen);
    // The manager replaces only a list it holds: a page never shown (the chart's 1241) is built
    // first, or the chart would get it empty.
    std::vector<symbol_info> held;
    symbols.GetSymbolList(page, held);
    symbols.SetSymbolList(page, members);
    symbols.SetCurrentSymbol(chosen, screen);
    view.PostViewCommand(kChartCommand);
}

void CDBMatixDetailDlg::OnTimer(UINT_PTR id)
{
    if (id == kLeaveTimer) {
        CRect window;
        GetWindowRect(&window);
        window.InflateRect(kLeaveSlack, kLeaveSlack);
        CPoint cursor;
        ::GetCursorPos(&cursor);
        // Both the window rectangle and the cursor are in screen coordinates, so they compare
        // directly. The test does not ask whether the cursor was ever inside: a pop-up opened away
        // from it closes at the first tick.
        if (!window.PtInRect(cursor)) EndDialog(IDOK);
    }
    CDialog::OnTimer(id);
}
