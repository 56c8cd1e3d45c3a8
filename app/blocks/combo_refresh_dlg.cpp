#include "app/blocks/combo_refresh_dlg.h"

#include "app/blocks/combo_task.h"
#include "base/common/xstr.h"
#include "platform/winui/stdctrls.h"

#include <mutex>

namespace {

// The log holds at most this many characters.
constexpr UINT kLogLimit = 320000;
// Lines that come in are put into the log this long after the first of them...
constexpr UINT_PTR kRedrawTimer = 1;
constexpr UINT kRedrawMs = 100;
// ... or at once when this many characters wait.
constexpr int kLargeBatch = 32768;
constexpr UINT kInsertNow = WM_APP + 1;

void RegisterComboRefreshTemplate()
{
    static std::once_flag once;
    std::call_once(once, [] {
        using D = CComboSymbolRefreshDlg;
        DialogTemplate t;
        t.id = D::kTemplate;
        t.caption = L"刷新组合品种行情";
        t.cx = 260;
        t.cy = 170;
        t.items = {
            dlg::EditText(D::kLog, 6, 6, 248, 138,
                          ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | WS_VSCROLL | WS_BORDER | WS_TABSTOP),
            dlg::DefPushButton(L"确定", IDOK, 204, 150, 50, 14),
        };
        RegisterDialogTemplate(t);
    });
}

}  // namespace

CComboSymbolRefreshDlg::CComboSymbolRefreshDlg(CWnd* parent) : CDialog(kTemplate, parent)
{
    RegisterComboRefreshTemplate();
}

BOOL CComboSymbolRefreshDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    static_cast<CEdit*>(GetDlgItem(kLog))->SetLimitText(kLogLimit);
    if (!CalcComboSymbols({}, m_hWnd)) MessageBox(L"计算失败");
    return TRUE;
}

LRESULT CComboSymbolRefreshDlg::WindowProc(UINT message, WPARAM wp, LPARAM lp)
{
    if (message == ComboNotifyMessage()) {
        if (wp == CComboSymbolTask::kNotifyText && lp)
            AppendLine(reinterpret_cast<const ComboTaskNotify*>(lp)->text);
        return 0;
    }
    if (message == kInsertNow) {
        InsertWaitingLines();
        return 0;
    }
    return CDialog::WindowProc(message, wp, lp);
}

void CComboSymbolRefreshDlg::AppendLine(const std::string& gbk_text)
{
    auto* log = static_cast<CEdit*>(GetDlgItem(kLog));
    if (!log) return;
    // A log that is full, or will be with what waits, takes nothing more: the text is not even
    // converted. The edit itself cuts what waits at its limit when it goes in.
    if (m_logFull || log->GetWindowTextLength() + m_waiting.GetLength() >= static_cast<int>(kLogLimit)) return;
    m_waiting += XStr::ASC2UNC(gbk_text);
    m_waiting += L"\r\n";
    if (m_waiting.GetLength() >= kLargeBatch) {
        if (!m_insertPosted) m_insertPosted = PostMessage(kInsertNow) != FALSE;
    } else if (!m_timerSet) {
        m_timerSet = SetTimer(kRedrawTimer, kRedrawMs, nullptr) != 0;
    }
}

void CComboSymbolRefreshDlg::InsertWaitingLines()
{
    if (m_timerSet) KillTimer(kRedrawTimer);
    m_timerSet = m_insertPosted = false;
    auto* log = static_cast<CEdit*>(GetDlgItem(kLog));
    if (!log || m_waiting.IsEmpty()) return;
    const int end = log->GetWindowTextLength();
    log->SetSel(end, end);
    log->ReplaceSel(m_waiting);
    m_logFull = log->GetWindowTextLength() < end + m_waiting.GetLength();
    log->LineScroll(log->GetLineCount());
    m_waiting.Empty();
}

void CComboSymbolRefreshDlg::OnTimer(UINT_PTR id)
{
    if (id != kRedrawTimer) {
        CDialog::OnTimer(id);
        return;
    }
    InsertWaitingLines();
}
