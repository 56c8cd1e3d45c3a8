/*
 * Drives the application object through start-up and shut-down with a canned login answer: which
 * answers lead to a main window, how a lock bound to the program's folder turns a second instance
 * away, and which singletons are built in which order. The fixture installs the login answer,
 * creates the application in `app` and runs InitInstance, and shut_down() then ends that run. The
 * lock outlives a failed login, so a start in the same folder needs the shut-down of the one
 * before it. The singleton test uses no fixture and reads a flag set during static initialisation.
 */
#include "app/account/task_proc.h"
#include "app/shell/cmd_ids.h"
#include "app/shell/hot_key.h"
#include "app/shell/frame/startup_objects.h"
#include "app/shell/shell_messages.h"
#include "tests/app/shell/frame/frame_world.h"

using namespace frame_test;
using namespace qen::winui::testing;

namespace {

// Whether the program's singletons were all asked for before main started.
bool g_built_before_main = false;
// Its initialiser runs with this file's other dynamic initialisers, before main. The flag above is
// constant-initialised, so nothing resets it afterwards; the returned true only gives the lambda a
// variable to initialise.
const bool g_startup_probe = [] {
    g_built_before_main = velmor::BuildStartupObjects().size() > 0;
    return true;
}();

class StartUp : public frame_world {
protected:
    // Runs the start-up with the login answering (dialog result, login result).
    BOOL start(int dialog_result, LoginResult result)
    {
        // Captured by copy, because the runner is kept and called after these parameters would be
        // gone.
        velmor::SetLoginRunner([=](bool) { return velmor::LoginOutcome{dialog_result, result}; });
        app = std::make_unique<CVelmorApp>();
        return app->InitInstance();
    }

    std::vector<ShellCall> shell;
};

TEST_F(StartUp, TheLoginOutcomeDecidesWhetherTheProgramGoesOn)
{
    CatchShellCalls([this](const ShellCall& call) { shell.push_back(call); });
    // Written before the first start so that the catalogue built there has the key "01", which the
    // successful cases look up.
    write_sys("HotKey.xml", "<?xml version=\"1.0\" encoding=\"utf-8\"?><Config><KeyWizzard>"
                            "<Item HKCmd=\"4401\" Char=\"01\" Caption=\"报价\"/></KeyWizzard></Config>");
    struct Case {
        int dialog;
        LoginResult result;
        bool goes_on;
        bool updates;
    };
    // The first row pairs a cancelled dialog with a successful login to show that the dialog
    // result wins. With 1003 the login result decides: online goes on, update stops the start but
    // makes one shell call, the others just stop.
    const Case cases[] = {
        {IDCANCEL, LoginOnline, false, false},  // Esc ends the program whatever the dialog had set
        {1003, LoginCancelled, false, false},
        {1003, LoginFailed, false, false},
        {1003, LoginUpdate, false, true},
        {1003, LoginOnline, true, false},
        {1007, LoginOffline, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "login " << c.result << " dialog " << c.dialog);
        // Calls of the previous case must not count towards this one.
        shell.clear();
        EXPECT_EQ(start(c.dialog, c.result), c.goes_on ? TRUE : FALSE);
        if (c.goes_on) {
            ASSERT_NE(app->m_pMainWnd, nullptr);
            EXPECT_TRUE(app->m_pMainWnd->IsZoomed());
            EXPECT_TRUE(app->m_pMainWnd->IsWindowVisible());
            CString title;
            app->m_pMainWnd->GetWindowText(title);
            EXPECT_EQ(title, L"Velmor金融终端");
            EXPECT_STREQ(AfxGetAppName(), L"Velmor金融终端");
            EXPECT_EQ(single<CFrameManager>().GetMainFrame(), app->m_pMainWnd);
            EXPECT_EQ(single<CHotKey>().CommandIndex().count("01"), 1u) << "the keyboard wizard's catalogue is built";
        } else {
            EXPECT_EQ(app->m_pMainWnd, nullptr);
        }
        // Fatal on a mismatch, so that shell[0] is never read from an empty vector.
        ASSERT_EQ(shell.size(), c.updates ? 1u : 0u);
        if (c.updates) {
            EXPECT_EQ(shell[0].file, std::filesystem::path(tree / "Pendrol.exe").wstring());
            EXPECT_EQ(shell[0].parameters, L"Auto");
        }
        // Needed after refused logins too: the folder's lock is still held then, and the next case
        // starts in the same folder.
        shut_down();
    }
}

TEST_F(StartUp, ASecondInstanceFromTheSameFolderIsRefusedFromAnotherAllowed)
{
    velmor::SetLoginRunner([](bool) { return velmor::LoginOutcome{1003, LoginOnline}; });
    // A local object instead of the fixture's `app`, since this test keeps two application objects
    // alive at once.
    CVelmorApp first;
    // The first instance holds its folder's lock (its login is answered at once).
    ASSERT_TRUE(first.InitInstance());
    auto second = std::make_unique<CVelmorApp>();
    EXPECT_FALSE(second->InitInstance());
    // Exactly one box in total also shows that the first instance started without a message.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, L"本程序已有一个实例在运行");
    second->ExitInstance();
    second.reset();

    temp_folder other;
    // Only the folder changes; `first` is still running and holding its own lock.
    use_tree(other.path());
    auto elsewhere = std::make_unique<CVelmorApp>();
    EXPECT_TRUE(elsewhere->InitInstance());
    EXPECT_TRUE(elsewhere->HoldsInstanceLock());
    if (elsewhere->m_pMainWnd) elsewhere->m_pMainWnd->DestroyWindow();
    elsewhere->ExitInstance();
    elsewhere.reset();

    // Back to the folder `first` was started in, so that its shut-down and the start of `again`
    // concern the same lock.
    use_tree(tree.path());
    if (first.m_pMainWnd) first.m_pMainWnd->DestroyWindow();
    first.ExitInstance();
    // The shut-down gave the folder back.
    auto again = std::make_unique<CVelmorApp>();
    EXPECT_TRUE(again->InitInstance());
    if (again->m_pMainWnd) again->m_pMainWnd->DestroyWindow();
    again->ExitInstance();
}

TEST_F(StartUp, ShutDownAfterAFailedStartStopsTheServicesAndFreesTheFolder)
{
    EXPECT_FALSE(start(1003, LoginFailed));
    EXPECT_TRUE(app->HoldsInstanceLock()) << "the lock is held until the shut-down";
    shut_down();
    EXPECT_TRUE(start(1003, LoginOnline)) << "the folder's lock was given back";
    shut_down();
}

TEST(StartUpObjects, EverySingletonExistsBeforeTheStartUpOnceAndInOrder)
{
    EXPECT_TRUE(g_built_before_main);
    const std::vector<std::string> expected = {
        "_DownloadInfo", "CEventMan",     "CViewManager",        "CSymbolManager",     "ComboSymbol",  "CComboSymbolTask",
        "XDrawManager",  "TAF_AsynCalcTagging", "TAF_AsynCalcMatrix", "TAF_Manager",  "TAF_TemplateManager",
        "TAS_Alerter",   "TAS_SelectorPlan",    "CHotKey",            "CFrameManager", "ColorScheme",
        "CConfig",       "CSigNoConfig",        "CTaskProc",          "ChromeBrowser"};
    // Compares whole vectors, so a missing, repeated or swapped name fails as well.
    EXPECT_EQ(velmor::BuildStartupObjects(), expected);
    // Asking again builds nothing new: the same objects come back.
    CFrameManager* frames = &single<CFrameManager>();
    velmor::BuildStartupObjects();
    EXPECT_EQ(frames, &single<CFrameManager>());
    EXPECT_EQ(&CTaskProc::Instance(), &CTaskProc::Instance());
}

}  // namespace
