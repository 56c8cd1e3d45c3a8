// The frame's signal monitor: command 1109 (the quick bar's "盯盘") makes it once and shows it,
// or restarts and shows the one that exists; while it is shown it follows the frame's current
// symbol and refreshes. Command 1124 runs the signal screening dialog over the frame.
#include "app/alerts/staring_plate_dlg.h"
#include "app/alerts/staring_sel_filter_dlg.h"
#include "app/shell/frame/main_frame.h"
#include "app/shell/xmessage.h"

#include <memory>

void CMainFrame::ShowStaringPlate()
{
    if (!m_isMain) return;
    if (m_staringPlate && m_staringPlate->GetSafeHwnd()) {
        m_staringPlate->StartMonitor();
        m_staringPlate->ShowWindow(SW_SHOW);
        return;
    }
    // The window shows itself when it is made.
    auto window = std::make_unique<CStaringPlateDlg>(this, this, m_screenIndex);
    if (window->Create()) m_staringPlate = std::move(window);
}

void CMainFrame::ForwardToStaringPlate(XMessage* msg)
{
    if (!m_staringPlate || !m_staringPlate->GetSafeHwnd() || !m_staringPlate->IsWindowVisible()) return;
    XMsgSender(m_staringPlate.get()).Post(msg);
}

void CMainFrame::ShowStaringSelFilter()
{
    CStaringSelFilterDlg dialog(this, nullptr);
    dialog.DoModal();
}
