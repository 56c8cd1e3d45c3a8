/*
 * Runs the proxy settings dialog and the server speed test, both on the shared CConfig. The
 * settings dialog loads the stored values into its controls and writes them back only after the
 * port text has passed its check. The speed test lists the configured servers, requests one
 * measurement for each and fills in the rows as result events arrive. Its receiver is known to the
 * event manager by address, so it has to be registered before the run and removed before the
 * dialog goes away.
 */
#include "app/account/net_dialogs.h"

#include "app/account/login_ids.h"
#include "app/config/config.h"
#include "app/shell/shell_messages.h"
#include "base/common/text_codec.h"
#include "dmc/NetApi.h"
#include "dmc/dmc_events.h"
#include "platform/winui/commctrl.h"
#include "platform/winui/listctrl.h"
#include "platform/winui/resource.h"

#include <boost/serialization/singleton.hpp>

#include <cstdlib>
#include <mutex>

namespace {

constexpr UINT kNetSettingTemplate = 218;
constexpr UINT kSpeedTemplate = 186;
// The radio ids 1194 to 1196 must stay consecutive and in the order of kRadioTypes, because the
// dialog converts between id and array index by adding or subtracting kSocks4.
constexpr int kUseProxy = 1006, kSocks4 = 1194, kSocks5 = 1195, kHttp = 1196, kHost = 1193, kPort = 1096,
              kProxyUser = 1049, kProxyPass = 1019;
constexpr int kSpeedList = 1097, kStartTest = 1131;
// Stored proxy types of the three radio buttons, in their order.
constexpr int32_t kRadioTypes[] = {1, 3, 4};

CConfig& Config() { return boost::serialization::singleton<CConfig>::get_mutable_instance(); }
CEventMan& EventMan() { return boost::serialization::singleton<CEventMan>::get_mutable_instance(); }

void RegisterNetTemplates()
{
    static std::once_flag once;
    std::call_once(once, [] {
        DialogTemplate net;
        net.id = kNetSettingTemplate;
        net.caption = L"通讯设置";
        net.cx = 240;
        net.cy = 130;
        // WS_GROUP on the first radio button opens the group and WS_GROUP on the host field ends
        // it, so checking one radio button clears just the other two.
        net.items = {
            dlg::GroupBox(L"代理", -1, 6, 4, 228, 100),
            dlg::AutoCheckBox(L"使用代理", kUseProxy, 14, 16, 80, 10, WS_TABSTOP),
            dlg::AutoRadioButton(L"SOCK4协议", kSocks4, 14, 30, 60, 10, WS_GROUP | WS_TABSTOP),
            dlg::AutoRadioButton(L"SOCK5协议", kSocks5, 80, 30, 60, 10),
            dlg::AutoRadioButton(L"HTTP代理", kHttp, 146, 30, 60, 10),
            dlg::LText(L"代理地址:", -1, 14, 46, 40, 10),
            dlg::EditText(kHost, 56, 44, 110, 12, ES_AUTOHSCROLL | WS_TABSTOP | WS_GROUP),
            dlg::LText(L"：", -1, 168, 46, 8, 10),
            dlg::EditText(kPort, 178, 44, 48, 12, ES_NUMBER | WS_TABSTOP),
            dlg::LText(L"验证用户:", -1, 14, 64, 40, 10),
            dlg::EditText(kProxyUser, 56, 62, 110, 12, ES_AUTOHSCROLL | WS_TABSTOP),
            dlg::LText(L"验证密码:", -1, 14, 82, 40, 10),
            dlg::EditText(kProxyPass, 56, 80, 110, 12, ES_PASSWORD | ES_AUTOHSCROLL | WS_TABSTOP),
            dlg::DefPushButton(L"确定", IDOK, 120, 110, 54, 14),
            dlg::PushButton(L"取消", IDCANCEL, 180, 110, 54, 14),
        };
        RegisterDialogTemplate(net);

        DialogTemplate speed;
        speed.id = kSpeedTemplate;
        speed.caption = L"主站测速";
        speed.cx = 280;
        speed.cy = 170;
        speed.items = {
            dlg::Control(L"", kSpeedList, WC_LISTVIEW, LVS_REPORT | LVS_SINGLESEL | WS_BORDER | WS_TABSTOP, 6, 6, 268,
                         134),
            dlg::Control(L"", -1, L"Static", SS_ETCHEDHORZ, 6, 144, 268, 2),
            dlg::PushButton(L"开始测试", kStartTest, 160, 150, 54, 14),
            dlg::DefPushButton(L"关闭", IDOK, 220, 150, 54, 14),
        };
        RegisterDialogTemplate(speed);
    });
}

std::wstring ItemText(const CWnd* dlg, int id)
{
    CString text;
    dlg->GetDlgItem(id)->GetWindowText(text);
    return text.GetString();
}

}  // namespace

void SplitProxyAddress(const std::string& text, std::string& host, unsigned& port)
{
    // For example, "proxy:8080" gives "proxy" and 8080, "a:b:80" gives "a:b" and 80, and "proxy:"
    // gives port 0.
    const std::size_t colon = text.rfind(':');
    if (colon == std::string::npos) {
        host = text;
        port = 0;
        return;
    }
    host = text.substr(0, colon);
    port = static_cast<unsigned>(std::atoi(text.c_str() + colon + 1));
}

std::wstring SpeedRating(int elapsedMs)
{
    // The tests must stay in rising order, since each checks only an upper limit: a delay of -1
    // would otherwise pass as under 100.
    if (elapsedMs < 0)
        return L"无法连接";
    if (elapsedMs < 100)
        return L"非常好";
    if (elapsedMs < 1000)
        return L"较好";
    return L"超时";
}

CNetSettingDlg::CNetSettingDlg(CWnd* parent) : CDialog(kNetSettingTemplate, parent)
{
    RegisterNetTemplates();
    MapCommand(kUseProxy, &CNetSettingDlg::OnUseProxy);
}

BOOL CNetSettingDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    const CNetConfig& net = Config().GetNetConfig();
    const int32_t type = net.GetProxyType();
    CheckDlgButton(kUseProxy, type != 0 ? BST_CHECKED : BST_UNCHECKED);
    // Type 0 matches no entry and leaves the first radio button preselected. Type 4 is found at
    // index 2, which checks kSocks4 + 2, that is kHttp.
    int radio = 0;
    for (int i = 0; i < 3; ++i)
        if (kRadioTypes[i] == type)
            radio = i;
    CheckRadioButton(kSocks4, kHttp, kSocks4 + radio);
    std::string host;
    unsigned port = 0;
    SplitProxyAddress(net.GetProxyAddr(), host, port);
    // The configuration holds GBK strings while the controls take wide text, so values are
    // converted here and converted back in OnOK.
    SetDlgItemText(kHost, qen::text::gbk_to_wide(host).c_str());
    SetDlgItemText(kPort, std::to_wstring(port).c_str());
    SetDlgItemText(kProxyUser, qen::text::gbk_to_wide(net.GetProxyUser()).c_str());
    SetDlgItemText(kProxyPass, qen::text::gbk_to_wide(net.GetProxyPass()).c_str());
    // Has to come after the check box is set, because it reads the box to decide which fields are
    // enabled.
    EnableFields();
    return TRUE;
}

void CNetSettingDlg::OnUseProxy() { EnableFields(); }

void CNetSettingDlg::EnableFields()
{
    const BOOL on = IsDlgButtonChecked(kUseProxy) == BST_CHECKED;
    for (const int id : {kSocks4, kSocks5, kHttp, kHost, kPort, kProxyUser, kProxyPass})
        GetDlgItem(id)->EnableWindow(on);
}

void CNetSettingDlg::OnOK()
{
    const std::wstring portText = ItemText(this, kPort);
    char* end = nullptr;
    const std::string narrow = qen::text::wide_to_gbk(portText);
    const unsigned long port = std::strtoul(narrow.c_str(), &end, 10);
    // The whole text must be a number: "80a" stops at the "a" and is refused. Empty text needs its
    // own test, as strtoul would leave end on the terminator there. All setters come after this
    // point, so a refusal changes nothing and keeps the dialog open.
    if (narrow.empty() || *end != '\0' || port > 0xFFFFFFFFul) {
        MessageBox(L"请输入一个整数。", velmor::kProductTitle, MB_OK);
        return;
    }
    int32_t type = 0;
    if (IsDlgButtonChecked(kUseProxy) == BST_CHECKED) {
        // GetCheckedRadioButton returns 0 when no button is checked; the index is then negative
        // and type 0 is stored.
        const int radio = GetCheckedRadioButton(kSocks4, kHttp) - kSocks4;
        type = radio >= 0 && radio < 3 ? kRadioTypes[radio] : 0;
    }
    // Address, user and password are stored even when the proxy is switched off, so they are shown
    // again the next time the dialog opens.
    CNetConfig& net = Config().GetNetConfig();
    net.SetProxyType(type);
    // Builds the "host:port" form that SplitProxyAddress takes apart in OnInitDialog.
    net.SetProxyAddr(qen::text::wide_to_gbk(ItemText(this, kHost)) + ":" + std::to_string(port));
    net.SetProxyUser(qen::text::wide_to_gbk(ItemText(this, kProxyUser)));
    net.SetProxyPass(qen::text::wide_to_gbk(ItemText(this, kProxyPass)));
    net.Save();
    EndDialog(IDOK);
}

CMainStationSpeed::CMainStationSpeed(CWnd* parent) : CDialog(kSpeedTemplate, parent), m_receiver(this)
{
    RegisterNetTemplates();
    MapCommand(kStartTest, &CMainStationSpeed::StartRun);
}

// The event manager was given the address of this member, so it is removed before the member is
// destroyed, however the window ended.
CMainStationSpeed::~CMainStationSpeed() { EventMan().RemoveReceiver(&m_receiver); }

BOOL CMainStationSpeed::OnInitDialog()
{
    CDialog::OnInitDialog();
    auto* list = static_cast<CListCtrl*>(GetDlgItem(kSpeedList));
    list->SetExtendedStyle(list->GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    list->InsertColumn(0, L"主站名称", LVCFMT_LEFT, 200);
    list->InsertColumn(1, L"网络延时(ms)", LVCFMT_LEFT, 100);
    list->InsertColumn(2, L"综合值", LVCFMT_LEFT, 100);
    // Events of kind 110 carry the test results. Subscribing and registering come before StartRun
    // so that an early result isn't missed.
    m_receiver.Subscribe(110);
    EventMan().AddReceiver(&m_receiver);
    m_addresses.clear();
    const CNetConfig& net = Config().GetNetConfig();
    for (int i = 0; i < net.GetServerCount(); ++i) {
        m_addresses.push_back(net.GetServerAddr(i));
        const int row = list->InsertItem(i, qen::text::gbk_to_wide(net.GetServerName(i)).c_str());
        // The item data is the server's index, which is also its position in m_addresses.
        // OnReceiveEvent uses it to get from a row to its address.
        list->SetItemData(row, static_cast<DWORD_PTR>(i));
    }
    StartRun();
    return TRUE;
}

// Only requests the tests; the figures come back later through OnReceiveEvent. Rows keep their
// earlier figures until a new result replaces them.
void CMainStationSpeed::StartRun()
{
    const CNetConfig& net = Config().GetNetConfig();
    for (int i = 0; i < net.GetServerCount(); ++i)
        NetApi::TestWebWorkSpeed(net.GetServerAddr(i), net.GetServerPort(i));
}

void CMainStationSpeed::OnReceiveEvent()
{
    std::shared_ptr<qen::evt::evtbase> evt;
    // Takes one event per window message. The kind must be checked before the static_cast below,
    // which has no check of its own.
    if (!m_receiver.PopEvent(evt) || !evt || evt->kind() != 110)
        return;
    const auto& e = static_cast<const dm_evt_test_webwork_speed&>(*evt);
    auto* list = static_cast<CListCtrl*>(GetDlgItem(kSpeedList));
    for (int row = 0; row < list->GetItemCount(); ++row) {
        const std::size_t index = list->GetItemData(row);
        // Results are matched by host, and the loop goes on after a match, so each row with that
        // address is filled. Rows with an empty address are skipped.
        if (index >= m_addresses.size() || m_addresses[index].empty() || m_addresses[index] != e.host)
            continue;
        list->SetItemText(row, 1, std::to_wstring(e.elapsed_ms).c_str());
        list->SetItemText(row, 2, SpeedRating(e.elapsed_ms).c_str());
    }
}

LRESULT CMainStationSpeed::WindowProc(UINT message, WPARAM wp, LPARAM lp)
{
    if (message == QEN_XWM_RECEIVE_EVENT) {
        OnReceiveEvent();
        return 0;
    }
    return CDialog::WindowProc(message, wp, lp);
}

void CMainStationSpeed::OnDestroy()
{
    // The receiver leaves the event manager first, so that nothing new is queued once the queue
    // has been cleared.
    EventMan().RemoveReceiver(&m_receiver);
    m_receiver.ClearSubscriptions();
    m_receiver.ClearQueue();
    CDialog::OnDestroy();
}
