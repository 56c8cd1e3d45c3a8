/*
 * Takes the login window through whole logins against a quote server running inside the test,
 * under a clock the test sets. The base fixture starts the server, writes the installation and
 * points Net.xml at the server's port; derived fixtures set the server's users or update request
 * in their constructors, before SetUp hands them over. An attempt fills in the logon page, sends
 * the logon message and pumps messages until the login is online or a message box is recorded. A
 * successful login closes the dialog by itself, while a refused one leaves it open for the
 * callback to retry or end. The outcome is then read from QuoApi, the saved user record, the files
 * on disk and the web accounts.
 */
#include "app/account/login_dialog.h"
#include "app/account/init_market_dlg.h"
#include "app/account/login_ids.h"
#include "app/account/task_proc.h"
#include "app/config/user_info.h"
#include "base/clock.h"
#include "base/common/text_codec.h"
#include "dmc/QuoApi.h"
#include "dmc/dmc_events.h"
#include "tests/app/account/login_world.h"
#include "tests/app/account/update_keys.h"
#include "tests/dmc/client_world.h"
#include "tools/quote-fixture/quote_fixture.h"
#include "tools/quote-server/quote_server.h"

#include <gtest/gtest.h>

#include <set>

using namespace account_test;
using namespace qen::winui::testing;

namespace {

using dmc_test::small_data;

// The login window against the loopback market-data server, on a trading morning.
class LoginSequence : public login_world {
protected:
    LoginSequence() { clock.set_local(2024, 3, 15, 10, 0, 0); }

    void SetUp() override
    {
        // The base comes first because it points XPath at the temporary tree, which the writes
        // below depend on.
        login_world::SetUp();
        quote_server::server_options options;
        options.data_folder = server_tree.path();
        options.push_interval_ms = 0;
        options.data = small_data();
        // The server gets users and ask_update here, before it starts. A derived fixture has to
        // set them in its constructor; after this call it would be too late.
        options.users = users;
        options.ask_update = ask_update;
        quote = std::make_unique<quote_server::quote_server>(options);
        ASSERT_TRUE(quote->start());
        // The installation ships the markets' configuration, as the server's tree has it.
        quote_fixture::write_installation(tree.path(), quote_server::server_installation(small_data()));
        // Written last because the port is asked of the running server.
        write_net({{"loopback", quote->port()}});
    }

    void TearDown() override
    {
        // The client side is shut down while the server is still up, and the server stops last.
        NetApi::Stop();
        QuoApi::Uninitialize();
        login_world::TearDown();
        quote->stop();
    }

    // Runs one login attempt from the open dialog; true once the attempt has ended (closed or failed).
    static bool attempt(CSimpleLoginDlg* dlg, const wchar_t* password, const std::vector<std::wstring>& boxes,
                        std::size_t boxes_before)
    {
        dlg->LogonPage().SetUserName(L"tester");
        dlg->LogonPage().SetPassword(password);
        dlg->SendMessage(UMESS_LOGIN_LOGON, 0, 0);
        // False means that 60 seconds passed with neither outcome. The caller passes the number of
        // boxes already recorded: a retry after one refusal passes 1, since with 0 the old box
        // would end the wait at once.
        return PumpUntil([&] { return dlg->GetLoginResult() == LoginOnline || boxes.size() > boxes_before; }, 60000);
    }

    // A whole login through the window.
    void log_in()
    {
        CSimpleLoginDlg dialog(false);
        // The callback doesn't close the dialog: a login that succeeds ends it with kLogin.
        // ASSERT_TRUE in here leaves the lambda, not log_in, so the code after DoModal still runs.
        OnModalLoop([&](CWnd* wnd) { ASSERT_TRUE(attempt(static_cast<CSimpleLoginDlg*>(wnd), L"secret", boxes, 0)); });
        ASSERT_EQ(dialog.DoModal(), login_ids::kLogin);
        ASSERT_EQ(dialog.GetLoginResult(), LoginOnline);
        // Removes the callback, so that a later modal window in the same test doesn't start
        // another login.
        OnModalLoop({});
    }

    qen::manual_clock clock;
    // Declared after the clock it refers to, so it is destroyed first and the clock outlives its
    // installation.
    qen::scoped_clock installed{clock};
    std::vector<std::pair<std::string, std::string>> users{{"tester", "secret"}};
    bool ask_update = false;
    // Declared before quote, so the folder is still there when the server object is destroyed.
    temp_folder server_tree;
    std::unique_ptr<quote_server::quote_server> quote;
};

TEST_F(LoginSequence, ARefusedLoginIsShownAndARetryInitialisesEveryMarket)
{
    CSimpleLoginDlg dialog(false);
    OnModalLoop([&](CWnd* wnd) {
        auto* dlg = static_cast<CSimpleLoginDlg*>(wnd);
        // Prepares the check of user.bin at the end, where the password has to be empty.
        dlg->LogonPage().SetRemember(false);
        // Both attempts use the same open dialog, so the retry also shows that a refusal leaves
        // the window usable.
        ASSERT_TRUE(attempt(dlg, L"wrong", boxes, 0));
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0], L"用户名密码错误！");
        EXPECT_EQ(dlg->GetLoginResult(), LoginFailed);
        EXPECT_TRUE(dlg->LogonPage().GetDlgItem(login_ids::kLogin)->IsWindowEnabled());
        ASSERT_TRUE(attempt(dlg, L"secret", boxes, 1));
        // A second box would mean that the retry was refused too; its text is then added to the
        // failure message.
        EXPECT_EQ(boxes.size(), 1u) << (boxes.size() > 1 ? std::string(boxes.back().begin(), boxes.back().end()) : "");
    });
    EXPECT_EQ(dialog.DoModal(), login_ids::kLogin);
    EXPECT_EQ(dialog.GetLoginResult(), LoginOnline);

    // Every market of the server's levels, each with its tables.
    std::vector<uint8_t> markets;
    // Asked after the dialog has closed: the markets belong to the client library and not to the
    // window.
    QuoApi::GetAllMarkets(markets);
    EXPECT_EQ(std::set<uint8_t>(markets.begin(), markets.end()),
              (std::set<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 16}));
    std::vector<symbol_info> symbols;
    QuoApi::GetMarketSymbolInfoVector(symbols, 2, 0xFF);
    EXPECT_TRUE(std::count(symbols.begin(), symbols.end(), symbol_info{2, "000300"}));
    // The files of the login landed.
    EXPECT_TRUE(std::filesystem::exists(XPath::GetSysPath(0) + "/Holiday.xml"));
    EXPECT_TRUE(std::filesystem::exists(XPath::GetSysPath(0) + "/SysBlock.xml"));
    // Remember cleared: user.bin keeps the name, never the password.
    CUserInfo saved;
    ASSERT_TRUE(saved.Load());
    EXPECT_EQ(saved.GetUserName(), "tester");
    EXPECT_EQ(saved.GetPassword(), "");
    EXPECT_EQ(saved.GetRemember(), 0);
}

// The status line's texts, in the order the window put them there.
class StatusLine : public CWnd {
public:
    std::vector<std::wstring> texts;

protected:
    // Records the text before passing the message on, so the control still behaves as usual. A
    // null lp is skipped because no string can be built from it.
    LRESULT WindowProc(UINT message, WPARAM wp, LPARAM lp) override
    {
        if (message == WM_SETTEXT && lp) texts.emplace_back(reinterpret_cast<LPCTSTR>(lp));
        return CWnd::WindowProc(message, wp, lp);
    }
};

TEST_F(LoginSequence, TheStatusLineFollowsTheStepsInOrder)
{
    CSimpleLoginDlg dialog(false);
    std::vector<std::wstring> texts;
    OnModalLoop([&](CWnd* wnd) {
        auto* dlg = static_cast<CSimpleLoginDlg*>(wnd);
        StatusLine line;
        ASSERT_TRUE(line.SubclassDlgItem(login_ids::kStatus, dlg));
        // The result is held back until the control is released: a failing ASSERT_TRUE returns
        // from the lambda at once, and line would go out of scope while still attached.
        const bool ended = attempt(dlg, L"secret", boxes, 0);
        line.UnsubclassWindow();
        ASSERT_TRUE(ended);
        // Copied out because line ends with the callback, while the checks run after DoModal.
        texts = line.texts;
    });
    ASSERT_EQ(dialog.DoModal(), login_ids::kLogin);
    ASSERT_GE(texts.size(), 4u);
    EXPECT_EQ(std::vector<std::wstring>(texts.begin(), texts.begin() + 3),
              (std::vector<std::wstring>{L"授权认证成功", L"请求服务器列表...", L"正在进行授权认证..."}));
    // Gives the index of the first occurrence, or texts.size() when the text is missing. With 20
    // texts a missing one gives 20, which fails a "less than size" check.
    const auto at = [&](const std::wstring& text) {
        return std::find(texts.begin(), texts.end(), text) - texts.begin();
    };
    const auto blocks = at(L"下载板块信息");
    ASSERT_LT(blocks, static_cast<long>(texts.size()));
    // Each market: its sections, then its symbols, then its data; all after the block files are asked for.
    std::vector<uint8_t> markets;
    QuoApi::GetAllMarkets(markets);
    ASSERT_FALSE(markets.empty());
    for (const uint8_t market : markets) {
        // The short name is stored in GBK and the status texts are wide, so it is converted before
        // being joined to them.
        const std::wstring name = qen::text::gbk_to_wide(QuoApi::GetMarketShortName(market));
        // Cast to int because a uint8_t would be printed as a character.
        SCOPED_TRACE(static_cast<int>(market));
        const auto sections = at(L"更新市场分类 " + name), symbols = at(L"更新市场码表 " + name), data = at(L"更新市场数据 " + name);
        EXPECT_LT(blocks, sections);
        EXPECT_LT(sections, symbols);
        EXPECT_LT(symbols, data);
        // With the comparisons above this makes a chain, blocks < sections < symbols < data <
        // size, which also proves that each of the texts was found.
        EXPECT_LT(data, static_cast<long>(texts.size()));
    }
}

TEST_F(LoginSequence, WithoutStocksOnlyTheFuturesAndOptionsMarketsAreInitialised)
{
    config().GetSysConfig().Product = CSysConfig::kProductWithoutStocks;
    log_in();
    // The configuration is a process-wide singleton, so the value is put back for later tests.
    // This line is reached even if the login failed, as an ASSERT in log_in returns from log_in
    // alone.
    config().GetSysConfig().Product = 0;
    std::vector<uint8_t> markets;
    QuoApi::GetAllMarkets(markets);
    // Compared with the full login, markets 1, 2, 3, 4 and 10 are gone.
    EXPECT_EQ(std::set<uint8_t>(markets.begin(), markets.end()), (std::set<uint8_t>{5, 6, 7, 8, 9, 11, 16}));
    EXPECT_FALSE(std::filesystem::exists(XPath::GetSysPath(0) + "/SysBlock.xml")) << "no block files";
    // The offline start will open the same markets.
    CUserInfo saved;
    ASSERT_TRUE(saved.Load());
    // Market 16 is open in the client but isn't in the saved list. The comparison is between
    // vectors, so the saved order counts too.
    EXPECT_EQ(saved.GetMarkets(), (std::vector<uint8_t>{5, 6, 7, 8, 9, 11}));
}

TEST_F(LoginSequence, MarketActionsFromTheServerInitialiseTheMarketsOneAfterTheOther)
{
    log_in();
    CInitMarketDlg progress;
    // Created modeless, so no modal loop runs and the PumpUntil calls below have to keep its
    // messages moving.
    ASSERT_TRUE(progress.Create(CInitMarketDlg::kTemplate));
    progress.ShowWindow(SW_SHOW);
    // Stands for the main frame, which starts the window for each announced market.
    CEventReceiver frame(nullptr);
    // Subscribed before the server pushes anything, so neither announcement is missed. Popped
    // events are cast to dm_evt_market_action unchecked, so this has to stay the receiver's one
    // subscription.
    frame.Subscribe(1123);
    auto& dispatcher = boost::serialization::singleton<CEventMan>::get_mutable_instance();
    dispatcher.AddReceiver(&frame);
    // The dispatcher's thread must not offer events to the receiver once the test has left,
    // whether it passed or not.
    struct Unsubscribe {
        CEventMan& dispatcher;
        CEventReceiver& frame;
        // The guard is declared after frame and so destroyed before it, also when an ASSERT leaves
        // the test early.
        ~Unsubscribe() { dispatcher.RemoveReceiver(&frame); }
    } unsubscribe{dispatcher, frame};
    // Both actions are pushed before any is handled, so the second Start may come while market 1
    // is still being initialised; it has to be accepted all the same.
    ASSERT_TRUE(quote->push_market_action(1, 1));
    ASSERT_TRUE(quote->push_market_action(5, 1));
    std::vector<uint8_t> announced;
    ASSERT_TRUE(PumpUntil(
        [&] {
            std::shared_ptr<qen::evt::evtbase> evt;
            // Empties the queue on each call, since one round of pumping may bring no event, one
            // or both.
            while (frame.PopEvent(evt)) {
                announced.push_back(static_cast<const dm_evt_market_action&>(*evt).market);
                EXPECT_TRUE(progress.Start(announced.back()));
            }
            return announced.size() == 2;
        },
        60000));
    EXPECT_EQ(announced, (std::vector<uint8_t>{1, 5}));
    EXPECT_TRUE(progress.IsRunning());
    ASSERT_TRUE(PumpUntil([&] { return !progress.IsRunning(); }, 60000));
    EXPECT_EQ(progress.GetStatusText(), L"正在初始化系统设置");
    // The window hides itself when the last market is done but still exists, so the test destroys
    // it.
    EXPECT_FALSE(progress.IsWindowVisible());
    progress.DestroyWindow();
}

// The market-data server asks for a newer program; the web services hold it and its signature.
class LoginUpdatePath : public LoginSequence {
protected:
    LoginUpdatePath() { ask_update = true; }

    void SetUp() override
    {
        LoginSequence::SetUp();
        // write_net builds the whole file anew, so the server entry is repeated beside the update
        // address.
        write_net({{"loopback", quote->port()}}, "  <UPDATE URL=\"" + url("/UPDATE") + "\"/>\n");
        // The installation knows the public half of keys, so a program signed with another pair
        // has to be refused.
        write_file(XPath::GetSysPath(0) + "/UpdateKey.pub", keys.public_hex + "\n");
        // Known content, which lets a test tell whether the file was replaced.
        write_file(XPath::GetMainPath() + "/Pendrol.exe", "old program");
    }

    // The signature lies beside the program under the same name with .sig added. A second call
    // replaces what the first one published.
    void publish(const std::string& program, const std::string& signature)
    {
        write_file(files / "UPDATE/Pendrol.exe", program);
        write_file(files / "UPDATE/Pendrol.exe.sig", signature);
    }

    // One login attempt; the dialog's code and result.
    std::pair<INT_PTR, LoginResult> run_login(const wchar_t* expected_box)
    {
        CSimpleLoginDlg dialog(false);
        // Boxes add up over the logins of one test: a second call may start with 1, so new boxes
        // are counted from here.
        const std::size_t before = boxes.size();
        OnModalLoop([&](CWnd* wnd) {
            auto* dlg = static_cast<CSimpleLoginDlg*>(wnd);
            dlg->LogonPage().SetUserName(L"tester");
            dlg->LogonPage().SetPassword(L"secret");
            dlg->SendMessage(UMESS_LOGIN_LOGON, 0, 0);
            // Success hides the dialog and failure shows a box, so the wait has to accept either.
            ASSERT_TRUE(PumpUntil([&] { return !dlg->IsWindowVisible() || boxes.size() > before; }, 60000));
            if (expected_box) {
                ASSERT_EQ(boxes.size(), before + 1);
                EXPECT_EQ(boxes.back(), expected_box);
                EXPECT_TRUE(dlg->LogonPage().GetDlgItem(login_ids::kLogin)->IsWindowEnabled()) << "ready for another try";
                // Ended directly and not through UMESS_LOGIN_CANCEL, which would turn the
                // LoginFailed that the caller checks into LoginCancelled.
                dlg->EndDialog(IDCANCEL);
            }
        });
        const INT_PTR code = dialog.DoModal();
        // The callback refers to locals of this method, so it must not stay installed after the
        // return.
        OnModalLoop({});
        return {code, dialog.GetLoginResult()};
    }

    test_keys keys;
};

TEST_F(LoginUpdatePath, TheSignedProgramIsInstalledAndTheWindowEndsWithAnUpdate)
{
    test_keys other;
    // The signature fits the forged program but comes from a key pair the installation doesn't
    // know, so the key is the one thing wrong with it.
    publish("forged program", other.sign("forged program"));
    const auto refused = run_login(L"下载更新程序失败");
    EXPECT_EQ(refused.first, IDCANCEL);
    EXPECT_EQ(refused.second, LoginFailed);
    EXPECT_EQ(read_file(XPath::GetMainPath() + "/Pendrol.exe"), "old program");

    publish("new program", keys.sign("new program"));
    // With nullptr no box is expected and the dialog has to close by itself. It ends with kLogin
    // like an online login, so LoginUpdate is what tells the two apart.
    const auto updated = run_login(nullptr);
    EXPECT_EQ(updated.first, login_ids::kLogin);
    EXPECT_EQ(updated.second, LoginUpdate);
    EXPECT_EQ(read_file(XPath::GetMainPath() + "/Pendrol.exe"), "new program");
}

// The registration through the register page, against the loopback web services; the market-data
// server takes any user name.
class Registration : public LoginSequence {
protected:
    Registration() { users.clear(); }

    void SetUp() override
    {
        LoginSequence::SetUp();
        write_net({{"loopback", quote->port()}}, "  <REGISTER URL=\"" + url("/REG") + "\"/>\n  <PHONECHECK URL=\"" +
                                                      url("/PHONECHECK") + "\"/>\n  <REGPHONE URL=\"" +
                                                      url("/REGPHONE") + "\"/>\n");
        // With no user name the dialog opens on the register page instead of the logon page.
        config().GetUserInfo().SetUserName("");
        // A process-wide instance, so TearDown has to stop it; that happens before the base class
        // takes the servers down.
        ASSERT_TRUE(CTaskProc::Instance().Start());
    }

    void TearDown() override
    {
        CTaskProc::Instance().Stop();
        LoginSequence::TearDown();
    }

    static std::wstring text_of(CWnd* form, int id)
    {
        CString text;
        form->GetDlgItem(id)->GetWindowText(text);
        return text.GetString();
    }

    // SendMessage returns after the handler has run, so a box the page shows at once can be
    // checked right after the click. Answers from the web services still need PumpUntil.
    static void click(CWnd* form, int id) { form->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
};

TEST_F(Registration, TheServersCodeRegistersAndTheLoginStartsWithThePhone)
{
    CSimpleLoginDlg dialog(false);
    OnModalLoop([&](CWnd* wnd) {
        auto* agreement = static_cast<CDialog*>(wnd);
        // The callback is entered for nested modal windows too. Ticking the agreement box further
        // down opens the agreement, which arrives here and is accepted; without this branch it
        // would be cast to the login dialog.
        if (agreement->GetTemplateId() == login_ids::kAgreementTemplate) {
            agreement->EndDialog(IDOK);
            return;
        }
        auto* dlg = static_cast<CSimpleLoginDlg*>(wnd);
        CRegisterTabDlg& page = dlg->RegisterPage();
        ASSERT_TRUE(page.IsWindowVisible()) << "no user yet: the register page comes first";
        EXPECT_FALSE(dlg->LogonPage().IsWindowVisible());

        click(&page, login_ids::kGetCode);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0], L"手机号为空！");
        page.SetDlgItemText(login_ids::kRegPhone, L"13700000007");
        click(&page, login_ids::kGetCode);
        // This box depends on the web service's answer, so it is waited for, unlike the one for
        // the empty phone number.
        ASSERT_TRUE(PumpUntil([&] { return boxes.size() == 2; }, 30000));
        EXPECT_EQ(boxes[1], L"已发送验证码");

        // The button counts down from 90, once a second, and comes back after the 91st tick.
        clock.advance(std::chrono::seconds(1));
        Pump();
        EXPECT_EQ(text_of(&page, login_ids::kGetCode), L"90");
        EXPECT_FALSE(page.GetDlgItem(login_ids::kGetCode)->IsWindowEnabled());
        // The first tick showed 90, so 89 more bring it to 90 - 89 = 1. The clock moves by hand,
        // and pumping after each second lets the button handle that tick before the next.
        for (int i = 0; i < 89; ++i) {
            clock.advance(std::chrono::seconds(1));
            Pump();
        }
        EXPECT_EQ(text_of(&page, login_ids::kGetCode), L"1");
        clock.advance(std::chrono::seconds(1));
        Pump();
        EXPECT_EQ(text_of(&page, login_ids::kGetCode), L"获取验证码");
        EXPECT_TRUE(page.GetDlgItem(login_ids::kGetCode)->IsWindowEnabled());

        const auto code = server->accounts().code_for("13700000007");
        ASSERT_TRUE(code);
        page.SetDlgItemText(login_ids::kRegName, L"Li Lei");
        // Widened character by character, which holds for ASCII text.
        page.SetDlgItemText(login_ids::kRegCode, std::wstring(code->begin(), code->end()).c_str());
        page.SetDlgItemText(login_ids::kRegPassword, L"abc123");
        page.SetDlgItemText(login_ids::kRegConfirm, L"abc123");
        // Submitted with the agreement still unticked, so the page refuses at once and nothing is
        // registered.
        click(&page, login_ids::kRegSubmit);
        ASSERT_EQ(boxes.size(), 3u);
        EXPECT_EQ(boxes[2], L"请勾选同意软件用户协议和免责声明！");
        click(&page, login_ids::kRegAgree);
        click(&page, login_ids::kRegSubmit);
        // No logon message is sent: registering has to lead into the login by itself.
        ASSERT_TRUE(PumpUntil([&] { return dlg->GetLoginResult() == LoginOnline; }, 60000));
        EXPECT_EQ(boxes.size(), 3u);
        EXPECT_EQ(dlg->LogonPage().GetUserName(), L"13700000007");
    });
    EXPECT_EQ(dialog.DoModal(), login_ids::kLogin);
    // The market-data server takes any name, so being online doesn't prove that the account was
    // stored; the web accounts do.
    EXPECT_TRUE(server->accounts().check_user("13700000007", "abc123"));
    EXPECT_EQ(config().GetUserInfo().GetUserName(), "13700000007");
}

}  // namespace
