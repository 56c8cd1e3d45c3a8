/*
 * Drives the login window from its own messages: the pages post UMESS_ messages, WindowProc turns
 * them into attempts, web tasks or dialogs, and results come back as events queued in m_receiver.
 * OnReceiveEvent takes these one at a time, passes each to the handler for its kind, and a false
 * answer ends the attempt through FailAttempt. StartLogin resets the per-attempt state and opens
 * the session connection; the handlers then carry the login on until FinishLogin closes the
 * window. The offline start skips the network chain but shares InitAfterLogin. Receiver changes
 * follow one pattern: take it out of the event manager, alter subscriptions and queue, put it
 * back.
 */
#include "app/account/login_dialog.h"

#include "app/account/login_ids.h"
#include "app/account/net_dialogs.h"
#include "app/account/web_events.h"
#include "app/account/web_tasks.h"
#include "app/config/config.h"
#include "app/config/config_paths.h"
#include "app/config/version_config.h"
#include "app/shell/shell_messages.h"
#include "app/shell/symbol_manager.h"
#include "base/common/text_codec.h"
#include "base/common/xpath.h"
#include "dmc/BlockApi.h"
#include "dmc/NetApi.h"
#include "dmc/QuoApi.h"
#include "dmc/SymbolRegister.h"
#include "platform/winui/commctrl.h"
#include "platform/winui/commonctrls.h"
#include "platform/winui/memory_dc.h"

#include <boost/serialization/singleton.hpp>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>

using namespace login_ids;

namespace {

// Boost singletons: each accessor returns a reference to the one process-wide object, so a change
// made through it is seen by every other user of that object.
CConfig& Config() { return boost::serialization::singleton<CConfig>::get_mutable_instance(); }
CEventMan& EventMan() { return boost::serialization::singleton<CEventMan>::get_mutable_instance(); }
CSymbolManager& Symbols() { return boost::serialization::singleton<CSymbolManager>::get_mutable_instance(); }

// Settings, network calls and web tasks take GBK bytes while the controls use wide text, so text
// is converted each time it crosses between them.
std::string Gbk(const std::wstring& text) { return qen::text::wide_to_gbk(text); }
std::wstring Wide(const std::string& gbk) { return qen::text::gbk_to_wide(gbk); }

// The login's own kinds; the background tasks' kinds stay subscribed across attempts.
constexpr int kLoginKinds[] = {101, 102, 103, 104, 105, 1101, 1103, 1104, 1105, 109};
constexpr int kAccountKinds[] = {20004, 20005, 20006, 20007, 20008, 20009};
// At most this long the sort engine's first whole-market requests wait for the first page.
constexpr std::int64_t kSortRequestsHeldSeconds = 3;

// The once-per-process loads after the first login (studies, plans, alerters, drawings).
bool g_firstLoginLoads = true;

}  // namespace

// The commands mapped here come from controls of this window itself; the pages inside the tab
// control reach it through the UMESS_ messages in WindowProc.
CSimpleLoginDlg::CSimpleLoginDlg(bool autoLogin, CWnd* parent)
    : CDialog(kLoginTemplate, parent), m_autoLogin(autoLogin), m_receiver(this)
{
    // The templates have to be registered before DoModal or a page's Create looks them up by id.
    RegisterLoginTemplates();
    MapCommand(kSpeedTest, &CSimpleLoginDlg::OnSpeedTest);
    MapCommand(kNetSettings, &CSimpleLoginDlg::OnNetSettings);
    MapNotify(TCN_SELCHANGE, kTabs, &CSimpleLoginDlg::OnTabChanged);
    MapCommand(kFindPass, &CSimpleLoginDlg::OnFindPass);
}

CSimpleLoginDlg::~CSimpleLoginDlg()
{
    // The event manager was given the address of a member, so that address must be gone from it
    // before the member is destroyed. This also covers a dialog object destroyed without passing
    // through OnDestroy.
    EventMan().RemoveReceiver(&m_receiver);
}

void CSimpleLoginDlg::SubscribeAccountKinds()
{
    for (const int kind : kAccountKinds)
        m_receiver.Subscribe(kind);
}

// Builds the pages and fills them from the settings. The receiver is subscribed and registered
// before the background tasks start, so that a task that finishes quickly still finds a listener.
BOOL CSimpleLoginDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    GetDlgItem(kPictureBand)->ShowWindow(SW_HIDE);
    ReloadPicture();
    SubscribeAccountKinds();
    EventMan().AddReceiver(&m_receiver);
    StartBackgroundTasks();

    CUserInfo& user = Config().GetUserInfo();
    // A copy, good enough for building the window. StartLogin reads the live configuration again,
    // so network settings changed in the meantime count for the attempt.
    CNetConfig net = Config().GetNetConfig();
    auto* tabs = static_cast<CTabCtrl*>(GetDlgItem(kTabs));
    // The register tab exists only when a registration address is configured. It then takes index
    // 0 and pushes the login tab to 1; otherwise login is 0 and m_registerTab keeps its -1, which
    // later tests read as "no such tab".
    if (!net.GetRegisterUrl().empty()) {
        tabs->InsertItem(0, L"用户注册");
        tabs->InsertItem(1, L"行情登录");
        m_registerTab = 0;
        m_loginTab = 1;
    } else {
        tabs->InsertItem(0, L"行情登录");
        m_loginTab = 0;
    }
    m_logon.SetOwnerDialog(this);
    m_register.SetOwnerDialog(this);
    m_logon.Create(kLogonPageTemplate, tabs);
    m_register.Create(kRegisterPageTemplate, tabs);
    CRect area;
    tabs->GetClientRect(&area);
    // Keeps the pages below the row of tab headers, since both are children of the tab control and
    // would cover it.
    area.top += 20;
    m_logon.MoveWindow(&area);
    m_register.MoveWindow(&area);
    m_logon.SetUserName(Wide(user.GetUserName()));
    m_logon.SetPassword(Wide(user.GetPassword()));
    // Someone with no stored user name is taken to the registration page first, provided that tab
    // exists.
    const bool registerFirst = user.GetUserName().empty() && m_registerTab >= 0;
    tabs->SetCurSel(registerFirst ? m_registerTab : m_loginTab);
    ShowPage(!registerFirst);

    for (int i = 0; i < net.GetServerCount(); ++i)
        m_logon.AddServer(Wide(net.GetServerName(i)));
    // Load runs on a copy so that the shared user settings stay as they are. The stored password
    // is shown only if the file could be read and its remember flag is set; otherwise the field
    // set above is emptied again.
    CUserInfo saved = user;
    const bool read = saved.Load();
    const bool remember = read && saved.GetRemember() != 0;
    m_logon.SetPassword(remember ? Wide(saved.GetPassword()) : std::wstring());
    m_logon.SetRemember(remember);
    const int index = user.GetServerIndex();
    // A stored index can outlive a change of the server list: index 4 with three servers
    // configured falls back to 0.
    m_logon.SelectServer(index < 0 || index >= net.GetServerCount() ? 0 : index);

    // Must come after the pages are filled, because StartLogin reads the name, password and server
    // from the controls.
    if (m_autoLogin)
        StartLogin();
    GetDlgItem(kSpeedTest)->EnableWindow(TRUE);
    return TRUE;
}

// Queues up to three web tasks, each only if its address is configured. Their results arrive as
// account-kind events, independent of any login attempt, and are handled by OnPool and
// OnPictureDownloaded.
void CSimpleLoginDlg::StartBackgroundTasks()
{
    const CNetConfig& net = Config().GetNetConfig();
    CTaskProc& proc = CTaskProc::Instance();
    if (!net.GetSelectionUrl().empty()) {
        auto task = std::make_shared<CUrlSymbolPool>();
        task->m_url = net.GetSelectionUrl();
        proc.AddTask(task);
    }
    if (!net.GetLoginImageUrl().empty()) {
        const std::string update = XPath::GetMainPath() + "/Update";
        std::error_code ec;
        // The error_code overload does not throw, so a folder that cannot be created does not stop
        // the window from opening.
        std::filesystem::create_directories(update, ec);
        std::srand(static_cast<unsigned>(std::time(nullptr)));
        auto task = std::make_shared<CUrlDownloadFile>();
        task->m_temp = update + "/loginbk.png";
        task->m_target = PicturePath();
        // Picks one of three pictures at random: rand() % 3 gives 0 to 2, so the name is
        // loginbk1.png, loginbk2.png or loginbk3.png. The local target has the same name whichever
        // is chosen.
        task->m_url = net.GetLoginImageUrl() + "/loginbk" + std::to_string(std::rand() % 3 + 1) + ".png";
        std::filesystem::create_directories(XPath::GetResPath(), ec);
        proc.AddTask(task);
    }
    if (!net.GetIndustryGiantUrl().empty()) {
        auto task = std::make_shared<CUrlIndustryPool>();
        task->m_url = net.GetIndustryGiantUrl();
        proc.AddTask(task);
    }
}

std::string CSimpleLoginDlg::PicturePath() { return XPath::GetResPath() + "/loginbk.png"; }

// The old image is dropped first, so with no file on disk m_picture stays null and OnPaint leaves
// the band in the plain background colour.
void CSimpleLoginDlg::ReloadPicture()
{
    m_picture.Destroy();
    const std::string path = PicturePath();
    if (std::filesystem::exists(path))
        m_picture.Load(Wide(path).c_str());
}

// Starts one attempt and returns without waiting for the outcome, which comes through
// OnReceiveEvent. The result is set to LoginFailed up front, so each early return below already
// carries the right value.
void CSimpleLoginDlg::StartLogin()
{
    m_result = LoginFailed;
    // Taking the receiver out before clearing its queue keeps events of an earlier attempt from
    // being handled as if they belonged to this one.
    EventMan().RemoveReceiver(&m_receiver);
    m_receiver.ClearQueue();
    for (const int kind : kLoginKinds)
        m_receiver.Subscribe(kind);
    SubscribeAccountKinds();
    EventMan().AddReceiver(&m_receiver);

    CNetConfig& net = Config().GetNetConfig();
    CUserInfo& user = Config().GetUserInfo();
    const std::string name = Gbk(m_logon.GetUserName());
    const std::string password = Gbk(m_logon.GetPassword());
    const int index = m_logon.GetSelectedServer();
    const std::string addr = net.GetServerAddr(index);
    const int port = net.GetServerPort(index);
    // An empty address or port 0 means no usable server is selected; nothing has been stored or
    // connected at this point, and the buttons are still enabled for another try.
    if (addr.empty() || port == 0) {
        ShowMessage(L"请选择服务器");
        return;
    }
    user.SetUserName(name);
    user.SetPassword(password);
    user.SetServerIndex(index);
    user.SetRemember(m_logon.GetRemember() ? 1 : 0);
    // The handlers count and collect in these members. A market left in m_finishedMarkets from an
    // earlier attempt would let OnSnapshotTable end this login before that market's data had
    // arrived.
    m_holidayRequested = false;
    m_symbolTableMarkets.clear();
    m_finishedMarkets.clear();
    m_pendingQuoteLogins = 0;
    m_privBlockText.clear();
    if (m_logon.GetRemember())
        user.Save();

    CVersionConfig version;
    version.Load();
    // The version is read anew for each attempt and goes with the application name to the network
    // layer; with no version on file neither is set here.
    m_version = version.LastVer;
    if (!m_version.empty())
        NetApi::SetAppInfo(m_appName, m_version);
    // Credentials and proxy are handed over before Start and ConnectNM, so that the connection is
    // made with the values of this attempt.
    NetApi::SetUserInfo(name, password);
    NetApi::SetProxy(static_cast<unsigned>(net.GetProxyType()), net.GetProxyAddr(), net.GetProxyUser(),
                     net.GetProxyPass());
    if (!NetApi::Start()) {
        ShowMessage(L"初始化网络环境失败");
        return;
    }
    if (!NetApi::ConnectNM(addr, port)) {
        ShowMessage(L"连接服务器失败");
        return;
    }
    // Locked only once the connection is under way, so the early returns above need no unlocking.
    // FailAttempt enables the controls again.
    GetDlgItem(kNetSettings)->EnableWindow(FALSE);
    m_logon.EnableLoginButtons(false);
}

void CSimpleLoginDlg::ShowMessage(const std::wstring& text)
{
    MessageBox(text.c_str(), velmor::kProductTitle, MB_OK);
}

// Returns the window to its state before the attempt so the user can try again. The window stays
// open, and m_result keeps LoginFailed until another attempt or a close changes it.
void CSimpleLoginDlg::FailAttempt(const std::wstring& text)
{
    m_result = LoginFailed;
    ShowMessage(text);
    EventMan().RemoveReceiver(&m_receiver);
    m_receiver.ClearQueue();
    // The background tasks' results are still wanted while the window is open.
    m_receiver.ClearSubscriptions();
    SubscribeAccountKinds();
    EventMan().AddReceiver(&m_receiver);
    // Disconnecting comes after the login kinds are unsubscribed, so that connection events caused
    // by it do not come back as a second failure.
    NetApi::DisconnectNM();
    NetApi::DisconnectSvr();
    m_logon.EnableLoginButtons(true);
    GetDlgItem(kNetSettings)->EnableWindow(TRUE);
}

// Handles one queued event per window message. A kind without a handler counts as success.
void CSimpleLoginDlg::OnReceiveEvent()
{
    std::shared_ptr<qen::evt::evtbase> evt;
    if (!m_receiver.PopEvent(evt) || !evt)
        return;
    std::wstring status;
    const Handler handler = HandlerOf(evt->kind());
    const bool ok = handler ? (this->*handler)(evt, status) : true;
    if (!status.empty()) {
        m_status = status;
        SetDlgItemText(kStatus, status.c_str());
    }
    // Uses m_status rather than the local text, so a handler that fails without setting a status
    // shows the last one reported.
    if (!ok)
        FailAttempt(m_status);
}

// Opens the local data without connecting. The markets are those in the user settings, which
// OnSessionLogin stores after a successful authorisation. The window closes with kOffline even if
// initialisation fails, so the caller has to read m_result to tell the two apart.
void CSimpleLoginDlg::StartOffline()
{
    m_result = LoginOffline;
    if (!QuoApi::Initialize(XPath::GetMainPath())) {
        m_result = LoginFailed;
        ShowMessage(L"初始化行情数据失败");
    }
    for (const uint8_t market : Config().GetUserInfo().GetMarkets())
        QuoApi::AddMarket(market);
    InitAfterLogin();
    EndDialog(kOffline);
}

// Reached from OnSnapshotTable once every market has its data. Closing comes last, after the
// symbol registrations are renewed and the local data is loaded.
void CSimpleLoginDlg::FinishLogin()
{
    SymbolRegister::ReregisterAll();
    m_result = LoginOnline;
    InitAfterLogin();
    NetApi::RequestHistory(symbol_info{2, "000001"}, 101, 100, true, true);
    EndDialog(kLogin);
}

// Loading shared by the online and offline starts, run while the window still exists so that it
// can own the message box.
void CSimpleLoginDlg::InitAfterLogin()
{
    BlockApi::Load(config_xml::sys_file("SysBlock.xml"));
    // The text is filled by OnFileDownloaded during an attempt and cleared by StartLogin; without
    // a downloaded private block file there is nothing to add to the system blocks.
    if (!m_privBlockText.empty())
        BlockApi::LoadPriv(m_privBlockText);
    // Studies, plans, alerters and drawings are loaded once per process by their own
    // subsystems; the flag keeps a second login from loading them again.
    g_firstLoginLoads = false;
    CSymbolManager& symbols = Symbols();
    symbols.Load();
    // The program's start lets them go once its first page has asked for its rows; a login
    // from a running program has them sent a few seconds later.
    symbols.HoldSortRequests(kSortRequestsHeldSeconds);
    for (const int item : {202, 250, 196, 251, 214})
        symbols.RequestSortItem(item);
    // One message names every user block file that could not be taken.
    std::vector<std::string> problems = symbols.TakeLoadProblems();
    const std::string marks =
        boost::serialization::singleton<CConfig>::get_mutable_instance().GetSymbolMarkConfig().TakeLoadProblem();
    if (!marks.empty())
        problems.push_back(marks);
    if (!problems.empty()) {
        std::string text;
        for (const std::string& line : problems)
            text += line + "\n";
        ShowMessage(qen::text::gbk_to_wide(text));
    }
}

// Also reached from the cancel messages of both pages. It overwrites the LoginFailed of an earlier
// attempt, so closing the window after a failure reports LoginCancelled.
void CSimpleLoginDlg::OnCancel()
{
    m_result = LoginCancelled;
    EndDialog(IDCANCEL);
}

void CSimpleLoginDlg::OnDestroy()
{
    // Detached while the window handle is still valid, so no event is announced to a destroyed
    // window.
    EventMan().RemoveReceiver(&m_receiver);
    m_receiver.ClearSubscriptions();
    m_receiver.ClearQueue();
    CDialog::OnDestroy();
}

void CSimpleLoginDlg::OnSpeedTest()
{
    // The test can be opened before any login attempt, so it has to bring up the network layer
    // itself.
    if (!NetApi::Start()) {
        ShowMessage(L"初始化网络环境失败");
        return;
    }
    CMainStationSpeed speed(this);
    speed.DoModal();
}

void CSimpleLoginDlg::OnNetSettings()
{
    CNetSettingDlg settings(this);
    settings.DoModal();
}

void CSimpleLoginDlg::ShowPage(bool login)
{
    m_logon.ShowWindow(login ? SW_SHOW : SW_HIDE);
    m_register.ShowWindow(login ? SW_HIDE : SW_SHOW);
}

void CSimpleLoginDlg::OnTabChanged(NMHDR*, LRESULT* result)
{
    const int selected = static_cast<CTabCtrl*>(GetDlgItem(kTabs))->GetCurSel();
    // Both pages exist even when only one tab was inserted; ShowPage swaps their visibility
    // instead of creating them anew.
    if (selected == m_loginTab || selected == m_registerTab)
        ShowPage(selected == m_loginTab);
    *result = 0;
}

void CSimpleLoginDlg::OnFindPass()
{
    m_getPass.SetOwnerDialog(this);
    // The dialog is a member built without a parent, so its owner has to be set before DoModal
    // creates the window.
    m_getPass.m_pParentWnd = this;
    m_getPass.DoModal();
}

// Asks for a phone code on behalf of either page. The tag tells them apart when the answer comes:
// OnCodeSent starts the registration countdown for an empty tag and that of the reset dialog for
// any other.
void CSimpleLoginDlg::RequestCode(const std::string& url, const std::wstring& phone, const std::string& tag)
{
    if (url.empty())
        return;
    auto task = std::make_shared<CUrlPhoneCheck>();
    task->m_url = url;
    task->m_phone = Gbk(phone);
    task->m_tag = tag;
    CTaskProc::Instance().AddTask(task);
}

// Queues the registration and returns at once; the answer arrives in OnRegistered, which logs the
// new user in. Without a configured address the click has no effect.
void CSimpleLoginDlg::SubmitRegistration()
{
    const CNetConfig& net = Config().GetNetConfig();
    if (net.GetRegPhoneUrl().empty())
        return;
    auto task = std::make_shared<CUrlRegPhone>();
    task->m_url = net.GetRegPhoneUrl();
    task->m_phone = Gbk(m_register.GetPhone());
    task->m_name = Gbk(m_register.GetUserName());
    task->m_password = Gbk(m_register.GetPassword());
    task->m_code = Gbk(m_register.GetCode());
    CTaskProc::Instance().AddTask(task);
}

void CSimpleLoginDlg::SubmitReset()
{
    const CNetConfig& net = Config().GetNetConfig();
    // Sent to the reset address; nothing is sent when that address is not configured.
    if (net.GetGetPassCheckUrl().empty() || net.GetPasswordUrl().empty())
        return;
    auto task = std::make_shared<CUrlGetPass>();
    task->m_url = net.GetPasswordUrl();
    task->m_phone = Gbk(m_getPass.GetPhone());
    task->m_password = Gbk(m_getPass.GetPassword());
    task->m_password2 = Gbk(m_getPass.GetPassword2());
    task->m_code = Gbk(m_getPass.GetCode());
    CTaskProc::Instance().AddTask(task);
}

// Messages handled here return 0 and do not reach CDialog; everything else must be passed on, or
// the mapped commands and painting would stop working.
LRESULT CSimpleLoginDlg::WindowProc(UINT message, WPARAM wp, LPARAM lp)
{
    if (message == QEN_XWM_RECEIVE_EVENT) {
        OnReceiveEvent();
        return 0;
    }
    if (message == LoginDlgUpdateBgImage) {
        ReloadPicture();
        if (!m_picture.IsNull())
            Invalidate();
        return 0;
    }
    switch (message) {
    case UMESS_LOGIN_LOGON: StartLogin(); return 0;
    case UMESS_LOGIN_OFFLINE: StartOffline(); return 0;
    case UMESS_LOGIN_FINDPASS: OnFindPass(); return 0;
    case UMESS_REG_GETCODE:
        // Only an lParam of 1 asks for a code; other values are swallowed without a request.
        if (lp == 1)
            RequestCode(Config().GetNetConfig().GetPhoneCheckUrl(), m_register.GetPhone(), "");
        return 0;
    case UMESS_PASS_GETCODE:
        if (lp == 1)
            RequestCode(Config().GetNetConfig().GetGetPassCheckUrl(), m_getPass.GetPhone(), "passphonecode");
        return 0;
    case UMESS_REG_SUBMIT: SubmitRegistration(); return 0;
    case UMESS_PASS_SUBMIT: SubmitReset(); return 0;
    case UMESS_LOGIN_CANCEL:
    case UMESS_REG_CANCEL: OnCancel(); return 0;
    default: break;
    }
    return CDialog::WindowProc(message, wp, lp);
}

// Draws into memory first and shows the finished image in one go, which avoids flicker. The
// picture is stretched over the full width and the top 213 pixels.
void CSimpleLoginDlg::OnPaint()
{
    CPaintDC dc(this);
    CMemDC memory(dc, this);
    const CRect& client = memory.GetClient();
    CDC& mem = memory.GetDC();
    mem.FillSolidRect(&client, ::GetSysColor(COLOR_BTNFACE));
    if (!m_picture.IsNull())
        m_picture.Draw(mem.GetSafeHdc(), CRect(0, 0, client.Width(), 213));
    const COLORREF frame = ::GetSysColor(COLOR_WINDOWFRAME);
    mem.Draw3dRect(&client, frame, frame);
}

HBRUSH CSimpleLoginDlg::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctl_color)
{
    // The difference of the two message numbers is the control type index that OnCtlColor receives
    // for static controls. Transparent text and a hollow brush let the picture show through behind
    // the labels.
    if (ctl_color == WM_CTLCOLORSTATIC - WM_CTLCOLORMSGBOX) {
        dc->SetBkMode(TRANSPARENT);
        return static_cast<HBRUSH>(::GetStockObject(HOLLOW_BRUSH));
    }
    return CDialog::OnCtlColor(dc, wnd, ctl_color);
}

LRESULT CSimpleLoginDlg::OnNcHitTest(CPoint point)
{
    const LRESULT hit = CDialog::OnNcHitTest(point);
    CPoint client = point;
    ScreenToClient(&client);
    // Reporting the top 30 client pixels as caption lets the user drag the window there: y = 12
    // becomes HTCAPTION, y = 30 stays HTCLIENT. The point arrives in screen coordinates, hence the
    // conversion.
    return hit == HTCLIENT && client.y < 30 ? HTCAPTION : hit;
}
