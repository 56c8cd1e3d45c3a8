#include "app/account/notify_tip_dlg.h"

#include "app/account/notify_ids.h"
#include "app/account/notify_text.h"
#include "app/account/notify_text_dlg.h"
#include "platform/winui/app.h"
#include "platform/winui/system.h"

namespace {
constexpr UINT_PTR kHideTimer = 1;
}

CNotifyTipDlg::CNotifyTipDlg(CWnd* parent) : CDialog(notify_ids::kTipTemplate, parent) { RegisterNotifyTemplates(); }

void CNotifyTipDlg::SetNotify(std::shared_ptr<notify_data> notify)
{
    m_notify = std::move(notify);
    m_seconds = NotifyTipSeconds(m_notify ? m_notify->duration : 0);
}

void CNotifyTipDlg::PutTexts()
{
    SetDlgItemText(notify_ids::kTipTitle, m_notify ? NotifyTitle(*m_notify).c_str() : L"");
    SetDlgItemText(notify_ids::kTipContent, m_notify ? NotifyContent(*m_notify).c_str() : L"");
}

void CNotifyTipDlg::StartTimer() { SetTimer(kHideTimer, static_cast<UINT>(m_seconds) * 1000u, nullptr); }

BOOL CNotifyTipDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    PutTexts();
    StartTimer();
    // At the lower right corner of the work area, 20 pixels in from its right edge.
    CRect work;
    SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
    CRect window;
    GetWindowRect(&window);
    SetWindowPos(nullptr, work.right - 20 - window.Width(), work.bottom - window.Height(), 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    return TRUE;
}

void CNotifyTipDlg::ShowNotify()
{
    PutTexts();
    KillTimer(kHideTimer);
    StartTimer();
}

void CNotifyTipDlg::OnTimer(UINT_PTR id)
{
    if (id != kHideTimer) {
        CDialog::OnTimer(id);
        return;
    }
    KillTimer(kHideTimer);
    ShowWindow(SW_HIDE);
}

void CNotifyTipDlg::OnView()
{
    if (!m_notify) return;
    if (m_notify->url.empty()) {
        ShowNotifyText(NotifyTitle(*m_notify), NotifyContent(*m_notify));
        return;
    }
    // Only web pages are handed to the system's browser: an address of another kind could start anything.
    if (HasWebAddress(*m_notify)) {
        const std::wstring url = NotifyUrl(*m_notify);
        ShellExecute(m_hWnd, L"open", url.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    }
}

BOOL CNotifyTipDlg::OnCommand(WPARAM wp, LPARAM lp)
{
    switch (LOWORD(wp)) {
        case notify_ids::kTipView: OnView(); return TRUE;
        case notify_ids::kTipMore:
            if (CWnd* main = AfxGetMainWnd()) main->SendMessage(WM_COMMAND, notify_ids::kOpenListCommand, reinterpret_cast<LPARAM>(m_hWnd));
            return TRUE;
        default: return CDialog::OnCommand(wp, lp);
    }
}

// The window's close hides it: it is made once and shown again for the next notification.
void CNotifyTipDlg::OnCancel()
{
    KillTimer(kHideTimer);
    ShowWindow(SW_HIDE);
}
