// The alert engine in the running program, as scripts/run starts it: the user's Alert.xml
// watches a stock of the loopback server; after the login the info bar's start button starts the
// engine, and its alert area shows the hit of the engine's first answer. The main window is
// saved as a picture (into $QEN_SCREENSHOT_DIR when set).
#include "app/alerts/tas_alerter.h"
#include "app/charts/chart_color.h"
#include "app/pages/info_control_bar.h"
#include "base/common/text_codec.h"
#include "base/common/xstr.h"
#include "dmc/NetApi.h"
#include "dmc/QuoApi.h"
#include "tests/app/shell/frame/frame_world.h"
#include "app/account/login_dialog.h"
#include "app/account/login_ids.h"
#include "tests/dmc/client_world.h"
#include "tests/support/trading_hours_clock.h"
#include "tools/quote-server/quote_server.h"

#include <filesystem>

#include <cstdlib>

using namespace frame_test;
using namespace qen::winui::testing;

namespace {

// Starts the real application against a local quote server and checks what it makes of the user's
// alert files. The fixture prepares clock, server and configuration; each test then writes its own
// file before StartProgram, since the files are read during start-up. One test follows a good file
// through to a drawn hit, the other checks how a cut-off file is reported. Expected texts are
// converted to GBK here because the hit's strings are compared in that encoding.
std::string gbk(const char* utf8) { return qen::text::wide_to_gbk(qen::text::utf8_to_wide(utf8)); }

class AlerterProgram : public frame_world {
protected:
    void SetUp() override
    {
        frame_world::SetUp();
        // Installed before the server and the application exist, so both start under the
        // trading-hours clock; the old one is kept for TearDown.
        previous_clock = qen::clock::install(&session_clock);
        quote_server::server_options options;
        options.data_folder = server_tree.path();
        options.log_folder = server_tree / "Log";
        // The tests call push_now themselves when they need a push.
        options.push_interval_ms = 0;
        options.data = dmc_test::small_data();
        server = std::make_unique<quote_server::quote_server>(options);
        // The port written to Net.xml below is read from the started server, so a failed start
        // ends SetUp here.
        ASSERT_TRUE(server->start());
        write_sys("Net.xml", "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<NET_V1>\n<NM Name=\"loopback\" Ip=\"127.0.0.1\" Port=\"" +
                                 std::to_string(server->port()) + "\"/>\n</NET_V1>\n");
        // The markets' configuration goes with the server, as scripts/run copies it.
        namespace fs = std::filesystem;
        // Only folders are copied, so loose files such as the Net.xml just written stay as they
        // are, and skip_existing keeps market files already in place.
        for (const auto& market : fs::directory_iterator(server_tree / "Sys"))
            if (market.is_directory())
                fs::copy(market.path(), fs::path(XPath::GetSysPath(0)) / market.path().filename(),
                         fs::copy_options::recursive | fs::copy_options::skip_existing);
    }

    void TearDown() override
    {
        // Taken down from the user inwards: engine, application, then the server they talk to. The
        // clock goes back last, so the rest shuts down under the same time. The server is null
        // when SetUp stopped before creating it.
        single<TAS_Alerter>().Stop();
        shut_down();
        if (server) server->stop();
        frame_world::TearDown();
        qen::clock::install(previous_clock);
    }

    // The start-up with the login window answered: user and password typed, logged on.
    CMainFrame* StartProgram()
    {
        OnModalLoop([](CWnd* wnd) {
            auto* login = dynamic_cast<CSimpleLoginDlg*>(wnd);
            if (!login) return;
            login->LogonPage().SetUserName(L"tester");
            login->LogonPage().SetPassword(L"any");
            login->SendMessage(UMESS_LOGIN_LOGON, 0, 0);
            // The handle is saved so the wait can test for a closed window first; GetLoginResult
            // is then not called on a dialog whose window is gone.
            const HWND window = login->GetSafeHwnd();
            if (!PumpUntil([login, window] { return !::IsWindow(window) || login->GetLoginResult() == LoginOnline; },
                           120000))
                login->SendMessage(UMESS_LOGIN_CANCEL, 0, 0);
        });
        app = std::make_unique<CVelmorApp>();
        const BOOL started = app->InitInstance();
        OnModalLoop({});
        // Null when the start failed or the main window is of another type, so callers check it
        // first.
        return started ? dynamic_cast<CMainFrame*>(app->m_pMainWnd) : nullptr;
    }

    static std::string Message(const MessageBoxCall& box) { return XStr::GBK2UTF8(XStr::UNC2ASC(box.text.c_str())); }

    // The market must be trading whatever the hour of the run.
    trading_hours_clock session_clock;
    qen::clock* previous_clock = nullptr;
    temp_folder server_tree;
    std::unique_ptr<quote_server::quote_server> server;
};

TEST_F(AlerterProgram, TheStartButtonStartsTheEngineAndTheInfoBarShowsItsHit)
{
    // PU="0.5" is the upper break checked further down: the hit must read 0.50 and carry a price
    // above 0.5.
    write_tree_file(XPath::GetUserPath() + "/Alert.xml",
                    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Setting><Sound M=\"0\"/><Tip S=\"0\"/></Setting>"
                    "<Symbols><Symbol S=\"1\" C=\"000002\" PU=\"0.5\"/></Symbols><Formulas/>");
    CMainFrame* main = StartProgram();
    ASSERT_NE(main, nullptr);
    // ADD_FAILURE does not stop the test, so the texts of all unexpected boxes are listed.
    for (const MessageBoxCall& box : boxes) ADD_FAILURE() << "message: " << Message(box);
    TAS_Alerter& alerter = single<TAS_Alerter>();
    TAS_AlertSymbolPtr watched;
    ASSERT_TRUE(alerter.FindSymbol({0x01, "000002"}, watched)) << "Alert.xml was loaded at the start-up";
    // The market trades, as the server's pushes say.
    ASSERT_TRUE(PumpUntil(
        [&] {
            NetApi::RequestMarketStatus(1);
            server->push_now();
            uint8_t status = 0;
            return QuoApi::GetMarketStatus(status, 1) < 100 && status == 2;
        },
        30000));

    CInfoControlBar* info = main->GetInfoBar();
    ASSERT_FALSE(alerter.IsRunning());
    info->SendMessage(WM_COMMAND, 101, 0);
    EXPECT_TRUE(alerter.IsRunning());
    ASSERT_TRUE(PumpUntil([&] { return alerter.GetLastAlert() != nullptr; }, 30000)) << "a hit within a request cycle";
    const TAS_AlertInfoPtr hit = alerter.GetLastAlert();
    EXPECT_EQ(hit->caption, gbk("现价(元)"));
    EXPECT_EQ(hit->description, gbk("上破0.50元"));
    EXPECT_EQ(hit->name, watched->name);
    EXPECT_GT(hit->price, 0.5f);
    Pump(1500);  // the bar's one-second timer repaints the alert area

    const CRect area = info->GetAlertRect();
    bool drawn = false;
    // Scans column by column for one pixel of exactly this colour; both loops end at the first
    // match.
    for (int x = area.left; x < area.right && !drawn; ++x)
        for (int y = area.top; y < area.bottom && !drawn; ++y) drawn = BackingPixel(info, x, y) == XGetColor(114);
    EXPECT_TRUE(drawn) << "the hit is drawn in the alert area's colour";

    const char* dir = std::getenv("QEN_SCREENSHOT_DIR");
    EXPECT_TRUE(SaveScreenshot(main, dir ? std::string(dir) + "/53-alert-hit.png" : tree / "alert-hit.png"));
}

TEST_F(AlerterProgram, ADamagedComboAlertFileIsNamedAtTheStartUp)
{
    // The text breaks off inside the Name attribute, so it cannot be parsed as XML.
    write_tree_file(XPath::GetUserPath() + "/ComboAlert.xml", "<Items><Item Name=\"cut");
    ASSERT_NE(StartProgram(), nullptr);
    // Fatal on a mismatch, because the next line reads boxes[0].
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(Message(boxes[0]).find("ComboAlert.xml"), std::string::npos) << Message(boxes[0]);
    // The damaged text must survive byte for byte under the .bad name.
    EXPECT_EQ(read_file(XPath::GetUserPath() + "/ComboAlert.xml.bad"), "<Items><Item Name=\"cut");
}

}  // namespace
