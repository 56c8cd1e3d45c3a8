// The frame's notification list: command 1112 (the tip's "更多", the quick bar) opens it, and
// the news that new notifications are stored (the in-process command 6901, from the information
// bar) reaches it while it is shown.
#include "app/account/notify_ids.h"
#include "app/account/notify_list_dlg.h"
#include "app/shell/frame/main_frame.h"
#include "app/shell/xmessage.h"

#include <memory>

void CMainFrame::ShowNotifyList()
{
    if (!m_isMain) return;
    if (m_notifyList && m_notifyList->GetSafeHwnd()) {
        m_notifyList->Reload();
        m_notifyList->ShowWindow(SW_SHOW);
        return;
    }
    // The window shows itself when it is made.
    auto window = std::make_unique<CNotifyListDlg>(this, this);
    if (window->Create()) m_notifyList = std::move(window);
}

void CMainFrame::TellNotifyList()
{
    if (m_notifyList && m_notifyList->GetSafeHwnd() && m_notifyList->IsWindowVisible())
        XMsgSender(m_notifyList.get()).PostCommand(notify_ids::kNewNotifiesCommand);
}
