/*
 * Lets the user tick catalogue rows and one period, and turns them into conditions when OK is
 * pressed. OnInitDialog ties each list row to its catalogue index through the item data, and OnOK
 * goes back from the ticked rows to the catalogue by that index. The caller reads the result after
 * the modal run has returned IDOK.
 */
#include "app/alerts/yun_sel_cond_dlg.h"

#include "app/alerts/yun_sel_catalogue.h"
#include "app/charts/chart_fonts.h"
#include "platform/winui/resource.h"
#include "platform/winui/stdctrls.h"
#include "platform/winui/winctrl.h"

#include <mutex>

namespace {

constexpr int kRowHeight = 18;
constexpr uint16_t kDaily = 101;

void RegisterCondTemplate()
{
    static std::once_flag once;
    std::call_once(once, [] {
        using D = CYunSelCondDlg;
        const DWORD checkList = LBS_HASSTRINGS | LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP;
        DialogTemplate t;
        t.id = D::kTemplate;
        t.caption = L"添加条件";
        t.cx = 220;
        t.cy = 250;
        t.items = {
            dlg::LText(L"指标", -1, 6, 4, 40, 10),
            dlg::Control(L"", D::kRows, L"LISTBOX", checkList, 6, 16, 208, 190),
            dlg::LText(L"周期", -1, 6, 214, 30, 10),
            dlg::ComboBox(D::kPeriods, 38, 212, 80, 100, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP),
            dlg::DefPushButton(L"确定", IDOK, 104, 232, 52, 14),
            dlg::PushButton(L"取消", IDCANCEL, 162, 232, 52, 14),
        };
        RegisterDialogTemplate(t);
    });
}

}  // namespace

CYunSelCondDlg::CYunSelCondDlg(CWnd* parent) : CDialog(kTemplate, parent), m_rows(std::make_unique<CCheckListBox>())
{
    // The base constructor has only been given the template id by now; the template itself must be
    // registered before the dialog is run.
    RegisterCondTemplate();
}

CYunSelCondDlg::~CYunSelCondDlg() = default;

BOOL CYunSelCondDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_rows->SubclassDlgItem(kRows, this);
    m_rows->SetFont(XGetFont(1));
    const auto& catalogue = YunSelCatalogue();
    for (size_t i = 0; i < catalogue.size(); ++i) {
        const int row = m_rows->AddString(catalogue[i].label);
        m_rows->SetItemData(row, i);
        m_rows->SetItemHeight(row, kRowHeight);
    }
    auto* periods = static_cast<CComboBox*>(GetDlgItem(kPeriods));
    for (const YunSelPeriod& period : YunSelPeriods()) {
        const int row = periods->AddString(period.label);
        periods->SetItemData(row, period.code);
        // The combo box is created without CBS_SORT, so the periods added later go below this row
        // and the daily choice keeps its place.
        if (period.code == kDaily) periods->SetCurSel(row);
    }
    return TRUE;
}

void CYunSelCondDlg::OnOK()
{
    auto* periods = static_cast<CComboBox*>(GetDlgItem(kPeriods));
    const int period_row = periods->GetCurSel();
    const auto period = static_cast<uint16_t>(period_row < 0 ? 0 : periods->GetItemData(period_row));
    // Starts afresh on each press, as an earlier press with nothing ticked leaves the dialog open.
    // With 日 chosen, three ticked rows give three conditions of type 101.
    m_conditions.clear();
    const auto& catalogue = YunSelCatalogue();
    for (int row = 0; row < m_rows->GetCount(); ++row) {
        if (!m_rows->GetCheck(row)) continue;
        const auto index = static_cast<size_t>(m_rows->GetItemData(row));
        // Item data that is no catalogue index, such as the list box's error value, must not be
        // used to read the table.
        if (index >= catalogue.size()) continue;
        taselect_t c;
        c.item = catalogue[index].item;
        c.type = period;
        c.code = catalogue[index].op;
        c.value = catalogue[index].value;
        m_conditions.push_back(c);
    }
    if (m_conditions.empty()) {
        MessageBox(L"请选择指标", L"", MB_OK);
        return;
    }
    CDialog::OnOK();
}
