/*
 * Runs the quote download inside a modal window. Answers reach the window as a message, upon which
 * WindowProc takes the event from the receiver and hands it to the download, which sends its next
 * batch from there. A 200 ms timer draws the progress and asks the download for its state.
 * Completion starts a second, short timer that closes with OK, while a time-out shows a message
 * and closes with Cancel.
 */
#include "app/account/download_quote_dlg.h"

#include "app/shell/shell_messages.h"
#include "platform/winui/commonctrls.h"
#include "platform/winui/resource.h"

#include <boost/serialization/singleton.hpp>

#include <mutex>

namespace {

constexpr UINT_PTR kTick = 1;
constexpr UINT kTickMs = 200;
// The last text stays up a moment before the window closes.
constexpr UINT_PTR kClose = 2;
constexpr UINT kCloseMs = 300;

CEventMan& EventMan() { return boost::serialization::singleton<CEventMan>::get_mutable_instance(); }

void RegisterQuoteTemplate()
{
    static std::once_flag once;
    std::call_once(once, [] {
        DialogTemplate t;
        t.id = CDownloadQuoteDlg::kTemplate;
        t.caption = L"下载行情数据";
        t.cx = 220;
        t.cy = 44;
        t.items = {
            dlg::LText(L"正在下载行情数据", CDownloadQuoteDlg::kStatus, 8, 6, 204, 10),
            dlg::Control(L"", CDownloadQuoteDlg::kProgress, PROGRESS_CLASS, WS_BORDER, 8, 22, 204, 10),
        };
        RegisterDialogTemplate(t);
    });
}

}  // namespace

// The download keeps a reference to the services, so an object passed in must outlive the dialog.
// Without one the client's own services are used.
CDownloadQuoteDlg::CDownloadQuoteDlg(CWnd* parent, download_services* services)
    : CDialog(kTemplate, parent), m_download(services ? *services : ClientDownloadServices()), m_receiver(this)
{
    RegisterQuoteTemplate();
}

// The event manager was given the address of a member, so the receiver has to leave it before the
// member is destroyed.
CDownloadQuoteDlg::~CDownloadQuoteDlg() { EventMan().RemoveReceiver(&m_receiver); }

BOOL CDownloadQuoteDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Subscribed before the first batch goes out, so that no answer comes unseen.
    m_receiver.Subscribe(1108);
    m_receiver.Subscribe(1125);
    EventMan().AddReceiver(&m_receiver);
    // When nothing can be requested the dialog ends here, before the timer is started.
    if (!m_download.Open(m_symbols, m_items)) {
        EndDialog(IDCANCEL);
        return TRUE;
    }
    auto* bar = static_cast<CProgressCtrl*>(GetDlgItem(kProgress));
    bar->SetRange32(0, m_download.GetTotal());
    bar->SetPos(0);
    SetTimer(kTick, kTickMs);
    return TRUE;
}

void CDownloadQuoteDlg::OnTimer(UINT_PTR id)
{
    if (id == kClose) {
        KillTimer(kClose);
        EndDialog(IDOK);
        return;
    }
    if (id != kTick) {
        CDialog::OnTimer(id);
        return;
    }
    SetDlgItemText(kStatus, m_download.GetStatus().c_str());
    static_cast<CProgressCtrl*>(GetDlgItem(kProgress))->SetPos(m_download.GetDone());
    switch (m_download.Tick()) {
    case CQuoteDownload::state::running: return;
    case CQuoteDownload::state::completed:
        // Tick has just changed the status text, after the old one was drawn above, so it is set
        // once more.
        SetDlgItemText(kStatus, m_download.GetStatus().c_str());
        KillTimer(kTick);
        SetTimer(kClose, kCloseMs);
        return;
    case CQuoteDownload::state::timed_out:
        SetDlgItemText(kStatus, m_download.GetStatus().c_str());
        // The timer stops before the message box opens: the box runs its own message loop, where
        // further ticks would report the time-out again and open more boxes.
        KillTimer(kTick);
        MessageBox(L"下载数据超时");
        EndDialog(IDCANCEL);
        return;
    }
}

void CDownloadQuoteDlg::Leave()
{
    KillTimer(kTick);
    KillTimer(kClose);
    // The receiver leaves the manager before its queue is cleared, so that no event is delivered
    // into the emptied queue.
    EventMan().RemoveReceiver(&m_receiver);
    m_receiver.ClearSubscriptions();
    m_receiver.ClearQueue();
}

void CDownloadQuoteDlg::OnDestroy()
{
    Leave();
    CDialog::OnDestroy();
}

LRESULT CDownloadQuoteDlg::WindowProc(UINT message, WPARAM wp, LPARAM lp)
{
    if (message == QEN_XWM_RECEIVE_EVENT) {
        std::shared_ptr<qen::evt::evtbase> evt;
        // Each message takes one event at most; a message that finds none, for instance after the
        // queue was cleared, does nothing.
        if (m_receiver.PopEvent(evt) && evt)
            m_download.OnEvent(*evt);
        return 0;
    }
    return CDialog::WindowProc(message, wp, lp);
}
