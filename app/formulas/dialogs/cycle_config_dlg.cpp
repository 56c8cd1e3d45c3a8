/*
 * Lets the user add and delete periods of their own, working directly on the shared configuration
 * rather than on a copy. An addition is validated in full before anything changes, then goes to
 * the keyboard wizard, the configuration, the file, the command ids and the list. A deletion goes
 * by the name in the edit and renumbers the wizard codes of what remains. The list is only a view:
 * clicking a row looks its period up by name and loads the edits.
 */
#include "app/formulas/dialogs/cycle_config_dlg.h"

#include "app/config/config.h"
#include "app/config/self_period_config.h"
#include "app/formulas/dialogs/condition_dlg_templates.h"
#include "app/shell/cmd_ids.h"
#include "app/shell/hot_key.h"
#include "base/common/xstr.h"
#include "platform/winui/commctrl.h"
#include "platform/winui/listctrl.h"
#include "platform/winui/stdctrls.h"

#include <boost/serialization/singleton.hpp>

#include <algorithm>
#include <vector>

namespace {

CSelfPeriodConfig& Periods()
{
    return boost::serialization::singleton<CConfig>::get_mutable_instance().GetSelfPeriodConfig();
}

CHotKey& Wizard() { return boost::serialization::singleton<CHotKey>::get_mutable_instance(); }

// Indexed by a period's Base, and added to the combo box in this order, so its selection index is
// the Base: 0 for minutes, 1 for days.
const wchar_t* const kBaseNames[] = {L"1分钟线", L"日线"};

// Packs base and multiple into one number: 20 minutes gives 1020, 5 days gives 2005. The multiple
// must stay below 1000, or minute values would run into the day values.
int HisType(const SelfPeriod& period) { return (period.Base == 1 ? 2000 : 1000) + period.Times; }

CString Decimal(int value)
{
    CString text;
    text.Format(L"%d", value);
    return text;
}

// The multiple typed: -1 when it holds anything but digits; a number too long for the range is
// capped just above it, so that it reads as out of range instead of wrapping.
int ParseTimes(const CString& text)
{
    int value = 0;
    for (const wchar_t* c = text.GetString(); *c; ++c) {
        if (*c < L'0' || *c > L'9') return -1;
        // "12345" goes 1, 12, 123, then 1234 is capped to 1000 and stays there, so the product
        // never exceeds 10009. Empty text skips the loop and returns 0, which is out of range too.
        value = std::min(value * 10 + (*c - L'0'), CCycleConfigDlg::kMaxTimes + 1);
    }
    return value;
}

}  // namespace

CCycleConfigDlg::CCycleConfigDlg(CWnd* parent)
    : CDialog(kTemplate, parent), m_base(std::make_unique<CComboBox>()), m_list(std::make_unique<CListCtrl>())
{
    RegisterConditionDialogTemplates();
}

CCycleConfigDlg::~CCycleConfigDlg() = default;

BOOL CCycleConfigDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_base->SubclassDlgItem(kBase, this);
    m_list->SubclassDlgItem(kList, this);
    for (const wchar_t* name : kBaseNames) m_base->AddString(name);
    m_base->SetCurSel(0);
    m_list->SetExtendedStyle(m_list->GetExtendedStyle() | LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
    m_list->InsertColumn(0, L"名称", LVCFMT_LEFT, 50);
    m_list->InsertColumn(1, L"基本周期", LVCFMT_LEFT, 70);
    m_list->InsertColumn(2, L"倍数", LVCFMT_LEFT, 50);
    m_list->InsertColumn(3, L"快捷键", LVCFMT_LEFT, 50);
    Periods().Load();
    // Read once, right after loading; it then decides for the dialog's lifetime whether additions
    // and saving are allowed.
    m_fileUnreadable = Periods().IsUnreadable();
    FillList();
    return TRUE;
}

void CCycleConfigDlg::FillList()
{
    m_list->DeleteAllItems();
    std::vector<SelfPeriod> periods;
    Periods().GetCycles(periods);
    for (const SelfPeriod& period : periods) AppendRow(period);
}

void CCycleConfigDlg::AppendRow(const SelfPeriod& period)
{
    const int row = m_list->InsertItem(m_list->GetItemCount(), XStr::ASC2UNC(period.Name));
    m_list->SetItemText(row, 1, kBaseNames[period.Base == 1 ? 1 : 0]);
    m_list->SetItemText(row, 2, Decimal(period.Times));
    m_list->SetItemText(row, 3, XStr::ASC2UNC(period.HotKey));
}

BOOL CCycleConfigDlg::OnNotify(WPARAM wp, LPARAM lp, LRESULT* result)
{
    auto* hdr = reinterpret_cast<NMHDR*>(lp);
    if (hdr && hdr->idFrom == static_cast<UINT_PTR>(kList) && hdr->code == NM_CLICK) {
        const int row = reinterpret_cast<NMITEMACTIVATE*>(lp)->iItem;
        // A click beside the rows reports -1; the selected row is used instead, and with none
        // selected OnRowClicked ignores the -1.
        OnRowClicked(row >= 0 ? row : m_list->GetNextItem(-1, LVNI_SELECTED));
        return TRUE;
    }
    return CDialog::OnNotify(wp, lp, result);
}

BOOL CCycleConfigDlg::OnCommand(WPARAM wp, LPARAM lp)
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

void CCycleConfigDlg::OnRowClicked(int row)
{
    if (row < 0 || row >= m_list->GetItemCount()) return;
    const CString name = m_list->GetItemText(row, 0);
    SetDlgItemText(kName, name);
    SelfPeriod period;
    // If the name is not found, the multiple and base keep what they showed.
    if (!Periods().FindByName(XStr::UNC2ASC(name), period)) return;
    SetDlgItemText(kTimes, Decimal(period.Times));
    m_base->SetCurSel(period.Base == 1 ? 1 : 0);
}

void CCycleConfigDlg::OnAdd()
{
    GetDlgItemText(kName, m_nameText);
    GetDlgItemText(kTimes, m_timesText);
    if (m_nameText.IsEmpty()) {
        AfxMessageBox(L"请填入周期名称！", MB_OK);
        return;
    }
    const int times = ParseTimes(m_timesText);
    if (times < 0) {
        AfxMessageBox(L"请填入整数数字！", MB_OK);
        return;
    }
    if (times < kMinTimes || times > kMaxTimes) {
        AfxMessageBox(L"分析周期不合理（最少2，最多999）！", MB_OK);
        return;
    }
    std::vector<SelfPeriod> periods;
    Periods().GetCycles(periods);
    // Checked before adding: 99 periods allow one more, 100 do not.
    if (static_cast<int>(periods.size()) >= kMaxPeriods) {
        AfxMessageBox(L"分析周期超过限制！", MB_OK);
        return;
    }
    const std::string name = XStr::UNC2ASC(m_nameText);
    SelfPeriod existing;
    if (Periods().FindByName(name, existing)) {
        AfxMessageBox(L"分析周期名称重复!", MB_OK);
        return;
    }
    // The file could not be read: writing the list would lose the periods it holds.
    if (m_fileUnreadable) {
        AfxMessageBox(L"周期设置文件SelfPeriod.xml无法读取，未增加周期。", MB_OK);
        return;
    }
    SelfPeriod period;
    period.Base = m_base->GetCurSel() == 1 ? 1 : 0;
    period.Times = times;
    period.Name = name;
    // Only names are checked for duplicates, so two periods with the same base and multiple share
    // this id. The command id key therefore carries the name as well.
    period.CmdID = std::to_string(HisType(period));
    // The list was fetched before the addition, so its size is the new period's index: with three
    // present the code is 914. This relies on OnDelete keeping the codes without gaps.
    period.HotKey = std::to_string(kFirstHotKey + static_cast<int>(periods.size()));
    Wizard().AddUserCycle(HisType(period), period.HotKey, period.Name);
    Periods().AddOrUpdate(period);
    Save();
    AddUserCycleCmdId(UserCycleKey{HisType(period), period.Name});
    AppendRow(period);
    ClearEdits();
}

// The name edit decides what goes, not the selected row. An unknown name removes nothing, but the
// list is still rebuilt, renumbered and saved.
void CCycleConfigDlg::OnDelete()
{
    GetDlgItemText(kName, m_nameText);
    const std::string name = XStr::UNC2ASC(m_nameText);
    SelfPeriod period;
    if (Periods().FindByName(name, period)) {
        // Needs the base and multiple found above, so the period is looked up before it is
        // removed.
        RemoveUserCycleCmdId(UserCycleKey{HisType(period), period.Name});
        Periods().RemoveByName(name);
    }
    m_list->DeleteAllItems();
    std::vector<SelfPeriod> periods;
    Periods().GetCycles(periods);
    // Closes the gap: after the second of 911, 912, 913 is deleted, the third becomes 912.
    for (size_t i = 0; i < periods.size(); ++i) {
        periods[i].HotKey = std::to_string(kFirstHotKey + static_cast<int>(i));
        Periods().Update(periods[i]);
        AppendRow(periods[i]);
    }
    Wizard().BuildUserCycleItems();
    Save();
    ClearEdits();
}

void CCycleConfigDlg::ClearEdits()
{
    SetDlgItemText(kTimes, L"");
    SetDlgItemText(kName, L"");
}

void CCycleConfigDlg::Save()
{
    if (!m_fileUnreadable) Periods().Save();
}

void CCycleConfigDlg::OnOK()
{
    // Text typed but not added is ignored here; only periods already in the configuration are
    // written.
    Save();
    CDialog::OnOK();
}
