/*
 * Fetches the tables of one market after another, driven by the events that announce their
 * arrival. Start sends the first request or queues the market; OnReceiveEvent then moves from
 * section table to symbol table to snapshot table, and after the last takes the next market from
 * the queue or calls Finish. The current market is the state of this chain: 0 means idle, and
 * events of other markets are ignored.
 */
#include "app/account/init_market_dlg.h"

#include "app/config/config_paths.h"
#include "app/shell/shell_messages.h"
#include "app/shell/symbol_manager.h"
#include "base/common/text_codec.h"
#include "dmc/BlockApi.h"
#include "dmc/NetApi.h"
#include "dmc/QuoApi.h"
#include "dmc/SymbolRegister.h"
#include "dmc/dmc_events.h"
#include "platform/winui/resource.h"

#include <boost/serialization/singleton.hpp>

#include <mutex>

namespace {

constexpr int kStatusText = 1086;
constexpr int kClose = 1104;

CEventMan& EventMan() { return boost::serialization::singleton<CEventMan>::get_mutable_instance(); }
CSymbolManager& Symbols() { return boost::serialization::singleton<CSymbolManager>::get_mutable_instance(); }

void RegisterInitMarketTemplate()
{
    static std::once_flag once;
    std::call_once(once, [] {
        DialogTemplate t;
        t.id = CInitMarketDlg::kTemplate;
        t.cx = 223;
        t.cy = 23;
        t.style = WS_POPUP | WS_BORDER | DS_SETFONT;
        t.items = {dlg::LText(L"", kStatusText, 8, 7, 180, 10), dlg::PushButton(L"×", kClose, 200, 5, 12, 12)};
        RegisterDialogTemplate(t);
    });
}

std::wstring MarketName(uint8_t market) { return qen::text::gbk_to_wide(QuoApi::GetMarketShortName(market)); }

}  // namespace

CInitMarketDlg::CInitMarketDlg(CWnd* parent) : CDialog(kTemplate, parent), m_receiver(this)
{
    RegisterInitMarketTemplate();
}

// The event manager is a singleton that outlives this window, so it must not keep a pointer to the
// receiver.
CInitMarketDlg::~CInitMarketDlg() { EventMan().RemoveReceiver(&m_receiver); }

bool CInitMarketDlg::Start(uint8_t market)
{
    // The symbol lists are saved before anything is fetched because Finish loads them again.
    Symbols().Save();
    // Start may be called again while markets are queued, so the receiver is added just once;
    // Finish removes it, and a later run adds it anew.
    if (!EventMan().HasReceiver(&m_receiver)) {
        for (const int kind : {101, 102, 103, 104, 105, 1101, 1103, 1104, 1105})
            m_receiver.Subscribe(kind);
        EventMan().AddReceiver(&m_receiver);
    }
    if (!NetApi::IsConnected()) {
        MessageBox(L"没有连接到行情主站！", velmor::kProductTitle, MB_OK);
        return false;
    }
    // One market at a time: the next starts when the current one's snapshot table is in.
    if (m_current == 0) {
        // With Start(1) followed by Start(2), market 1 is requested at once and market 2 waits in
        // the queue until event 1105 arrives for market 1.
        m_current = market;
        NetApi::RequestSectionTable(market);
    } else {
        m_queue.push(market);
    }
    return true;
}

void CInitMarketDlg::SetStatus(const std::wstring& text)
{
    m_status = text;
    // The text is stored in any case, so GetStatusText also works before the window exists.
    if (GetSafeHwnd())
        SetDlgItemText(kStatusText, text.c_str());
}

void CInitMarketDlg::OnReceiveEvent()
{
    std::shared_ptr<qen::evt::evtbase> evt;
    // The event is taken off the queue before the idle check, so one that comes while no market
    // runs is dropped.
    if (!m_receiver.PopEvent(evt) || !evt || m_current == 0)
        return;
    // The kind decides which type the event is cast to, without a check at run time, so each case
    // must match its event's class.
    switch (evt->kind()) {
    case 1103: {
        const uint8_t market = static_cast<const dm_evt_section_table&>(*evt).market;
        if (market != m_current)
            return;
        SetStatus(L"更新市场码表 " + MarketName(market));
        // Three requests go out together, but only the symbol table's event moves the chain on;
        // the other two replies are not waited for.
        NetApi::RequestLatelyDays(market);
        NetApi::RequestXdrFile(market);
        NetApi::RequestSymbolTable(market);
        return;
    }
    case 1104: {
        const uint8_t market = static_cast<const dm_evt_symbol_table&>(*evt).market;
        if (market != m_current)
            return;
        SetStatus(L"更新市场数据 " + MarketName(market));
        NetApi::RequestStaMemory(market);
        return;
    }
    case 1105: {
        if (static_cast<const dm_evt_sta_memory_recovery&>(*evt).market != m_current)
            return;
        uint8_t next = 0;
        if (m_queue.pop(next)) {
            m_current = next;
            NetApi::RequestSectionTable(next);
        } else {
            Finish();
        }
        return;
    }
    default: return;
    }
}

void CInitMarketDlg::Finish()
{
    // From here IsRunning is false, and the reloads below happen once for the whole batch of
    // markets.
    m_current = 0;
    SymbolRegister::ReregisterAll();
    SetStatus(L"正在初始化系统设置");
    BlockApi::Load(config_xml::sys_file("SysBlock.xml"));
    Symbols().Load();
    // The receiver is removed before its queue is emptied, so leftovers of this run do not reach
    // the next one.
    EventMan().RemoveReceiver(&m_receiver);
    m_receiver.ClearSubscriptions();
    m_receiver.ClearQueue();
    if (GetSafeHwnd())
        ShowWindow(SW_HIDE);
}

LRESULT CInitMarketDlg::WindowProc(UINT message, WPARAM wp, LPARAM lp)
{
    // One message takes one event from the receiver's queue.
    if (message == QEN_XWM_RECEIVE_EVENT) {
        OnReceiveEvent();
        return 0;
    }
    if (message == WM_COMMAND && LOWORD(wp) == kClose) {
        OnCancel();
        return 0;
    }
    return CDialog::WindowProc(message, wp, lp);
}

void CInitMarketDlg::OnSize(UINT type, int cx, int cy)
{
    CDialog::OnSize(type, cx, cy);
    // A size message can come before the controls are made, hence the check. For a client area of
    // 240 by 30 the button goes to 213, 9.
    if (CWnd* close = GetDlgItem(kClose))
        close->MoveWindow(cx - 15 - 12, (cy - 12) / 2, 12, 12);
}

// The window hides; requests already sent stay, and their events are still handled.
void CInitMarketDlg::OnCancel() { ShowWindow(SW_HIDE); }

void CInitMarketDlg::OnDestroy()
{
    // Events are cut off and the queue is emptied while the window handle is still valid.
    EventMan().RemoveReceiver(&m_receiver);
    m_receiver.ClearSubscriptions();
    m_receiver.ClearQueue();
    CDialog::OnDestroy();
}
