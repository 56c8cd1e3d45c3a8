/*
 * Builds the training set-up dialog from a template made in code and turns the user's entries into
 * the public fields a caller reads afterwards. The constructor registers the template, which has
 * to happen before the dialog is run. The plain fields travel both ways through the data exchange.
 * The start date bypasses it: it is put into the picker on opening and read back on accept,
 * converted between epoch seconds and local calendar time.
 */
#include "app/backtest/drill/drill_init_dlg.h"

#include "base/clock.h"
#include "platform/winui/commctrl.h"
#include "platform/winui/commonctrls.h"

#include <mutex>

namespace {

void RegisterDrillInitTemplate() {
    static std::once_flag once;
    std::call_once(once, [] {
        using D = CDrillInitDlg;
        DialogTemplate t;
        t.id = D::kTemplate;
        t.caption = L"训练任务";
        t.cx = 230;
        t.cy = 196;
        // Each radio group is exchanged as an index counted from its first button, so the order
        // here must match the enums Range and TimeMode; the ids do not give it, as 1119 stands
        // before 1118. WS_GROUP on the control after a group ends it.
        t.items = {
            dlg::LText(L"初始资金：", IDC_STATIC, 10, 12, 44, 10),
            dlg::EditText(D::kCapital, 56, 10, 60, 13, ES_NUMBER | WS_TABSTOP),
            dlg::LText(L"万元", IDC_STATIC, 120, 12, 20, 10),
            dlg::LText(L"交易费率：", IDC_STATIC, 10, 30, 44, 10),
            dlg::EditText(D::kFeeRate, 56, 28, 60, 13, WS_TABSTOP),
            dlg::LText(L"‰", IDC_STATIC, 120, 30, 20, 10),
            dlg::GroupBox(L"选择品种", IDC_STATIC, 6, 46, 218, 44),
            dlg::AutoRadioButton(L"随机选择A股", D::kRandomStock, 14, 58, 70, 10, WS_GROUP | WS_TABSTOP),
            dlg::AutoRadioButton(L"随机选择期货", D::kRandomFutures, 88, 58, 70, 10),
            dlg::AutoRadioButton(L"当前股票", D::kCurrentSymbol, 162, 58, 56, 10),
            dlg::AutoCheckBox(L"隐藏名称", D::kHideName, 14, 74, 70, 10, WS_GROUP | WS_TABSTOP),
            dlg::GroupBox(L"时间范围", IDC_STATIC, 6, 94, 218, 62),
            dlg::AutoRadioButton(L"自动选择", D::kAutoRange, 14, 106, 70, 10, WS_GROUP | WS_TABSTOP),
            dlg::AutoRadioButton(L"指定起始日期", D::kFromDate, 88, 106, 70, 10),
            dlg::Control(L"", D::kStartDate, DATETIMEPICK_CLASS, DTS_SHORTDATEFORMAT | WS_TABSTOP | WS_GROUP, 88, 120,
                         100, 13),
            dlg::LText(L"提取训练数据根数", IDC_STATIC, 14, 140, 70, 10),
            dlg::EditText(D::kBarCount, 88, 138, 60, 13, ES_NUMBER | WS_TABSTOP),
            dlg::DefPushButton(L"开始训练", IDOK, 110, 170, 54, 16, WS_GROUP),
            dlg::PushButton(L"取消", IDCANCEL, 170, 170, 54, 16),
        };
        RegisterDialogTemplate(t);
    });
}

// std::tm counts years from 1900 and months from 0, so tm_year 126 with tm_mon 0 becomes 2026 and
// 1. Weekdays need no shift, since both structures start at Sunday as 0.
SYSTEMTIME ToSystemTime(int64_t seconds) {
    const std::tm local = qen::to_local(qen::clock::wall_point(std::chrono::seconds(seconds)));
    SYSTEMTIME st{};
    st.wYear = static_cast<WORD>(local.tm_year + 1900);
    st.wMonth = static_cast<WORD>(local.tm_mon + 1);
    st.wDay = static_cast<WORD>(local.tm_mday);
    st.wDayOfWeek = static_cast<WORD>(local.tm_wday);
    st.wHour = static_cast<WORD>(local.tm_hour);
    st.wMinute = static_cast<WORD>(local.tm_min);
    st.wSecond = static_cast<WORD>(local.tm_sec);
    return st;
}

// The inverse of ToSystemTime: the fields are taken as local time, and the weekday and
// milliseconds are ignored.
int64_t FromSystemTime(const SYSTEMTIME& st) {
    const auto point = qen::from_local(st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond);
    return std::chrono::duration_cast<std::chrono::seconds>(point.time_since_epoch()).count();
}

}  // namespace

CDrillInitDlg::CDrillInitDlg(CWnd* parent) : CDialog(kTemplate, parent) { RegisterDrillInitTemplate(); }

void CDrillInitDlg::DoDataExchange(CDataExchange* dx) {
    DDX_Text(dx, kCapital, m_nCapital);
    DDX_Text(dx, kFeeRate, m_fFeeRate);
    DDX_Radio(dx, kRandomStock, m_nRange);
    DDX_Check(dx, kHideName, m_bHideName);
    DDX_Radio(dx, kAutoRange, m_nTimeMode);
    DDX_Text(dx, kBarCount, m_nBarCount);
}

BOOL CDrillInitDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    m_tStart = qen::clock::wall_seconds() - kStartBackSeconds;
    const SYSTEMTIME start = ToSystemTime(m_tStart);
    static_cast<CDateTimeCtrl*>(GetDlgItem(kStartDate))->SetTime(&start);
    // Depends on the radio buttons, which the base call above has already set from m_nTimeMode.
    EnablePicker();
    return TRUE;
}

void CDrillInitDlg::EnablePicker() {
    GetDlgItem(kStartDate)->EnableWindow(IsDlgButtonChecked(kFromDate) == BST_CHECKED);
}

BOOL CDrillInitDlg::OnCommand(WPARAM wp, LPARAM lp) {
    const int id = LOWORD(wp);
    if ((id == kAutoRange || id == kFromDate) && HIWORD(wp) == BN_CLICKED) {
        EnablePicker();
        return TRUE;
    }
    return CDialog::OnCommand(wp, lp);
}

void CDrillInitDlg::OnOK() {
    SYSTEMTIME st{};
    // Runs in automatic mode too, so m_nTimeMode, not m_tStart, tells whether a date was asked
    // for. Without a valid time the value set on opening stays.
    if (static_cast<CDateTimeCtrl*>(GetDlgItem(kStartDate))->GetTime(&st) == GDT_VALID) m_tStart = FromSystemTime(st);
    CDialog::OnOK();
}
