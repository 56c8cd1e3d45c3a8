/*
 * Turns messages sent by another thread into changes of a progress bar and its text, so the
 * controls are touched by the thread that owns the window. Opening publishes the window handle and
 * then wakes waiters; closing withdraws the handle first, after which late messages are answered
 * with 0 and change nothing.
 */
#include "app/backtest/progress_dlg.h"

#include "app/backtest/backtest_dlg_templates.h"
#include "base/strutil.h"

CProgressDlg::CProgressDlg(CWnd* parent) : CDialog(kTemplate, parent) { RegisterBacktestDialogTemplates(); }

UINT CProgressDlg::UpdateMessage()
{
    static const UINT id = RegisterWindowMessage(L"MSG_UPDATE_PROGRESS");
    return id;
}

void CProgressDlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, kBar, m_bar);
    DDX_Text(dx, kStatus, m_status);
}

BOOL CProgressDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_live = GetSafeHwnd();
    {
        // Raising the count under the lock keeps a waiter from missing the wake-up between its
        // test and its sleep.
        std::lock_guard hold(m_openLock);
        ++m_openings;
    }
    m_opened.notify_all();
    return TRUE;
}

bool CProgressDlg::WaitForOpening(int32_t openings, std::chrono::milliseconds bound)
{
    std::unique_lock hold(m_openLock);
    // With 3 passed in, the wait ends as soon as the count is 4, also when it was so before the
    // call.
    return m_opened.wait_for(hold, bound, [&] { return m_openings.load() > openings; });
}

BOOL CProgressDlg::OnCommand(WPARAM wp, LPARAM lp)
{
    if (LOWORD(wp) == kStop && HIWORD(wp) == BN_CLICKED) {
        Close();
        return TRUE;
    }
    return CDialog::OnCommand(wp, lp);
}

LRESULT CProgressDlg::WindowProc(UINT message, WPARAM wp, LPARAM lp)
{
    if (message == UpdateMessage()) {
        if (!m_live.load()) return 0;
        if (wp == kSetTotal) {
            m_total = static_cast<int32_t>(lp);
            ShowProgress();
        } else if (wp == kSetPosition) {
            m_position = static_cast<int32_t>(lp);
            ShowProgress();
        } else if (wp == kClose) {
            Close();
        }
        return 0;
    }
    if (message == WM_DESTROY) m_live = nullptr;
    return CDialog::WindowProc(message, wp, lp);
}

void CProgressDlg::ShowProgress()
{
    if (m_total != 0) m_bar.SetRange32(0, m_total);
    m_bar.SetPos(m_position);
    m_status.Format(L"运算中...(%d/%d)", m_position, m_total);
    UpdateData(FALSE);
}

void CProgressDlg::Close()
{
    // The worker stops at its next look: the window counts as gone from now on.
    m_live = nullptr;
    EndDialog(IDOK);
}
