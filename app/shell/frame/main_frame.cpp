/*
 * Runs one top-level window, either the main frame or a sub-screen frame, told apart by the screen
 * number LoadFrame takes from the document. Creation passes from LoadFrame through PreCreateWindow
 * to OnCreate, which attaches the title bar, builds the bars and the menu and starts the receiver
 * and timers; OnCreateClient makes the page area. From then on dispatcher events and timer ticks
 * drive the frame. OnClose saves and, in the main frame, stops the shared workers and closes the
 * other frames; OnDestroy repeats the detaching for a frame that was never closed.
 */
#include "app/shell/frame/main_frame.h"

#include "app/account/init_market_dlg.h"
#include "app/account/notify_list_dlg.h"
#include "app/alerts/dialogs/alert_info_dlg.h"
#include "app/alerts/staring_plate_dlg.h"
#include "app/alerts/tas_alerter.h"
#include "app/blocks/key_wizard/key_wizzard_dlg.h"
#include "app/charts/chart_color.h"
#include "app/charts/chart_fonts.h"
#include "app/charts/draw_manager.h"
#include "app/config/color_scheme.h"
#include "app/config/config.h"
#include "app/formulas/dialogs/templates_changed.h"
#include "app/formulas/formula_manager.h"
#include "app/pages/info_control_bar.h"
#include "app/pages/main_control_bar.h"
#include "app/pages/view_manager.h"
#include "app/shell/cmd_ids.h"
#include "app/shell/event_man.h"
#include "app/shell/frame/combo_shell_hooks_install.h"
#include "app/shell/frame/frame_manager.h"
#include "app/shell/frame/shell_dialogs.h"
#include "app/shell/hot_key.h"
#include "app/shell/shell_messages.h"
#include "app/shell/symbol_manager.h"
#include "app/shell/xmessage.h"
#include "base/common/xpath.h"
#include "base/common/xstr.h"
#include "dmc/NetApi.h"
#include "dmc/QuoApi.h"
#include "dmc/dmc_events.h"
#include "platform/titlebar/custom_title.h"
#include "platform/winui/dialog.h"
#include "platform/winui/system.h"

#include <boost/serialization/singleton.hpp>

IMPLEMENT_DYNCREATE(CMainFrame, CFrameWnd)
IMPLEMENT_DYNCREATE(CVelmorDoc, CDocument)
IMPLEMENT_DYNCREATE(CVelmorView, CView)

namespace {

constexpr UINT kTaskTimer = 1;
// Adds the market's symbols to the keyboard wizard a step at a time after the start, a few
// milliseconds each, so that the first page takes its answers and paints between the steps.
constexpr UINT kWizardTimer = 2;
constexpr UINT kWizardStepMs = 10;
// At 200 a step, 5000 symbols take 25 steps, so at least 250 ms.
constexpr std::size_t kWizardStep = 200;

template <class T>
T& single() { return boost::serialization::singleton<T>::get_mutable_instance(); }

std::wstring res_file(const std::string& name)
{
    return XStr::ASC2UNC(XPath::CombinePath(XPath::GetResPath(), name)).GetString();
}

}  // namespace

CMainFrame::CMainFrame() : m_title(std::make_unique<CCustomTitle>()) {}

// Defined here, where the types held by the unique_ptr members are complete.
CMainFrame::~CMainFrame() = default;

BOOL CMainFrame::LoadFrame(UINT resource_id, DWORD style, CWnd* parent, CCreateContext* context)
{
    // Read before the base call, because that call creates the window and OnCreate already depends
    // on m_isMain. CreateNewFrame stores n + 1, so the first sub-screen arrives as 1.
    if (context && context->m_pCurrentDoc) {
        if (auto* doc = dynamic_cast<CVelmorDoc*>(context->m_pCurrentDoc)) {
            m_screenIndex = doc->m_screenIndex;
            m_slot = doc->m_slot;
        }
    }
    m_isMain = m_screenIndex == 0;
    return CFrameWnd::LoadFrame(resource_id, style, parent, context);
}

BOOL CMainFrame::PreCreateWindow(CREATESTRUCT& cs)
{
    WNDCLASS wc{};
    wc.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
    wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
    wc.lpszClassName = velmor::kMainWindowClassName;
    wc.lpfnWndProc = ::DefWindowProc;
    // AfxRegisterClass accepts a class that is already registered, so later frames can run this
    // again.
    AfxRegisterClass(&wc);
    cs.lpszClass = velmor::kMainWindowClassName;
    // The title bar draws the caption and the frame: no system caption or border.
    cs.style &= ~(WS_BORDER | WS_DLGFRAME);
    if (!CFrameWnd::PreCreateWindow(cs)) return FALSE;
    // Cleared after the base call, because CFrameWnd's version sets this style.
    cs.dwExStyle &= ~WS_EX_CLIENTEDGE;
    return TRUE;
}

void CMainFrame::OnUpdateFrameTitle(BOOL add_to_title)
{
    CFrameWnd::OnUpdateFrameTitle(add_to_title);
    // Replaces the title the base call composes from the document, so the window text stays the
    // product title.
    SetWindowText(velmor::kProductTitle);
}

int CMainFrame::OnCreate(LPCREATESTRUCT cs)
{
    if (CFrameWnd::OnCreate(cs) == -1) return -1;
    // The first frame made parks the views the factory is given back (its window now exists).
    single<CViewManager>().SetMainFrame(this);
    SetWindowText(velmor::kProductTitle);
    CConfig& config = single<CConfig>();
    const CSysConfig& sys = config.GetSysConfig();

    // The title bar has to take over the window before it is given margins, images and a menu;
    // from then on GetFrameMenu reads the menu from it.
    if (!m_title->SubClassWnd(this, 0, 0)) return -1;
    m_title->SetMX_NCTITLE(sys.CaptionMX);
    m_title->SetMenuLeftMargin(sys.MenuLeftMargin);
    m_title->SetToolBarLeftMargin(sys.ToolBarLeftMargin);
    m_title->SetCaptionTextMargin(sys.CaptionLeftMargin, sys.CaptionBottomMargin);
    if (!sys.ShowCaption && !m_isMain) {
        CString caption;
        caption.Format(L"副屏%d", m_screenIndex);
        m_title->SetCaptionText(caption);
    }
    ApplyTitleAppearance();

    m_infoBar = std::make_unique<CInfoControlBar>();
    m_infoBar->SetMode(sys.InfoBarMode(m_isMain));
    // The navigation bar has control id 1, so these ids begin at 2: the main frame's bar gets 2,
    // the first sub-screen's 3.
    if (!m_infoBar->Create(L"状态栏", this, static_cast<UINT>(m_screenIndex + 2), WS_CHILD | WS_VISIBLE | CBRS_BOTTOM))
        return -1;
    m_infoBar->EnableDocking(CBRS_ALIGN_ANY);

    if (!CreateNavigationBar()) return -1;
    EnableDocking(CBRS_ALIGN_ANY);

    if (HMENU old = ::GetMenu(m_hWnd)) {
        ::SetMenu(m_hWnd, nullptr);
        ::DestroyMenu(old);
    }
    // The window's own menu was just destroyed, so the framework must not keep the handle and set
    // it again.
    m_hMenuDefault = nullptr;
    LoadMainMenu();

    // The calculators are shared: each frame made asks them to start, but only the main frame's
    // OnClose stops them. The handler captures no frame, so it does not depend on the one that set
    // it.
    single<TAF_AsynCalcTagging>().Start();
    single<TAF_AsynCalcMatrix>().Start();
    SetTemplatesChangedHandler([] { single<CFrameManager>().BroadcastTemplatesChanged(nullptr); });

    // The receiver reports to this frame, which takes the events in OnReceiveEvent, so it must
    // leave the dispatcher before the frame is gone; OnClose and OnDestroy see to that.
    m_receiver = std::make_unique<CEventReceiver>(this);
    for (const int kind : {106, 1102, 1123, 1133, 1137}) m_receiver->Subscribe(kind);
    single<CEventMan>().AddReceiver(m_receiver.get());

    SetTimer(kTaskTimer, 1000, nullptr);
    // Only the main frame queues these, so the requests go out once for the program. OnTimer takes
    // one a second from the front: kind 3, the notify list, on the first tick and kind 2, the TA
    // signals, on the second.
    if (m_isMain) {
        SetTimer(kWizardTimer, kWizardStepMs, nullptr);
        m_timerTasks.push_back(std::make_shared<timer_task_t>(timer_task_t{3}));
        m_timerTasks.push_back(std::make_shared<timer_task_t>(timer_task_t{2}));
    }

    // Alt+X holds unless the configuration has an entry for command 1129; the first such entry
    // replaces both the modifiers and the key.
    UINT modifiers = MOD_ALT, key = 'X';
    for (const HotKeyItem& item : config.GetHotKeyConfig().GetHotKeys()) {
        if (item.CmdId != 1129) continue;
        modifiers = (item.Ctrl ? MOD_CONTROL : 0) | (item.Alt ? MOD_ALT : 0) | (item.Shift ? MOD_SHIFT : 0);
        key = item.Char;
        break;
    }
    ::RegisterHotKey(m_hWnd, kBossHotKeyId, modifiers, key);
    RecalcLayout();
    return 0;
}

BOOL CMainFrame::OnCreateClient(LPCREATESTRUCT, CCreateContext*)
{
    // CFrameWnd::OnCreate calls this before the bars are made, so the page frame first fills the
    // whole client area; RecalcLayout at the end of OnCreate fits it between them. The first page
    // is shown only when the window was created by this call.
    if (!m_pageFrame) {
        m_pageFrame = std::make_unique<CPageFrame>();
        m_pageFrame->SetBkColor(XGetColor(1));
        m_pageFrame->SetBorderColor(XGetColor(4));
        m_pageFrame->SetSelectedBorderColor(XGetColor(4));
        m_pageFrame->SetSpace(0);
    }
    m_pageFrame->SetOwnerFrame(this);
    CRect client;
    GetClientRect(&client);
    if (!m_pageFrame->GetSafeHwnd() && m_pageFrame->Create(this, client, AFX_IDW_PANE_FIRST))
        m_pageFrame->ShowFirstPage();
    return TRUE;
}

// Can be called again on a finished title bar: existing tool buttons are only recolored, while the
// quick buttons are removed and added anew so that they do not double.
void CMainFrame::ApplyTitleAppearance()
{
    const ColorScheme& scheme = single<ColorScheme>();
    std::string image;
    if (scheme.GetImage("logo", image)) m_title->SetCaptionBkImage(res_file(image), 4);
    if (scheme.GetImage("ToolBarBk", image)) m_title->SetToolBarBkImage(res_file(image));
    m_title->SetMenuTextColor(XGetColor(85), XGetColor(86), XGetColor(87));
    m_title->SetCaptionTextColor(XGetColor(88));

    const CSysConfig& sys = single<CConfig>().GetSysConfig();
    if (m_title->GetToolButtonCount() == 0) {
        for (const SysToolItem& item : sys.MainToolBar) {
            // Id 0 stands for a separator. An item with an image becomes a picture button, one
            // without shows its name as text.
            if (item.id == 0) m_title->AddToolSeparator(XGetColor(95));
            else if (!item.img.empty())
                m_title->AddToolButton(static_cast<UINT>(item.id), XStr::ASC2UNC(item.tip), res_file(item.img));
            else
                m_title->AddToolButton(static_cast<UINT>(item.id), XStr::ASC2UNC(item.name), XStr::ASC2UNC(item.tip),
                                       XGetColor(91), XGetColor(91), XGetColor(93), XGetColor(94));
        }
    } else {
        m_title->SetToolSeparatorColor(XGetColor(95));
        m_title->SetToolButtonTextColor(XGetColor(91), XGetColor(91), XGetColor(93), XGetColor(94));
    }
    m_title->RemoveAllQuickButtons();
    if (m_isMain)
        for (const SysQuickItem& item : sys.MainQuickBar)
            if (item.id != 0)
                m_title->AddQuickButton(static_cast<UINT>(item.id), XStr::ASC2UNC(item.name), XStr::ASC2UNC(item.tip),
                                        XGetColor(89), XGetColor(89), XGetColor(90), XGetColor(90));
    m_title->RefreshFrame();
}

namespace {

std::string navigation_folder()
{
    std::string folder = XPath::GetResPath() + "/";
    std::string scheme_folder;
    // The MainBar entry is used as a folder, not as an image: "dark" gives the resource path
    // followed by "/dark/". Without the entry the icons come straight from the resource folder.
    if (single<ColorScheme>().GetImage("MainBar", scheme_folder)) folder += scheme_folder + "/";
    return folder;
}

// Button 4423 is left out while market 5 does not exist. Both loops over the bar's items use this
// test, so that no images are set for a button that was left out.
bool skip_item(int id) { return id == 4423 && !QuoApi::MarketExist(5); }

}  // namespace

bool CMainFrame::CreateNavigationBar()
{
    m_navBar = std::make_unique<CMainControlBar>();
    const std::string folder = navigation_folder();
    const CSysConfig& sys = single<CConfig>().GetSysConfig();
    // A sub-screen frame takes its buttons from a list of its own, MainCtrlBar2.
    for (const SysBarItem& item : m_isMain ? sys.MainCtrlBar : sys.MainCtrlBar2) {
        if (skip_item(item.id)) continue;
        m_navBar->AddButton(item.id, XStr::ASC2UNC(item.name), XStr::ASC2UNC(item.tip),
                            XStr::ASC2UNC(folder + item.img1).GetString(), XStr::ASC2UNC(folder + item.img2).GetString(),
                            true);
    }
    m_navBar->SetFoldImages(XStr::ASC2UNC(folder + "retract_01.png").GetString(),
                            XStr::ASC2UNC(folder + "retract_02.png").GetString());
    if (!m_navBar->Create(L"导航", this, 1, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_LEFT | CBRS_BORDER_RIGHT)) return false;
    m_navBar->EnableDocking(CBRS_ALIGN_ANY);
    m_navBar->CheckButton(4401);
    UpdatePageCaption();
    // This also sets the bar's colors, which the creation above leaves alone.
    ApplyNavigationImages();
    return true;
}

void CMainFrame::ApplyNavigationImages()
{
    // Without a bar there is nothing to recolor.
    if (!m_navBar) return;
    const std::string folder = navigation_folder();
    for (const SysBarItem& item : single<CConfig>().GetSysConfig().MainCtrlBar) {
        if (skip_item(item.id)) continue;
        m_navBar->SetButtonImages(item.id, XStr::ASC2UNC(folder + item.img1).GetString(),
                                  XStr::ASC2UNC(folder + item.img2).GetString());
    }
    m_navBar->SetFoldImages(XStr::ASC2UNC(folder + "retract_01.png").GetString(),
                            XStr::ASC2UNC(folder + "retract_02.png").GetString());
    m_navBar->SetBkColor(XGetColor(96));
    m_navBar->SetHeadBkColor(XGetColor(97));
    m_navBar->SetHotBkColor(XGetColor(99));
    m_navBar->SetExtraColor(XGetColor(100));
    m_navBar->SetTextColor(XGetColor(98));
    m_navBar->SetHotTextColor(XGetColor(101));
    // The redraw takes in all child windows, so the bar shows its new colors at once; before the
    // frame has a window it is skipped.
    if (GetSafeHwnd()) RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

HMENU CMainFrame::GetFrameMenu() const
{
    // Once the title bar is attached it holds the menu, since OnCreate takes the window's own
    // away.
    if (m_title && m_title->IsSubClassed()) return m_title->GetMenu();
    return GetSafeHwnd() ? ::GetMenu(m_hWnd) : nullptr;
}

void CMainFrame::OnReceiveEvent()
{
    std::shared_ptr<qen::evt::evtbase> evt;
    // Takes one event a call and returns quietly when the queue is empty.
    if (!m_receiver || !m_receiver->PopEvent(evt) || !evt) return;
    if (auto* logout = dynamic_cast<dm_evt_logout_request*>(evt.get())) {
        NetApi::DisconnectSvr();
        // The frames each have a receiver and each handle the logout, but only the main one
        // speaks, so the user sees the message once.
        if (logout->reason == 4 && m_isMain)
            AfxMessageBox(L"网络连接已经断开，重复登录！");
    } else if (auto* action = dynamic_cast<dm_evt_market_action*>(evt.get())) {
        if (action->action == 1) ShowInitMarketWindow(action->market);
    } else if (auto* blocks = dynamic_cast<dm_evt_new_block*>(evt.get())) {
        for (const block_info& block : blocks->after)
            single<CSymbolManager>().ResetSymbolList(GetBlockCmdId(block));
    }
}

void CMainFrame::ShowInitMarketWindow(uint8_t market)
{
    // Made on first use and kept. The member is set only after Create succeeds, so a failed
    // attempt leaves it null and the next call tries again.
    if (!m_initMarket) {
        auto window = std::make_unique<CInitMarketDlg>(this);
        if (!window->Create(CInitMarketDlg::kTemplate, this)) return;
        m_initMarket = std::move(window);
    }
    // Ten pixels inside the frame's bottom-right corner, over whatever the frame shows.
    CRect frame, own;
    GetWindowRect(&frame);
    m_initMarket->GetWindowRect(&own);
    // With the frame's right edge at 1920 and a window 300 wide, the left edge is 1920 - 300 - 10
    // = 1610. The zero sizes are ignored because of SWP_NOSIZE, and the focus stays where it is.
    m_initMarket->SetWindowPos(nullptr, frame.right - own.Width() - 10, frame.bottom - own.Height() - 10, 0, 0,
                               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    m_initMarket->ShowWindow(SW_SHOW);
    m_initMarket->Start(market);
}

void CMainFrame::OnTimer(UINT_PTR id)
{
    CFrameWnd::OnTimer(id);
    if (id == kWizardTimer) {
        // True means that nothing is left to add, and the timer ends; until then each tick adds
        // another step.
        if (single<CHotKey>().AddGatheredSymbols(kWizardStep)) KillTimer(kWizardTimer);
        return;
    }
    // The task timer keeps ticking after the list has run empty; such ticks end here.
    if (id != kTaskTimer || m_timerTasks.empty()) return;
    const std::shared_ptr<timer_task_t> task = m_timerTasks.front();
    // Taken off the list before it runs, so each task is carried out once.
    m_timerTasks.pop_front();
    if (task->kind == 2) NetApi::RequestTASignal(1, 100);
    else if (task->kind == 3) NetApi::RequestNotifyList();
}

void CMainFrame::OnBossKey()
{
    // The flag decides the direction, not the window's real visibility, so it has to flip with
    // each ShowWindow here.
    ShowWindow(m_bossHidden ? SW_SHOW : SW_HIDE);
    m_bossHidden = !m_bossHidden;
}

void CMainFrame::SaveUserFiles()
{
    // The settings pages reach this too, through FrameSettingsHost, so it must not assume that the
    // frame is closing.
    single<CSymbolManager>().Save();
    single<XDrawManager>().Save();
    velmor::SaveSignalSettings();
}

void CMainFrame::OnClose()
{
    // Asked before anything is stopped, because any answer but 1 leaves the program running as it
    // was. m_skipSave passes over the question as well as the saving.
    if (m_isMain && !m_skipSave) {
        if (m_confirmExit && velmor::AskExit(this) != 1) return;
        SaveUserFiles();
    }
    if (m_isMain) {
        // The shared workers end with the main frame alone; a sub-screen frame can close while
        // they go on.
        single<TAF_AsynCalcTagging>().Stop();
        single<TAF_AsynCalcMatrix>().Stop();
        single<CSymbolManager>().StopSort();
        // Before the windows close: the worker may be waiting in a send to one of them.
        velmor::StopComboTask();
        if (m_initMarket && m_initMarket->GetSafeHwnd()) m_initMarket->SendMessage(WM_CLOSE);
        velmor::ClosePopups(this);
        // This frame is skipped, as it is already closing. The others get the message posted and
        // go through their own OnClose later.
        single<CFrameManager>().BroadcastMessage(this, WM_CLOSE, 0, 0);
    }
    if (m_keyWizard && m_keyWizard->GetSafeHwnd()) {
        // WM_CLOSE lets the wizard do its own closing first; DestroyWindow then removes whatever
        // window is left.
        m_keyWizard->SendMessage(WM_CLOSE);
        m_keyWizard->DestroyWindow();
    }
    KillTimer(kTaskTimer);
    if (m_receiver) single<CEventMan>().RemoveReceiver(m_receiver.get());
    // The pages are saved while their windows still exist, before the page frame is told to close.
    if (!m_skipSave && m_pageFrame) m_pageFrame->SaveAllPages();
    if (m_pageFrame && m_pageFrame->GetSafeHwnd()) m_pageFrame->SendMessage(WM_CLOSE);
    // A sub-screen frame leaves the registry before the base call destroys its window, so that no
    // later broadcast picks it.
    single<CFrameManager>().RemoveFrame(this);
    CFrameWnd::OnClose();
}

// After a normal OnClose several of these steps run a second time: the handle test then passes
// over the wizard, and RemoveFrame finds no entry. The hot key is given up only here.
void CMainFrame::OnDestroy()
{
    // Also for a frame destroyed without closing: nothing may reach it afterwards.
    if (m_keyWizard && m_keyWizard->GetSafeHwnd()) {
        m_keyWizard->SendMessage(WM_CLOSE);
        m_keyWizard->DestroyWindow();
    }
    KillTimer(kTaskTimer);
    KillTimer(kWizardTimer);
    if (m_receiver) single<CEventMan>().RemoveReceiver(m_receiver.get());
    single<CFrameManager>().RemoveFrame(this);
    ::UnregisterHotKey(m_hWnd, kBossHotKeyId);
    // These windows are destroyed while the frame's own handle is still valid, before the base
    // call.
    if (m_initMarket && m_initMarket->GetSafeHwnd()) m_initMarket->DestroyWindow();
    if (m_notifyList && m_notifyList->GetSafeHwnd()) m_notifyList->DestroyWindow();
    if (m_staringPlate && m_staringPlate->GetSafeHwnd()) m_staringPlate->DestroyWindow();
    CFrameWnd::OnDestroy();
}
