/*
 * Turns the choices made in a dialog into one StaringFilterCondition. The constructor registers
 * the dialog template. OnInitDialog fills the two combo boxes and stores in each row's item data
 * the number that OnOK reads back, so a choice is saved by number and not by its displayed text.
 * The time pickers count only while the check box is on. OnOK appends the condition before the
 * base class ends the dialog, so cancelling adds nothing.
 */
#include "app/alerts/staring_con_dlg.h"

#include "app/config/signo_config.h"
#include "base/common/xstr.h"
#include "dmc/QuoApi.h"
#include "platform/winui/commctrl.h"
#include "platform/winui/commonctrls.h"
#include "platform/winui/resource.h"
#include "platform/winui/stdctrls.h"
#include "platform/winui/system.h"

#include <boost/serialization/singleton.hpp>

#include <mutex>

namespace {

// The signal box's item data: group id x 100000 + signal id.
constexpr int32_t kSignalFactor = 100000;
// Zero-based row in the period box, so 2 is the third entry of StaringPeriods(); the box keeps
// that order because its style has no CBS_SORT.
constexpr int kDefaultPeriod = 2;  // "30分钟"

void RegisterStaringConTemplate()
{
    // Each constructed dialog calls this function, but the flag lets the template be registered a
    // single time per process.
    static std::once_flag once;
    std::call_once(once, [] {
        using D = CStaringConDlg;
        DialogTemplate t;
        t.id = D::kTemplate;
        t.caption = L"筛选条件";
        t.cx = 220;
        t.cy = 112;
        const DWORD picker = DTS_TIMEFORMAT | DTS_UPDOWN | WS_TABSTOP;
        t.items = {
            dlg::LText(L"选择指标", -1, 8, 10, 40, 10),
            dlg::ComboBox(D::kSignals, 52, 8, 160, 120, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP),
            dlg::LText(L"周期", -1, 8, 30, 40, 10),
            dlg::ComboBox(D::kPeriods, 52, 28, 160, 120, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP),
            dlg::AutoCheckBox(L"设定时间段", D::kUseWindow, 8, 50, 80, 12, WS_TABSTOP),
            dlg::Control(L"", D::kBegin, DATETIMEPICK_CLASS, picker, 52, 66, 70, 13),
            dlg::LText(L"-", -1, 128, 68, 8, 10),
            dlg::Control(L"", D::kEnd, DATETIMEPICK_CLASS, picker, 142, 66, 70, 13),
            dlg::DefPushButton(L"确定", IDOK, 104, 92, 50, 14),
            dlg::PushButton(L"取消", IDCANCEL, 162, 92, 50, 14),
        };
        RegisterDialogTemplate(t);
    });
}

// The picker takes a whole SYSTEMTIME, so today's local date is filled in around the wanted hour
// and minute.
SYSTEMTIME TodayAt(WORD hour, WORD minute)
{
    SYSTEMTIME t{};
    ::GetLocalTime(&t);
    t.wHour = hour;
    t.wMinute = minute;
    t.wSecond = 0;
    t.wMilliseconds = 0;
    return t;
}

// The picker's hour and minute, second 0.
qen::xtime PickedTime(const CDateTimeCtrl& picker)
{
    SYSTEMTIME t{};
    picker.GetTime(&t);
    // Packs the time as decimal hhmmss: 9:30 gives 9 * 10000 + 30 * 100 = 93000, and 15:00 gives
    // 150000.
    return qen::xtime(static_cast<uint32_t>(t.wHour * 10000 + t.wMinute * 100));
}

}  // namespace

CStaringConDlg::CStaringConDlg(CWnd* parent)
    : CDialog(kTemplate, parent), m_signals(std::make_unique<CComboBox>()), m_periods(std::make_unique<CComboBox>()),
      m_begin(std::make_unique<CDateTimeCtrl>()), m_end(std::make_unique<CDateTimeCtrl>())
{
    RegisterStaringConTemplate();
    MapCommand(kUseWindow, &CStaringConDlg::OnUseWindow);
}

CStaringConDlg::~CStaringConDlg() = default;

BOOL CStaringConDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_signals->SubclassDlgItem(kSignals, this);
    std::vector<SigNoItem> catalogue;
    boost::serialization::singleton<CSigNoConfig>::get_const_instance().GetSystemSignals(catalogue);
    for (const SigNoItem& item : catalogue) {
        const std::string text = QuoApi::GetTASignalName(static_cast<uint16_t>(item.SigId)) +
                                 QuoApi::GetTASignalString(static_cast<uint16_t>(item.Signal));
        const int row = m_signals->AddString(XStr::ASC2UNC(text));
        // Packs both ids into one number, since a row has room for a single value: group 3 with
        // signal 12 becomes 300012.
        m_signals->SetItemData(row, static_cast<DWORD_PTR>(item.SigId * kSignalFactor + item.Signal));
    }
    if (m_signals->GetCount() > 0) m_signals->SetCurSel(0);

    m_periods->SubclassDlgItem(kPeriods, this);
    for (const StaringPeriod& period : StaringPeriods()) {
        const int row = m_periods->AddString(period.name);
        m_periods->SetItemData(row, period.hisType);
    }
    m_periods->SetCurSel(kDefaultPeriod);

    m_begin->SubclassDlgItem(kBegin, this);
    m_end->SubclassDlgItem(kEnd, this);
    const SYSTEMTIME begin = TodayAt(9, 30), end = TodayAt(15, 0);
    m_begin->SetTime(&begin);
    m_end->SetTime(&end);
    CheckDlgButton(kUseWindow, BST_UNCHECKED);
    // CheckDlgButton sends no click notification, so the handler is called by hand to start with
    // both pickers disabled.
    OnUseWindow();
    return TRUE;
}

void CStaringConDlg::OnUseWindow()
{
    const BOOL on = IsDlgButtonChecked(kUseWindow) == BST_CHECKED;
    m_begin->EnableWindow(on);
    m_end->EnableWindow(on);
}

void CStaringConDlg::OnOK()
{
    const int signal = m_signals->GetCurSel();
    // GetCurSel answers -1 when nothing is selected, for instance with an empty catalogue;
    // returning here keeps the box open.
    if (signal < 0) {
        MessageBox(L"请选择指标");
        return;
    }
    StaringFilterCondition condition;
    condition.HisType = static_cast<uint16_t>(m_periods->GetItemData(m_periods->GetCurSel()));
    const auto data = static_cast<int32_t>(m_signals->GetItemData(signal));
    // Undoes the packing of OnInitDialog: 300012 / 100000 = 3 and 300012 % 100000 = 12. This works
    // as long as signal ids stay between 0 and 99999.
    condition.SigID = static_cast<uint16_t>(data / kSignalFactor);
    condition.Signal = data % kSignalFactor;
    condition.S = QuoApi::GetTASignalName(condition.SigID);
    condition.N = QuoApi::GetTASignalString(static_cast<uint16_t>(condition.Signal));
    condition.Enable = 1;
    if (IsDlgButtonChecked(kUseWindow) == BST_CHECKED) {
        condition.CheckTime = 1;
        condition.BeginTime = PickedTime(*m_begin);
        condition.EndTime = PickedTime(*m_end);
    }
    m_conditions.push_back(condition);
    CDialog::OnOK();
}
