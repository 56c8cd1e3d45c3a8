// The login window's handlers of the client's events and of the background tasks' results.
#include "app/account/login_dialog.h"

#include "app/account/login_ids.h"
#include "app/account/pool_market.h"
#include "app/account/update_fetch.h"
#include "app/account/web_events.h"
#include "app/config/config.h"
#include "app/config/config_paths.h"
#include "app/config/sys_config.h"
#include "app/shell/shell_messages.h"
#include "app/shell/symbol_manager.h"
#include "base/common/text_codec.h"
#include "base/common/xpath.h"
#include "base/replace_file.h"
#include "base/strutil.h"
#include "dmc/NetApi.h"
#include "dmc/QuoApi.h"
#include "dmc/dmc_events.h"

#include <boost/property_tree/json_parser.hpp>
#include <boost/property_tree/ptree.hpp>
#include <boost/serialization/singleton.hpp>

#include <algorithm>
#include <set>
#include <sstream>

namespace {

CConfig& Config() { return boost::serialization::singleton<CConfig>::get_mutable_instance(); }

// An unchecked cast: the event type named by a handler must be the one sent for the kind that
// HandlerOf maps to it. A wrong pairing would compile and read foreign memory.
template <class Event>
const Event& As(const std::shared_ptr<qen::evt::evtbase>& evt)
{
    return static_cast<const Event&>(*evt);
}

std::wstring MarketName(uint8_t market) { return qen::text::gbk_to_wide(QuoApi::GetMarketShortName(market)); }

// Decides both which markets are stored for the offline start and which are opened online, so that
// the two stay in step.
bool ProductWithoutStocks() { return Config().GetSysConfig().Product == CSysConfig::kProductWithoutStocks; }

std::string SysFile(const std::string& name) { return config_xml::sys_file(name); }

// The pattern must hold exactly two %02X places, for folder and file name. Market 10 with
// "/%02X/Config_%02X.xml" gives "/0A/Config_0A.xml" below the system path.
std::string MarketFile(const char* pattern, uint8_t market)
{
    return XPath::GetSysPath(0) + qen::str::format(pattern, market, market);
}

// Adds the market and asks its status, with its TA-history file first when asked.
void OpenMarket(uint8_t market, bool taHistory)
{
    // Adding the market also makes the login wait for it: OnSnapshotTable finishes only when each
    // market known to QuoApi has delivered its table. The status request then starts that market's
    // chain of requests.
    QuoApi::AddMarket(market);
    if (taHistory)
        NetApi::RequestTAHisSymbolFile(MarketFile("/%02X/TAHisSymbol_%02X.xml", market), market);
    NetApi::RequestMarketStatus(market);
}

}  // namespace

// Derives the market from the first two characters of a code: "300001" gives 1, "688001" gives 2,
// "920001" gives 10. Anything else, including an empty or one-character code, gives 0, which
// OnPool skips.
uint8_t PoolCodeMarket(const std::string& code)
{
    const std::string head = code.substr(0, 2);
    if (head == "30" || head == "00")
        return 1;
    if (head == "60" || head == "68")
        return 2;
    if (head == "92")
        return 10;
    return 0;
}

// Maps an event kind to its handler, or null if there is none. A new kind also has to be in the
// subscription lists in login_dialog.cpp, otherwise its events do not reach this table.
CSimpleLoginDlg::Handler CSimpleLoginDlg::HandlerOf(uint32_t kind)
{
    switch (kind) {
    case 101: return &CSimpleLoginDlg::OnConnectionState;
    case 102: return &CSimpleLoginDlg::OnVersionCheck;
    case 103: return &CSimpleLoginDlg::OnServerList;
    case 104: return &CSimpleLoginDlg::OnSessionLogin;
    case 105: return &CSimpleLoginDlg::OnServerLogin;
    case 109: return &CSimpleLoginDlg::OnFileDownloaded;
    case 1101: return &CSimpleLoginDlg::OnMarketStatus;
    case 1103: return &CSimpleLoginDlg::OnSectionTable;
    case 1104: return &CSimpleLoginDlg::OnSymbolTable;
    case 1105: return &CSimpleLoginDlg::OnSnapshotTable;
    case kEvtDownloadFile: return &CSimpleLoginDlg::OnPictureDownloaded;
    case kEvtCheckCode: return &CSimpleLoginDlg::OnCodeSent;
    case kEvtPhoneRegister: return &CSimpleLoginDlg::OnRegistered;
    case kEvtGetPass: return &CSimpleLoginDlg::OnPasswordReset;
    case kEvtSymbolPool:
    case kEvtIndustryPool: return &CSimpleLoginDlg::OnPool;
    default: return nullptr;
    }
}

// Only the error state ends the attempt; other connection states pass without a status text, and
// the login moves on with the authorisation event.
bool CSimpleLoginDlg::OnConnectionState(const std::shared_ptr<qen::evt::evtbase>& evt, std::wstring& status)
{
    if (As<dm_evt_tcp_client>(evt).state != dmc_conn_state::error)
        return true;
    status = L"连接服务器失败";
    return false;
}

// Second step of the login, after the connection to the session server. Result 1 gets its own text
// for wrong credentials, and any other nonzero value the general one. On success it asks for the
// version check, whose answer continues the chain in OnVersionCheck.
bool CSimpleLoginDlg::OnSessionLogin(const std::shared_ptr<qen::evt::evtbase>& evt, std::wstring& status)
{
    const auto& e = As<dm_evt_login_NM_recovery>(evt);
    if (e.result == 1) {
        status = L"用户名密码错误！";
        return false;
    }
    if (e.result != 0) {
        status = L"登录失败";
        return false;
    }
    status = L"授权认证成功";
    if (!NetApi::RequestVersionCheck()) {
        status = L"发送版本检测请求失败";
        return false;
    }
    // The market list for a later offline start: {3, 4, 5, 6, 7, 8, 9, 11}, or without the leading
    // 3 and 4 for the product without stocks. StartOffline adds exactly the markets stored here.
    std::vector<uint8_t> offline;
    if (!ProductWithoutStocks())
        offline = {3, 4};
    for (const uint8_t m : {5, 6, 7, 8, 9, 11})
        offline.push_back(m);
    CUserInfo& user = Config().GetUserInfo();
    user.SetMarkets(offline);
    user.Save();
    // The quote module has to be ready before OnServerLogin adds markets to it.
    if (!QuoApi::Initialize(XPath::GetMainPath())) {
        status = L"初始化行情模块失败";
        return false;
    }
    return true;
}

// A nonzero result means the program must be updated first. After a successful fetch the window
// closes with LoginUpdate and no server list is requested, so the login chain stops here;
// otherwise the list is the next step.
bool CSimpleLoginDlg::OnVersionCheck(const std::shared_ptr<qen::evt::evtbase>& evt, std::wstring& status)
{
    if (As<dm_evt_version_check_recovery>(evt).result != 0) {
        const UpdateFetchResult fetched = FetchUpdateProgram(Config().GetNetConfig().GetUpdateUrl(),
                                                             XPath::GetMainPath(), SysFile("UpdateKey.pub"));
        // The fetch supplies the text for both outcomes, so a failed one is explained to the user
        // by FailAttempt.
        status = fetched.text;
        if (!fetched.installed)
            return false;  // nothing unchecked is started: the window stays open
        m_result = LoginUpdate;
        EndDialog(login_ids::kLogin);
        return true;
    }
    if (!NetApi::RequestServerList()) {
        status = L"发送服务器列表请求失败";
        return false;
    }
    status = L"请求服务器列表...";
    return true;
}

// Moves from the session server to the quote servers: the list has been received, so the first
// connection is closed before the new ones are opened.
bool CSimpleLoginDlg::OnServerList(const std::shared_ptr<qen::evt::evtbase>& evt, std::wstring& status)
{
    const auto& servers = As<dm_evt_svr_info_list_recovery>(evt).servers;
    if (servers.empty()) {
        status = L"远程服务器不能提供行情数据服务";
        return false;
    }
    NetApi::DisconnectNM();
    if (!NetApi::ConnectSvr()) {
        status = L"连接行情服务器失败";
        return false;
    }
    // One quote connection per distinct quote server of the list; each must answer its login.
    std::set<std::pair<std::string, uint32_t>> quote;
    for (const auto& s : servers)
        if (s.kind == 0x85)
            quote.insert({s.host, s.port});
    // Three entries of kind 0x85, two of them with the same host and port, give a count of 2.
    // OnSnapshotTable does not finish the login while the count is above zero.
    m_pendingQuoteLogins = static_cast<int>(quote.size());
    status = L"正在进行授权认证...";
    return true;
}

// Runs once for each server connection that answers its login, and opens the markets that this
// server's levels allow.
bool CSimpleLoginDlg::OnServerLogin(const std::shared_ptr<qen::evt::evtbase>& evt, std::wstring& status)
{
    const auto& e = As<dm_evt_login_svr_recovery>(evt);
    if (!e.message.empty()) {
        // A message that is not valid JSON is ignored, and one without "Msg" gives an empty text;
        // the flag below, not the message, decides whether the login failed.
        try {
            std::istringstream in(e.message);
            boost::property_tree::ptree tree;
            boost::property_tree::read_json(in, tree);
            status = qen::text::gbk_to_wide(tree.get<std::string>("Msg", ""));
        } catch (const std::exception&) {
        }
    }
    if (e.flag != 0) {
        status = L"登录行情服务器失败";
        return false;
    }
    // Other connections carry no markets and were not counted in OnServerList, so they must not
    // reach the decrement below.
    if (e.conn_kind != 0x85)
        return true;
    // Several quote servers may answer, but one holiday file per attempt is enough.
    if (!m_holidayRequested) {
        NetApi::RequestDownloadHolidayFile(SysFile("Holiday.xml"));
        m_holidayRequested = true;
    }
    const bool stocks = !ProductWithoutStocks();
    // Levels add up. With stocks, levels {1, 3} open markets 1, 2 and 10 and then 5, 6, 7, 8, 9
    // and 11; the product without stocks opens only the last six for the same levels.
    for (const uint16_t level : e.levels) {
        if ((level == 1 || level == 2) && stocks) {
            status = L"下载板块信息";
            NetApi::RequestDownloadBlockFile(SysFile("SysBlock.xml"));
            NetApi::RequestDownloadPrivBlockFile();
        }
        if (level == 1 && stocks) {
            OpenMarket(1, true);
            OpenMarket(2, true);
            OpenMarket(10, false);
        } else if (level == 2 && stocks) {
            OpenMarket(3, false);
            OpenMarket(4, false);
        } else if (level == 3) {
            for (const uint8_t m : {5, 6, 7, 8, 9, 11})
                OpenMarket(m, false);
        } else if (level == 4) {
            OpenMarket(16, false);
        }
    }
    // Counted down only after this server's markets are added. Done earlier, a table arriving for
    // another server's market could be checked against an incomplete market list. The test keeps
    // the count from going below zero.
    if (m_pendingQuoteLogins > 0)
        --m_pendingQuoteLogins;
    return true;
}

// Stores a downloaded file under the path that belongs to its kind. A failed download or an
// unknown kind is passed over and does not fail the login.
bool CSimpleLoginDlg::OnFileDownloaded(const std::shared_ptr<qen::evt::evtbase>& evt, std::wstring&)
{
    const auto& e = As<dm_evt_download_file_recovery>(evt);
    if (e.result != 0)
        return true;
    std::string path;
    switch (e.file_kind) {
    case 259: path = SysFile("SysBlock.xml"); break;
    case 260: path = SysFile("Holiday.xml"); break;
    case 261: path = MarketFile("/%02X/Config_%02X.xml", e.market); break;
    case 262: path = MarketFile("/%02X/TAHisSymbol_%02X.xml", e.market); break;
    case 266: path = SysFile("PrivBlock.xml"); break;
    default: return true;
    }
    // Built with an explicit length, so zero bytes in the content do not cut it short.
    const std::string body(reinterpret_cast<const char*>(e.content.data()), e.content.size());
    // Kept in memory as well, because InitAfterLogin loads the private blocks from this text and
    // not from the file.
    if (e.file_kind == 266)
        m_privBlockText = body;
    // Replaced whole: a failed write keeps the old file.
    qen::replace_file(path, body);
    return true;
}

// First answer in a market's chain: status, section table, symbol table, then the table that marks
// the market as finished. Events whose source is not 1 do not advance it.
bool CSimpleLoginDlg::OnMarketStatus(const std::shared_ptr<qen::evt::evtbase>& evt, std::wstring& status)
{
    const auto& e = As<dm_evt_market_status>(evt);
    if (e.source != 1)
        return true;
    status = L"更新市场分类 " + MarketName(e.market);
    NetApi::RequestSectionTable(e.market);
    return true;
}

bool CSimpleLoginDlg::OnSectionTable(const std::shared_ptr<qen::evt::evtbase>& evt, std::wstring& status)
{
    const uint8_t market = As<dm_evt_section_table>(evt).market;
    // A section table can arrive more than once for a market; the list makes sure its symbol table
    // is requested once per attempt. StartLogin empties it.
    if (std::find(m_symbolTableMarkets.begin(), m_symbolTableMarkets.end(), market) != m_symbolTableMarkets.end())
        return true;
    status = L"更新市场码表 " + MarketName(market);
    NetApi::RequestMarketSectionStatus(market);
    NetApi::RequestSymbolTable(market);
    m_symbolTableMarkets.push_back(market);
    return true;
}

// Requests the market's remaining data. Of these answers the login waits only for the one to
// RequestStaMemory, which OnSnapshotTable records; the others may come in later.
bool CSimpleLoginDlg::OnSymbolTable(const std::shared_ptr<qen::evt::evtbase>& evt, std::wstring& status)
{
    const uint8_t market = As<dm_evt_symbol_table>(evt).market;
    status = L"更新市场数据 " + MarketName(market);
    NetApi::RequestLatelyDays(market);
    NetApi::RequestXdrFile(market);
    NetApi::RequestStaMemory(market);
    return true;
}

bool CSimpleLoginDlg::OnSnapshotTable(const std::shared_ptr<qen::evt::evtbase>& evt, std::wstring&)
{
    m_finishedMarkets.push_back(As<dm_evt_sta_memory_recovery>(evt).market);
    // While a quote server has yet to answer, its markets may still be missing from QuoApi, so a
    // complete-looking list proves nothing yet.
    if (m_pendingQuoteLogins > 0)
        return true;
    // Every distinct market of the quote module must have its table: a market answered twice
    // does not stand in for one not answered yet.
    std::vector<uint8_t> markets;
    // With markets {1, 2, 10} and answers {1, 2, 2}, market 10 is not found and the login goes on
    // waiting, although three answers have come in.
    QuoApi::GetAllMarkets(markets);
    for (const uint8_t m : markets)
        if (std::find(m_finishedMarkets.begin(), m_finishedMarkets.end(), m) == m_finishedMarkets.end())
            return true;
    FinishLogin();
    return true;
}

bool CSimpleLoginDlg::OnPictureDownloaded(const std::shared_ptr<qen::evt::evtbase>& evt, std::wstring&)
{
    // Compares the path because the event kind covers file downloads in general. The reload is
    // posted, so it runs from WindowProc after this event is finished.
    if (As<app_evt_download_file>(evt).path == PicturePath())
        PostMessage(LoginDlgUpdateBgImage, 0, 0);
    return true;
}

// Serves both stock pools, whose events share one type; the kind decides which list of the symbol
// manager the codes join. A failed pool is shown to the user but returns true, since it must not
// end a login in progress.
bool CSimpleLoginDlg::OnPool(const std::shared_ptr<qen::evt::evtbase>& evt, std::wstring&)
{
    const auto& e = As<app_evt_pool_result>(evt);
    if (e.result != 1) {
        ShowMessage(qen::text::gbk_to_wide(e.message));
        return true;
    }
    auto& symbols = boost::serialization::singleton<CSymbolManager>::get_mutable_instance();
    for (const auto& code : e.codes) {
        const uint8_t market = PoolCodeMarket(code);
        if (market == 0)
            continue;
        if (evt->kind() == kEvtSymbolPool)
            symbols.AddFeaturedSymbol(symbol_info{market, code});
        else
            symbols.AddIndustryLeader(symbol_info{market, code});
    }
    return true;
}

// Starts the countdown on the page that asked for the code, recognised by the tag given to
// RequestCode. The server's message is shown whether or not the code was sent.
bool CSimpleLoginDlg::OnCodeSent(const std::shared_ptr<qen::evt::evtbase>& evt, std::wstring&)
{
    const auto& e = As<app_evt_check_code>(evt);
    if (e.sent) {
        if (e.tag.empty())
            m_register.Countdown().Start();
        else if (m_getPass.GetSafeHwnd())  // a reset dialog closed meanwhile counts nothing down
            m_getPass.Countdown().Start();
    }
    ShowMessage(qen::text::gbk_to_wide(e.message));
    return true;
}

// Carries a successful registration straight into a login. The name and password must be put into
// the logon page first, because StartLogin reads them from there, along with the selected server.
bool CSimpleLoginDlg::OnRegistered(const std::shared_ptr<qen::evt::evtbase>& evt, std::wstring&)
{
    const auto& e = As<app_evt_phone_register>(evt);
    if (e.result != 1) {
        ShowMessage(qen::text::gbk_to_wide(e.message));
        return true;
    }
    m_logon.SetUserName(qen::text::gbk_to_wide(e.phone));
    m_logon.SetPassword(qen::text::gbk_to_wide(e.password));
    ShowPage(true);
    StartLogin();
    return true;
}

// Speaks up only when the reset was refused. As with the other web results, true is returned
// either way so that a login attempt is not affected.
bool CSimpleLoginDlg::OnPasswordReset(const std::shared_ptr<qen::evt::evtbase>& evt, std::wstring&)
{
    const auto& e = As<app_evt_get_pass>(evt);
    if (e.result != 1)
        ShowMessage(qen::text::gbk_to_wide(e.message));
    return true;
}
