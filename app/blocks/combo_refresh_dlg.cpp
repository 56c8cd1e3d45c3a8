#include "app/blocks/combo_refresh_dlg.h"

#include "app/blocks/combo_task.h"
#include "base/common/xstr.h"
#include "platform/winui/stdctrls.h"

#include <mutex>

namespace {

// The log holds at most this many characters.
constexpr UINT kLogLimit = 320000;
// While lines stream in, the log is drawn again after this pause.
constexpr UINT_PTR kRedrawTimer = 1;
constexpr UINT kRedrawMs = 100;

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
    return CDialog::WindowProc(message, wp, lp);
}

void CComboSymbolRefreshDlg::AppendLine(const std::string& gbk_text)
{
    auto* log = static_cast<CEdit*>(GetDlgItem(kLog));
    if (!log) return;
    const int end = log->GetWindowTextLength();
    // A full log takes nothing more: the text is not even converted.
    if (end >= static_cast<int>(kLogLimit)) return;
    log->SetSel(end, end);
    if (!m_redrawPending) {
        log->SetRedraw(FALSE);
        SetTimer(kRedrawTimer, kRedrawMs, nullptr);
        m_redrawPending = true;
    }
    const CString line = XStr::ASC2UNC(gbk_text) + L"\r\n";
    log->ReplaceSel(line);
    log->LineScroll(log->GetLineCount());
}

void CComboSymbolRefreshDlg::OnTimer(UINT_PTR id)
{
    if (id != kRedrawTimer) {
        CDialog::OnTimer(id);
        return;
    }
    KillTimer(kRedrawTimer);
    m_redrawPending = false;
    if (CWnd* log = GetDlgItem(kLog)) {
        log->SetRedraw(TRUE);
        log->Invalidate();
    }
}
