/*
 * Edits the cost distribution settings: an algorithm, a decay ratio and two period lists. The
 * outer dialog creates two instances of the same page class inside its tab control and shows one
 * at a time. Callers set the values before the dialog opens, since the pages fill their rows while
 * being created. The pages and radio buttons change their members at once, so the getters return
 * those edits after Cancel too, and a caller must go by the result of DoModal.
 */
#include "app/formulas/dialogs/cost_set_dlg.h"

#include "app/formulas/dialogs/condition_dlg_templates.h"
#include "platform/winui/commctrl.h"
#include "platform/winui/commonctrls.h"
#include "platform/winui/stdctrls.h"

namespace {

// In pixels, not dialog units: the strip at the top of the tab control kept free for its labels.
constexpr int kPageTop = 20;

}  // namespace

// ---- one page ----

CCostPageDlg::CCostPageDlg() : m_list(std::make_unique<CListBox>()) { RegisterConditionDialogTemplates(); }

CCostPageDlg::~CCostPageDlg() = default;

// The suffix depends on the page's kind: 40 reads "40周期前成本" on the far page and "40周期内成本" on the
// near one.
CString CCostPageDlg::RowText(int32_t period) const
{
    CString text;
    text.Format(L"%d%s", static_cast<int>(period), m_kind == kFar ? L"周期前成本" : L"周期内成本");
    return text;
}

BOOL CCostPageDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_list->SubclassDlgItem(kList, this);
    // A zero entry stays in the list without a row of its own.
    for (int32_t period : m_periods)
        if (period != 0) m_list->AddString(RowText(period));
    return TRUE;
}

void CCostPageDlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Text(dx, kNumber, m_number);
}

BOOL CCostPageDlg::OnCommand(WPARAM wp, LPARAM lp)
{
    if (HIWORD(wp) == BN_CLICKED && LOWORD(wp) == kAdd) {
        OnAdd();
        return TRUE;
    }
    if (HIWORD(wp) == BN_CLICKED && LOWORD(wp) == kDelete) {
        OnDelete();
        return TRUE;
    }
    return CDialog::OnCommand(wp, lp);
}

void CCostPageDlg::OnAdd()
{
    // The limit counts stored entries, including a zero that has no row: 0 and six periods make
    // seven, and the next is refused.
    if (m_periods.size() >= kMaxEntries) {
        AfxMessageBox(L"每种类型最多只能6个", MB_OK);
        return;
    }
    // An edit that holds no number adds nothing (the exchange has said so), rather than the
    // number read the time before.
    if (!UpdateData(TRUE)) return;
    m_list->AddString(RowText(m_number));
    m_periods.push_back(m_number);
}

void CCostPageDlg::OnDelete()
{
    const int row = m_list->GetCurSel();
    if (row < 0) return;
    // Rows show the non-zero periods in order: the row-th of them goes.
    int shown = -1;
    // The counter moves only on non-zero entries. With {0, 5, 10} and row 1 selected, 0 is
    // skipped, 5 counts as row 0 and 10 as row 1, so index 2 is erased.
    for (size_t i = 0; i < m_periods.size(); ++i) {
        if (m_periods[i] != 0 && ++shown == row) {
            m_periods.erase(m_periods.begin() + static_cast<std::ptrdiff_t>(i));
            m_list->DeleteString(static_cast<UINT>(row));
            return;
        }
    }
}

// ---- the dialog ----

CCostSetDlg::CCostSetDlg(CWnd* parent) : CDialog(kTemplate, parent), m_tabs(std::make_unique<CTabCtrl>())
{
    RegisterConditionDialogTemplates();
    m_far.SetKind(CCostPageDlg::kFar);
    m_near.SetKind(CCostPageDlg::kNear);
}

CCostSetDlg::~CCostSetDlg() = default;

BOOL CCostSetDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_tabs->SubclassDlgItem(kTabs, this);
    m_tabs->InsertItem(0, L"远期成本分布");
    m_tabs->InsertItem(1, L"近期成本分布");
    // Any other type leaves both buttons clear, and GetCalcType returns it unchanged until one is
    // clicked.
    if (m_calcType == 0 || m_calcType == 1) CheckRadioButton(kAverage, kTriangle, m_calcType == 0 ? kAverage : kTriangle);
    CString ratio;
    ratio.Format(L"%.1lf", m_ratio);
    SetDlgItemText(kRatio, ratio);

    CRect area;
    m_tabs->GetClientRect(&area);
    area.top += kPageTop;
    // The tab control is the pages' parent, so it must be attached first, and the area is in its
    // client coordinates.
    for (CCostPageDlg* page : {&m_far, &m_near}) {
        page->Create(CCostPageDlg::kTemplate, m_tabs.get());
        page->MoveWindow(&area);
    }
    m_tabs->SetCurSel(0);
    // SetCurSel sends no TCN_SELCHANGE, so the first page has to be shown explicitly.
    ShowPage(0);
    return TRUE;
}

void CCostSetDlg::ShowPage(int tab)
{
    m_far.ShowWindow(tab == 0 ? SW_SHOW : SW_HIDE);
    m_near.ShowWindow(tab == 0 ? SW_HIDE : SW_SHOW);
}

BOOL CCostSetDlg::OnNotify(WPARAM wp, LPARAM lp, LRESULT* result)
{
    auto* hdr = reinterpret_cast<NMHDR*>(lp);
    if (hdr && hdr->idFrom == static_cast<UINT_PTR>(kTabs) && hdr->code == TCN_SELCHANGE) {
        ShowPage(m_tabs->GetCurSel());
        return TRUE;
    }
    return CDialog::OnNotify(wp, lp, result);
}

BOOL CCostSetDlg::OnCommand(WPARAM wp, LPARAM lp)
{
    const int id = LOWORD(wp);
    if (HIWORD(wp) == BN_CLICKED && (id == kAverage || id == kTriangle)) {
        m_calcType = id == kAverage ? 0 : 1;
        CheckRadioButton(kAverage, kTriangle, id);
        return TRUE;
    }
    return CDialog::OnCommand(wp, lp);
}

void CCostSetDlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    // Read only: the edit shows the ratio with one decimal, written when the dialog opens.
    if (dx->m_bSaveAndValidate) DDX_Text(dx, kRatio, m_ratio);
}
